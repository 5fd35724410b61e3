#pragma once
// The bullet: a circle mob fired by a bullet gun (or placed by a script) that
// flies its range, may land, burn a fuse, leave a trail, and strikes or
// explodes with a blast.
#include <cstdint>

#include "engine/sprite.h"
#include "world/mob.h"
#include "world/templates.h"

class tarnbullet : public tarnmob {
public:
    // Below this the range left means "unlimited".
    static constexpr float kUnlimited = -100.0f;
    // Seconds an unlimited, unfused bullet flies before it ends unseen: without
    // borders nothing else would end it. The lifetime a temporary mob gets on a
    // server.
    static constexpr float kStrayLifetime = 6.0f;

    tarnbullet();
    ~tarnbullet() override;

    // Takes the bullet type's values; the mob must have been through initMob.
    void init(int bulletType, int shooter, int shooterTeam, float range);
    void setRange(float rangeLeft) { rangeLeft_ = rangeLeft; }
    // The hit effect and, with a blast, the blast; the bullet is then dead.
    void explode();

    // --- overridden operations ---
    void draw() override;
    void think() override;
    void physics(double dt) override;
    void takeDamage(int amount, int attacker, bool forced) override;
    void onCollideBorder() override;
    void onCollideMob(tarnmob& other) override;
    void onCollideObstacle() override;
    bool isProjectile() override;
    tarnmobinfo getInfo() override;

    // --- state, for tests ---
    int getBulletType() const { return bulletType_; }
    int getImpactDamage() const { return impactDamage_; }
    int getShooter() const { return shooter_; }
    float getRangeLeft() const { return rangeLeft_; }
    float getInitialRange() const { return initialRange_; }
    float getFuseTimer() const { return fuseTimer_; }
    float getFlightTime() const { return flightTime_; }
    bool isFused() const { return fused_; }
    bool landsAtEnd() const { return lands_; }
    bool isStopped() const { return stopped_ != 0.0f; }
    bool hasBlast() const { return blast_; }
    // The height factor of the shadow (how far it falls from the bullet).
    float getShadowHeight() const;
    const tarnsprite& getShadowSprite() const { return shadowSprite_; }
    const tarnsprite& getGlowSprite() const { return glowSprite_; }

private:
    // A fused bullet that does not land passes through everything.
    bool ignoresContacts() const { return fused_ && !lands_; }

    int impactDamage_ = 0;
    int bulletType_ = 0;
    bool blast_ = false;
    int blastDamage_ = 0;
    float blastForce_ = 0;
    float blastRadius_ = 0;
    int hitEffect_ = -1;
    bool trail_ = false;
    int trailElement_ = -1;
    int trailChance_ = 0;
    float trailScatter_ = 0;
    float trailSpeedFactor_ = 0;
    bool hasShadow_ = false;
    bool glow_ = false;
    int glowTexture_ = -1;
    float glowSize_ = 1.0f;
    tarnsprite shadowSprite_;
    tarnsprite glowSprite_;
    bool lands_ = false;
    float fuseTimer_ = 0;
    bool fused_ = false;
    float rangeLeft_ = 0;
    float initialRange_ = 0;
    float stopped_ = 0;
    float flightTime_ = 0;
    int shooter_ = -1;
};
