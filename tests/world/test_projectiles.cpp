// Projectiles, rays and blasts: bullets (set-up, flight and range, landing,
// fuses, impacts, blasts, trails, shadows, the network record), the ray's
// tests and the world's casts, blasts with their falloff, and car bombs
// (steering, detonation, explosion, the network record).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/mathutil.h"
#include "support/test_support.h"
#include "world/bullet.h"
#include "world/carbomb.h"
#include "world/gun.h"
#include "world/ray.h"

namespace {

constexpr float kPi = tarnmath::PI;

// Bullets, casts and blasts share this fixture, and the car bomb tests extend it. Each test has
// its own game, so the effect and element registered in SetUp are valid only for that test's game.
class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        game->profile().difficulty = 0;
        effect = game->addVisualEffect(-1);
        element = game->addVisualElement(visualElementDefaults());
    }
    // The cast gives null for a mob of another class. Tests that use the result unchecked rely on
    // having just put a bullet in that slot.
    tarnbullet* bullet(int slot) { return dynamic_cast<tarnbullet*>(game->getMob(slot)); }
    // A bullet type: no fuse, no landing, no blast unless the test says so.
    int type(const tarnbullettype& t) { return game->addBulletType(t); }
    tarnbullettype plainType() {
        tarnbullettype t = bulletTypeDefaults();
        t.impactDamage = 5;
        // Without a hit effect a bullet adds no emitter. Tests that count emitters set the effect
        // themselves.
        t.hitEffect = -1;
        return t;
    }
    // A mob that takes damage (99 structure) at (x, y).
    int target(float x, float y, float w = 2, float h = 2) {
        const int slot = game->addMob(-1, w, h, x, y, 1, 1, 0.1f, false);
        // Blast and impact tests read the structure lost, so the mob has to be made damageable
        // first.
        game->getMob(slot)->setDamageable(true);
        return slot;
    }
    // A hit effect shows up as one more emitter in use, so tests take this count before and after
    // an event and compare the two.
    int emittersInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kEmitters; ++i) n += game->isEmitterInUse(i) ? 1 : 0;
        return n;
    }
    int visualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += game->isVisualInUse(i) ? 1 : 0;
        return n;
    }
    // Runs only this mob's update, not a whole game frame, so a test calls contacts itself. The
    // 1e-9 absorbs the rounding error of adding dt many times, which could otherwise cause one
    // step too many: 0.9 seconds at 0.01 should be 90 steps.
    void step(tarnmob* m, double seconds, double dt = 0.01) {
        for (double t = 0; t < seconds - 1e-9; t += dt) m->update(dt);
    }
    HeadlessGame game;
    int effect = -1, element = -1;
};

// --- bullets ---

TEST_F(ProjectileTest, BulletTakesItsTypeValues) {
    tarnbullettype t = plainType();
    t.mass = 0.5f;
    t.size = 2;
    t.texture = 3;
    t.blast = 1;
    t.blastDamage = 9;
    t.blastForce = 4;
    t.blastRadius = 6;
    t.fuse = 2;
    t.lands = 1;
    t.spin = 1.5f;
    t.shadow = 1;
    t.glow = 1;
    t.glowTexture = 4;
    t.glowSize = 3;
    // The arguments after the type are position, angle, speed, shooter, team and range. Speed 2
    // over mass 0.5 gives the 4 units a second expected below.
    const int slot = game->addBullet(type(t), 5, 6, kPi / 2, 2.0f, 7, 2, 40);
    tarnbullet* b = bullet(slot);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(b->isProjectile());
    EXPECT_EQ(1, b->getShapeKind());
    EXPECT_EQ(3, b->getTextureIndex());
    EXPECT_EQ(2.0f, b->getWidth());
    EXPECT_TRUE(b->isDiagonal());
    EXPECT_EQ(0.5f, b->getMass());
    EXPECT_EQ(0.5f, b->getRestitution());
    EXPECT_EQ(0.1f, b->getValue());
    EXPECT_EQ(1, b->getStructure());
    EXPECT_EQ(1, b->getMaxStructure());
    EXPECT_EQ(5, b->getImpactDamage());
    EXPECT_EQ(7, b->getShooter());
    // Shooter and owner start out equal, but they are separate values: a bullet that lands loses
    // its owner and keeps its shooter.
    EXPECT_EQ(7, b->getOwnerMob());
    EXPECT_EQ(2, b->getOwnerTeam());
    EXPECT_EQ(40.0f, b->getRangeLeft());
    EXPECT_EQ(40.0f, b->getInitialRange());
    EXPECT_TRUE(b->isFused());
    EXPECT_TRUE(b->landsAtEnd());
    EXPECT_TRUE(b->hasBlast());
    EXPECT_FLOAT_EQ(1.5f, b->getSpin());
    EXPECT_FLOAT_EQ(5.0f, b->getX());
    EXPECT_FLOAT_EQ(kPi / 2, b->getAngle());
    // Pushed with the speed over the mass along the angle (pi/2 points along -x).
    EXPECT_NEAR(-4.0f, b->getVelocityX(), 1e-5);
    EXPECT_NEAR(0.0f, b->getVelocityY(), 1e-5);
    EXPECT_EQ(2.0f, b->getShadowSprite().getWidth());
    EXPECT_EQ(0.5f, b->getShadowSprite().getAlpha());
    EXPECT_EQ(3.0f, b->getGlowSprite().getWidth());
    // The last console line ends with the shooter's slot, here 7.
    EXPECT_EQ("Bullet exists from:7", game.consoleTail(1)[0]);
}

