/*
 * Declares a circular body that joins drawing, physics, control, weapons and network state in one
 * object, plus the fixed-size records that carry it between machines. For collisions, a test
 * method decides whether two shapes overlap, and the matching contact method then measures the
 * overlap and adds a hit event to the game; the onHit methods take such events. Owner fields keep
 * chosen mobs out of the mob tests, and passBorders_ turns a border stop into a count. Box shapes
 * override the virtual tests, so callers can work through base references.
 */
#pragma once
// The physical object of the world and the records in which it describes itself
// for the network.
#include <cstddef>
#include <cstdint>

#include "engine/input.h"
#include "engine/sprite.h"
#include "world/collision.h"
#include "world/obstacle.h"
#include "world/ai.h"
#include "world/driveto.h"
#include "world/gun.h"
#include "world/netcontroller.h"
#include "world/oil.h"
#include "world/templates.h"

// The records hold ints and floats in memory order with no byte swapping. A big-endian build would
// lay those bytes out in reverse, so it is stopped at compile time.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "mob records are little-endian byte images");

// Mob kinds, the first word of tarnmobinfo.
namespace tarnmobkind {
// These numbers travel inside the records, so changing one changes its meaning for the machine at
// the other end. They are separate from the values of getShapeKind, where 1 is a circle and 5 a
// box.
constexpr int32_t kMob = 0, kBox = 1, kCar = 2, kBullet = 3, kCarBomb = 4;
}

// The network form of a control record: the aim point and the seven driving
// keys (control bytes 14 to 20) as bits 0 to 6.
struct tarnpackedcontrols {
    float aimX;
    float aimY;
    // Control byte 14 is bit 0 and byte 20 is bit 6, so bytes 14 and 16 held together give 1 + 4 =
    // 5.
    uint32_t keys;
};
static_assert(sizeof(tarnpackedcontrols) == 12, "packed controls are 12 bytes");

// The record has room for the aim point and seven keys only, so anything else in the controls does
// not survive packing and unpacking.
tarnpackedcontrols packControls(const tarncontrols& controls);
tarncontrols unpackControls(const tarnpackedcontrols& packed);

// What a mob is, for building it again in the same slot on another machine.
struct tarnmobinfo {
    int32_t kind;
    int32_t texture;
    int32_t templateIndex;     // car type (kinds 2, 4), bullet type (3), else -1
    // The slot is the mob's place in the game, the number that contacts and hit events refer to.
    // The id travels beside it in all three mob records.
    int32_t slot;
    int32_t uniqueId;
    float width, height;
    float x, y;
    float angle;
    float velocityX, velocityY;
    float spin;
    float mass;
    float value;               // the creation value
    float restitution;
    uint8_t diagonal;
    uint8_t shadow;
    uint8_t frozen;
    // Names the byte that would otherwise be padding before the four-byte friction at offset 68. A
    // named byte can be given a fixed value, while padding may hold anything.
    uint8_t reserved67;
    float friction;
    float rangeLeft;           // bullets
    float initialRange;        // bullets
    int32_t team;              // bullets: the shooter's team
    int32_t owner;             // bullets: the shooter; car bombs: the launcher
    uint8_t hasController;     // car bombs: self-driven
    uint8_t reserved89[3];
    int32_t gunType1;          // -1 for an empty mount
    int32_t gunType2;
    int32_t bombMount;         // car bombs: mount of the launching gun, else -1
    uint8_t bomb;              // car bombs: 1
    uint8_t reserved105[3];
    int32_t bombTarget;        // car bombs: target slot, else -1
};
// The last field starts at 108 and takes four bytes, so the record ends at 112 with no tail
// padding. Adding a field fails here first, a reminder that both ends must share the layout.
static_assert(sizeof(tarnmobinfo) == 112, "tarnmobinfo is 112 bytes");
// The size alone would not notice two fields of equal size changing places, so offsets are pinned
// as well. For example, five 4-byte integers come before width, which puts it at 20.
static_assert(offsetof(tarnmobinfo, width) == 20 && offsetof(tarnmobinfo, restitution) == 60 &&
              offsetof(tarnmobinfo, diagonal) == 64 && offsetof(tarnmobinfo, friction) == 68 &&
              offsetof(tarnmobinfo, team) == 80 && offsetof(tarnmobinfo, hasController) == 88 &&
              offsetof(tarnmobinfo, gunType1) == 92 && offsetof(tarnmobinfo, bombMount) == 100 &&
              offsetof(tarnmobinfo, bomb) == 104 && offsetof(tarnmobinfo, bombTarget) == 108,
              "tarnmobinfo layout");

