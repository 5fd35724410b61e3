// Guns: making them on a mob's mounts, their set-up and mount points, trigger
// pulls, bursts, clips and reloads, the turret and its limits, and what each
// of the four kinds does with a shot; the gun script functions through Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>

#include "engine/mathutil.h"
#include "support/test_support.h"
#include "world/bullet.h"
#include "world/carbomb.h"
#include "world/gun.h"

namespace {

constexpr float kPi = tarnmath::PI;

// Each test gets its own fixture object and so its own game, which means that slot numbers, type
// indices and counts start afresh every time. Nothing in these tests steps the whole game; they
// update single guns and bullets by hand, so a bullet once fired stays in its slot and can be
// counted later.
class GunTest : public ::testing::Test {
protected:
    // A plain mob 4 wide and 8 long at the origin, heading +y.
    int carrier(float x = 0, float y = 0) { return game->addMob(-1, 4, 8, x, y, 1, 1, 0.1f, false); }
    tarnmob* mob(int slot) { return game->getMob(slot); }
    // Any mount other than 2 reads weapon 1, so a wrong mount number passed here quietly gives the
    // gun of mount 1.
    tarngun* gun(int slot, int mount) { return mount == 2 ? mob(slot)->getWeapon2() : mob(slot)->getWeapon1(); }
    // A gun type of every kind with a clip, burst and interval the tests can count.
    int bulletGun(int clip = 10, int burst = 1, float interval = 0.5f, float reload = 2.0f) {
        tarnguntype t = bulletGunTypeDefaults();
        t.bullet.clipSize = clip;
        t.bullet.burstSize = burst;
        t.bullet.fireInterval = interval;
        t.bullet.reloadTime = reload;
        t.bullet.bulletType = bulletType();
        return game->addBulletGunType(t);
    }
    int bulletType() {
        // Made on the first call and kept, with -1 meaning none yet, so several bulletGun() types
        // in one test share a single bullet type.
        if (bulletType_ < 0) bulletType_ = game->addBulletType(bulletTypeDefaults());
        return bulletType_;
    }
    // Runs the gun's update in steps of dt for the given time, mount at the origin.
    void run(tarngun* g, double seconds, double dt = 0.01, float aimX = 0, float aimY = 50) {
        // The small slack absorbs the rounding of the summed t; without it a run could take one
        // step too many. With it, run(g, 0.01) is exactly one update. The last argument is a fixed
        // 0 where other calls pass the owner's slot, so the helper suits the first mob of a test.
        for (double t = 0; t < seconds - 1e-9; t += dt) g->update(dt, 0, 0, aimX, aimY, 0);
    }
    int bulletsInUse() {
        int n = 0;
        // The in-use check matters because getMob also answers for a free slot. Dead bullets still
        // holding a slot are counted as well.
        for (int i = 0; i < tarngame::kMobs; ++i)
            n += game->isMobInUse(i) && dynamic_cast<tarnbullet*>(game->getMob(i)) ? 1 : 0;
        return n;
    }
    int visualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += game->isVisualInUse(i) ? 1 : 0;
        return n;
    }
    // The arrow reaches the game itself, while the dot reaches what the test wrapper adds, such as
    // consoleTail.
    HeadlessGame game;
    int bulletType_ = -1;
};

// --- making guns ---

TEST_F(GunTest, SetWeaponBuildsTheGunOfEachKind) {
    struct Case { tarnguntype type; int kind; };
    const Case cases[] = {{rayGunTypeDefaults(), kGunRay},
                          {bulletGunTypeDefaults(), kGunBullet},
                          {rcGunTypeDefaults(), kGunRC},
                          {oilGunTypeDefaults(), kGunOil}};
    // One mob serves all four cases, so from the second pass on setWeapon also has to replace a
    // gun of another kind on mount 2.
    const int m = carrier();
    for (const Case& c : cases) {
        int type = -1;
        switch (c.kind) {
        case kGunRay: type = game->addRayGunType(c.type); break;
        case kGunBullet: type = game->addBulletGunType(c.type); break;
        case kGunRC: type = game->addRCGunType(c.type); break;
        default: type = game->addOilGunType(c.type); break;
        }
        ASSERT_TRUE(game->setWeapon(m, 2, type, false)) << c.kind;
        tarngun* g = gun(m, 2);
        ASSERT_NE(nullptr, g);
        // Each cast is compared with the wanted kind, so exactly one of the four may succeed. For
        // an oil gun the ray, bullet and RC casts must all give null.
        EXPECT_EQ(c.kind == kGunRay, dynamic_cast<tarnraygun*>(g) != nullptr);
        EXPECT_EQ(c.kind == kGunBullet, dynamic_cast<tarnbulletgun*>(g) != nullptr);
        EXPECT_EQ(c.kind == kGunRC, dynamic_cast<tarnrcgun*>(g) != nullptr);
        EXPECT_EQ(c.kind == kGunOil, dynamic_cast<tarnoilgun*>(g) != nullptr);
        EXPECT_EQ(type, mob(m)->getWeapon2Info().gunTypeIndex);
        EXPECT_EQ(2, g->getMount());
        EXPECT_EQ(mob(m), g->getOwner());
        EXPECT_FALSE(mob(m)->hasWeapon1());
    }
}