TEST_F(ProjectileTest, RangeEndsTheFlight) {
    struct Case { bool fused, lands; bool deadAtEnd; };
    // Range end kills a bullet that does not land, while one that lands stops and stays alive. The
    // fuse of 100 seconds in the last case is far longer than the test, so it cannot be what ends
    // the flight.
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        tarnbullettype t = plainType();
        t.fuse = c.fused ? 100.0f : 0.0f;
        t.lands = c.lands ? 1 : 0;
        // Speed 1 over mass 0.1: ten units a second, range 10.
        const int slot = game->addBullet(type(t), 0, 0, 0, 1.0f, 3, -1, 10);
        tarnbullet* b = bullet(slot);
        // 0.9 seconds at ten units a second uses 9 of the 10 units, so one is left. The next 0.15
        // seconds take the total to 10.5, past the range.
        step(b, 0.9);
        EXPECT_FALSE(b->isDead());
        EXPECT_FALSE(b->isStopped());
        EXPECT_NEAR(1.0f, b->getRangeLeft(), 1e-3);
        step(b, 0.15);
        EXPECT_EQ(c.deadAtEnd, b->isDead()) << c.fused << c.lands;
        EXPECT_EQ(!c.deadAtEnd, b->isStopped());
        if (b->isStopped()) {
            EXPECT_EQ(-1, b->getOwnerMob());   // a landed bullet belongs to nobody
            EXPECT_EQ(3, b->getShooter());
            EXPECT_FLOAT_EQ(0.25f, b->getShadowHeight());
            // The speed is read just before a single step of 0.01, so the expected loss is 8 x
            // 0.01 = 0.08 of it.
            const float v = b->getSpeed();
            b->update(0.01);
            EXPECT_NEAR(v * (1.0f - 0.08f), b->getSpeed(), 1e-3);   // slows by 8 per second
        }
        game->removeMob(slot);
    }
}

TEST_F(ProjectileTest, UnlimitedRangeNeverRunsOutButTheFlightEnds) {
    tarnbullettype t = plainType();
    t.hitEffect = effect;
    // A range of -1000 stands for unlimited. It must not be counted down, which is why the same
    // value is expected after 5.9 seconds of flight.
    const int slot = game->addBullet(type(t), 0, 0, 0, 1.0f, -1, -1, -1000);
    tarnbullet* b = bullet(slot);
    const int emitters = emittersInUse();
    // The bullet lives at 5.9 seconds and is dead at 6.1, so the two calls bracket the stray
    // lifetime.
    step(b, 5.9, 0.1);
    EXPECT_FALSE(b->isDead());
    EXPECT_EQ(-1000.0f, b->getRangeLeft());
    EXPECT_EQ(2.0f, b->getShadowHeight());
    // Its flight ends after the stray's lifetime, quietly: it struck nothing.
    step(b, 0.2, 0.1);
    EXPECT_TRUE(b->isDead());
    // The type does have a hit effect, so an unchanged emitter count shows that the effect was
    // held back.
    EXPECT_EQ(emitters, emittersInUse());

    // A fused bullet keeps flying until its fuse ends it.
    t.fuse = 20;
    const int fused = game->addBullet(type(t), 0, 0, 0, 1.0f, -1, -1, -1000);
    // The fuse of 20 seconds outlasts the stray lifetime. The bullet still flies at 19.5 and is
    // gone after two more steps of 0.5.
    step(bullet(fused), 19.5, 0.5);
    EXPECT_FALSE(bullet(fused)->isDead());
    step(bullet(fused), 1, 0.5);
    EXPECT_TRUE(bullet(fused)->isDead());

    const int ranged = game->addBullet(type(plainType()), 0, 0, 0, 1.0f, -1, -1, 20);
    step(bullet(ranged), 0.5, 0.1);
    // With a limited range the shadow height sinks with the share of range left: half a second
    // uses 5 of 20 units, so 2 x 15 / 20 = 1.5.
    EXPECT_NEAR(2.0f * 15.0f / 20.0f, bullet(ranged)->getShadowHeight(), 1e-3);
}

TEST_F(ProjectileTest, FuseExplodesWithABlast) {
    tarnbullettype t = plainType();
    t.fuse = 0.5f;
    t.blast = 1;
    t.blastDamage = 10;
    t.blastRadius = 10;
    t.blastForce = 2;
    t.hitEffect = effect;
    // Speed 0 keeps the bullet at the origin, so the target stays exactly 5 away, half the blast
    // radius, when the fuse runs out.
    const int slot = game->addBullet(type(t), 0, 0, 0, 0.0f, 4, -1, -1000);
    const int near = target(0, 5);
    tarnbullet* b = bullet(slot);

    // Fused and not landing: contacts pass without damage.
    b->onCollideMob(*game->getMob(near));
    b->onCollideBorder();
    b->onCollideObstacle();
    EXPECT_FALSE(b->isDead());
    EXPECT_EQ(99, game->getMob(near)->getStructure());
    // Damage of zero must not end the bullet either, although it has only one point of structure.
    b->takeDamage(0, -1, false);
    EXPECT_FALSE(b->isDead());

    const int emitters = emittersInUse();
    // 0.45 seconds stay short of the fuse of 0.5, and the next 0.1 carry the bullet past it.
    // Stepping on both sides shows that the fuse, and not an earlier contact, sets off the blast.
    step(b, 0.45);
    EXPECT_FALSE(b->isDead());
    step(b, 0.1);
    EXPECT_TRUE(b->isDead());
    EXPECT_EQ(99 - 5, game->getMob(near)->getStructure());   // 10 x (1 - 5 / 10)
    EXPECT_EQ(emitters + 1, emittersInUse());                 // one hit effect, not one per blast
    EXPECT_EQ("Doing Blast Damage from:4", game.consoleTail(1)[0]);
}

