// Collision responses: momentum exchange between mobs, push-out, bounces off
// borders and obstacles, the turn of a box, ray hits, and contacts whose other
// party is gone or whose masses would bring NaN into the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/mathutil.h"
#include "support/test_support.h"

namespace {

constexpr float kPi = tarnmath::PI;

class Responses : public ::testing::Test {
protected:
    tarnmob* mob(int slot) { return game->getMob(slot); }
    // A circle of radius 1.
    int circle(float x, float y, float mass, float restitution) {
        return game->addMob(-1, std::sqrt(2.0f), std::sqrt(2.0f), x, y, mass, restitution, 0.1f, false);
    }
    int box(float x, float y, float w, float h, float mass, float restitution) {
        return game->addMobq(-1, w, h, x, y, mass, restitution, 0.1f, false);
    }
    void velocity(int slot, float vx, float vy) {
        mob(slot)->setVelocityX(vx);
        mob(slot)->setVelocityY(vy);
    }
    void pass() {
        game->collideMobs();
        game->dispatchHitEvents();
    }
    HeadlessGame game;
};

TEST_F(Responses, HeadOnEqualMassesExchangeTheirImpactMomenta) {
    const int a = circle(0, 0, 2, 1);
    const int b = circle(0, 1.9f, 2, 1);
    velocity(a, 0, 10);
    velocity(b, 0, -10);
    pass();
    // Impact momenta 18 and -18 (one unit of speed less): each changes by 36.
    EXPECT_NEAR(-8.0f, mob(a)->getVelocityY(), 1e-4);
    EXPECT_NEAR(8.0f, mob(b)->getVelocityY(), 1e-4);
    EXPECT_NEAR(0.0f, mob(a)->getVelocityX(), 1e-4);
    // Pushed apart by 2.1 times the penetration of 0.1, half each.
    EXPECT_NEAR(-0.105f, mob(a)->getY(), 1e-4);
    EXPECT_NEAR(1.9f + 0.105f, mob(b)->getY(), 1e-4);
}

TEST_F(Responses, ElasticExchangeConservesMomentum) {
    const int a = circle(0, 0, 1, 1);
    const int b = circle(0.6f, 1.5f, 3, 1);
    velocity(a, 4, 12);
    velocity(b, -2, -6);
    const float px = 1 * 4 + 3 * -2.0f, py = 1 * 12 + 3 * -6.0f;
    pass();
    EXPECT_NEAR(px, mob(a)->getVelocityX() + 3 * mob(b)->getVelocityX(), 1e-3);
    EXPECT_NEAR(py, mob(a)->getVelocityY() + 3 * mob(b)->getVelocityY(), 1e-3);
    EXPECT_EQ(b, mob(a)->getLastMobTouched());
    EXPECT_EQ(a, mob(b)->getLastMobTouched());
}

TEST_F(Responses, WithoutRestitutionBothGainTheSameVelocity) {
    const int a = circle(0, 0, 1, 0);
    const int b = circle(0, 1.9f, 1, 0);
    velocity(a, 0, 10);
    pass();
    // A loses its impact momentum 9 and each gains 9 / 2 along it; A keeps the
    // unit of speed that never counts as impact.
    EXPECT_NEAR(5.5f, mob(a)->getVelocityY(), 1e-4);
    EXPECT_NEAR(4.5f, mob(b)->getVelocityY(), 1e-4);
    EXPECT_NEAR(0.0f, mob(b)->getVelocityX(), 1e-4);
}

TEST_F(Responses, RestingContactsOnlySeparateTheLighterMore) {
    const int a = circle(0, 0, 1, 1);
    const int b = circle(0, 1.8f, 3, 1);
    velocity(a, 0, 0.5f);
    velocity(b, 0.3f, 0);
    pass();
    EXPECT_FLOAT_EQ(0.5f, mob(a)->getVelocityY());
    EXPECT_FLOAT_EQ(0.3f, mob(b)->getVelocityX());
    const float pen = 0.2f;
    EXPECT_NEAR(-2.1f * pen * 0.75f, mob(a)->getY(), 1e-4);
    EXPECT_NEAR(1.8f + 2.1f * pen * 0.25f, mob(b)->getY(), 1e-4);
}

TEST_F(Responses, CircleBouncesOffABorderWithItsRestitutionAndFriction) {
    game->addBorder(0, 0, kPi, 0.7f, 0.1f);   // a wall along y = 0; mobs live below it
    const int a = circle(0, -0.9f, 1, 1);
    velocity(a, 3, 10);
    pass();
    // Impact momentum (2, 9); kk = 0.5 + 0.5 x 0.7 x 1.
    EXPECT_NEAR(10.0f - 2 * 0.85f * 9, mob(a)->getVelocityY(), 1e-3);
    EXPECT_NEAR(3.0f - 0.1f * 2, mob(a)->getVelocityX(), 1e-3);
    EXPECT_NEAR(-0.9f - 0.13f, mob(a)->getY(), 1e-4);
}

TEST_F(Responses, BoxHitsABorderHeadOnWithoutTurning) {
    game->addBorder(0, 0, kPi, 0.7f, 0.1f);
    const int a = box(0, -0.9f, 2, 2, 1, 1);
    velocity(a, 0, 10);
    pass();
    EXPECT_NEAR(10.0f - 2 * 0.85f * 9, mob(a)->getVelocityY(), 1e-3);
    EXPECT_NEAR(0.0f, mob(a)->getSpin(), 1e-6);
    EXPECT_NEAR(-0.9f - (2.1f * 0.1f + 0.02f), mob(a)->getY(), 1e-4);
}

TEST_F(Responses, AGlancingEdgeContactKeepsThirtyPercentAndTurns) {
    const int a = box(0, 0, 2, 2, 1, 1);
    tarnmob* m = mob(a);
    velocity(a, 0, 10);
    tarnhitevent e{};
    e.sourceKind = tarnhit::kBox;
    e.sourceSlot = a;
    e.sourceMomentumY = 9;
    e.targetKind = tarnhit::kBorder;
    e.targetAngle = kPi;
    // One radius to the side of the centre, across the normal.
    e.contactX = m->getRadius();
    e.contactY = 0;
    m->onHitEdge(e, tarnedge{0, 0, kPi}, 1.0f, 0.0f);
    const float fn = 2 * 1.0f * 9;
    EXPECT_NEAR(10.0f - fn * 0.3f, m->getVelocityY(), 1e-3);
    EXPECT_NE(0.0f, m->getSpin());
}

TEST_F(Responses, CircleAgainstAnObstacleCorner) {
    const int a = circle(0, 0, 2, 0.5f);
    tarnmob* m = mob(a);
    velocity(a, 0, 5);
    tarnhitevent e{};
    e.sourceKind = tarnhit::kCircle;
    e.sourceSlot = a;
    e.sourceMomentumY = 8;
    e.targetKind = tarnhit::kObstacleCorner;
    e.normal = 0;   // the corner straight ahead
    e.penetration = 0.2f;
    m->onHitCorner(e, tarncorner{0, 0.8f, 0}, 0.5f, 0.1f);
    // push(-2 x 8 x 0.25) on mass 2; moved back by the penetration and 0.03.
    EXPECT_NEAR(5.0f - 2.0f, m->getVelocityY(), 1e-4);
    EXPECT_NEAR(-0.23f, m->getY(), 1e-4);
    EXPECT_EQ(-1, m->getLastObstacleTouched()) << "the response itself does not record the obstacle";
}

TEST_F(Responses, BoxesHeadOnConserveMomentum) {
    const int a = box(0, 0, 2, 2, 1, 1);
    const int b = box(0, 1.9f, 1.6f, 2, 2, 1);   // its back corners reach into a
    velocity(a, 0, 12);
    velocity(b, 0, -3);
    const float before = 12.0f * 1 + -3.0f * 2;
    pass();
    EXPECT_NEAR(before, mob(a)->getVelocityY() + 2 * mob(b)->getVelocityY(), 1e-3);
    EXPECT_LT(mob(a)->getVelocityY(), mob(b)->getVelocityY()) << "they move apart";
    EXPECT_LT(mob(a)->getY(), 0.0f);
}

// Momentum before and after one collision pass, over crashes of circles and
// boxes: head-on, rear-end and oblique, equal and unequal. Oblique box contacts
// are taken without restitution, where no share of the impulse goes into a turn.
TEST_F(Responses, CrashesConserveMomentum) {
    struct Crash {
        const char* what;
        bool boxes;
        float m1, m2, r1, r2;
        float ax, ay, avx, avy;
        float bx, by, bvx, bvy;
        float bw;   // the second box's width (boxes are 2 x 2 otherwise)
    };
    const Crash crashes[] = {
        {"equal circles head-on", false, 3, 3, 0.9f, 0.9f, 0, 0, 0, 20, 0, 1.9f, 0, -20, 0},
        {"unequal circles head-on", false, 1, 4, 0.7f, 0.7f, 0, 0, 0, 30, 0, 1.9f, 0, -5, 0},
        {"circles, one at rest", false, 2, 3, 0.5f, 0.8f, 0, 0, 0, 12, 0, 1.9f, 0, 0, 0},
        {"circles rear-end", false, 2, 2, 0.9f, 0.9f, 0, 0, 0, 25, 0, 1.9f, 0, 5, 0},
        {"circles oblique", false, 1, 2, 0.6f, 0.9f, 0, 0, 3, 15, 0.8f, 1.7f, -9, -2, 0},
        {"circles crossing without restitution", false, 2, 1, 0, 1, 0, 0, 0, 12, 1.2f, 1.3f, -10, 0, 0},
        {"equal boxes head-on", true, 3, 3, 0.9f, 0.9f, 0, 0, 0, 20, 0, 1.9f, 0, -20, 1.6f},
        {"unequal boxes head-on", true, 1, 2, 0.9f, 0.9f, 0, 0, 0, 12, 0, 1.9f, 0, -3, 1.6f},
        {"boxes rear-end", true, 2, 3, 0.9f, 0.9f, 0, 0, 0, 30, 0, 1.9f, 0, 8, 1.6f},
        {"boxes crossing without restitution", true, 2, 3, 0, 0.9f, 0, 0, 0, 15, 0.5f, 1.9f, -12, 0, 1.6f},
    };
    for (const Crash& c : crashes) {
        const int a = c.boxes ? box(c.ax, c.ay, 2, 2, c.m1, c.r1) : circle(c.ax, c.ay, c.m1, c.r1);
        const int b = c.boxes ? box(c.bx, c.by, c.bw, 2, c.m2, c.r2) : circle(c.bx, c.by, c.m2, c.r2);
        velocity(a, c.avx, c.avy);
        velocity(b, c.bvx, c.bvy);
        const float px = c.m1 * c.avx + c.m2 * c.bvx, py = c.m1 * c.avy + c.m2 * c.bvy;
        pass();
        EXPECT_EQ(b, mob(a)->getLastMobTouched()) << c.what;
        EXPECT_NE(c.avy, mob(a)->getVelocityY()) << c.what << ": the crash changed nothing";
        const float qx = c.m1 * mob(a)->getVelocityX() + c.m2 * mob(b)->getVelocityX();
        const float qy = c.m1 * mob(a)->getVelocityY() + c.m2 * mob(b)->getVelocityY();
        EXPECT_NEAR(px, qx, 1e-3f * (1 + std::fabs(px))) << c.what;
        EXPECT_NEAR(py, qy, 1e-3f * (1 + std::fabs(py))) << c.what;
        game->removeMob(a);
        game->removeMob(b);
    }
}

// Two equal cars driving straight at each other through the world, along
// several headings and at several speeds: what happens to one happens mirrored
// to the other, and neither is thrown sideways.
TEST_F(Responses, ASymmetricHeadOnCrashOfEqualCarsStaysSymmetric) {
    const int carType = game->addCarType(carTypeDefaults());
    for (float heading : {0.0f, kPi / 2, kPi}) {
        for (float speed : {10.0f, 25.0f, 40.0f}) {
            for (int i = 0; i < tarngame::kMobs; ++i)
                if (game->isMobInUse(i)) game->removeMob(i);
            float dx = 0, dy = 0;
            getHeadingVector(1, heading, dx, dy);
            const int a = game->addBeing(carType, -12 * dx, -12 * dy, heading, 1);
            const int b = game->addBeing(carType, 12 * dx, 12 * dy, heading + kPi, 2);
            velocity(a, speed * dx, speed * dy);
            velocity(b, -speed * dx, -speed * dy);
            for (int f = 0; f < 120; ++f) game->frameStep(1.0 / 60);
            const tarnmob* A = mob(a);
            const tarnmob* B = mob(b);
            const std::string what = "heading " + std::to_string(heading) + " speed " + std::to_string(speed);
            ASSERT_EQ(b, A->getLastMobTouched()) << what;
            EXPECT_NEAR(0.0f, A->getVelocityX() + B->getVelocityX(), 1e-3f) << what;
            EXPECT_NEAR(0.0f, A->getVelocityY() + B->getVelocityY(), 1e-3f) << what;
            EXPECT_NEAR(0.0f, A->getX() + B->getX(), 1e-3f) << what;
            EXPECT_NEAR(0.0f, A->getY() + B->getY(), 1e-3f) << what;
            // Across the line of the crash.
            EXPECT_NEAR(0.0f, A->getVelocityY() * dx - A->getVelocityX() * dy, 1e-3f) << what;
            EXPECT_NEAR(0.0f, B->getVelocityY() * dx - B->getVelocityX() * dy, 1e-3f) << what;
        }
    }
}

TEST_F(Responses, RayHitsPushTurnAndDamage) {
    // A car can be damaged; a ray from below hits it off-centre.
    game->profile().difficulty = 0;
    const int type = game->addCarType(carTypeDefaults());
    const int car = game->addBeing(type, 0, 0, 0, 1);
    tarnmob* c = mob(car);
    tarnhitevent e{};
    e.sourceKind = tarnhit::kRay;
    e.sourceSlot = -1;
    e.rayHit = 1;
    e.attacker = -1;
    e.sourceMomentumY = 6;   // push 6 along heading 0
    e.sourceAngle = 0;
    e.damage = 7;
    e.targetKind = tarnhit::kBox;
    e.targetIndex = car;
    e.contactX = 2;
    e.contactY = -4;
    e.normal = 0;
    game->addHitEvent(e);
    game->dispatchHitEvents();
    EXPECT_NEAR(6.0f / c->getMass(), c->getVelocityY(), 1e-4);
    EXPECT_NE(0.0f, c->getSpin());
    EXPECT_EQ(carTypeDefaults().startStructure - 7, c->getStructure());

    const int plain = circle(10, 0, 2, 1);
    e.targetKind = tarnhit::kCircle;
    e.targetIndex = plain;
    game->addHitEvent(e);
    game->dispatchHitEvents();
    EXPECT_NEAR(3.0f, mob(plain)->getVelocityY(), 1e-4);
    EXPECT_FLOAT_EQ(0.0f, mob(plain)->getSpin());
}

TEST_F(Responses, AContactWithAVanishedMobLeavesTheNullMobAlone) {
    const int a = circle(0, 0, 1, 1);
    velocity(a, 0, 10);
    tarnhitevent e{};
    e.sourceKind = tarnhit::kCircle;
    e.sourceSlot = a;
    e.sourceMomentumY = 9;
    e.targetKind = tarnhit::kCircle;
    e.targetIndex = 77;   // free
    e.targetMomentumY = -9;
    e.penetration = 0.5f;
    game->addHitEvent(e);
    e.targetKind = tarnhit::kBox;
    game->addHitEvent(e);
    tarnmob* none = game->getMob(-1);
    const float x = none->getX(), y = none->getY();
    game->dispatchHitEvents();
    EXPECT_FLOAT_EQ(0.0f, none->getVelocityX());
    EXPECT_FLOAT_EQ(0.0f, none->getVelocityY());
    EXPECT_FLOAT_EQ(x, none->getX());
    EXPECT_FLOAT_EQ(y, none->getY());
    EXPECT_FLOAT_EQ(10.0f, mob(a)->getVelocityY());
}

// A script may add mobs of mass 0 or size 0: contacts must not turn them into NaN.
TEST_F(Responses, MasslessAndSizelessMobsStayFinite) {
    game->addBorder(0, 5, kPi, 0.7f, 0.1f);
    const int o = game->addObstacle(-1, 4, 4, 4, 0, 0.3f);
    ASSERT_GE(o, 0);
    const int slots[] = {
        game->addMob(-1, 1, 1, 0, 0, 0, 1, 0.1f, false),
        game->addMob(-1, 1, 1, 0.5f, 0.2f, 0, 1, 0.1f, false),
        game->addMobq(-1, 1, 1, 0, 0.6f, 0, 1, 0.1f, false),
        game->addMobq(-1, 0, 0, 0.2f, 0.4f, 1, 1, 0.1f, false),
        circle(0.3f, -0.3f, 1, 1),
        box(2.5f, 0, 1, 1, 1, 1),
    };
    for (int s : slots) velocity(s, 3, 40);
    for (int i = 0; i < 10; ++i) {
        pass();
        for (int s : slots) mob(s)->update(1.0 / 60.0);
    }
    for (int s : slots) {
        tarnmob* m = mob(s);
        EXPECT_TRUE(std::isfinite(m->getX()) && std::isfinite(m->getY())) << s;
        EXPECT_TRUE(std::isfinite(m->getVelocityX()) && std::isfinite(m->getVelocityY())) << s;
        EXPECT_TRUE(std::isfinite(m->getSpin()) && std::isfinite(m->getAngle())) << s;
    }
}

} // namespace