TEST_F(GunTest, SetWeaponRefusesWhatCannotCarryAGun) {
    const int m = carrier();
    const int type = bulletGun();
    ASSERT_TRUE(game->setWeapon(m, 1, type, false));

    tarnguntype odd = bulletGunTypeDefaults();
    odd.bullet.kind = 5;
    // The record goes in through the general adder instead of one for a given kind, so that the
    // odd kind gets as far as setWeapon and is refused there.
    const int oddType = game->addGunTypeRecord(odd);
    EXPECT_FALSE(game->setWeapon(m, 1, oddType, false));   // no gun of kind 5; the old one stays
    EXPECT_EQ(type, mob(m)->getWeapon1Info().gunTypeIndex);
    EXPECT_FALSE(game->setWeapon(m, 1, 63, false));        // never added
    EXPECT_EQ(type, mob(m)->getWeapon1Info().gunTypeIndex);

    // Neither a free slot (the shared null mob) nor a third mount gets a gun.
    for (int slot : {-1, 5, 128}) EXPECT_FALSE(game->setWeapon(slot, 1, type, false)) << slot;
    // Free slots share one null mob, so a gun put on it would show up on every lookup of a free
    // slot.
    EXPECT_FALSE(game->getMob(-1)->hasWeapon1());
    EXPECT_FALSE(game->setWeapon(m, 3, type, false));
    EXPECT_FALSE(game->setWeapon(m, 0, type, false));
    EXPECT_FALSE(mob(m)->hasWeapon2());

    // Gun type -1 empties the mount and reports no gun.
    EXPECT_FALSE(game->setWeapon(m, 1, -1, false));
    // The false above is the same answer a refusal gives, so only the state of the mount tells the
    // two apart: after a refusal the old gun stays, here it is gone and the index is -1.
    EXPECT_FALSE(mob(m)->hasWeapon1());
    EXPECT_EQ(-1, mob(m)->getWeapon1Info().gunTypeIndex);
}

TEST_F(GunTest, SetupTakesTheTypeValues) {
    tarnguntype t = bulletGunTypeDefaults();
    // The record holds the icon twice. Both get 7, so the display id checked below does not tell
    // which of them was read.
    t.bullet.displayIcon = 7;
    t.bullet.info.displayIcon = 7;
    t.bullet.range = 33;
    t.bullet.clipSize = 6;
    t.bullet.burstSize = 3;
    t.bullet.fireInterval = 0.25f;
    t.bullet.reloadTime = 1.5f;
    t.bullet.pellets = 4;
    t.bullet.spread = 0.2f;
    t.bullet.turretTexture = 2;
    t.bullet.freeFire = 1;
    t.bullet.aimLimit = 1;
    t.bullet.turnLimit = 0.5f;
    t.bullet.baseAngle = 0.1f;
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, game->addBulletGunType(t), false));
    const tarngun* g = gun(m, 1);
    EXPECT_EQ(7, mob(m)->getWeapon1DisplayId());
    EXPECT_FLOAT_EQ(33, g->getRange());
    EXPECT_EQ(6, g->getClipSize());
    // A new gun starts with a full clip, no burst under way and no cooldown, which is why
    // canFireWeapon1 is already true at the end of this group.
    EXPECT_EQ(6, g->getAmmo());
    EXPECT_EQ(3, g->getBurstSize());
    EXPECT_EQ(0, g->getBurstLeft());
    EXPECT_FLOAT_EQ(0.25f, g->getFireInterval());
    EXPECT_FLOAT_EQ(1.5f, g->getReloadTime());
    EXPECT_EQ(4, g->getPellets());
    EXPECT_FLOAT_EQ(0.2f, g->getSpread());
    EXPECT_TRUE(g->hasTurret());
    EXPECT_TRUE(g->isFreeFire());
    EXPECT_TRUE(g->hasAimLimit());
    EXPECT_FLOAT_EQ(0.5f, g->getTurnLimit());
    EXPECT_FLOAT_EQ(0.1f, g->getBaseAngle());
    EXPECT_FALSE(g->isReloading());
    EXPECT_EQ(0.0f, g->getCooldownTimer());
    EXPECT_EQ(6.0f, g->getFlashSprite().getWidth());
    EXPECT_EQ(12.0f, g->getFlashSprite().getHeight());
    EXPECT_EQ(3.0f, g->getTurretSprite().getWidth());
    EXPECT_TRUE(mob(m)->canFireWeapon1());

    // RC and oil guns never have a turret, whatever the record holds.
    tarnguntype rc = rcGunTypeDefaults();
    rc.rc.displayIconOut = 5;
    ASSERT_TRUE(game->setWeapon(m, 2, game->addRCGunType(rc), false));
    EXPECT_FALSE(gun(m, 2)->hasTurret());
    EXPECT_EQ(1, gun(m, 2)->getPellets());
    // Without a turret there is nothing to turn, so the aim angle rests on the base angle.
    EXPECT_FLOAT_EQ(gun(m, 2)->getBaseAngle(), gun(m, 2)->getAimAngle());
    tarnguntype oil = oilGunTypeDefaults();
    oil.oil.baseAngle = kPi;
    ASSERT_TRUE(game->setWeapon(m, 2, game->addOilGunType(oil), false));
    EXPECT_FALSE(gun(m, 2)->hasTurret());
    EXPECT_EQ(0.0f, gun(m, 2)->getTurnLimit());
    EXPECT_EQ(0.0f, gun(m, 2)->getSpread());
}

TEST_F(GunTest, WeaponsLevelScalesOnlyThePlayersReloadTime) {
    struct Case { int level; float factor; };
    // Levels 0, 1 and 2 have factors of their own, and the two values outside that range, 5 and
    // -1, share 0.6. With the 2 second reload used here, level 1 gives 1.6 seconds and level -1
    // gives 1.2.
    const Case cases[] = {{0, 1.0f}, {1, 0.8f}, {2, 0.7f}, {5, 0.6f}, {-1, 0.6f}};
    const int type = bulletGun(10, 1, 0.5f, 2.0f);
    const int player = carrier();
    const int other = carrier(20, 0);
    mob(player)->setPlayer(true);
    for (const Case& c : cases) {
        // The level is changed before both guns are set again, so each pass looks at guns set up
        // under that level. What a later change does to a gun already mounted is not covered.
        game->profile().weapons = c.level;
        ASSERT_TRUE(game->setWeapon(player, 1, type, false));
        ASSERT_TRUE(game->setWeapon(other, 1, type, false));
        EXPECT_FLOAT_EQ(2.0f * c.factor, gun(player, 1)->getReloadTime()) << c.level;
        EXPECT_FLOAT_EQ(2.0f, gun(other, 1)->getReloadTime()) << c.level;
    }
    mob(player)->setPlayer(false);
}

