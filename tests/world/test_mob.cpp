// Mobs: their set-up values, damage rules, freezing, controls, controllers,
// guns and aim states, network state and the box mob's box.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/mathutil.h"
#include "support/test_support.h"

namespace {

constexpr float kPi = tarnmath::PI;

// A controller that hands its mob one fixed record.
struct FixedController : tarncontroller {
    // Takes its own copy of the record, so a caller may pass a temporary. Changing the caller's
    // record afterwards has no effect on the mob.
    explicit FixedController(const tarncontrols& c) : controls(c) {}
    void readControls(tarncontrols& out) override { out = controls; }
    tarncontrols controls;
};

// A gun with the values the mob reads; counts its deletions.
struct TestGun : tarngun {
    // `deleted` may be null, and then deletions go uncounted. When given, the counter has to
    // outlive the gun, because the destructor writes through it.
    TestGun(float range, float baseAngle, float turnLimit, bool freeFire, int* deleted = nullptr)
        : deleted_(deleted) {
        range_ = range;
        baseAngle_ = baseAngle;
        turnLimit_ = turnLimit;
        freeFire_ = freeFire;
        // 5 and 123 differ from the -1 and 0 that a mob reports without a gun, so a mob that
        // failed to read the gun's record would show up.
        info_.gunTypeIndex = 5;
        info_.price = 123;
    }
    ~TestGun() override {
        if (deleted_) ++*deleted_;
    }
    // Stores a call as one row in the order mount x, mount y, aim x, aim y, owner. The owner's
    // slot is cast to float to fit the row; the time step is dropped.
    void update(double, float mountX, float mountY, float aimX, float aimY, int owner) override {
        updates.push_back({mountX, mountY, aimX, aimY, static_cast<float>(owner)});
    }
    void setCarOut(int slot) override { carOut = slot; }
    std::vector<std::vector<float>> updates;
    int carOut = -1;
    int* deleted_;
};

class MobTest : public ::testing::Test {
protected:
    tarnmob* mob(int slot) { return game->getMob(slot); }
    // The defaults give a 2 by 2 mob of mass 1 at the origin. Returns the slot, not the mob, so
    // calls are usually wrapped in mob().
    int plain(float w = 2, float h = 2, float x = 0, float y = 0, float mass = 1) {
        return game->addMob(-1, w, h, x, y, mass, 1.0f, 0.1f, false);
    }
    // Takes the same arguments as plain(), but builds a box mob, whose shape kind is 5 instead of
    // 1.
    int box(float w = 2, float h = 2, float x = 0, float y = 0, float mass = 1) {
        return game->addMobq(-1, w, h, x, y, mass, 1.0f, 0.1f, false);
    }
    // GoogleTest builds a new fixture for each test, so slots, settings and the AI registry start
    // afresh. The first mob added lands in slot 0, which several tests use directly.
    HeadlessGame game;
};

TEST_F(MobTest, InitialValuesAndInertiaOfBothShapes) {
    tarnmob* m = mob(plain(2, 4, 0, 0, 3));
    // Half the diagonal: sqrt(2 x 2 + 4 x 4) / 2, about 2.236.
    EXPECT_FLOAT_EQ(std::sqrt(20.0f) / 2, m->getRadius());
    // A plain mob has the inertia of a disc, m r² / 2. With r² = 5 and mass 3 that is 7.5.
    EXPECT_FLOAT_EQ(7.5f, m->getInertia());
    EXPECT_EQ(1, m->getShapeKind());
    EXPECT_EQ(99, m->getStructure());
    EXPECT_EQ(99, m->getMaxStructure());
    EXPECT_FALSE(m->isDamageable());
    EXPECT_EQ(-1, m->getOwnerMob());
    EXPECT_EQ(-1, m->getOwnerTeam());
    EXPECT_EQ(-1, m->getLastMobTouched());
    // A mob that has touched nothing starts at 100, the same value at which the age stops growing.
    EXPECT_FLOAT_EQ(100.0f, m->getMobTouchAge());
    EXPECT_FLOAT_EQ(-10.0f, m->getLifetime());
    EXPECT_TRUE(m->isSynced());
    EXPECT_STREQ("mob", m->getName());
    EXPECT_EQ(100, m->getGunSpace());
    EXPECT_EQ(-1, m->getMaxSpeed());

    tarnmob* q = mob(box(2, 4, 0, 0, 3));
    // A box mob has the inertia of a rectangle, m (w² + h²) / 12. That is 3 x 20 / 12 = 5, less
    // than the disc of the same size.
    EXPECT_FLOAT_EQ(5.0f, q->getInertia());
    EXPECT_EQ(5, q->getShapeKind());
    EXPECT_NE(m->getUniqueId(), q->getUniqueId());
}

// The momentum is the mass times the speed above 1, with the sign kept. At mass 2 a speed of -3
// gives -(3 - 1) x 2 = -4, and speeds from -1 to 1 give 0.
TEST_F(MobTest, ImpactMomentumLosesOneUnitOfSpeed) {
    tarnmob* m = mob(plain(1, 1, 0, 0, 2));
    struct { float v, p; } cases[] = {{3, 4}, {-3, -4}, {0.5f, 0}, {-0.99f, 0}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        m->setVelocityX(c.v);
        // The y axis gets the opposite speed, so both signs are tried on both axes in one pass.
        m->setVelocityY(-c.v);
        EXPECT_FLOAT_EQ(c.p, m->getImpactMomentumX()) << c.v;
        EXPECT_FLOAT_EQ(-c.p, m->getImpactMomentumY()) << c.v;
    }
}

// The difficulty changes unforced damage alone: 1 takes one and a half times the amount, 2 takes
// double, 0 and 3 take it as it is. The player's own car is spared the increase. Forced damage
// skips the difficulty and also gets past the damageable, frozen and stage-ended checks.
TEST_F(MobTest, DamageRules) {
    struct Case {
        bool damageable, forced, local, frozen, stageEnded;
        int difficulty, amount, loss;
    } cases[] = {
        {false, false, false, false, false, 0, 10, 0},   // not damageable: unforced damage ignored
        {false, true, false, false, false, 2, 10, 10},   // forced: exactly the amount
        {true, false, false, false, false, 2, 7, 14},
        {true, false, true, false, false, 2, 7, 7},      // the player's own car
        {true, false, false, false, false, 1, 5, 7},     // 7.5 truncated
        {true, false, false, false, false, 0, 5, 5},
        {true, false, false, false, false, 3, 5, 5},
        {true, false, false, true, false, 0, 5, 0},      // frozen
        {true, false, false, false, true, 0, 5, 0},      // the stage has ended
        {true, true, false, true, true, 1, 5, 5},
    };
    for (const Case& c : cases) {
        // Frees slot 0 so that every row starts with a new mob at 99. In the first pass the slot
        // is still empty and the call has nothing to remove.
        game->removeMob(0);
        tarnmob* m = mob(plain());
        m->setDamageable(c.damageable);
        m->setPlayer(c.local);
        m->freeze(c.frozen);
        game->profile().difficulty = c.difficulty;
        // setStageEnded(false) puts the stage into its ended state in spite of the argument; the
        // row that loses nothing for that reason depends on it. The other branch gives a row a
        // stage that has not ended.
        if (c.stageEnded) game->setStageEnded(false);
        else game->resetLevelState();
        m->takeDamage(c.amount, 3, c.forced);
        EXPECT_EQ(99 - c.loss, m->getStructure()) << c.difficulty << " " << c.amount << " " << c.forced;
        EXPECT_FALSE(m->isDead());
        // The flag is dropped before the next pass removes the mob, so that it goes as an ordinary
        // mob and not as a player's.
        m->setPlayer(false);
    }
}

TEST_F(MobTest, DeathByDamageAndDamageWithoutEffect) {
    tarnmob* m = mob(plain());
    // 99 is the full structure, so this lands exactly on 0. That boundary already counts as dead.
    m->takeDamage(99, 1, true);
    EXPECT_EQ(0, m->getStructure());
    EXPECT_TRUE(m->isDead());

    // Already at 0: any later call kills again, also one that does no damage.
    tarnmob* n = mob(plain());
    n->setStructure(-3);
    // The mob is not damageable, so the amount is ignored and -3 stays. The check for death still
    // runs afterwards.
    n->takeDamage(1, 1, false);
    EXPECT_EQ(-3, n->getStructure());
    EXPECT_TRUE(n->isDead());

    // A huge amount at difficulty 2 stays within 32 bits.
    tarnmob* h = mob(plain());
    h->setDamageable(true);
    game->profile().difficulty = 2;
    h->takeDamage(INT_MAX, 1, false);
    // Doubled, the amount is 4294967294, and 99 minus that is far below the 32-bit range, so the
    // result stops at INT_MIN. Clamping the doubled amount to INT_MAX first would give INT_MIN +
    // 100 instead.
    EXPECT_EQ(INT_MIN, h->getStructure());
    tarnmob* k = mob(plain());
    k->setStructure(INT_MIN + 5);
    k->takeDamage(INT_MAX, 1, true);
    EXPECT_EQ(INT_MIN, k->getStructure());
    k->setStructure(5);
    // A negative amount adds structure. 5 - INT_MIN is 2147483653, one step of overflow that has
    // to end at INT_MAX instead of wrapping to a negative value.
    k->takeDamage(INT_MIN, 1, true);
    EXPECT_EQ(INT_MAX, k->getStructure());
}

TEST_F(MobTest, FrozenMobKeepsItsPlace) {
    tarnmob* m = mob(plain(1, 1, 5, 6));
    m->setVelocityX(10);
    m->setSpin(2);
    m->freeze(true);
    // These three calls do nothing on a frozen plain mob, so it is still at (5, 6), the place held
    // when it was frozen.
    m->moveX(3);
    m->moveY(3);
    m->moveAlong(4, 1.0f);
    EXPECT_FLOAT_EQ(5, m->getX());
    EXPECT_FLOAT_EQ(6, m->getY());
    // If the second freeze took the current place as the held one, the update below would leave
    // the mob at (50, 50).
    m->setPosition(50, 50);
    m->freeze(true);  // already frozen: the held place stays
    m->update(0.1);
    EXPECT_FLOAT_EQ(5, m->getX());
    EXPECT_FLOAT_EQ(6, m->getY());
    // The update also clears the speed of 10 and the spin of 2 set before the freeze, so the mob
    // does not shoot off once it is released.
    EXPECT_EQ(0, m->getVelocityX());
    EXPECT_EQ(0, m->getSpin());
    m->freeze(false);
    m->moveX(1);
    EXPECT_FLOAT_EQ(6, m->getX());

    // A box mob's own moves ignore the freeze; its update puts it back.
    tarnmob* q = mob(box(1, 1, 1, 1));
    q->freeze(true);
    q->moveX(2);
    EXPECT_FLOAT_EQ(3, q->getX());
    q->moveAlong(5, 0);
    EXPECT_FLOAT_EQ(1, q->getY());
    q->update(0.1);
    EXPECT_FLOAT_EQ(1, q->getX());
}

TEST_F(MobTest, ControlsPushWithoutMassAndTurnByInertia) {
    // Mass 4 makes a division by mass visible: the forward push would then give a speed of 3.75
    // instead of 15.
    tarnmob* m = mob(plain(2, 2, 0, 0, 4));
    tarncontrols c{};
    c.forward = true;
    c.q = true;
    c.aimX = 3;
    c.aimY = 4;
    m->setController(new FixedController(c));
    m->update(0.1);
    // 150 x 0.1 along heading 0, then the sprite's integration with friction 1.
    EXPECT_FLOAT_EQ(1.5f, m->getY());
    EXPECT_FLOAT_EQ(13.5f, m->getVelocityY());
    EXPECT_NEAR(0.0f, m->getVelocityX(), 1e-5f);
    // The inertia is 4 x 2 / 2 = 4, so the spin starts at 12.5. Damping at pi per second over 0.1
    // s leaves about 8.573.
    const float spin = 50.0f / m->getInertia();
    EXPECT_NEAR(spin - spin * kPi * 0.1f, m->getSpin(), 1e-4f);
    EXPECT_EQ(3.0f, m->getInputs().aimX);

    // Without a controller the inputs read as zero.
    m->detachController();
    EXPECT_FALSE(m->hasController());
    EXPECT_EQ(0.0f, m->getInputs().aimX);
    // Detaching hides the stored inputs but does not erase them. Marking the mob as self-driven
    // makes the old aim point readable again.
    m->setSelfDriven(true);
    EXPECT_EQ(3.0f, m->getInputs().aimX);
}

TEST_F(MobTest, SetControllerUnfreezesOffline) {
    tarnmob* m = mob(plain());
    // Frozen first, because being handed a controller is what has to release the mob here.
    m->freeze(true);
    FixedController c({});
    m->setController(&c);
    EXPECT_FALSE(m->isFrozen());
    EXPECT_TRUE(m->hasController());
    // The controller is a local object, so the mob must let go of it before the test returns.
    m->setController(nullptr);
    EXPECT_FALSE(m->hasController());
}

TEST_F(MobTest, AIControllersRegisterAndLeaveWithTheirMob) {
    const int a = plain(), b = plain();
    EXPECT_EQ(0, mob(a)->createAIController());
    EXPECT_EQ(1, mob(b)->createAIController());
    EXPECT_EQ(2, game->getAIControllerCount());
    mob(a)->setAIMode(4);
    EXPECT_EQ(4, static_cast<tarnaicontroller*>(mob(a)->getController())->getMode());
    // Without a target the two getters answer differently, -1 here and -2 below, so a caller can't
    // swap one for the other. Once a target is set they agree.
    EXPECT_EQ(-1, mob(a)->getAITarget());
    EXPECT_EQ(-2, mob(a)->getControllerTarget());
    mob(a)->setAITarget(b);
    EXPECT_EQ(b, mob(a)->getAITarget());
    EXPECT_EQ(b, mob(a)->getControllerTarget());

    // The target's end clears the target; the mob's end frees its registry slot.
    game->removeMob(b);
    EXPECT_EQ(-1, mob(a)->getAITarget());
    // Removing b also removed b's own controller, which leaves a's as the one registered.
    EXPECT_EQ(1, game->getAIControllerCount());
    mob(a)->detachController();
    EXPECT_EQ(0, game->getAIControllerCount());
    EXPECT_EQ(-1, mob(a)->getAIRegistryId());

    // A drive-to controller is not registered.
    mob(a)->createDriveToController(5, 6);
    EXPECT_TRUE(mob(a)->isDriveTo());
    EXPECT_TRUE(mob(a)->hasController());
    EXPECT_EQ(0, game->getAIControllerCount());
    game->removeMob(a);
}

TEST_F(MobTest, AIRegistryIsFullAtThirtyTwo) {
    // Controllers without mobs, one more than the registry holds. The vector is never resized
    // after this, so the addresses handed out stay valid.
    std::vector<tarnaicontroller> ais(33);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(i, game->registerAIController(&ais[i]));
    EXPECT_EQ(-1, game->registerAIController(&ais[32]));
    // Ids outside 0 to 31 are ignored, so the count must still be 32 afterwards.
    for (int bad : {-1, 32, 1000}) game->removeAIController(bad);
    EXPECT_EQ(32, game->getAIControllerCount());
    game->removeAIController(7);
    // Removing the same id twice lowers the count once, to 31.
    game->removeAIController(7);
    EXPECT_EQ(31, game->getAIControllerCount());
    // Slot 7 is the one gap, and registration fills it instead of counting on from the end.
    EXPECT_EQ(7, game->registerAIController(&ais[32]));
    // The fixture's game outlives the vector, so the registry is emptied before the controllers it
    // points to are destroyed.
    for (int i = 0; i < 32; ++i) game->removeAIController(i);
}

TEST_F(MobTest, LocalPlayerLossEndsTheStageOffline) {
    const int p = plain();
    game->setPlayerBeing(p);
    ASSERT_TRUE(mob(p)->isLocalPlayer());
    // Losing the local player's mob clears the player slot and ends the stage, with no other call
    // needed.
    game->removeMob(p);
    EXPECT_EQ(-1, game->getPlayerMob());
    EXPECT_TRUE(game->isStageEnded());
}

TEST_F(MobTest, GunsOwnedMountedAndAimed) {
    int deleted = 0;
    tarnmob* m = mob(plain());
    EXPECT_EQ(10.0f, m->getMaxGunRange());
    EXPECT_EQ(-1, m->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(0, m->getWeapon1Info().price);
    EXPECT_EQ(-1, m->getWeapon2DisplayId());
    EXPECT_EQ(0, m->getWeapon1Ammo());
    EXPECT_FALSE(m->canFireWeapon1());

    // The mob takes ownership of mounted guns. `gun1` and `gun2` are kept for looking inside, and
    // `gun1` dangles once it is replaced further down.
    auto* gun1 = new TestGun(5, 0, 0.5f, false, &deleted);
    auto* gun2 = new TestGun(7, 0, 0.5f, true, &deleted);
    m->mountWeapon1(gun1, 1, 0);
    m->mountWeapon2(gun2, 0, 2);
    EXPECT_TRUE(m->hasWeapon1() && m->hasWeapon2());
    EXPECT_EQ(5, m->getWeapon1Info().gunTypeIndex);
    // The ranges 5 and 7 do not lower the value: 10 is a floor as well as the value without guns.
    // The gun of range 50 mounted later does raise it.
    EXPECT_EQ(10.0f, m->getMaxGunRange());
    EXPECT_TRUE(m->canFireWeapon1());

    // Straight ahead both guns can bear; out of range or free-fire they drop out.
    struct { float x, y; int all, aim, inRange; } aims[] = {
        {0, 4, 3, 2, 3}, {0, 6, 3, 2, 1}, {0, 8, 3, 2, 0}, {0.2f, 4, 3, 2, 3}, {10, 0, 0, 0, 0}, {-4, -4, 0, 0, 0},
    };
    // The states are bit masks in which gun 1 is 2 and gun 2 is 1. At (0, 6) gun 1 with range 5 is
    // out and gun 2 with range 7 is in, which gives 1. Range counts from the mob's centre: (0, 8)
    // is 6 from mount 2, yet gun 2 drops out there. getAimState leaves out the free-fire gun 2 and
    // so gives 2.
    for (const auto& a : aims) {
        EXPECT_EQ(a.all, m->getAimStateAll(a.x, a.y)) << a.x << "," << a.y;
        EXPECT_EQ(a.aim, m->getAimState(a.x, a.y)) << a.x << "," << a.y;
        EXPECT_EQ(a.inRange, m->getAimStateInRange(a.x, a.y)) << a.x << "," << a.y;
    }

    // Mount 1 sits to the right; turning the mob a quarter turn left puts it in front.
    m->setAngle(kPi / 2);
    float mx = 0, my = 0;
    // Positive angles turn to the left, so a quarter turn takes the mount offset (1, 0) to (0, 1).
    m->getMountPoint(1, mx, my);
    EXPECT_NEAR(0.0f, mx, 1e-5f);
    EXPECT_NEAR(1.0f, my, 1e-5f);

    // Guns are updated with their mount points and the aim point.
    tarncontrols c{};
    c.aimX = 8;
    c.aimY = 9;
    m->setController(new FixedController(c));
    // A step of 0 keeps the mob where it is, so the gun must receive the mount point worked out
    // above.
    m->update(0.0);
    ASSERT_EQ(1u, gun1->updates.size());
    EXPECT_NEAR(0.0f, gun1->updates[0][0], 1e-5f);
    EXPECT_NEAR(1.0f, gun1->updates[0][1], 1e-5f);
    EXPECT_EQ(8.0f, gun1->updates[0][2]);
    EXPECT_EQ(0.0f, gun1->updates[0][4]);  // the mob's slot

    // Firing: mount 1 keeps the given aim point, mount 2 does not.
    m->detachController();
    m->setSelfDriven(true);
    EXPECT_FALSE(m->fireWeapon2(false, false, 1, 2));
    EXPECT_EQ(8.0f, m->getInputs().aimX);
    EXPECT_FALSE(m->fireWeapon1(false, false, 1, 2));
    EXPECT_EQ(1.0f, m->getInputs().aimX);

    m->setWeapon1CarOut(12);
    m->setWeapon2CarOut(13);
    EXPECT_EQ(12, gun1->carOut);
    EXPECT_EQ(13, gun2->carOut);
    // Both calls have run by now, and the last console line still reads this name, so the call for
    // gun 2 does not log under its own name.
    EXPECT_EQ("setWeapon1CarOut", game.consoleTail(1)[0]);

    // A replaced gun goes; a removed mob gives back both.
    m->mountWeapon1(new TestGun(50, 0, 0.5f, false, &deleted), 0, 1);
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(50.0f, m->getMaxGunRange());
    game->removeMob(0);
    // The replaced gun, its replacement and gun 2, each deleted once.
    EXPECT_EQ(3, deleted);
}

// Without a gun the call returns false and leaves a console line that names the empty mount.
TEST_F(MobTest, FiringWithoutAGun) {
    tarnmob* m = mob(plain());
    EXPECT_FALSE(m->fireWeapon1(true, false, 0, 0));
    EXPECT_EQ("No Weapon 1 Flag", game.consoleTail(1)[0]);
    EXPECT_FALSE(m->fireWeapon2(true, false, 0, 0));
    EXPECT_EQ("No Weapon 2 Flag", game.consoleTail(1)[0]);
}

TEST_F(MobTest, UpdateBookkeeping) {
    const int a = plain(), b = plain();
    tarnmob* m = mob(a);
    m->setLastMobTouched(b);
    EXPECT_EQ(0.0f, m->getMobTouchAge());
    m->update(0.25);
    EXPECT_FLOAT_EQ(0.25f, m->getMobTouchAge());
    // A killed mob is forgotten in the next update of the mob that touched it, and the age goes
    // back to 100 as if nothing had been touched.
    mob(b)->kill();
    m->update(0.25);
    EXPECT_EQ(-1, m->getLastMobTouched());
    EXPECT_EQ(100.0f, m->getMobTouchAge());
    m->setLastObstacleTouched(3);
    // Five steps of 30 add up to 150, but the age stops at 100.
    for (int i = 0; i < 5; ++i) m->update(30.0);
    EXPECT_EQ(100.0f, m->getObstacleTouchAge());
    // -1 means no mob, so it must not start the age at 0 the way a real touch does.
    m->setLastMobTouched(-1);
    EXPECT_EQ(100.0f, m->getMobTouchAge());

    // Pass-borders ends after a frame in which no border was overlapped.
    m->setPassBorders(true);
    m->update(0.01);
    EXPECT_TRUE(m->getPassBorders());
    m->update(0.01);
    EXPECT_FALSE(m->getPassBorders());

    // A mob the network no longer names dies in its next update.
    m->clearSyncMark();
    m->update(0.01);
    EXPECT_TRUE(m->isDead());
}

TEST_F(MobTest, TemporaryMobsLeaveWhenOutOfView) {
    // `stay` is as far away as `far` but not temporary, which shows that distance alone does not
    // remove a mob.
    const int near = plain(1, 1, 0, 0), far = plain(1, 1, 1.0e5f, 0), stay = plain(1, 1, 1.0e5f, 0);
    mob(near)->setTemporary(true);
    mob(far)->setTemporary(true);
    EXPECT_EQ(-10.0f, mob(far)->getLifetime());  // the lifetime runs only on a server
    game->setCameraPos(0, 0);
    game->fixedTick();
    EXPECT_FALSE(mob(near)->isDead());
    EXPECT_TRUE(mob(far)->isDead());
    EXPECT_FALSE(mob(stay)->isDead());
}

TEST_F(MobTest, NetworkStateAndSmoothing) {
    tarnmob* m = mob(plain(1, 1, 0, 0));
    const int uid = m->getUniqueId();
    m->setNetState(1, 2, 0.5f, 3, 4, 0.25f, 60, 0, uid);
    EXPECT_TRUE(m->isSynced());
    EXPECT_EQ(60, m->getStructure());
    EXPECT_FLOAT_EQ(1, m->getNetX());
    EXPECT_FLOAT_EQ(0.25f, m->getNetSpin());

    // A foreign unique id does not stop the state from being applied, as the structure of 80
    // shows. It marks the mob as out of step, and such a mob dies in its next update.
    m->setNetState(1, 2, 0.5f, 3, 4, 0.25f, 80, 0, uid + 1);
    EXPECT_FALSE(m->isSynced());
    EXPECT_EQ(80, m->getStructure());
    EXPECT_EQ(game.consoleTail(2), (std::vector<std::string>{"removing mob", "0"}));

    // Bit 6 is the space key. The mob is set to self-driven below because getInputs() reads as
    // zero for a mob that is neither controlled nor self-driven.
    tarnpackedcontrols p{5, 6, 1u << 6};
    m->setSelfDriven(true);
    m->setNetInput(0, uid, p, 7, 8, 0, 0, 0, 0);
    EXPECT_TRUE(m->getInputs().space);
    EXPECT_EQ(5.0f, m->getInputs().aimX);
    EXPECT_FLOAT_EQ(7, m->getNetX());

    // Smoothing runs for a mob driven from the network; without a measured
    // frame rate it blends by half, and snaps beyond 15 units or pi/2.
    m->createNetController(3);
    EXPECT_EQ(3, m->getNetConnection());
    m->setPosition(0, 0);
    m->setAngle(0.4f);
    m->setNetTarget(10, 0, 0.2f, 2, 0, 1);
    m->setVelocityX(0);
    m->setSpin(0);
    // With age 0 nothing is predicted ahead, so the ghost sits exactly on the target x of 10 and
    // the blended values are plain midpoints, such as 0.3 between 0.4 and 0.2.
    m->setNetAge(0);
    m->smoothNet(0.01);
    EXPECT_FLOAT_EQ(5, m->getX());
    EXPECT_FLOAT_EQ(0.3f, m->getAngle());
    EXPECT_FLOAT_EQ(1, m->getVelocityX());
    EXPECT_FLOAT_EQ(0.5f, m->getSpin());
    EXPECT_FLOAT_EQ(10, m->getNetGhost().getX());

    // From x = 5 the target is 25 away and the angle is off by 2.7. Both exceed their limits, so
    // both are taken over at once.
    m->setNetTarget(30, 0, 3.0f, 0, 0, 0);
    m->setVelocityX(0);
    m->setSpin(0);
    m->setAngle(0.3f);
    m->smoothNet(0.01);
    EXPECT_FLOAT_EQ(30, m->getX());
    EXPECT_FLOAT_EQ(3.0f, m->getAngle());

    // The predicted state leads by the age of the last state.
    m->setNetTarget(30, 0, 3.0f, 4, 0, 0);
    m->setVelocityX(0);
    m->setNetAge(1.0f);
    m->smoothNet(0.01);
    // At speed 4 and age 1 the ghost lies 2 units past the target x of 30, not 4.
    EXPECT_FLOAT_EQ(32, m->getNetGhost().getX());
}

TEST_F(MobTest, PlaceMobOnlyOnAServer) {
    tarnmob* m = mob(plain(1, 1, 4, 5));
    m->placeMob(10, 10, 1);
    EXPECT_EQ(4, m->getX());
    EXPECT_EQ(5, m->getY());
    EXPECT_EQ(0, m->getAngle());
}

TEST_F(MobTest, BoxFollowsTheMob) {
    auto* q = static_cast<tarnmobq*>(mob(box(2, 4, 0, 0)));
    // Compares exactly, not nearly: the corners must come from the same rotatePoint() sums as
    // here. It runs after each kind of move, since a move that forgot the box would leave
    // collisions working on an old outline.
    auto check = [&](const char* when) {
        const tarncollisionbox& b = q->getCollisionBox();
        EXPECT_EQ(q->getX(), b.getX()) << when;
        EXPECT_EQ(q->getY(), b.getY()) << when;
        EXPECT_EQ(q->getAngle(), b.getAngle()) << when;
        // Half of the 2 by 4 size, in the order top right, bottom right, bottom left, top left.
        // The order is part of what is checked.
        const float px[4] = {1, 1, -1, -1}, py[4] = {2, -2, -2, 2};
        for (int i = 0; i < 4; ++i) {
            float x = 0, y = 0;
            rotatePoint(q->getX(), q->getY(), q->getX() + px[i], q->getY() + py[i], q->getAngle(), x, y);
            EXPECT_EQ(x, b.getCorner(i).x) << when << " corner " << i;
            EXPECT_EQ(y, b.getCorner(i).y) << when << " corner " << i;
        }
    };
    q->setPosition(3, 4);
    check("setPosition");
    q->setAngle(0.7f);
    check("setAngle");
    q->setVelocityX(5);
    q->setSpin(1);
    q->update(0.1);
    check("update");
    q->moveY(2);
    check("moveY");

    q->setContactPoint(q->getX(), q->getY() + 2);
    EXPECT_FLOAT_EQ(2, q->getContactDistance());
    // The point lies straight up in the world, so seen from the mob its direction is minus the
    // mob's own angle. Both sides are wrapped because they may differ by a full turn.
    EXPECT_NEAR(wrapAngle(-q->getAngle()), wrapAngle(q->getContactAngle()), 1e-5f);

    // Creating a box mob turns the shape display off again.
    q->setDrawShapes(true);
    EXPECT_TRUE(tarnmobq::getDrawShapes());
    mob(plain())->setDrawShapes(false);  // a plain mob has no such flag
    EXPECT_TRUE(tarnmobq::getDrawShapes());
    // The display flag is shared by the box mobs as a class, so building one more changes what the
    // existing mob shows.
    box();
    EXPECT_FALSE(tarnmobq::getDrawShapes());

    EXPECT_FLOAT_EQ(2.1f, q->getShadowSprite().getWidth());
    EXPECT_FLOAT_EQ(0.5f, q->getShadowSprite().getAlpha());
}

TEST_F(MobTest, ForcesDivideByMass) {
    tarnmob* m = mob(plain(1, 1, 0, 0, 4));
    // A push takes a force and a heading, and heading 0 points along +y. 8 / 4 adds 2 to the y
    // speed.
    m->push(8, 0);
    EXPECT_FLOAT_EQ(2, m->getVelocityY());
    m->pushScaled(8, 0, 3);  // only the soccer ball in a soccer match takes the factor
    // The second push adds 2 again. With the factor of 3 the speed would be 8.
    EXPECT_FLOAT_EQ(4, m->getVelocityY());
    // A torque equal to the inertia gives a spin of exactly 1, which also makes the angular
    // momentum equal to the inertia.
    m->addTorque(m->getInertia());
    EXPECT_FLOAT_EQ(1, m->getSpin());
    EXPECT_FLOAT_EQ(m->getInertia(), m->getAngularMomentum());
}

} // namespace