// Carries motion and health but no size, texture or type, so it can update a mob that exists but
// cannot build one; that takes tarnmobinfo. Nine 4-byte fields make the 36 bytes.
struct tarnmobstate {
    float x, y;
    float angle;
    float velocityX, velocityY;
    float spin;
    int32_t structure;
    int32_t slot;
    int32_t uniqueId;
};
static_assert(sizeof(tarnmobstate) == 36, "tarnmobstate is 36 bytes");
static_assert(offsetof(tarnmobstate, structure) == 24 && offsetof(tarnmobstate, uniqueId) == 32,
              "tarnmobstate layout");

// Carries the controls along with the motion, so the receiver knows the held keys as well as the
// position. Health is not included; it travels in tarnmobstate. The controls start at 8 and take
// 12 bytes, which puts x at 20.
struct tarnmobsync {
    int32_t slot;
    int32_t uniqueId;
    tarnpackedcontrols controls;
    float x, y;
    float angle;
    float velocityX, velocityY;
    float spin;
};
static_assert(sizeof(tarnmobsync) == 44, "tarnmobsync is 44 bytes");
static_assert(offsetof(tarnmobsync, controls) == 8 && offsetof(tarnmobsync, x) == 20 &&
              offsetof(tarnmobsync, spin) == 40, "tarnmobsync layout");

// Only references to the box mob appear below, so a forward declaration is enough. Its full
// definition needs this class first, because it derives from tarnmob.
class tarnmobq;

// A sprite with a collision shape, mass, health, a team, two gun mounts and an
// optional controller. The game owns it through its slot; it owns its guns and
// its controller (except the local player's, which the game owns).
class tarnmob : public tarnsprite {
public:
    tarnmob();
    ~tarnmob() override;
    // Guns and controller are held by raw pointer, so a copied mob would share them and two
    // objects would claim to own the same memory.
    tarnmob(const tarnmob&) = delete;
    tarnmob& operator=(const tarnmob&) = delete;

    // --- the sprite's operations ---
    void release() override;
    void moveX(float dx) override;
    void moveY(float dy) override;
    void moveAlong(float distance, float heading) override;
    void draw() override;
    void update(double dt) override;
    void think() override;
    void kill() override;
    // Selects the overlap test. The circle's testMob handles 1 as a circle and 5 as a box, and
    // reports no overlap for other values. A mob returning 5 must really be a tarnmobq, since the
    // code casts to that type before using its box.
    int getShapeKind() override;

