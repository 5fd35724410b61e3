#pragma once
// Particles (timed sprites made from a visual element that grow, fade and
// remove themselves) and the emitters that play a visual effect's stages.
#include "engine/sprite.h"
#include "world/templates.h"

class tarnparticle : public tarnsprite {
public:
    // Fade modes.
    static constexpr int kFadeNone = 0, kFadeIn = 1, kFadeOut = 2, kFadeInOut = 3;
    // A life of this or more never runs out.
    static constexpr float kEndless = 10000.0f;

    // The sprite's init from the element (id = the list slot), then the
    // motion: a push of `speed` along `direction`, spin and friction.
    void initFromElement(int slot, const tarnvisualelement& element, float speed, float direction, float spin,
                         float friction);
    // Motion, growth and fade; removes itself from its list when its life is over.
    void update(double dt) override;
    void physics(double dt) override { tarnsprite::physics(dt); }

    float getLifeLeft() const { return lifeLeft_; }
    float getLifeTotal() const { return lifeTotal_; }
    int getFadeMode() const { return fadeMode_; }
    float getWidthGrowth() const { return widthGrowth_; }
    float getHeightGrowth() const { return heightGrowth_; }

private:
    float lifeLeft_ = 0;
    float lifeTotal_ = 0;
    float widthGrowth_ = 0;
    float heightGrowth_ = 0;
    int fadeMode_ = kFadeNone;
};

// Plays one visual effect: follows an optional mob and fires the stages one
// after another, each a burst of particles, then frees its slot.
class tarnemitter {
public:
    // When mobSlot is a mob in use, the emitter follows it and takes its
    // position and angle in place of (x, y, angle).
    void init(int slot, const tarnvisualeffect& effect, float x, float y, float angle, int mobSlot);
    void update(double dt);

    int getSlot() const { return slot_; }
    int getStageCursor() const { return cursor_; }
    float getTimer() const { return timer_; }
    bool isAttached() const { return attached_; }
    int getMobSlot() const { return attached_ ? mobSlot_ : -1; }
    float getX() const { return x_; }
    float getY() const { return y_; }
    float getAngle() const { return angle_; }
    const tarnvisualeffect& getEffect() const { return effect_; }

private:
    tarnvisualeffect effect_{};
    float timer_ = 0;
    int cursor_ = 0;
    int slot_ = -1;
    // The followed mob by slot and unique id: a mob removed without dying (a
    // ghost's car, the level clear) must not leave the emitter holding it.
    int mobSlot_ = -1;
    int mobUid_ = 0;
    bool attached_ = false;
    float x_ = 0, y_ = 0, angle_ = 0;
};
