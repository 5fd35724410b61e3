#pragma once
#include <cstdint>
#include "engine/input.h"
#include "engine/sprite.h"
#include "net/session.h"
#include "world/collision.h"
#include "world/templates.h"
// World members of the game object whose behaviour is built with the world
// simulation. Until then they exist with their final names and do nothing.

// A box the mobs collide with. The collision pass reads its box, bounding
// radius, centre, restitution and friction; the rest arrives with the world
// objects.
class tarnobstacle {
public:
    void setup(int index, int texture, float a, float b) { (void)index; (void)texture; (void)a; (void)b; }
    void draw() {}
    tarncollisionbox& getBox() { return box_; }
    const tarncollisionbox& getBox() const { return box_; }
    float getRadius() const { return box_.getRadius(); }
    float getX() const { return box_.getX(); }
    float getY() const { return box_.getY(); }
    float getRestitution() const { return restitution_; }
    float getFriction() const { return friction_; }
protected:
    tarncollisionbox box_;
    float restitution_ = 0.5f;
    float friction_ = 0.1f;
};

class tarnemitter {
public:
    void update(double) {}
};

// An oil slick: a sprite on the ground (its centre and width are read by the
// cars' oil test).
class tarnoil : public tarnsprite {
public:
    void update(double) override {}
    void draw() override {}
};

class tarnterraininfo {
public:
    bool load(const char* file, float width, float height) { (void)file; (void)width; (void)height; return false; }
    void setWorldSize(float width, float height) { (void)width; (void)height; }
};

class tarnghostmanager {
public:
    void init() {}
    void update(double) {}
    void forgetMobs() {}
    void draw() {}
    void drawLabels() {}
};

// An AI driver; registered with the game while its mob lives. Its thinking
// and driving arrive with the AI; until then it holds its mode and target.
class tarnaicontroller : public tarncontroller {
public:
    void init(int mobSlot, int mode) {
        mobSlot_ = mobSlot;
        clearTarget();
        setMode(mode);
    }
    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }
    void setTarget(int slot) { targetSlot_ = slot; hasTarget_ = true; }
    void clearTarget() { hasTarget_ = false; targetSlot_ = -1; }
    int getTargetSlot() const { return hasTarget_ ? targetSlot_ : -1; }
    int getTarget() const override { return hasTarget_ ? targetSlot_ : -2; }
    int getMobSlot() const { return mobSlot_; }
    void updateTimers(double dt) { (void)dt; }
    void think() {}
private:
    int mobSlot_ = -1;
    int mode_ = 0;
    int targetSlot_ = -1;
    bool hasTarget_ = false;
};

// Steers a car to a fixed point; the steering arrives with the AI, until then
// it presses nothing.
class tarndrivetocontroller : public tarncontroller {
public:
    void init(int mobSlot, float x, float y) { mobSlot_ = mobSlot; targetX_ = x; targetY_ = y; }
    float getTargetX() const { return targetX_; }
    float getTargetY() const { return targetY_; }
private:
    int mobSlot_ = -1;
    float targetX_ = 0, targetY_ = 0;
};

class tarnmob;

// Hands a mob the controls last received for it from the network.
class tarnnetcontroller : public tarncontroller {
public:
    void setMob(int index);
    void readControls(tarncontrols& out) override;
    int getKind() const override { return 1; }
    int getMobIndex() const { return mobIndex_; }
private:
    int mobIndex_ = -1;
    tarnmob* mob_ = nullptr;
};

// A gun on one of a mob's mounts. Setup, firing, reloading and the turret
// arrive with the guns; until then no gun is made and a trigger starts nothing.
class tarngun {
public:
    virtual ~tarngun() = default;
    virtual void update(double dt, float mountX, float mountY, float aimX, float aimY, int ownerSlot) {
        (void)dt; (void)mountX; (void)mountY; (void)aimX; (void)aimY; (void)ownerSlot;
    }
    virtual void setCarOut(int slot) { (void)slot; }
    virtual int getDisplayId() { return displayId_; }
    bool trigger(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool instantReload) {
        (void)mountX; (void)mountY; (void)aimX; (void)aimY; (void)ownerSlot; (void)instantReload;
        return false;
    }
    bool canFire() const { return burstLeft_ <= 0 && cooldownTimer_ <= 0.0f && ammo_ >= 0; }
    int getAmmoDisplay() const { return (burstSize_ == clipSize_ && ammo_ > 0) ? 1 : ammo_; }
    tarnguninfo getInfo() const { return info_; }
    float getRange() const { return range_; }
    bool isFreeFire() const { return freeFire_; }
    bool hasTurret() const { return turret_; }
    float getBaseAngle() const { return baseAngle_; }
    float getTurnLimit() const { return turnLimit_; }
    int getMount() const { return mount_; }
protected:
    int mount_ = 1;
    int clipSize_ = 0;
    int ammo_ = 0;
    int burstSize_ = 0;
    int burstLeft_ = 0;
    bool freeFire_ = false;
    bool turret_ = false;
    tarnguninfo info_{};
    float range_ = 0;
    float cooldownTimer_ = 0;
    int displayId_ = -1;
    float baseAngle_ = 0;
    float turnLimit_ = 0;
};

// An infinite wall: the line through a point with a normal heading (24 bytes,
// sent to clients).
struct tarnborder {
    float x, y;
    float normal;
    float restitution;
    float friction;
    int32_t index;
};
static_assert(sizeof(tarnborder) == 24, "tarnborder is 24 bytes");

struct tarnwaypoint {
    float x, y;
    int next;
};

struct tarnlinkpoint {
    float x, y, radius;
    bool clearFlag;
    bool slowOnly;
    char script[256];
};

struct tarnwaveentry {
    int32_t carType;
    float x, y;
    int32_t team, aiMode, gun1, gun2;
};

// One enemy wave: sent when the live enemies fall to its threshold.
struct tarnwave {
    int32_t entryCount;
    int32_t threshold;
    tarnwaveentry entries[16];
};

// Calls into the network session that arrive with multiplayer. No session runs
// before then (its mode is always 0), so none of them is reached yet.
namespace tarnnetpending {
// The match rules score a kill (a server only).
inline void submitKill(tarnnetsession& session, int victim, int attacker) { (void)session; (void)victim; (void)attacker; }
// A server tells the clients where it placed a mob.
inline void sendPlaceMob(tarnnetsession& session, int slot, float x, float y, float angle) {
    (void)session; (void)slot; (void)x; (void)y; (void)angle;
}
} // namespace tarnnetpending