TEST_F(ProjectileTest, ImpactDamagesTheMobItStrikes) {
    const int slot = game->addBullet(type(plainType()), 0, 0, 0, 1.0f, 6, -1, -1000);
    const int hit = target(0, 2);
    // The contact is called by hand, so the two mobs need not touch. The target loses 5 of its 99
    // points.
    bullet(slot)->onCollideMob(*game->getMob(hit));
    EXPECT_EQ(94, game->getMob(hit)->getStructure());
    // The impact damage is spent by the hit and reads zero afterwards, so the same bullet has none
    // left for a second contact.
    EXPECT_EQ(0, bullet(slot)->getImpactDamage());
    EXPECT_TRUE(bullet(slot)->isDead());
    EXPECT_EQ("Doing Impact Damage", game.consoleTail(1)[0]);

    // A blast bullet also explodes on impact.
    tarnbullettype t = plainType();
    t.blast = 1;
    t.blastDamage = 20;
    t.blastRadius = 10;
    t.hitEffect = effect;
    const int blaster = game->addBullet(type(t), 50, 0, 0, 1.0f, 6, -1, -1000);
    const int struck = target(50, 2.5f);
    // This mob is not struck and feels only the blast: 5 away in a radius of 10, it takes 20 x 0.5
    // = 10.
    const int nearby = target(50, -5);
    const int emitters = emittersInUse();
    bullet(blaster)->onCollideMob(*game->getMob(struck));
    EXPECT_TRUE(bullet(blaster)->isDead());
    EXPECT_EQ(99 - 5 - 15, game->getMob(struck)->getStructure());   // impact, then 20 x 0.75
    EXPECT_EQ(99 - 10, game->getMob(nearby)->getStructure());
    // Impact and blast come from the same contact, yet the hit effect is shown once.
    EXPECT_EQ(emitters + 1, emittersInUse());
}

TEST_F(ProjectileTest, BordersAndObstaclesEndABullet) {
    tarnbullettype t = plainType();
    t.hitEffect = effect;
    const int a = game->addBullet(type(t), 0, 0, 0, 1.0f, -1, -1, -1000);
    int emitters = emittersInUse();
    bullet(a)->onCollideBorder();
    EXPECT_TRUE(bullet(a)->isDead());
    EXPECT_EQ(0, bullet(a)->getImpactDamage());
    // A border ends the bullet without its hit effect, while the obstacle below does show it. Both
    // bullets use the same type, so the difference lies in the contact alone.
    EXPECT_EQ(emitters, emittersInUse());

    const int b = game->addBullet(type(t), 0, 0, 0, 1.0f, -1, -1, -1000);
    bullet(b)->onCollideObstacle();
    EXPECT_TRUE(bullet(b)->isDead());
    EXPECT_EQ(emitters + 1, emittersInUse());
}

TEST_F(ProjectileTest, BulletFliesIntoACarThroughTheWorld) {
    const int carType = game->addCarType(carTypeDefaults());
    // Shooter and victim stand 40 units apart on the bullet's line. The bullet starts at the
    // shooter's centre, so its own car is the first thing it could hit.
    const int shooter = game->addBeing(carType, 0, 0, 0, 1);
    const int victim = game->addBeing(carType, 0, 40, 0, 2);
    tarnbullettype t = plainType();
    t.impactDamage = 12;
    // Fired from inside the shooter's own body, straight at the victim.
    const int slot = game->addBullet(type(t), 0, 0, 0, 3.0f, shooter, -1, -1000);
    const int before = game->getMob(shooter)->getStructure();
    // Whole frames run here, so the world finds the contact by itself. At 3 over mass 0.1 the
    // bullet covers 30 units a second and needs at most about 80 frames; the limit of 200 only
    // keeps a miss from looping forever.
    for (int i = 0; i < 200 && game->isMobInUse(slot); ++i) game->frameStep(1.0 / 60.0);
    EXPECT_FALSE(game->isMobInUse(slot));
    EXPECT_EQ(before, game->getMob(shooter)->getStructure());
    EXPECT_EQ(100 - 12, game->getMob(victim)->getStructure());
}

// A small fast bullet steps more than its own size in a frame, so its centre
// often lands inside the car without ever touching the edge band: that must
// still be a hit, whatever the frame time and wherever the shot starts.
TEST_F(ProjectileTest, SmallFastBulletsHitACarStraightAhead) {
    tarncartype wide = carTypeDefaults();
    wide.width = 30;
    wide.length = 20;
    // With 1000 points and one damage a shot, a hit shows as a loss but cannot destroy the car.
    wide.maxStructure = wide.startStructure = 1000;
    const int carType = game->addCarType(wide);
    tarnbullettype t = plainType();
    // At 80 units a second this bullet moves 4 units in a frame of 0.05 seconds, eight times its
    // own size.
    t.size = 0.5f;
    t.mass = 1.0f;
    t.impactDamage = 1;
    const int bulletType = type(t);
    int shots = 0, hits = 0;
    // Four frame times with forty starts each make 160 shots.
    for (double dt : {1.0 / 144, 1.0 / 60, 1.0 / 30, 0.05}) {
        for (int k = 0; k < 40; ++k) {
            // The table is cleared before each shot, so neither an old car nor an old bullet can
            // affect the result.
            for (int i = 0; i < tarngame::kMobs; ++i)
                if (game->isMobInUse(i)) game->removeMob(i);
            const int car = game->addBeing(carType, 0, 40, 0, 2);
            // Start points spread over one frame's flight and across the car.
            const float startY = static_cast<float>(80.0 * dt * k / 40.0);
            // k % 7 spreads the starts from -12 to 12 in steps of 4, all within the car's half
            // width of 15, so each shot is aimed at the body.
            const float startX = -12.0f + 24.0f * static_cast<float>(k % 7) / 6.0f;
            const int slot = game->addBullet(bulletType, startX, startY, 0, 80.0f, -1, -1, -1000);
            ASSERT_NE(-1, car);
            ASSERT_NE(-1, slot);
            // The order of the conditions matters: the bullet may be read only while its slot is
            // in use. Beyond y = 60 it has passed the car, whose far edge is at 50, and counts as
            // a miss.
            for (int i = 0; i < 200 && game->isMobInUse(slot) && bullet(slot)->getY() < 60; ++i)
                game->frameStep(dt);
            ++shots;
            if (game->getMob(car)->getStructure() < 1000) ++hits;
            else ADD_FAILURE() << "missed: dt " << dt << " from (" << startX << ", " << startY << ")";
        }
    }
    EXPECT_EQ(shots, hits);
}