TEST_F(GunTest, MountPointsFollowTheBaseAngleAndSideMount) {
    // Angles run counter-clockwise from +y, so a point at distance r lies at (-r sin a, r cos a).
    // For 0.3 and r = 4 that is about (-1.18, 3.82). An angle of 6.0 is just short of a full turn
    // and therefore still counts as front, giving about (1.12, 3.84). A side mount ignores the
    // angle for its position and uses half the width.
    struct Case { float baseAngle; bool side; int mount; float x, y, baseAfter; };
    // Half width 2, half length 4.
    const Case cases[] = {
        {0.0f, false, 1, 0, 4, 0.0f},                 // front: half the length
        {0.3f, false, 1, -4 * std::sin(0.3f), 4 * std::cos(0.3f), 0.3f},
        {kPi / 2, false, 1, -2, 0, kPi / 2},          // side: half the width
        {kPi, false, 2, 0, -4, kPi},                  // back
        {6.0f, false, 1, -4 * std::sin(6.0f), 4 * std::cos(6.0f), 6.0f},
        {0.2f, true, 1, -2, 0, 0.2f},                 // side mount: left
        {0.2f, true, 2, 2, 0, wrapAngle(0.2f + kPi)},   // right, turned round
    };
    for (const Case& c : cases) {
        // The mob stands at the origin with heading 0, so the world point from getMountPoint
        // equals the offset from its centre and can be compared with the table directly.
        const int m = carrier();
        tarnguntype t = bulletGunTypeDefaults();
        t.bullet.baseAngle = c.baseAngle;
        t.bullet.sideMount = c.side ? 1 : 0;
        ASSERT_TRUE(game->setWeapon(m, c.mount, game->addBulletGunType(t), false));
        float x = 0, y = 0;
        mob(m)->getMountPoint(c.mount, x, y);
        EXPECT_NEAR(c.x, x, 1e-4) << c.baseAngle << " side " << c.side << " mount " << c.mount;
        EXPECT_NEAR(c.y, y, 1e-4) << c.baseAngle << " side " << c.side << " mount " << c.mount;
        // Only mount 2 with a side mount has its base angle changed: 0.2 becomes about 3.34, so
        // that the right-hand gun faces the opposite way to the left-hand one.
        EXPECT_NEAR(c.baseAfter, gun(m, c.mount)->getBaseAngle(), 1e-5);
        game->removeMob(m);
    }
}

// --- trigger, bursts, clips, reloads ---

TEST_F(GunTest, ClipOfThreeWithBurstsOfTwo) {
    const int m = carrier();
    // A clip of 3 with bursts of 2 does not divide evenly: the first pull fires two shots and the
    // second finds only one left.
    ASSERT_TRUE(game->setWeapon(m, 1, bulletGun(3, 2, 0.5f, 2.0f), false));
    tarngun* g = gun(m, 1);

    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, false));
    EXPECT_FALSE(g->canFire());
    run(g, 0.01);
    EXPECT_EQ(1, bulletsInUse());   // the first shot goes at once
    EXPECT_EQ(2, g->getAmmo());
    // This brings the time since the first shot to 0.45 seconds, just under the interval of 0.5.
    // The next 0.1 crosses it and lets the second shot go.
    run(g, 0.45);
    EXPECT_EQ(1, bulletsInUse());   // the second waits for the interval
    run(g, 0.1);
    EXPECT_EQ(2, bulletsInUse());
    EXPECT_EQ(1, g->getAmmo());

    EXPECT_FALSE(g->trigger(0, 0, 0, 50, m, false));   // the cooldown still runs
    // The second shot started the cooldown anew and only about 0.05 seconds of it have passed, so
    // another 0.5 is enough to end it.
    run(g, 0.5);
    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, false));
    // One second is twice the fire interval, so a second shot of this burst would have shown up if
    // the clip had held one.
    run(g, 1.0);
    EXPECT_EQ(3, bulletsInUse());   // only the one the clip held
    EXPECT_EQ(0, g->getAmmo());
    EXPECT_TRUE(g->isReloading());
    EXPECT_FALSE(g->trigger(0, 0, 0, 50, m, false));
    // The pull asked for two shots but the clip ended the burst after one. Nothing is carried
    // over, neither from the cut burst nor from the pull refused during the reload.
    EXPECT_EQ(0, g->getBurstLeft());

    run(g, 1.1);   // two seconds after the reload began
    EXPECT_FALSE(g->isReloading());
    EXPECT_EQ(3, g->getAmmo());
    EXPECT_TRUE(g->trigger(0, 0, 0, 50, m, false));
}

TEST_F(GunTest, InstantReloadRefillsAndStillReloads) {
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, bulletGun(1, 1, 0.1f, 1.0f), false));
    tarngun* g = gun(m, 1);
    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, false));
    run(g, 0.2);
    ASSERT_EQ(0, g->getAmmo());
    ASSERT_TRUE(g->isReloading());
    // Together with the run before it, about 0.7 of the 1.0 second reload is over, so the timer is
    // well below its full value when the next pull comes.
    run(g, 0.5);

    // The last argument asks for an instant reload: the pull is accepted in the middle of a reload
    // and the clip is full at once. The shot itself still waits for the next update, so the ammo
    // reads 1 here and 0 after the run.
    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, true));
    EXPECT_EQ(1, g->getAmmo());
    EXPECT_TRUE(g->isReloading());
    EXPECT_FLOAT_EQ(1.0f, g->getReloadTimer());   // started over
    run(g, 0.05);
    EXPECT_EQ(2, bulletsInUse());
    EXPECT_EQ(0, g->getAmmo());
    // The restarted reload ran on while the gun fired, so after 1.05 seconds in all the clip is
    // full again without another pull.
    run(g, 1.0);
    EXPECT_EQ(1, g->getAmmo());
}

