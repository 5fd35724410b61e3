#pragma once
// Guns: what a mob carries on its two mounts. A gun counts its clip, bursts,
// cooldown and reload, turns its turret toward the aim point within its limit,
// and on each shot does what its kind does (bullets, rays, a car bomb, oil).
#include <cstdint>

#include "engine/sprite.h"
#include "world/ray.h"
#include "world/templates.h"

class tarnmob;
class tarncarbomb;

// The values every gun kind takes from its type record, wherever its kind
// keeps them.
struct tarngunparams {
    tarnguninfo info{};
    int displayId = -1;
    float range = 0;
    float fireInterval = 0;
    float reloadTime = 0;
    int clipSize = 0;
    int burstSize = 0;
    int pellets = 1;
    int flashTexture = 0;
    int turretTexture = -1;   // -1: no turret
    float baseAngle = 0;
    float turnLimit = 0;
    float spread = 0;
    int reloadSound = -1;
    bool sideMount = false;
    bool freeFire = false;
    bool aimLimit = false;
};
tarngunparams gunParamsOf(const tarnguntype& type);

// The reload time factor of the player's weapons level.
float weaponsLevelFactor(int level);

class tarngun {
public:
    static constexpr float kFlashTime = 0.07f;
    static constexpr float kOnTargetAngle = 0.3f;

    tarngun();
    virtual ~tarngun();
    tarngun(const tarngun&) = delete;
    tarngun& operator=(const tarngun&) = delete;

    // Takes the type's values and mounts the gun on the owner's mount 1 or 2.
    virtual void setup(const tarnguntype& type, tarnmob* owner, int mount);
    // One shot from the mount point toward the aim point.
    virtual void fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot);
    virtual void update(double dt, float mountX, float mountY, float aimX, float aimY, int ownerSlot);
    virtual void setCarOut(int slot);
    virtual int getDisplayId();

    // Starts a burst; false when refused.
    bool trigger(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool instantReload);
    bool canFire() const { return burstLeft_ <= 0 && cooldownTimer_ <= 0.0f && ammo_ >= 0; }
    void startReload();
    void finishReload();
    int getAmmoDisplay() const { return (burstSize_ == clipSize_ && ammo_ > 0) ? 1 : ammo_; }
    tarnguninfo getInfo() const { return info_; }
    // The flash while it lasts, the turret while it bears on the aim point.
    void draw();

    bool hasTurret() const { return turret_; }
    bool isFreeFire() const { return freeFire_; }
    float getAimAngle() const { return turret_ ? turretAngle_ : baseAngle_; }
    float getBaseAngle() const { return baseAngle_; }
    float getTurnLimit() const { return turnLimit_; }
    float getRange() const { return range_; }
    int getMount() const { return mount_; }

    // --- state, for the HUD and tests ---
    int getAmmo() const { return ammo_; }
    int getClipSize() const { return clipSize_; }
    int getBurstSize() const { return burstSize_; }
    int getBurstLeft() const { return burstLeft_; }
    bool isReloading() const { return reloading_; }
    float getReloadTime() const { return reloadTime_; }
    float getReloadTimer() const { return reloadTimer_; }
    float getCooldownTimer() const { return cooldownTimer_; }
    float getFireInterval() const { return fireInterval_; }
    float getFlashTimer() const { return flashTimer_; }
    bool isOnTarget() const { return onTarget_; }
    float getTurretAngle() const { return turretAngle_; }
    float getSpread() const { return spread_; }
    int getPellets() const { return pellets_; }
    bool hasAimLimit() const { return aimLimit_; }
    tarnmob* getOwner() const { return owner_; }
    const tarnsprite& getFlashSprite() const { return flash_; }
    const tarnsprite& getTurretSprite() const { return turretSprite_; }

protected:
    void setupCommon(const tarngunparams& p, tarnmob* owner, int mount);
    // The heading a shot takes before its spread: toward the aim point, as far
    // as the turn limit lets the gun turn from its base angle.
    float aimedHeading(float mountX, float mountY, float aimX, float aimY) const;
    // A new random spread offset for one pellet.
    float spreadOffset() const;

    int mount_ = 1;
    float fireInterval_ = 0;
    int clipSize_ = 0;
    int ammo_ = 0;
    bool reloading_ = false;
    float flashTime_ = kFlashTime;
    float flashTimer_ = 0;
    int burstSize_ = 0;
    int burstLeft_ = 0;
    bool freeFire_ = false;
    bool turret_ = false;
    bool onTarget_ = false;
    tarnguninfo info_{};
    float range_ = 0;
    float reloadTime_ = 0;
    float reloadTimer_ = 0;
    float cooldownTimer_ = 0;
    int displayId_ = -1;
    tarnmob* owner_ = nullptr;
    tarnsprite flash_;
    tarnsprite turretSprite_;
    float baseAngle_ = 0;
    float turnLimit_ = 0;
    float spread_ = 0;
    bool aimLimit_ = false;
    int pellets_ = 1;
    int reloadSound_ = -1;
    float turretAngle_ = 0;
};

// Casts rays: each hit pushes and damages a mob (through a ray hit event).
class tarnraygun : public tarngun {
public:
    void setup(const tarnguntype& type, tarnmob* owner, int mount) override;
    void fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) override;

    int getDamage() const { return damage_; }
    float getPushForce() const { return push_; }
    const tarnray& getRay() const { return ray_; }

private:
    tarnray ray_;
    int damage_ = 0;
    float push_ = 0;
    int fireSound_ = -1;
    int impactSound_ = -1;
    int impactElement_ = -1;
};

// Spawns bullets.
class tarnbulletgun : public tarngun {
public:
    void setup(const tarnguntype& type, tarnmob* owner, int mount) override;
    void fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) override;

    float getBulletSpeed() const { return bulletSpeed_; }
    int getBulletType() const { return bulletType_; }
    float getMaxAimDistance() const { return maxAimDistance_; }

private:
    float bulletSpeed_ = 0;
    int fireSound_ = -1;
    int bulletType_ = 0;
    float maxAimDistance_ = 0;
};

// Launches a remote-controlled car bomb, and detonates it on the next pull.
class tarnrcgun : public tarngun {
public:
    // A car bomb still out explodes when its gun goes.
    ~tarnrcgun() override;
    void setup(const tarnguntype& type, tarnmob* owner, int mount) override;
    void fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) override;
    void update(double dt, float mountX, float mountY, float aimX, float aimY, int ownerSlot) override;
    void setCarOut(int slot) override;
    int getDisplayId() override;

    bool isCarOut() const { return carOut_; }
    int getCarSlot() const { return carSlot_; }
    int getCarUniqueId() const { return carUniqueId_; }
    float getSavedReloadTime() const { return savedReloadTime_; }

private:
    // The bomb this gun has out: the slot still holds it (same unique id); null otherwise.
    tarncarbomb* bombOut() const;
    void carGone();

    int fireSound_ = -1;
    int carType_ = 0;
    float blastForce_ = 0;
    float blastRadius_ = 0;
    int blastDamage_ = 0;
    int blastEffect_ = -1;
    int carSlot_ = -1;
    int carUniqueId_ = 0;
    bool carOut_ = false;
    int displayIdOut_ = -1;
    float savedReloadTime_ = 0;
};

// Lays oil slicks.
class tarnoilgun : public tarngun {
public:
    void setup(const tarnguntype& type, tarnmob* owner, int mount) override;
    void fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) override;

    int getOilType() const { return oilType_; }

private:
    int oilType_ = 0;
    int fireSound_ = -1;
};