// A level without borders: a held trigger of a fast gun never leaves the mob
// table without a free slot for anything else.
TEST_F(ProjectileTest, AHeldTriggerNeverFillsTheMobTable) {
    game->setGameMode(2);
    tarnguntype g = bulletGunTypeDefaults();
    g.bullet.bulletType = type(plainType());
    // Three frames of 1/60 add up to just this interval, but the check below counts on one shot
    // every fourth frame: about 300 in 20 seconds, above the limit of 280.
    g.bullet.fireInterval = 0.05f;
    // The clip holds more than the roughly 300 shots of the whole run, so firing does not stop for
    // want of rounds.
    g.bullet.clipSize = 1000;
    g.bullet.bulletSpeed = 8.0f;   // 80 units a second
    g.bullet.turnLimit = kPi;
    const int gun = game->addBulletGunType(g);
    const int shooter = game->addMob(-1, 4, 8, 0, 0, 1, 1, 0.1f, false);
    game->getMob(shooter)->setSelfDriven(true);   // its guns run with its update
    ASSERT_TRUE(game->setWeapon(shooter, 1, gun, false));
    int most = 0, shots = 0;
    const int seconds = 20;
    for (int frame = 0; frame < 60 * seconds; ++frame) {
        tarnmob* m = game->getMob(shooter);
        shots += m->fireWeapon1(false, false, 0, 1000) ? 1 : 0;
        game->frameStep(1.0 / 60.0);
        // Keeps the peak, not the final count. It is compared below with the shooter, one stray
        // lifetime of bullets and two spare. The shots per second there come from an integer
        // division, such as 300 / 20 = 15.
        most = std::max(most, game->getMobCount());
        ASSERT_NE(-1, game->getFreeMobSlot()) << "table full after " << frame / 60.0 << " s";
    }
    // A shot every fourth frame: 15 a second, so the table would be full in 9 s.
    EXPECT_GT(shots, 14 * seconds);
    // The shooter and the bullets of one lifetime.
    EXPECT_LE(most, 1 + static_cast<int>(shots / seconds * tarnbullet::kStrayLifetime) + 2);
}

TEST_F(ProjectileTest, TrailLeavesParticlesByItsChance) {
    struct Case { int chance; bool particles; };
    // Chances of 0 and 100 leave nothing to luck, so the test needs no seed: five calls of think()
    // give either no particles or exactly five.
    for (const Case& c : {Case{0, false}, Case{100, true}}) {
        tarnbullettype t = plainType();
        t.trail = 1;
        t.trailElement = element;
        t.trailChance = c.chance;
        t.trailScatter = 2;
        const int slot = game->addBullet(type(t), 10, 10, 0, 1.0f, -1, -1, -1000);
        const int before = visualsInUse();
        for (int i = 0; i < 5; ++i) bullet(slot)->think();
        EXPECT_EQ(c.particles ? before + 5 : before, visualsInUse()) << c.chance;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) {
            if (!game->isVisualInUse(i)) continue;
            tarnsprite* p = game->getVisual(i);
            // At angle 0 the bullet flies along +y and its x stays 10, so any offset in x is
            // scatter. A scatter of 2 means at most 1 to either side.
            EXPECT_NEAR(10.0f, p->getX(), 1.0f + 1e-4);
            EXPECT_GE(p->getAngle(), 0.0f);
            EXPECT_LE(p->getAngle(), 6.1f + 1e-5f);
            // Removing the particles leaves the next case with only its own to check.
            game->removeVisual(i);
        }
        game->removeMob(slot);
    }
}

TEST_F(ProjectileTest, BulletRecordBuildsTheSameBullet) {
    const int slot = game->addBullet(type(plainType()), 3, 4, 0.5f, 1.0f, 2, 1, 30);
    // Half a second at ten units a second uses 5 of the range of 30. The record is taken in
    // flight, so range left and initial range differ and a mix-up of the two would show.
    step(bullet(slot), 0.5, 0.1);
    const tarnmobinfo info = game->getMobInfo(slot);
    EXPECT_EQ(tarnmobkind::kBullet, info.kind);
    EXPECT_EQ(0, info.templateIndex);
    EXPECT_NEAR(25.0f, info.rangeLeft, 1e-3);
    EXPECT_EQ(30.0f, info.initialRange);
    EXPECT_EQ(1, info.team);
    EXPECT_EQ(2, info.owner);
    EXPECT_EQ(-1, info.gunType1);

    HeadlessGame other;
    // The record names its bullet type by index only. The receiving game must hold the same type
    // at that index, here 0, before the mob is added.
    other->addBulletType(plainType());
    ASSERT_TRUE(other->addMobAtIndex(info));
    auto* copy = dynamic_cast<tarnbullet*>(other->getMob(slot));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(info.uniqueId, copy->getUniqueId());
    EXPECT_FLOAT_EQ(info.rangeLeft, copy->getRangeLeft());
    EXPECT_EQ(30.0f, copy->getInitialRange());
    EXPECT_EQ(2, copy->getOwnerMob());
    EXPECT_EQ(1, copy->getOwnerTeam());
    // The copy is compared with the record, not with the start values, because the bullet had
    // already moved when the record was taken.
    EXPECT_FLOAT_EQ(info.x, copy->getX());
    EXPECT_FLOAT_EQ(info.velocityY, copy->getVelocityY());
    EXPECT_FALSE(other->addMobAtIndex(info));   // the slot is taken now
}

// --- the ray and the casts ---