TEST_F(GunTest, TriggerRefusedInCareerModesAndWhilePaused) {
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, bulletGun(), false));
    tarngun* g = gun(m, 1);
    struct Case { int mode; bool accepted; };
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{1, true}, Case{2, true}, Case{4, true}}) {
        game->setGameMode(c.mode);
        EXPECT_EQ(c.accepted, g->trigger(0, 0, 0, 50, m, false)) << c.mode;
        // Clears what an accepted pull leaves behind, so that the answer in the next mode depends
        // on the mode and not on a burst or cooldown still running.
        g->finishReload();
        run(g, 1.5);   // burst and cooldown over
    }
    // Mode 4 has just been seen to accept a pull, which leaves the pause as the only reason for
    // the refusal that follows.
    game->setGameMode(4);
    game->pause(true);
    EXPECT_FALSE(g->trigger(0, 0, 0, 50, m, false));
    game->pause(false);
    EXPECT_TRUE(g->trigger(0, 0, 0, 50, m, false));
}

TEST_F(GunTest, AmmoDisplayAndFireWeaponThroughTheMob) {
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, bulletGun(4, 4), false));
    ASSERT_TRUE(game->setWeapon(m, 2, bulletGun(4, 1), false));
    EXPECT_EQ(1, mob(m)->getWeapon1Ammo());   // a whole clip per pull shows as one
    EXPECT_EQ(4, mob(m)->getWeapon2Ammo());
    // The pull only starts the burst. The ammo drops when the gun's update fires the shot, so the
    // display goes from 4 to 3 after the update.
    EXPECT_TRUE(mob(m)->fireWeapon2(false, false, 0, 50));
    gun(m, 2)->update(0.01, 0, 0, 0, 50, m);
    EXPECT_EQ(3, mob(m)->getWeapon2Ammo());
    EXPECT_FALSE(mob(m)->canFireWeapon2());
}

TEST_F(GunTest, FlashLastsItsTime) {
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, bulletGun(), false));
    tarngun* g = gun(m, 1);
    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, false));
    g->update(0.01, 0, 4, 0, 50, m);
    // What is left of the flash after the update that fired the shot. The later run is longer than
    // this, and the timer must stop at exactly 0 instead of going below it.
    EXPECT_FLOAT_EQ(0.06f, g->getFlashTimer());
    EXPECT_FLOAT_EQ(4.0f, g->getFlashSprite().getY());
    run(g, 0.1);
    EXPECT_EQ(0.0f, g->getFlashTimer());
}

// --- the turret ---

TEST_F(GunTest, TurretTurnsWithinItsLimit) {
    tarnguntype t = bulletGunTypeDefaults();
    t.bullet.turretTexture = 1;
    t.bullet.baseAngle = 0;
    t.bullet.turnLimit = 0.5f;
    // One round and a very long reload make sure that the shot at the end of the test leaves the
    // clip empty while the turret is checked.
    t.bullet.clipSize = 1;
    t.bullet.reloadTime = 100;
    t.bullet.bulletType = bulletType();
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, game->addBulletGunType(t), false));
    tarngun* g = gun(m, 1);

    // Aim a little to the left of straight ahead: within the limit.
    const float a = 0.3f;
    // The aim point lies 10 units from the mount at heading 0.3, about (-2.96, 13.55). The heading
    // is reckoned from the mount at (0, 4); from the mob's centre it would come out smaller and
    // the checks below would fail.
    g->update(0.01, 0, 4, -10 * std::sin(a), 4 + 10 * std::cos(a), m);
    EXPECT_TRUE(g->isOnTarget());
    EXPECT_NEAR(a, g->getTurretAngle(), 1e-5);
    EXPECT_NEAR(a, g->getAimAngle(), 1e-5);
    EXPECT_NEAR(3.5f, g->getTurretSprite().getY(), 1e-5);   // half a unit back toward the centre
    EXPECT_NEAR(a, g->getTurretSprite().getAngle(), 1e-5);

    // Straight to the left is beyond the limit: the turret stops at it and is off target.
    g->update(0.01, 0, 4, -10, 4, m);
    EXPECT_FALSE(g->isOnTarget());
    // From the mount this aim point has heading pi / 2, about 1.57, which is far over the limit of
    // 0.5.
    EXPECT_NEAR(0.5f, g->getTurretAngle(), 1e-5);
    // And to the right, the clockwise limit.
    g->update(0.01, 0, 4, 10, 4, m);
    EXPECT_FALSE(g->isOnTarget());
    // Turret angles are kept between 0 and a full turn, so 0.5 clockwise reads as about 5.78 and
    // not as -0.5.
    EXPECT_NEAR(tarnmath::TWO_PI - 0.5f, g->getTurretAngle(), 1e-4);

    // The turret follows the owner's angle.
    mob(m)->setAngle(kPi / 2);
    g->update(0.01, 0, 0, -10, 0, m);
    // The aim to the left that was out of reach before is now dead ahead, because base angle and
    // limit turn with the owner.
    EXPECT_TRUE(g->isOnTarget());
    EXPECT_NEAR(kPi / 2, g->getTurretAngle(), 1e-5);

    // An empty clip leaves the turret off target.
    ASSERT_TRUE(g->trigger(0, 0, -10, 0, m, false));
    g->update(0.01, 0, 0, -10, 0, m);
    ASSERT_EQ(0, g->getAmmo());
    EXPECT_FALSE(g->isOnTarget());
}

// --- bullet gun ---

