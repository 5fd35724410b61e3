#pragma once
// Oil slicks: sprites on the ground that make a car lose its grip and take a
// little damage; a slick fades out over the last sixth of its life.
#include <cstdint>

#include "engine/sprite.h"
#include "world/templates.h"

// What a car that drives over a slick reads from it: the oil type's values as
// the slick holds them, without damage and grip loss while the slick is fresh.
struct tarnoilstate {
    int32_t damage;
    float gripLossTime;
    float lifetime;
    float size;
    int32_t texture;
    uint8_t splash;
    int32_t splashElement;
};

class tarnoil : public tarnsprite {
public:
    // The time a fresh slick leaves the car that laid it to drive off.
    static constexpr float kHarmlessTime = 0.25f;

    tarnoil();
    ~tarnoil() override;

    // Lays the slick of an oil type; with a splash, one or two splash particles.
    void init(int slot, const tarnoiltype& type, float x, float y, float angle, int owner);
    void update(double dt) override;
    int getShapeKind() override;

    tarnoilstate getState() const;
    int getOwner() const { return owner_; }
    float getLifeLeft() const { return lifeLeft_; }
    float getLifetime() const { return lifetime_; }
    float getGripLossTime() const { return gripLoss_; }
    int getDamage() const { return damage_; }

private:
    int damage_ = 0;
    float gripLoss_ = 0;
    float lifetime_ = 0;
    float size_ = 0;
    int oilTexture_ = -1;
    bool splash_ = false;
    int splashElement_ = -1;
    float lifeLeft_ = 0;
    int owner_ = -1;
};