TEST(Ray, FrontAndBand) {
    tarnray r;
    r.setOrigin(1, 1);
    // Angles are counted from +y, and a quarter turn points along -x. Points with a smaller x than
    // the origin are therefore in front.
    r.setAngle(kPi / 2);   // toward -x
    EXPECT_EQ(1.0f, r.getWidth());
    EXPECT_TRUE(r.isInFront(-5, 1));
    EXPECT_TRUE(r.isInFront(-5, 4));
    EXPECT_FALSE(r.isInFront(5, 1));
    EXPECT_TRUE(r.isInBand(-10, 3.5f, 2));    // 2.5 off the line: within 2 + 1
    // 3.5 off the line is more than the radius of 2 plus the ray's width of 1.
    EXPECT_FALSE(r.isInBand(-10, 4.5f, 2));
    EXPECT_TRUE(r.isInBand(2, 1, 2));         // just behind the origin, within the radius
    // This point lies on the line but 3 behind the origin, more than its radius of 2.
    EXPECT_FALSE(r.isInBand(4, 1, 2));
}

TEST(Ray, CircleHits) {
    struct Case { float cx, cy, r; bool hit; float hy; };
    const Case cases[] = {
        {0, 10, 2, true, 8},
        {1, 10, 2, true, 10 - std::sqrt(3.0f)},
        {0, -10, 2, false, 0},    // behind
        {2.5f, 10, 2, false, 0},  // in the band, beside the line
        {0, 1, 2, false, 0},      // around the origin: the near side is behind it
    };
    // A new ray starts at the origin and points along +y. It enters a circle at cy - sqrt(r * r -
    // cx * cx): for the centre (1, 10) and radius 2 that is 10 - sqrt(3), about 8.27.
    tarnray r;
    for (const Case& c : cases) {
        float x = 0, y = 0;
        EXPECT_EQ(c.hit, r.hitCircle(c.cx, c.cy, c.r, x, y)) << c.cx << "," << c.cy;
        if (c.hit) {
            EXPECT_NEAR(0.0f, x, 1e-5);
            EXPECT_NEAR(c.hy, y, 1e-5);
        }
    }
}

TEST(Ray, BoxHitsAtEdgesAndCorners) {
    // The box spans -2 to 2 in x and 8 to 12 in y, which gives the expected edge points.
    tarncollisionbox box;
    box.setSize(4, 4);
    box.setPosition(0, 10);
    // The number means a corner when the corner flag is set and an edge otherwise, so 0 is the
    // front edge in one case and corner 0 in another. A corner hit reports the corner itself: the
    // ray at x = 2.5 passes half a unit beside the box and gets (2, 12).
    struct Case { float ox, oy, angle; bool hit; bool corner; int number; float hx, hy; };
    const Case cases[] = {
        {0, 0, 0, true, false, 2, 0, 8},              // from below: the back edge
        {0, 20, kPi, true, false, 0, 0, 12},          // from above: the front edge
        {-10, 11, 3 * kPi / 2, true, false, 3, -2, 11},  // from the left
        {2.5f, 0, 0, true, true, 0, 2, 12},           // beside it, within the width: corner 0
        {3.5f, 0, 0, false, false, 0, 0, 0},
        {0, 30, 0, false, false, 0, 0, 0},            // beyond it, pointing away
    };
    for (const Case& c : cases) {
        tarnray r;
        r.setOrigin(c.ox, c.oy);
        r.setAngle(c.angle);
        float x = 0, y = 0;
        bool corner = false;
        int number = -1;
        ASSERT_EQ(c.hit, r.hitBox(box, x, y, corner, number)) << c.ox << "," << c.oy;
        if (!c.hit) continue;
        EXPECT_EQ(c.corner, corner) << c.ox << "," << c.oy;
        EXPECT_EQ(c.number, number) << c.ox << "," << c.oy;
        EXPECT_NEAR(c.hx, x, 1e-4);
        EXPECT_NEAR(c.hy, y, 1e-4);
    }
}

TEST_F(ProjectileTest, CastRayFindsTheNearestThing) {
    tarnray r;
    r.setOrigin(0, 0);
    const tarnrayhit none = game->castRay(r, -1, 1000);
    EXPECT_EQ(0, none.hit);
    // Index 0 is also a valid slot, so a caller must look at hit before using the index.
    EXPECT_EQ(0, none.index);
    EXPECT_EQ(0, none.mobHit);
    EXPECT_EQ(0.0f, none.x);
    EXPECT_EQ(0.0f, none.y);

    const int obstacle = game->addObstacle(-1, 10, 2, 0, 30, 0);
    const int circle = game->addMob(-1, 2, 2, 0, 20, 1, 1, 0.1f, false);
    tarnrayhit h = game->castRay(r, -1, 1000);
    EXPECT_EQ(1, h.hit);
    EXPECT_EQ(1, h.mobHit);
    EXPECT_EQ(circle, h.index);
    EXPECT_EQ(1, h.circleHit);
    // The circle around a 2 x 2 mob has half the diagonal as its radius, sqrt(1 + 1), so the ray
    // meets it at about 18.59 and not at 19.
    EXPECT_NEAR(20.0f - std::sqrt(2.0f), h.y, 1e-4);

    // Skipped or out of reach, the obstacle behind it is met; a bullet is never met.
    h = game->castRay(r, circle, 1000);
    EXPECT_EQ(0, h.mobHit);
    EXPECT_EQ(obstacle, h.index);
    EXPECT_NEAR(29.0f, h.y, 1e-4);
    // A reach of 10 ends before the circle at 18.59, so nothing is found.
    EXPECT_EQ(0, game->castRay(r, -1, 10).hit);
    game->addBullet(game->addBulletType(bulletTypeDefaults()), 0, 10, 0, 0, -1, -1, -1000);
    EXPECT_EQ(circle, game->castRay(r, -1, 1000).index);

    // Unlike the circle above, this mob is met as a box. Its near side is at 5 - 2 = 3, reported
    // as edge 2, the back edge.
    const int box = game->addMobq(-1, 4, 4, 0, 5, 1, 1, 0.1f, false);
    h = game->castRay(r, -1, 1000);
    EXPECT_EQ(box, h.index);
    EXPECT_EQ(0, h.circleHit);
    EXPECT_EQ(0, h.cornerHit);
    EXPECT_EQ(2, h.edge);
    EXPECT_NEAR(3.0f, h.y, 1e-4);
    // The ray's own cast must agree with the game's castRay.
    EXPECT_EQ(box, r.cast(-1, 1000).index);
}