TEST_F(GunTest, BulletGunShotsAndRanges) {
    tarnguntype t = bulletGunTypeDefaults();
    t.bullet.bulletType = bulletType();
    t.bullet.pellets = 3;
    t.bullet.spread = 0.4f;
    t.bullet.bulletSpeed = 2.0f;
    t.bullet.baseAngle = 0;
    t.bullet.turnLimit = kPi;
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, game->addBulletGunType(t), false));
    tarngun* g = gun(m, 1);
    ASSERT_TRUE(g->trigger(0, 0, 0, 50, m, false));
    g->update(0.01, 0, 4, 0, 54, m);
    // One shot sends out all three pellets in the same update.
    ASSERT_EQ(3, bulletsInUse());
    for (int i = 0; i < tarngame::kMobs; ++i) {
        auto* b = dynamic_cast<tarnbullet*>(game->getMob(i));
        if (!b || !game->isMobInUse(i)) continue;
        EXPECT_EQ(m, b->getShooter());
        EXPECT_EQ(m, b->getOwnerMob());
        EXPECT_EQ(-1, b->getOwnerTeam());
        EXPECT_EQ(-1000.0f, b->getRangeLeft());   // no aim-distance limit: unlimited
        EXPECT_FLOAT_EQ(0.0f, b->getX());
        EXPECT_FLOAT_EQ(4.0f, b->getY());
        // Spread: within 0.2 either side of straight ahead.
        const float a = b->getAngle() > kPi ? b->getAngle() - tarnmath::TWO_PI : b->getAngle();
        // The stored angle runs from 0 to a full turn, so a pellet a little clockwise reads close
        // to 6.28. Folding turns 6.18 into about -0.10, and both sides can then be held against
        // half the spread of 0.4.
        EXPECT_GE(a, -0.2f - 1e-5f);
        EXPECT_LT(a, 0.2f);
        EXPECT_NEAR(2.0f / 0.1f, b->getSpeed(), 1e-3);   // the speed pushes the bullet's mass
    }
    EXPECT_EQ("Bullet exists from:" + std::to_string(m), game.consoleTail(1)[0]);

    // With the aim-distance limit the bullets end at the aim point, up to the cap.
    struct Case { float aimY; float range; };
    // The range is the distance from the mount at y = 4: aiming at 10 gives 6, while aiming at 40
    // gives 36 and is cut to the maximum of 20.
    for (const Case& c : {Case{10, 6}, Case{40, 20}}) {
        tarnguntype lim = t;
        lim.bullet.pellets = 1;
        lim.bullet.spread = 0;
        lim.bullet.aimLimit = 1;
        lim.bullet.maxAimDistance = 20;
        // This carrier stands at x = 100 only to keep clear of the first one. The ranges are still
        // reckoned from the mount point (0, 4) handed to update, not from where the mob stands.
        const int k = carrier(100, 0);
        ASSERT_TRUE(game->setWeapon(k, 1, game->addBulletGunType(lim), false));
        ASSERT_TRUE(gun(k, 1)->trigger(0, 0, 0, c.aimY, k, false));
        // The free slot has to be read before the update, since the single pellet is about to take
        // it and would be hard to tell from the earlier three afterwards.
        const int slot = game->getFreeMobSlot();
        gun(k, 1)->update(0.01, 0, 4, 0, c.aimY, k);
        auto* b = dynamic_cast<tarnbullet*>(game->getMob(slot));
        ASSERT_NE(nullptr, b);
        EXPECT_FLOAT_EQ(c.range, b->getInitialRange()) << c.aimY;
    }
}

// --- ray gun ---

class RayGunTest : public GunTest {
protected:
    void SetUp() override {
        element = game->addVisualElement(visualElementDefaults());
        tarnguntype t = rayGunTypeDefaults();
        t.ray.baseAngle = 0;
        // A limit of pi lets the turret face any direction, so the tests can also aim behind the
        // shooter.
        t.ray.turnLimit = kPi;
        t.ray.damage = 7;
        t.ray.push = 3;
        t.ray.impactElement = element;
        type = game->addRayGunType(t);
        shooter = carrier();
        ASSERT_TRUE(game->setWeapon(shooter, 1, type, false));
    }
    // Pulls the trigger and gives the gun one update from its true mount point. The update posts
    // any hit as an event, which stays queued until dispatchHitEvents, so tests can read it right
    // after the call. A failed ASSERT in here leaves only this helper, and the calling test goes
    // on.
    void shoot(float aimX, float aimY) {
        ASSERT_TRUE(gun(shooter, 1)->trigger(0, 4, aimX, aimY, shooter, false));
        float mx = 0, my = 0;
        mob(shooter)->getMountPoint(1, mx, my);
        gun(shooter, 1)->update(0.01, mx, my, aimX, aimY, shooter);
    }
    int element = -1, type = -1, shooter = -1;
};

TEST_F(RayGunTest, RayHitsTheNearestMobAndPostsItsHit) {
    const int nearBox = game->addMobq(-1, 4, 4, 0, 20, 1, 1, 0.1f, false);
    game->addMob(-1, 2, 2, 0, 40, 1, 1, 0.1f, false);   // behind the box
    const int before = visualsInUse();
    shoot(0, 60);
    // Both mobs lie on the ray, so a single event shows that it stops at the first body it meets.
    ASSERT_EQ(1, game->getHitEventCount());
    const tarnhitevent& e = game->getHitEvent(0);
    EXPECT_EQ(tarnhit::kRay, e.sourceKind);
    // A ray takes up no mob slot, so the source slot is -1 and the shooter is named by the
    // attacker field instead.
    EXPECT_EQ(-1, e.sourceSlot);
    EXPECT_EQ(1, e.rayHit);
    EXPECT_EQ(shooter, e.attacker);
    EXPECT_EQ(tarnhit::kBox, e.targetKind);
    EXPECT_EQ(nearBox, e.targetIndex);
    EXPECT_EQ(7, e.damage);
    EXPECT_NEAR(0.0f, e.sourceMomentumX, 1e-5);
    // The push of 3 points along the ray, and straight up that is the momentum (0, 3).
    EXPECT_NEAR(3.0f, e.sourceMomentumY, 1e-5);
    EXPECT_NEAR(0.0f, e.contactX, 1e-4);
    EXPECT_NEAR(18.0f, e.contactY, 1e-4);   // the box's near edge
    EXPECT_EQ(2, e.featureIndex);            // its back edge faces the ray
    EXPECT_EQ(before + 1, visualsInUse());   // the impact particle
}