    // --- the mob's own operations, in their fixed order ---
    virtual void initMob(int slot, int texture, float width, float height, float mass, float restitution,
                         float value, bool diagonal);
    virtual void initFromType(int slot, int texture, int carType);
    virtual void emptyHook(int a, int b);
    virtual void mountWeapon1(tarngun* gun, float offsetX, float offsetY);
    virtual void mountWeapon2(tarngun* gun, float offsetX, float offsetY);
    virtual void setController(tarncontroller* controller);
    virtual void applyControls(double dt);
    virtual void setPlayer(bool player);
    virtual bool hasController();
    virtual void smoothNet(double dt);
    virtual int createAIController();
    virtual void setAITarget(int slot);
    virtual void setAIMode(int mode);
    virtual int getAITarget();
    virtual void createNetController(int netPlayerSlot);
    virtual void createDriveToController(float x, float y);
    virtual const char* getName();
    virtual int getPrice();
    virtual int getGunSpace();
    virtual int getCargoRoom();
    // The tests are not const because a border in reach raises bordersPassed_ while passBorders_
    // is on. Owner rules belong to the mob they are called on, so swapping the two mobs can change
    // the answer.
    virtual bool testMob(tarnmob& other);
    virtual bool testBorder(const tarnborder& border);
    virtual bool testObstacle(tarnobstacle& obstacle);
    virtual bool testMobq(tarnmobq& other);
    virtual bool testPolygon(const tarncollisionbox& box);
    // The circle holding the collision shape: every point that testBorder
    // measures (its radius also the circle's reach beyond them) and every
    // point a ray can meet. The collision pass skips borders beyond it, the
    // line trace mobs beyond it.
    virtual tarnreach getBoundingCircle() const;
    // Call a contact method only after the matching test returned true. It measures depth without
    // testing again, so two circles that are apart would give a negative penetration. The other
    // slot must hold a mob.
    virtual void contactMob(int ownSlot, int otherSlot);
    virtual void contactMobq(int ownSlot, int otherSlot);
    virtual void contactBorder(int ownSlot, int borderSlot);
    virtual void contactObstacle(int ownSlot, int obstacleIndex);
    virtual void onHitMob(const tarnhitevent& event, tarnmob& other);
    virtual void onHitEdge(const tarnhitevent& event, const tarnedge& surface, float restitution, float friction);
    virtual void onHitCorner(const tarnhitevent& event, const tarncorner& corner, float restitution, float friction);
    virtual void onHitMobq(const tarnhitevent& event, tarnmob& other);
    virtual void onRayHit(const tarnhitevent& event);
    virtual void takeDamage(int amount, int attacker, bool forced);
    virtual void onCollideBorder();
    virtual void onCollideMob(tarnmob& other);
    virtual void onCollideObstacle();
    virtual void setDrawShapes(bool on);
    // Two mobs that both return true here never overlap in the circle's testMob, whatever their
    // distance.
    virtual bool isProjectile();
    virtual bool isBeing();
    virtual int getTemplate();
    virtual int getMaxSpeed();
    virtual tarnmobinfo getInfo();
    virtual tarnmobstate getState();
    virtual void setNetState(float x, float y, float angle, float velocityX, float velocityY, float spin,
                             int structure, int slot, int uniqueId);
    virtual void setNetInput(int slot, int uniqueId, const tarnpackedcontrols& controls, float x, float y,
                             float angle, float velocityX, float velocityY, float spin);
    virtual tarnmobsync getSyncRecord();

    // --- life and health ---
    bool isDead() const { return dead_; }
    int getStructure() const { return structure_; }
    int getMaxStructure() const { return maxStructure_; }
    // Stores the value as given: it is not limited to maxStructure_, and dead_ does not change, so
    // setting 0 does not by itself make isDead return true.
    void setStructure(int structure) { structure_ = structure; }
    void freeze(bool frozen);
    bool isFrozen() const { return frozen_; }

    // --- identity ---
    int getUniqueId() const { return uniqueId_; }
    void setUniqueId(int id) { uniqueId_ = id; }
    int getTeam() const { return team_; }
    void setTeam(int team) { team_ = team; }
    int getOwnerMob() const { return ownerMob_; }
    void setOwnerMob(int slot) { ownerMob_ = slot; }
    int getOwnerTeam() const { return ownerTeam_; }
    void setOwnerTeam(int team) { ownerTeam_ = team; }
    bool isLocalPlayer() const { return localPlayer_; }

    // --- flags ---
    void setShadow(bool on) { shadow_ = on; }
    bool hasShadow() const { return shadow_; }
    void setPassBorders(bool on);
    bool getPassBorders() const { return passBorders_; }
    // Counts successful reach tests, not different borders. Staying over one border for three
    // tests adds 3, and box edges checked by the circle's testPolygon add to the same number.
    int getBordersPassed() const { return bordersPassed_; }
    void setTemporary(bool on);
    bool isTemporary() const { return temporary_; }
    float getLifetime() const { return lifetime_; }
    void setWaveEnemy(bool on) { waveEnemy_ = on; }
    bool isWaveEnemy() const { return waveEnemy_; }
    void setNoCollide(bool on) { noCollide_ = on; }
    bool isNoCollide() const { return noCollide_; }
    void clearSyncMark() { synced_ = false; }
    bool isSynced() const { return synced_; }
    void setDamageable(bool on) { damageable_ = on; }
    bool isDamageable() const { return damageable_; }
    void setSelfDriven(bool on) { selfDriven_ = on; }
    bool isSelfDriven() const { return selfDriven_; }