TEST_F(ProjectileTest, TraceLineReportsWhatBlocksIt) {
    // From (0, 0) to (0, 50), an obstacle across the line at 30.
    game->addObstacle(-1, 10, 2, 0, 30, 0);
    const int enemy = game->addMob(-1, 2, 2, 0, 20, 1, 1, 0.1f, false);
    game->getMob(enemy)->setTeam(3);
    // The result is a sum of flags: 1 for an obstacle, 2 for a mob of the given team, 4 for a mob
    // of another team. The enemy has team 3, so asking for team 1 gives 1 + 4 and asking for team
    // 3 gives 1 + 2.
    EXPECT_EQ(1 + 4, game->traceLine(0, 0, 0, 50, 1, -1, -1));
    EXPECT_EQ(1 + 2, game->traceLine(0, 0, 0, 50, 3, -1, -1));
    // The last two arguments are slots to leave out; here the enemy is skipped and only the
    // obstacle remains.
    EXPECT_EQ(1, game->traceLine(0, 0, 0, 50, 1, enemy, -1));
    EXPECT_EQ(4, game->traceLine(0, 0, 0, 25, 1, -1, -1));   // short of the obstacle
    EXPECT_EQ(0, game->traceLine(0, 0, 0, 15, 1, -1, -1));
    // The line reaches 50, but the obstacle at 30 comes first, so the mob at 40 adds no flag.
    game->getMob(enemy)->setPosition(0, 40);                 // behind the obstacle
    EXPECT_EQ(1, game->traceLine(0, 0, 0, 50, 1, -1, -1));
    // Projectiles count here.
    const int b = game->addBullet(game->addBulletType(bulletTypeDefaults()), 0, 10, 0, 0, -1, -1, -1000);
    // The bullet shares the asked team and stands before the obstacle, so it adds 2. castRay, in
    // contrast, passes over bullets.
    game->getMob(b)->setTeam(1);
    EXPECT_EQ(1 + 2, game->traceLine(0, 0, 0, 50, 1, -1, -1));
    EXPECT_EQ(1, game->traceLine(0, 0, 0, 50, 1, -1, b));
}

// --- blasts ---

TEST_F(ProjectileTest, BlastFallsOffWithDistance) {
    struct Case { float distance; int damage; int dealt; bool pushed; };
    // Within the radius the damage is damage x (1 - distance / radius), cut to a whole number: at
    // 5 it is 2.5, so 2, and next to the centre 4.9999 becomes 4.
    const Case cases[] = {
        {9, 5, 1, true},     // 0.5 truncated, raised to 1
        {5, 5, 2, true},
        {10, 5, 0, false},   // at the radius: nothing
        {0.0001f, 5, 4, true},
        {5, 0, 0, true},     // no damage, but a push
    };
    for (const Case& c : cases) {
        const int m = target(c.distance, 0);
        game->doBlast(0, 0, 10, 4, c.damage, -1);
        EXPECT_EQ(99 - c.dealt, game->getMob(m)->getStructure()) << c.distance;
        const float k = 1.0f - c.distance / 10.0f;
        // Both sides are negated, so this expects a push along +x, away from the blast, of 4 x (1
        // - distance / 10): 0.4 at distance 9.
        EXPECT_NEAR(c.pushed ? -4.0f * k : 0.0f, -game->getMob(m)->getVelocityX(), 1e-3) << c.distance;
        // Without this the next case's blast would also reach the mob of this one.
        game->removeMob(m);
    }
}

TEST_F(ProjectileTest, BlastSkipsDyingMobsAndBadRadii) {
    const int m = target(3, 0);
    // A dying mob still occupies its slot, so the blast has to pass over it by its state.
    game->markMobDying(m);
    game->doBlast(0, 0, 10, 4, 50, -1);
    EXPECT_EQ(99, game->getMob(m)->getStructure());
    game->removeMob(m);
    const int n = target(3, 0);
    // Every ordered comparison with NaN is false, so a check such as radius <= 0 would not stop
    // it. That makes it a case of its own beside zero and negative radii.
    game->doBlast(0, 0, std::nanf(""), 4, 50, -1);
    game->doBlast(0, 0, 0, 4, 50, -1);
    game->doBlast(0, 0, -5, 4, 50, -1);
    EXPECT_EQ(99, game->getMob(n)->getStructure());
    EXPECT_EQ(0.0f, game->getMob(n)->getVelocityX());
}

// --- car bombs ---

class CarBombTest : public ProjectileTest {
protected:
    // The base SetUp has to run first, because launch() uses the effect it registers. The launcher
    // is the first mob added, and the record test relies on a second game giving its car the same
    // slot.
    void SetUp() override {
        ProjectileTest::SetUp();
        carType = game->addCarType(carTypeDefaults());
        launcher = game->addBeing(carType, 0, 0, 0, 1);
    }
    tarncarbomb* bomb(int slot) { return dynamic_cast<tarncarbomb*>(game->getMob(slot)); }
    // The fixed values give a blast radius of 12 and a damage of 40, with the launcher's mount 1.
    // By default the bomb starts 10 in front of the launcher at the origin.
    int launch(bool steered, int targetSlot, float x = 0, float y = 10) {
        return game->addCarBomb(carType, x, y, 0, 5, 12, 40, effect, launcher, 1, steered, targetSlot);
    }
    int carType = -1, launcher = -1;
};