TEST_F(RayGunTest, RayOnAnObstacleAndPastEverything) {
    const int o = game->addObstacle(-1, 10, 2, 0, 30, 0);
    ASSERT_NE(-1, o);
    shoot(0, 60);
    ASSERT_EQ(1, game->getHitEventCount());
    EXPECT_EQ(tarnhit::kObstacleEdge, game->getHitEvent(0).targetKind);
    EXPECT_EQ(o, game->getHitEvent(0).targetIndex);
    EXPECT_NEAR(29.0f, game->getHitEvent(0).contactY, 1e-4);
    // This also empties the queue, without which the count of 0 expected further down would still
    // include this hit.
    game->dispatchHitEvents();   // dropped: obstacles take no ray hits

    // Aimed the other way nothing is met and no particle is left without the limit.
    game->getMob(shooter)->setAngle(0);
    const int before = visualsInUse();
    gun(shooter, 1)->finishReload();
    // One second of updates lets the cooldown run out; otherwise the pull inside shoot could be
    // refused.
    for (int i = 0; i < 100; ++i) gun(shooter, 1)->update(0.01, 0, 4, 0, -60, shooter);
    shoot(0, -60);
    // The ray runs from the mount at (0, 4) back through the shooter's own body, so no event also
    // means that the shooter was passed over.
    EXPECT_EQ(0, game->getHitEventCount());
    EXPECT_EQ(before, visualsInUse());
}

TEST_F(RayGunTest, TheShooterIsNeverHit) {
    // The ray starts inside the shooter's own body.
    const int boxShooter = game->addMobq(-1, 4, 8, 50, 0, 1, 1, 0.1f, false);
    ASSERT_TRUE(game->setWeapon(boxShooter, 1, type, false));
    // The centre of the body is given as the starting point in place of the real mount, so the ray
    // has to cross the box's front edge at y = 4 on its way out.
    ASSERT_TRUE(gun(boxShooter, 1)->trigger(50, 0, 50, 60, boxShooter, false));
    gun(boxShooter, 1)->update(0.01, 50, 0, 50, 60, boxShooter);
    EXPECT_EQ(0, game->getHitEventCount());
}

TEST_F(RayGunTest, AimLimitEndsTheRayAtTheAimPoint) {
    // This is a copy, so switching on the aim limit and adding the record as a new type leaves the
    // fixture's own type as it was.
    tarnguntype t = game->getGunType(type);
    t.ray.aimLimit = 1;
    ASSERT_TRUE(game->setWeapon(shooter, 1, game->addGunTypeRecord(t), false));
    game->addMob(-1, 2, 2, 0, 40, 1, 1, 0.1f, false);
    bool before[tarngame::kTopVisuals];
    // Remembers which visuals exist before the shot, so that the new one can be found by its slot
    // and its position checked.
    for (int i = 0; i < tarngame::kTopVisuals; ++i) before[i] = game->isVisualInUse(i);
    shoot(0, 20);   // 16 from the mount, reach 16 + 7: short of the mob at 40
    EXPECT_EQ(0, game->getHitEventCount());
    int particle = -1, added = 0;
    for (int i = 0; i < tarngame::kTopVisuals; ++i) {
        if (game->isVisualInUse(i) && !before[i]) {
            particle = i;
            ++added;
        }
    }
    // With the aim limit a particle appears even though nothing was hit, unlike the miss without
    // the limit in the test above.
    ASSERT_EQ(1, added);   // the particle where the ray ended
    EXPECT_NEAR(0.0f, game->getVisual(particle)->getX(), 1e-3);
    EXPECT_NEAR(4.0f + 23.0f, game->getVisual(particle)->getY(), 1e-3);
}

// --- oil gun ---

TEST_F(GunTest, OilGunLaysSlicksOutsideObstacles) {
    tarnoiltype o = oilTypeDefaults();
    o.size = 4;
    o.lifetime = 10;
    const int oilType = game->addOilType(o);
    tarnguntype t = oilGunTypeDefaults();
    t.oil.oilType = oilType;
    // A base angle of pi puts the mount at the back of the mob, at (0, -4). The aim point is far
    // ahead, yet the slick must land at the mount.
    t.oil.baseAngle = kPi;
    const int m = carrier();
    ASSERT_TRUE(game->setWeapon(m, 1, game->addOilGunType(t), false));
    tarngun* g = gun(m, 1);
    ASSERT_TRUE(g->trigger(0, -4, 0, 50, m, false));
    g->update(0.01, 0, -4, 0, 50, m);
    ASSERT_TRUE(game->isOilInUse(0));
    EXPECT_FLOAT_EQ(0.0f, game->getOil(0)->getX());
    EXPECT_FLOAT_EQ(-4.0f, game->getOil(0)->getY());
    EXPECT_EQ(m, game->getOilOwner(0));

    // Next to an obstacle the slick is moved by the push-out of its box contact.
    game->addObstacle(-1, 10, 10, 0, -10, 0);
    float depth = 0, heading = 0;
    game->findObstacleContact(0, -4, 4, depth, heading);
    // Without a contact the expected point would be the unmoved mount, and the checks below would
    // pass without testing the push-out.
    ASSERT_NE(0.0f, depth);
    float ex = 0, ey = 0;
    pointAlongHeading(0, -4, depth, heading, ex, ey);
    g->finishReload();
    run(g, 1.1);
    ASSERT_TRUE(g->trigger(0, -4, 0, 50, m, false));
    g->update(0.01, 0, -4, 0, 50, m);
    ASSERT_TRUE(game->isOilInUse(1));
    EXPECT_FLOAT_EQ(ex, game->getOil(1)->getX());
    EXPECT_FLOAT_EQ(ey, game->getOil(1)->getY());

    // A full table takes no more.
    for (int i = 2; i < tarngame::kOilSlicks; ++i) ASSERT_EQ(i, game->addOil(oilType, 50, 50, -1));
    run(g, 1.1);
    // The pull is still accepted with the table full; the shot simply adds no slick.
    ASSERT_TRUE(g->trigger(0, -4, 0, 50, m, false));
    g->update(0.01, 0, -4, 0, 50, m);
    EXPECT_EQ(-1, game->addOil(oilType, 0, 0, -1));
}