    // --- touch bookkeeping ---
    void setLastMobTouched(int slot);
    void setLastObstacleTouched(int index);
    int getLastMobTouched() const { return lastMobTouched_; }
    // The age starts at 100 while the touched slot starts at -1, so a mob that has touched nothing
    // does not look freshly touched.
    float getMobTouchAge() const { return mobTouchAge_; }
    int getLastObstacleTouched() const { return lastObstacleTouched_; }
    float getObstacleTouchAge() const { return obstacleTouchAge_; }

    // --- physics values ---
    float getRadius() const { return radius_; }
    float getMass() const { return mass_; }
    float getRestitution() const { return restitution_; }
    float getValue() const { return value_; }
    float getInertia() const { return inertia_; }
    float getSpeed() const;
    // A spin of 2 with an inertia of 30 gives 60; the sign of the spin carries the direction of
    // turning.
    float getAngularMomentum() const { return spin_ * inertia_; }
    float getDistanceTo(const tarnmob& other) const;
    float getAngleToMob(const tarnmob& other) const;
    float getImpactMomentumX() const;
    float getImpactMomentumY() const;

    // --- forces ---
    void push(float force, float heading);
    void pushScaled(float force, float heading, float factor);
    void addTorque(float torque);

    // --- controls ---
    tarncontrols getInputs() const;
    // Replaces the whole control record, aim point included, so an earlier setAimPoint is
    // overwritten. In the other direction, setAimPoint leaves the keys as they are.
    void setInputs(const tarncontrols& controls) { controls_ = controls; }
    void setAimPoint(float x, float y) { controls_.aimX = x; controls_.aimY = y; }
    int getControllerTarget() const;
    tarncontroller* getController() const { return controller_; }
    void detachController();
    int getAIRegistryId() const { return aiRegistryId_; }
    bool isDriveTo() const { return driveTo_; }

    // --- guns ---
    bool hasWeapon1() const { return gunMounted_[0]; }
    bool hasWeapon2() const { return gunMounted_[1]; }
    // The mounted flag decides, not the pointer. A set flag must mean a non-null gun, because the
    // ammo, display and range getters below follow the pointer on the strength of the flag alone.
    tarngun* getWeapon1() const { return gunMounted_[0] ? guns_[0] : nullptr; }
    tarngun* getWeapon2() const { return gunMounted_[1] ? guns_[1] : nullptr; }
    tarnguninfo getWeapon1Info() const { return weaponInfo(0); }
    tarnguninfo getWeapon2Info() const { return weaponInfo(1); }
    // An empty mount gives 0 for ammo and range but -1 for the display id. Zero ammo therefore
    // does not tell an empty mount from an empty gun; ask hasWeapon1 for that.
    int getWeapon1Ammo() const { return gunMounted_[0] ? guns_[0]->getAmmoDisplay() : 0; }
    int getWeapon2Ammo() const { return gunMounted_[1] ? guns_[1]->getAmmoDisplay() : 0; }
    int getWeapon1DisplayId() const { return gunMounted_[0] ? guns_[0]->getDisplayId() : -1; }
    int getWeapon2DisplayId() const { return gunMounted_[1] ? guns_[1]->getDisplayId() : -1; }
    float getWeapon1Range() const { return gunMounted_[0] ? guns_[0]->getRange() : 0.0f; }
    float getWeapon2Range() const { return gunMounted_[1] ? guns_[1]->getRange() : 0.0f; }
    float getMaxGunRange() const;
    bool canFireWeapon1() const { return gunMounted_[0] && guns_[0]->canFire(); }
    bool canFireWeapon2() const { return gunMounted_[1] && guns_[1]->canFire(); }
    // Public names count mounts from 1 while the protected helpers and arrays count from 0, so
    // weapon 1 is index 0.
    void unmountWeapon1() { unmount(0); }
    void unmountWeapon2() { unmount(1); }
    bool fireWeapon1(bool flag, bool useKeptAim, float aimX, float aimY);
    bool fireWeapon2(bool flag, bool useKeptAim, float aimX, float aimY);
    void setWeapon1CarOut(int slot);
    void setWeapon2CarOut(int slot);
    // The mount point of mount 1 or 2 in the world.
    void getMountPoint(int mount, float& x, float& y) const;
    // Expects the public mount number. Only 2 selects the second mount and every other value reads
    // the first, so passing array index 1 gives the first mount's distance.
    float getMountDistance(int mount) const { return mountDistance_[(mount == 2) ? 1 : 0]; }
    float getMountAngle(int mount) const { return mountAngle_[(mount == 2) ? 1 : 0]; }
    int getAimState(float x, float y) const;
    int getAimStateAll(float x, float y) const;
    int getAimStateInRange(float x, float y) const;