TEST_F(CarBombTest, SteeringCommands) {
    // The cases pin the distance limits. Closer than 8 there is no command; behind and nearer than
    // 30 the bomb backs up, farther than 30 it backs up turning right, and at exactly 30 it does
    // neither.
    struct Case { float sx, sy; bool forward, back, left, right, space; };
    // The bomb at the origin heading +y.
    const Case cases[] = {
        {0, 50, true, false, false, false, false},    // straight ahead
        {-20, 50, true, false, true, false, false},   // ahead and to the left
        {20, 50, true, false, false, true, false},
        {-50, 10, true, false, true, false, true},    // sharp left: handbrake too
        {0, -20, false, true, false, false, false},   // behind, near: back up
        {-10, -20, false, true, true, false, false},  // behind to the left
        {10, -20, false, true, false, true, false},
        {3, -20, false, true, false, false, false},   // nearly straight behind: no turn
        {0, -50, false, true, false, true, false},    // behind, far: back and right
        {0, 5, false, false, false, false, false},    // within 8: roll
        {0, -30, false, false, false, false, false},  // exactly 30 behind
    };
    for (const Case& c : cases) {
        // steerControls is static and works from position, angle and target alone, so these cases
        // need no launched bomb.
        const tarncontrols k = tarncarbomb::steerControls(0, 0, 0, c.sx, c.sy);
        EXPECT_EQ(c.forward, k.forward) << c.sx << "," << c.sy;
        EXPECT_EQ(c.back, k.back) << c.sx << "," << c.sy;
        EXPECT_EQ(c.left, k.left) << c.sx << "," << c.sy;
        EXPECT_EQ(c.right, k.right) << c.sx << "," << c.sy;
        EXPECT_EQ(c.space, k.space) << c.sx << "," << c.sy;
        // The target is passed on as the aim point even when no drive command is given.
        EXPECT_EQ(c.sx, k.aimX);
        EXPECT_EQ(c.sy, k.aimY);
        EXPECT_FALSE(k.leftHeld);
    }
}

TEST_F(CarBombTest, APlayerSteeredBombDrivesToItsPoint) {
    const int slot = launch(true, -1);
    tarncarbomb* b = bomb(slot);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(tarnmobkind::kCarBomb, b->getInfo().kind);
    EXPECT_EQ(5, b->getShapeKind());
    EXPECT_TRUE(b->hasController());
    EXPECT_TRUE(b->isSelfDriven());
    EXPECT_FALSE(b->isDustAllowed());
    EXPECT_EQ(1, b->getTeam());

    b->setSteerTarget(0, 15);   // 5 away: no command, it rolls
    b->update(0.02);
    EXPECT_FALSE(b->getInputs().forward);
    EXPECT_FALSE(b->getInputs().back);
    // The steer target reaches both the inputs and the marker, though the bomb is too close to
    // drive.
    EXPECT_FLOAT_EQ(15.0f, b->getInputs().aimY);
    EXPECT_FLOAT_EQ(15.0f, b->getMarker().getY());
    EXPECT_FALSE(b->isExploded());

    b->setSteerTarget(0, 100);
    // 0.6 seconds of driving from y = 10 must bring the bomb past 10.5. The exact distance depends
    // on the car's handling, so only a lower limit is checked.
    for (int i = 0; i < 30; ++i) b->update(0.02);
    EXPECT_TRUE(b->getInputs().forward);
    EXPECT_GT(b->getY(), 10.5f);
    EXPECT_FALSE(b->isExploded());   // a player's bomb waits for its command
}

TEST_F(CarBombTest, ANonPlayerBombGoesOffNearItsTargetOrWithoutOne) {
    // No target at all: it goes off at once.
    const int lone = launch(false, -1);
    // The launcher has no AI target yet, so there is nothing for this bomb to follow.
    bomb(lone)->update(0.02);
    EXPECT_TRUE(bomb(lone)->isExploded());
    bool said = false;
    // The last ten lines are searched because the message need not be the very last one.
    for (const std::string& line : game.consoleTail(10)) said = said || line == "Choose to boom not player";
    EXPECT_TRUE(said);

    // The launcher's AI target: followed while it lives, and the bomb goes off within 10.
    const int victim = game->addBeing(carType, 0, 60, 0, 2);
    game->getMob(launcher)->createAIController();
    // The AI target must be set before the launch: the bomb launched with -1 already holds the
    // victim's slot when it is checked.
    game->getMob(launcher)->setAITarget(victim);
    const int slot = launch(false, -1);
    tarncarbomb* b = bomb(slot);
    EXPECT_EQ(victim, b->getTargetSlot());
    b->setSteerTarget(0, 0);   // as its gun does every frame; the target wins
    b->update(0.02);
    EXPECT_FALSE(b->isExploded());
    // The steer point is the victim's y of 60, not the 0 given just before.
    EXPECT_FLOAT_EQ(60.0f, b->getSteerY());
    EXPECT_TRUE(b->getInputs().forward);
    const int structure = game->getMob(victim)->getStructure();
    // Only the bomb is updated, so the victim is still at y = 60. From 52 it is 8 away, inside the
    // trigger distance of 10.
    b->setPosition(0, 52);
    b->update(0.02);
    EXPECT_TRUE(b->isExploded());
    EXPECT_TRUE(b->isDead());
    // The bomb may move during its update, so the exact loss is not fixed and only a loss is
    // expected.
    EXPECT_LT(game->getMob(victim)->getStructure(), structure);

    // A target that dies sets the next bomb off.
    const int second = launch(false, -1);
    game->getMob(victim)->kill();
    bomb(second)->update(0.02);
    EXPECT_TRUE(bomb(second)->isExploded());
}