// --- RC gun and car bombs ---

class RCGunTest : public GunTest {
protected:
    void SetUp() override {
        // The launcher is a player, so its reload time is scaled by this level. Level 0 has the
        // factor 1 and keeps the 3 seconds expected in the tests.
        game->profile().weapons = 0;
        game->profile().difficulty = 0;
        carType = game->addCarType(carTypeDefaults());
        effect = game->addVisualEffect(-1);
        tarnguntype t = rcGunTypeDefaults();
        t.rc.bombCarType = carType;
        t.rc.blastDamage = 30;
        t.rc.blastForce = 5;
        t.rc.blastRadius = 15;
        t.rc.blastEffect = effect;
        t.rc.reloadTime = 3.0f;
        // The mob shows icon 4 while the gun has no bomb out and icon 9 while it has one.
        t.rc.displayIcon = 4;
        t.rc.displayIconOut = 9;
        type = game->addRCGunType(t);
        launcher = game->addBeing(carType, 0, 0, 0, 1);
        game->getMob(launcher)->setPlayer(true);
        ASSERT_TRUE(game->setWeapon(launcher, 1, type, false));
    }
    void TearDown() override {
        // One test removes the launcher, so its slot may be free by now.
        if (game->isMobInUse(launcher)) game->getMob(launcher)->setPlayer(false);
    }
    tarnrcgun* rc() { return dynamic_cast<tarnrcgun*>(gun(launcher, 1)); }
    // Finds the bomb through the gun, which knows its slot only while the car is out. Tests that
    // look at a bomb after it is gone keep the pointer or the slot from before.
    tarncarbomb* bomb() { return dynamic_cast<tarncarbomb*>(game->getMob(rc()->getCarSlot())); }
    // One full trigger action. For a player's gun the first call launches the bomb and the next
    // one detonates it, provided the cooldown has run out in between.
    void pull(float aimX = 0, float aimY = 100) {
        ASSERT_TRUE(rc()->trigger(0, 8, aimX, aimY, launcher, false));
        rc()->update(0.01, 0, 8, aimX, aimY, launcher);
    }
    int emittersInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kEmitters; ++i) n += game->isEmitterInUse(i) ? 1 : 0;
        return n;
    }
    int carType = -1, effect = -1, type = -1, launcher = -1;
};

TEST_F(RCGunTest, LaunchesAPlayerSteeredBombAndDetonatesIt) {
    pull();
    ASSERT_TRUE(rc()->isCarOut());
    tarncarbomb* b = bomb();
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(b->isPlayerSteered());
    EXPECT_EQ(launcher, b->getLauncherSlot());
    EXPECT_EQ(1, b->getBombMount());
    EXPECT_EQ(1, b->getTeam());
    EXPECT_FLOAT_EQ(0.0f, b->getX());
    EXPECT_FLOAT_EQ(8.0f, b->getY());
    EXPECT_TRUE(b->isSteerGiven());   // the gun hands it the aim point at once
    EXPECT_FLOAT_EQ(100.0f, b->getSteerY());
    EXPECT_EQ(9, game->getMob(launcher)->getWeapon1DisplayId());
    EXPECT_FLOAT_EQ(1.0f, rc()->getReloadTime());   // short while the bomb is out

    // The next pull detonates it.
    rc()->update(1.1, 0, 8, 0, 100, launcher);
    // Moves the bomb 60 units from the launcher, far outside the blast radius of 15. The target at
    // 67.5 is 7.5 away, half the radius, and so takes half of the 30 damage.
    b->setPosition(0, 60);
    const int target = game->addMob(-1, 2, 2, 0, 67.5f, 1, 1, 0.1f, false);
    game->getMob(target)->setDamageable(true);
    const int emitters = emittersInUse();
    pull();
    // The pointer still holds after the detonation because an exploded bomb is only marked dead
    // and keeps its slot until it is removed.
    EXPECT_TRUE(b->isExploded());
    EXPECT_TRUE(b->isDead());
    EXPECT_FALSE(rc()->isCarOut());
    EXPECT_FLOAT_EQ(3.0f, rc()->getReloadTime());
    EXPECT_EQ(99 - 15, game->getMob(target)->getStructure());   // 30 x (1 - 7.5 / 15)
    EXPECT_EQ(emitters + 1, emittersInUse());
    EXPECT_EQ(4, game->getMob(launcher)->getWeapon1DisplayId());
}

TEST_F(RCGunTest, ABombThatDiedFreesTheGunAtTheNextUpdate) {
    pull();
    tarncarbomb* b = bomb();
    ASSERT_NE(nullptr, b);
    // Death by damage is not a detonation: the bomb is dead but not exploded, and the gun has not
    // been told yet.
    b->takeDamage(1000, -1, true);
    ASSERT_TRUE(b->isDead());
    EXPECT_FALSE(b->isExploded());
    rc()->update(0.01, 0, 8, 0, 100, launcher);
    EXPECT_FALSE(rc()->isCarOut());
    EXPECT_FLOAT_EQ(3.0f, rc()->getReloadTime());
    // The full reload starts only when the gun's own update finds the bomb dead, so the player
    // waits the 3 seconds from that moment.
    EXPECT_FLOAT_EQ(3.0f, rc()->getCooldownTimer());
    EXPECT_FALSE(rc()->canFire());
}

TEST_F(RCGunTest, RemovingTheLauncherMakesTheBombExplode) {
    pull();
    // The slot has to be read now, because the gun that knows it goes away with the launcher.
    const int slot = rc()->getCarSlot();
    game->removeMob(launcher);
    auto* b = dynamic_cast<tarncarbomb*>(game->getMob(slot));
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(b->isExploded());
    EXPECT_TRUE(b->isDead());
}