    // --- network ---
    void placeMob(float x, float y, float angle);
    void setNetTarget(float x, float y, float angle, float velocityX, float velocityY, float spin);
    int getNetConnection() const { return netPlayerSlot_; }
    void setNetAge(float seconds) { netAge_ = seconds; }
    float getNetAge() const { return netAge_; }
    float getNetX() const { return netX_; }
    float getNetY() const { return netY_; }
    float getNetAngle() const { return netAngle_; }
    float getNetSpin() const { return netSpin_; }
    float getNetVelocityX() const { return netVelX_; }
    float getNetVelocityY() const { return netVelY_; }
    // Refers to a sprite stored inside the mob, so the reference must not be kept after the mob is
    // destroyed.
    tarnsprite& getNetGhost() { return netGhost_; }

protected:
    // The info record of a plain mob; subclasses change their fields.
    tarnmobinfo baseInfo();
    tarnguninfo weaponInfo(int mount) const;
    bool gunCounts(int mount, float aimHeading) const;
    void unmount(int mount);
    void mount(int mount, tarngun* gun, float offsetX, float offsetY);
    // The owner rules: never the owner mob, nor a mob of the owner team (-1: none).
    bool excludes(const tarnmob& other) const;
    void fillSource(tarnhitevent& e, int ownSlot);
    void fillTargetMob(tarnhitevent& e, int otherSlot, const tarnmob& other, int kind);

    // The motion values of the network side are kept apart from the mob's own position and angle,
    // so both can be read at the same time.
    float netAngle_ = 0, netX_ = 0, netY_ = 0, netSpin_ = 0, netVelX_ = 0, netVelY_ = 0;
    int uniqueId_ = 0;
    int maxStructure_ = 99;
    // Starts equal to maxStructure_, so a new mob has full health, 99 of 99.
    int structure_ = 99;
    bool damageable_ = false;
    bool dead_ = false;
    bool frozen_ = false;
    int templateIndex_ = -1;
    bool noCollide_ = false;
    bool driveTo_ = false;
    float frozenX_ = 0, frozenY_ = 0;
    bool passBorders_ = false;
    int bordersPassed_ = 0;
    bool temporary_ = false;
    float lifetime_ = -10.0f;
    // A value of -1 switches the matching owner rule off. Team 0 is an ordinary team and the
    // default, so an ownerTeam_ of 0 leaves out every mob whose team_ is 0.
    int ownerMob_ = -1;
    int ownerTeam_ = -1;
    int team_ = 0;
    bool waveEnemy_ = false;
    // The whole shape of a circle mob. For a box it serves only as a quick distance check before
    // the exact box test.
    float radius_ = 0;
    float mass_ = 0;
    float restitution_ = 0;
    float value_ = 0;
    float inertia_ = 0;
    tarncontroller* controller_ = nullptr;
    bool hasController_ = false;
    bool selfDriven_ = false;
    tarncontrols controls_{};
    // Parallel arrays: one index describes the same mount in each, with 0 for weapon 1 and 1 for
    // weapon 2.
    tarngun* guns_[2] = {nullptr, nullptr};
    bool gunMounted_[2] = {false, false};
    float mountDistance_[2] = {0, 0};
    float mountAngle_[2] = {0, 0};
    bool gunFreeFire_[2] = {false, false};
    bool localPlayer_ = false;
    int aiRegistryId_ = -1;
    // A mob contact writes this on both partners, each storing the slot of the other.
    int lastMobTouched_ = -1;
    float mobTouchAge_ = 100.0f;
    int lastObstacleTouched_ = -1;
    float obstacleTouchAge_ = 100.0f;
    bool shadow_ = false;
    bool synced_ = true;
    // A plain sprite held by value rather than a second mob, so it is built and destroyed together
    // with this one.
    tarnsprite netGhost_;
    float netAge_ = 0;
    int netPlayerSlot_ = -1;
};
