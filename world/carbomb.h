#pragma once
// The remote-controlled car bomb an RC gun launches: a car that steers itself
// toward its launcher's aim point (player-steered, detonated on command) or
// toward its launcher's AI target (exploding when it gets there).
#include "engine/sprite.h"
#include "world/being.h"

class tarncarbomb : public tarnbeing {
public:
    tarncarbomb();
    ~tarncarbomb() override;

    void init(int slot, int bodyTexture, int carType, float blastForce, float blastRadius, int blastDamage,
              int explosionEffect, int launcherSlot, int mount, bool playerSteered, int targetSlot);
    void setMount(int mount) { mount_ = mount; }
    // The point to steer toward; from now on it is the bomb's aim point.
    void setSteerTarget(float x, float y);
    // Explodes when player-steered.
    void detonate();
    // The blast and the explosion effect; the bomb then destroys itself.
    void explode();

    // --- overridden operations ---
    void draw() override;
    void kill() override;
    int getShapeKind() override;
    void applyControls(double dt) override;
    bool hasController() override;
    tarnmobinfo getInfo() override;

    // --- state, for tests ---
    bool isPlayerSteered() const { return playerSteered_; }
    bool isExploded() const { return exploded_; }
    int getLauncherSlot() const { return launcherSlot_; }
    int getLauncherUniqueId() const { return launcherUniqueId_; }
    int getBombMount() const { return mount_; }
    int getTargetSlot() const { return targetSlot_; }
    float getSteerX() const { return steerX_; }
    float getSteerY() const { return steerY_; }
    bool isSteerGiven() const { return steerGiven_; }
    float getBlastForce() const { return blastForce_; }
    float getBlastRadius() const { return blastRadius_; }
    int getBlastDamage() const { return blastDamage_; }
    int getExplosionEffect() const { return explosionEffect_; }
    const tarnsprite& getMarker() const { return marker_; }

    // The control record of one steering step toward (x, y): zero but for the
    // aim point and the driving keys.
    static tarncontrols steerControls(float x, float y, float angle, float steerX, float steerY);

private:
    // The target mob while it is alive and still the one the bomb was sent at.
    tarnmob* liveTarget() const;
    // The car's driving from the controls, except that a bomb that does not
    // grip always pushes at half force.
    void drive(double dt);

    float blastForce_ = 0, blastRadius_ = 0;
    int blastDamage_ = 0;
    int explosionEffect_ = -1;
    int launcherSlot_ = -1;
    int launcherUniqueId_ = 0;
    int mount_ = 1;
    bool playerSteered_ = false;
    int targetSlot_ = -1;
    int targetUniqueId_ = 0;
    float steerX_ = 0, steerY_ = 0;
    bool steerGiven_ = false;
    bool exploded_ = false;
    tarnsprite marker_;
};