TEST_F(CarBombTest, ExplosionBlastsOnceAndDestroysTheBomb) {
    // The bomb is 100 away from the launcher, so the blast of radius 12 reaches only the mob at
    // 106.
    const int slot = launch(true, -1, 0, 100);
    const int near = target(0, 106);
    const int emitters = emittersInUse();
    const int mobs = game->getMobCount();
    tarncarbomb* b = bomb(slot);
    b->detonate();
    EXPECT_TRUE(b->isExploded());
    EXPECT_TRUE(b->isDead());
    EXPECT_EQ(99 - 20, game->getMob(near)->getStructure());   // 40 x (1 - 6 / 12)
    EXPECT_EQ(emitters + 1, emittersInUse());
    EXPECT_EQ(mobs, game->getMobCount());                     // no wreck
    // A second explosion must do nothing, so the target keeps its 79 points.
    b->explode();
    EXPECT_EQ(99 - 20, game->getMob(near)->getStructure());

    // Not player-steered: detonate does nothing.
    const int other = launch(false, -1, 0, -100);
    bomb(other)->detonate();
    EXPECT_FALSE(bomb(other)->isExploded());
}

TEST_F(CarBombTest, ADestroyedBombShowsItsCarsEffect) {
    tarncartype t = carTypeDefaults();
    t.destroyEffect = game->addVisualEffect(-1);
    const int own = game->addCarType(t);
    const int slot = game->addCarBomb(own, 0, 10, 0, 5, 12, 40, effect, launcher, 1, true, -1);
    const int emitters = emittersInUse();
    const int mobs = game->getMobCount();
    // Destruction by damage is not an explosion: the bomb dies with isExploded() still false, and
    // the one new emitter belongs to its car type's destroy effect.
    bomb(slot)->takeDamage(1000, -1, true);
    EXPECT_TRUE(bomb(slot)->isDead());
    EXPECT_FALSE(bomb(slot)->isExploded());
    EXPECT_EQ(emitters + 1, emittersInUse());
    EXPECT_EQ(mobs, game->getMobCount());
}

TEST_F(CarBombTest, DrawHalvesTheSunOffset) {
    // Half of the sun offset (2, 4) is (1, 2), which puts the shadow of a bomb at (10, 10) at (9,
    // 8). The offset belongs to the whole game, so draw() must leave it as it was.
    game->setSunDist(2, 4);
    const int slot = launch(true, -1, 10, 10);
    bomb(slot)->draw();
    EXPECT_FLOAT_EQ(9.0f, bomb(slot)->getShadowSprite().getX());
    EXPECT_FLOAT_EQ(8.0f, bomb(slot)->getShadowSprite().getY());
    EXPECT_EQ(2.0f, game->getSunDistX());
    EXPECT_EQ(4.0f, game->getSunDistY());
}

TEST_F(CarBombTest, BombRecordHooksUpThePlayersGun) {
    tarnguntype rc = rcGunTypeDefaults();
    rc.rc.bombCarType = carType;
    const int gunType = game->addRCGunType(rc);
    // This bomb is not player-steered and has a target slot, so the 1 expected in the record
    // cannot come from its own flag.
    const int slot = game->addCarBomb(carType, 0, 10, 0.5f, 5, 12, 40, effect, launcher, 2, false, 7);
    const tarnmobinfo info = game->getMobInfo(slot);
    EXPECT_EQ(tarnmobkind::kCarBomb, info.kind);
    EXPECT_EQ(carType, info.templateIndex);
    EXPECT_EQ(launcher, info.owner);
    EXPECT_EQ(2, info.bombMount);
    EXPECT_EQ(1, info.bomb);   // always written as player-steered
    EXPECT_EQ(1, info.hasController);
    EXPECT_EQ(1, info.team);

    // Another machine where the launcher is the local player's car with an RC gun on mount 2.
    HeadlessGame other;
    // The record refers to types and mobs by index, so this game adds its types in the same order
    // and its car must land in the launcher's slot.
    other->addCarType(carTypeDefaults());
    other->addRCGunType(rc);
    const int car = other->addBeing(0, 0, 0, 0, 1);
    ASSERT_EQ(launcher, car);
    // Player flag and gun must be in place before the record is added, because adding it is what
    // ties the bomb to the gun on the recorded mount.
    other->getMob(car)->setPlayer(true);
    ASSERT_TRUE(other->setWeapon(car, 2, gunType, true));
    ASSERT_TRUE(other->addMobAtIndex(info));
    auto* copy = dynamic_cast<tarncarbomb*>(other->getMob(slot));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->isPlayerSteered());
    EXPECT_EQ(info.uniqueId, copy->getUniqueId());
    EXPECT_EQ(0.0f, copy->getBlastRadius());   // the server's blast arrives on its own
    EXPECT_FLOAT_EQ(0.5f, copy->getAngle());
    auto* gun = dynamic_cast<tarnrcgun*>(other->getMob(car)->getWeapon2());
    ASSERT_NE(nullptr, gun);
    EXPECT_TRUE(gun->isCarOut());
    // The gun holds the bomb's slot, which is the same in both games.
    EXPECT_EQ(slot, gun->getCarSlot());
    other->getMob(car)->setPlayer(false);
}

TEST_F(CarBombTest, OnlyCarTypesOfKindZeroMakeBombs) {
    tarncartype t = carTypeDefaults();
    t.kind = 1;
    const int odd = game->addCarTypeRecord(t);
    const int mobs = game->getMobCount();
    // The refusal returns -1, and the unchanged mob count shows that no half-made bomb is left in
    // the table.
    EXPECT_EQ(-1, game->addCarBomb(odd, 0, 0, 0, 1, 1, 1, effect, launcher, 1, true, -1));
    EXPECT_EQ(mobs, game->getMobCount());
}

} // namespace