TEST_F(RCGunTest, ReplacingTheGunMakesTheBombExplode) {
    pull();
    const int slot = rc()->getCarSlot();
    ASSERT_TRUE(game->setWeapon(launcher, 1, bulletGun(), false));
    EXPECT_TRUE(dynamic_cast<tarncarbomb*>(game->getMob(slot))->isExploded());
    ASSERT_TRUE(game->setWeapon(launcher, 2, type, false));
    ASSERT_TRUE(dynamic_cast<tarnrcgun*>(gun(launcher, 2))->trigger(0, 8, 0, 100, launcher, false));
    gun(launcher, 2)->update(0.01, 0, 8, 0, 100, launcher);
    const int second = dynamic_cast<tarnrcgun*>(gun(launcher, 2))->getCarSlot();
    // The first bomb has exploded but still holds its slot, so the second one must have been given
    // another.
    ASSERT_NE(slot, second);
    // Emptying the mount answers false as well, and it sets off the bomb just as replacing the gun
    // does.
    EXPECT_FALSE(game->setWeapon(launcher, 2, -1, false));
    EXPECT_TRUE(dynamic_cast<tarncarbomb*>(game->getMob(second))->isExploded());
}

TEST_F(RCGunTest, AnAIBombGoesForItsLaunchersTarget) {
    // SetUp made the launcher a player, and that flag decides how the bomb is steered, so it has
    // to be cleared before the launch.
    game->getMob(launcher)->setPlayer(false);
    const int victim = game->addBeing(carType, 0, 50, 0, 2);
    game->getMob(launcher)->createAIController();
    game->getMob(launcher)->setAITarget(victim);
    pull(0, 50);
    tarncarbomb* b = bomb();
    ASSERT_NE(nullptr, b);
    EXPECT_FALSE(b->isPlayerSteered());
    EXPECT_EQ(victim, b->getTargetSlot());

    // An AI's bomb is not detonated by its launcher's trigger.
    rc()->update(1.1, 0, 8, 0, 50, launcher);
    ASSERT_TRUE(rc()->trigger(0, 8, 0, 50, launcher, false));
    rc()->update(0.01, 0, 8, 0, 50, launcher);
    // The pull was accepted, yet the bomb stays whole and out; only a player's second pull sets it
    // off.
    EXPECT_FALSE(b->isExploded());
    EXPECT_TRUE(rc()->isCarOut());
}

TEST_F(RCGunTest, NoBombMeansNothingIsOut) {
    // All mob slots taken: the launch makes nothing.
    while (game->getFreeMobSlot() != -1) game->addMob(-1, 1, 1, 500, 500, 1, 1, 0.1f, false);
    // The pull itself succeeds and only the launch fails, so the gun must not go over to the state
    // or the icon of a bomb being out.
    pull();
    EXPECT_FALSE(rc()->isCarOut());
    EXPECT_EQ(4, game->getMob(launcher)->getWeapon1DisplayId());
}

// --- the script functions ---

class GunFunctions : public GunTest {
protected:
    void SetUp() override { game->getLua().setRunner(nullptr); }
    void ok(const std::string& text) {
        std::string error;
        ASSERT_FALSE(game->getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    std::string results(const std::string& call) {
        ok("__r = {" + call + "}");
        // Joins the returned values with commas. A call that returns nothing gives an empty
        // string, and ipairs stops at the first nil, so values after a nil would not show.
        ok("__s = '' for i, v in ipairs(__r) do __s = __s .. (i > 1 and ',' or '') .. tostring(v) end");
        lua_State* L = game->getLua().getState();
        lua_getglobal(L, "__s");
        // The text is copied into a std::string before the pop, since Lua's pointer is only sure
        // to be valid while the value is on the stack.
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
};

TEST_F(GunFunctions, SetWeaponNeedsAllThreeNumbers) {
    const int m = carrier();
    const int type = bulletGun();
    const std::string mobText = std::to_string(m), typeText = std::to_string(type);
    EXPECT_EQ("", results("setWeapon(" + mobText + ", 2, " + typeText + ")"));
    EXPECT_EQ(type, mob(m)->getWeapon2Info().gunTypeIndex);
    // With a number missing the call does nothing and raises no script error, which is why mount 1
    // is still empty below.
    ok("setWeapon(" + mobText + ", 1)");
    ok("setWeapon(" + mobText + ")");
    ok("setWeapon(" + mobText + ", 'x', 1, " + typeText + ")");   // "x" blocks the numbers after it
    EXPECT_FALSE(mob(m)->hasWeapon1());
    ok("setWeapon(" + mobText + ", 2, -1)");
    EXPECT_FALSE(mob(m)->hasWeapon2());
    // A free slot and a mount that does not exist are passed over silently too: ok would fail the
    // test on a script error.
    ok("setWeapon(99, 1, " + typeText + ")");
    ok("setWeapon(" + mobText + ", 7, " + typeText + ")");
    EXPECT_FALSE(game->getMob(99)->hasWeapon1());
}

TEST_F(GunFunctions, AddBulletPlacesAnOwnerlessBullet) {
    // Registers the bullet type that the script call below names as 0.
    bulletType();
    EXPECT_EQ("0", results("addBullet(0, 3, 4, 0)"));
    auto* b = dynamic_cast<tarnbullet*>(game->getMob(0));
    ASSERT_NE(nullptr, b);
    EXPECT_FLOAT_EQ(3.0f, b->getX());
    EXPECT_FLOAT_EQ(4.0f, b->getY());
    EXPECT_EQ(-1, b->getOwnerMob());
    EXPECT_EQ(-1, b->getOwnerTeam());
    // A range of 0 is a real limit and not the unlimited -1000 of a gun's bullet, so the first
    // update ends the flight.
    EXPECT_EQ(0.0f, b->getInitialRange());
    EXPECT_NEAR(0.7f / 0.1f, b->getVelocityY(), 1e-4);   // the default speed of 0.7
    b->update(0.01);
    EXPECT_TRUE(b->isDead());   // no range to fly
    while (game->getFreeMobSlot() != -1) game->addMob(-1, 1, 1, 0, 0, 1, 1, 0.1f, false);
    // With every slot taken the script gets -1 instead of a slot number, even for a call without
    // arguments.
    EXPECT_EQ("-1", results("addBullet()"));
}

} // namespace
