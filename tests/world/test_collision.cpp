// The collision box: its edges and corners, circle, line and box contacts;
// the overlap tests of circle and box mobs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mathutil.h"
#include "support/test_support.h"

namespace {

constexpr float kPi = tarnmath::PI;
constexpr float kEps = 1e-4f;

tarncollisionbox makeBox(float w, float h, float x = 0, float y = 0, float angle = 0) {
    tarncollisionbox b;
    b.setSize(w, h);
    b.setPosition(x, y);
    b.setAngle(angle);
    return b;
}

TEST(CollisionBox, EdgesAndCornersInOrder) {
    const tarncollisionbox b = makeBox(2, 4);
    EXPECT_FLOAT_EQ(std::sqrt(5.0f), b.getRadius());
    struct { float x, y, normal; } edges[] = {{0, 2, 0}, {1, 0, 3 * kPi / 2}, {0, -2, kPi}, {-1, 0, kPi / 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(edges[i].x, b.getEdge(i).x, kEps) << i;
        EXPECT_NEAR(edges[i].y, b.getEdge(i).y, kEps) << i;
        EXPECT_NEAR(edges[i].normal, b.getEdge(i).normal, kEps) << i;
    }
    struct { float x, y, angle; } corners[] = {{1, 2, 7 * kPi / 4}, {1, -2, 5 * kPi / 4}, {-1, -2, 3 * kPi / 4},
                                               {-1, 2, kPi / 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, b.getCorner(i).x, kEps) << i;
        EXPECT_NEAR(corners[i].y, b.getCorner(i).y, kEps) << i;
        EXPECT_NEAR(corners[i].angle, b.getCorner(i).angle, kEps) << i;
    }
    // Inner side positive; the outline itself counts as inside.
    EXPECT_NEAR(2.0f, b.edgeDistance(0, 0, 0), kEps);
    EXPECT_NEAR(-1.0f, b.edgeDistance(0, 0, 3), kEps);
    EXPECT_TRUE(b.containsPoint(0.9f, 1.9f));
    EXPECT_FALSE(b.containsPoint(1.1f, 0));

    // Turned a quarter to the left, the front faces -x.
    const tarncollisionbox t = makeBox(2, 4, 10, 0, kPi / 2);
    EXPECT_NEAR(8.0f, t.getEdge(0).x, kEps);
    EXPECT_NEAR(0.0f, t.getEdge(0).y, kEps);
    EXPECT_NEAR(8.0f, t.getCorner(0).x, kEps);
    EXPECT_NEAR(1.0f, t.getCorner(0).y, kEps);

    // setSize puts centre and angle back to 0.
    tarncollisionbox r = t;
    r.setSize(1, 1);
    EXPECT_EQ(0.0f, r.getX());
    EXPECT_EQ(0.0f, r.getAngle());
}

TEST(CollisionBox, BoxesOverlapWhenACornerIsInside) {
    const tarncollisionbox a = makeBox(2, 2);
    EXPECT_TRUE(a.overlapsBox(makeBox(2, 2, 1.5f, 1.5f)));
    EXPECT_FALSE(a.overlapsBox(makeBox(2, 2, 2.5f, 0)));
    // A cross: no corner of either lies in the other.
    EXPECT_FALSE(makeBox(6, 1).overlapsBox(makeBox(1, 6)));
    // One inside the other.
    EXPECT_TRUE(makeBox(10, 10).overlapsBox(a));
    EXPECT_TRUE(a.overlapsBox(makeBox(10, 10)));
}

TEST(CollisionBox, CircleContacts) {
    const tarncollisionbox b = makeBox(2, 4);
    // Near corner 0.
    tarncontact c = b.getCircleContact(1.5f, 2.5f, 1);
    EXPECT_EQ(1, c.corner);
    EXPECT_EQ(0, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_NEAR(1 - std::sqrt(0.5f), c.penetration, kEps);
    EXPECT_NEAR(1, c.x, kEps);
    EXPECT_NEAR(2, c.y, kEps);

    // Beyond the front edge: the foot of the perpendicular.
    c = b.getCircleContact(0.2f, 3, 1.2f);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_NEAR(0.2f, c.x, kEps);
    EXPECT_NEAR(2, c.y, kEps);
    EXPECT_NEAR(0.2f, c.penetration, kEps);
    EXPECT_NEAR(0.2f, c.turnedX, kEps);

    // The same on a turned box.
    const tarncollisionbox t = makeBox(2, 4, 0, 0, kPi / 2);
    c = t.getCircleContact(-3, 0.2f, 1.2f);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_NEAR(-2, c.x, kEps);
    EXPECT_NEAR(0.2f, c.y, kEps);
    EXPECT_NEAR(0.2f, c.penetration, kEps);

    // Out of reach of the edge: penetration 0, not negative.
    c = b.getCircleContact(0, 5, 1);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0.0f, c.penetration);

    // A centre inside the box touches the nearest edge, at the foot of the
    // perpendicular, deep enough to be pushed out through it.
    struct { float x, y; int edge; float fx, fy, pen; } inside[] = {
        {0, 1.5f, 0, 0, 2, 0.5f + 0.5f},
        {0.7f, 0, 1, 1, 0, 0.3f + 0.5f},
        {0.2f, -1.9f, 2, 0.2f, -2, 0.1f + 0.5f},
        {-0.6f, 0.5f, 3, -1, 0.5f, 0.4f + 0.5f},
    };
    for (const auto& p : inside) {
        c = b.getCircleContact(p.x, p.y, 0.5f);
        EXPECT_EQ(0, c.corner) << p.edge;
        EXPECT_EQ(1, c.edge) << p.edge;
        EXPECT_EQ(p.edge, c.index);
        EXPECT_NEAR(p.fx, c.x, kEps) << p.edge;
        EXPECT_NEAR(p.fy, c.y, kEps) << p.edge;
        EXPECT_NEAR(p.pen, c.penetration, kEps) << p.edge;
    }
    // Inside a turned box too: its front faces -x.
    c = t.getCircleContact(-1.8f, 0.3f, 0.2f);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_NEAR(-2, c.x, kEps);
    EXPECT_NEAR(0.3f, c.y, kEps);
    EXPECT_NEAR(0.2f + 0.2f, c.penetration, kEps);

    // Beyond a corner and out of its reach: no contact.
    c = b.getCircleContact(3, 3, 0.5f);
    EXPECT_EQ(0, c.corner + c.edge);
    EXPECT_EQ(0, c.index);
}

// The normal heading whose direction is (dx, dy).
float headingOf(float dx, float dy) { return getAngleTo(0, 0, dx, dy); }

TEST(CollisionBox, LineContacts) {
    const tarncollisionbox b = makeBox(2, 4);
    // A line across the front with its normal pointing down: corners 3 and 0 are past it.
    tarncontact c = b.getLineContact(0, 1.5f, kPi);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_NEAR(0, c.x, kEps);
    EXPECT_NEAR(2, c.y, kEps);
    EXPECT_NEAR(0.5f, c.penetration, kEps);

    // The right side past a line: edge 1.
    c = b.getLineContact(0.5f, 0, kPi / 2);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(1, c.index);
    EXPECT_NEAR(0.5f, c.penetration, kEps);

    // Only corner 2 past a slanted line: a corner contact.
    const float n = headingOf(1, 2);
    const float len = std::sqrt(5.0f);
    c = b.getLineContact(-1 + 0.1f / len, -2 + 0.2f / len, n);
    EXPECT_EQ(1, c.corner);
    EXPECT_EQ(0, c.edge);
    EXPECT_EQ(2, c.index);
    EXPECT_NEAR(-1, c.x, kEps);
    EXPECT_NEAR(-2, c.y, kEps);
    EXPECT_NEAR(0.1f, c.penetration, kEps);

    // Nothing past the line.
    c = b.getLineContact(0, 10, kPi);
    EXPECT_EQ(0, c.corner + c.edge);
}

TEST(CollisionBox, BoxContacts) {
    // One corner of A inside B.
    tarncontact c = tarncollisionbox::getBoxContact(makeBox(2, 2), makeBox(2, 2, 1.5f, 1.6f));
    EXPECT_EQ(1, c.corner);
    EXPECT_EQ(0, c.index);
    EXPECT_EQ(1, c.foundInside);
    EXPECT_EQ(1, c.otherEdge);
    EXPECT_EQ(2, c.otherIndex);  // B's back edge is the nearest to A's corner
    EXPECT_NEAR(0.4f, c.penetration, kEps);
    EXPECT_NEAR(1, c.x, kEps);

    // Corners 3 and 0 of A inside B: A's front edge.
    c = tarncollisionbox::getBoxContact(makeBox(2, 2), makeBox(4, 4, 0, 2.5f));
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_EQ(2, c.otherIndex);
    EXPECT_NEAR(0, c.x, kEps);
    EXPECT_NEAR(1, c.y, kEps);
    EXPECT_NEAR(0.5f, c.penetration, kEps);

    // Only a corner of B inside A: found on B's side, penetration negative.
    c = tarncollisionbox::getBoxContact(makeBox(1, 1), makeBox(2, 2, 0, 1.6f, kPi / 4));
    EXPECT_EQ(0, c.foundInside);
    EXPECT_EQ(1, c.edge);
    EXPECT_EQ(0, c.index);
    EXPECT_EQ(1, c.otherCorner);
    EXPECT_EQ(2, c.otherIndex);
    EXPECT_NEAR(-(0.5f - (1.6f - std::sqrt(2.0f))), c.penetration, 1e-3f);

    // Apart: nothing.
    c = tarncollisionbox::getBoxContact(makeBox(1, 1), makeBox(1, 1, 5, 5));
    EXPECT_EQ(0, c.corner + c.edge + c.otherCorner + c.otherEdge);
}

// A circle mob that counts as a projectile.
struct Projectile : tarnmob {
    bool isProjectile() override { return true; }
};

class MobTests : public ::testing::Test {
protected:
    tarnmob* mob(int slot) { return game->getMob(slot); }
    // A circle of radius r exactly: a 2r by 0 mob.
    int circle(float r, float x, float y) { return game->addMob(-1, 2 * r, 0, x, y, 1, 1, 0.1f, false); }
    int box(float w, float h, float x, float y, float angle = 0) {
        const int s = game->addMobq(-1, w, h, x, y, 1, 1, 0.1f, false);
        mob(s)->setAngle(angle);
        return s;
    }
    template <class M>
    int put(float r, float x, float y) {
        auto* m = new M;
        const int slot = game->getFreeMobSlot();
        m->initMob(slot, -1, 2 * r, 0, 1, 1, 0.1f, false);
        m->setPosition(x, y);
        EXPECT_EQ(slot, game->putMob(m));
        return slot;
    }
    HeadlessGame game;
};

TEST_F(MobTests, CirclesMeetStrictly) {
    const int a = circle(1, 0, 0), b = circle(1, 2, 0), c = circle(1, 0, 1.99f);
    EXPECT_EQ(1.0f, mob(a)->getRadius());
    EXPECT_FALSE(mob(a)->testMob(*mob(b)));
    EXPECT_TRUE(mob(a)->testMob(*mob(c)));
}

TEST_F(MobTests, CircleAgainstBox) {
    const int q = box(4, 4, 0, 0);
    struct { float x, y, r; bool meets; const char* what; } cases[] = {
        {0, 0, 0.5f, true, "centre inside the box"},
        {0, 2.4f, 0.5f, true, "over the front edge"},
        {0, 2.6f, 0.5f, false, "short of the front edge"},
        {2.3f, 2.3f, 0.5f, true, "at a corner"},
        {2.4f, 2.4f, 0.5f, false, "off the corner"},
        {1.0f, 1.5f, 1.0f, true, "centre inside, reaching over an edge"},
        {1.9f, 1.9f, 0.05f, true, "centre inside near a corner, too small to reach it"},
        {2.1f, 2.1f, 0.05f, false, "centre beyond the corner, out of its reach"},
    };
    for (const auto& c : cases) {
        const int s = circle(c.r, c.x, c.y);
        EXPECT_EQ(c.meets, mob(s)->testMob(*mob(q))) << c.what;
        // The box's test asks the circle.
        EXPECT_EQ(c.meets, mob(q)->testMob(*mob(s))) << c.what;
        game->removeMob(s);
    }
}

TEST_F(MobTests, BoxesAgainstEachOther) {
    const int a = box(2, 2, 0, 0);
    const int b = box(2, 2, 1.5f, 1.5f);
    const int c = box(2, 2, 0, 2.5f, kPi / 4);   // bounding circles overlap, boxes apart
    const int d = box(2, 2, 2.0f * std::sqrt(2.0f), 0);  // bounding circles exactly touching
    EXPECT_TRUE(mob(a)->testMob(*mob(b)));
    EXPECT_TRUE(mob(b)->testMob(*mob(a)));
    EXPECT_FALSE(mob(a)->testMob(*mob(c)));
    EXPECT_FALSE(mob(a)->testMob(*mob(d)));
}

TEST_F(MobTests, OwnerRules) {
    const int shooter = circle(1, 0, 0);
    const int bullet = put<Projectile>(1, 0.5f, 0);
    const int mate = circle(1, 1, 0);
    const int mateBox = box(2, 2, 0.5f, 0.5f);
    const int other = put<Projectile>(1, 1, 0);
    mob(bullet)->setOwnerMob(shooter);
    mob(bullet)->setOwnerTeam(3);
    mob(mate)->setTeam(3);
    mob(mateBox)->setTeam(3);

    EXPECT_FALSE(mob(bullet)->testMob(*mob(shooter)));
    EXPECT_TRUE(mob(shooter)->testMob(*mob(bullet)));  // the circle's own test has no owner rule for the other
    EXPECT_FALSE(mob(bullet)->testMob(*mob(mate)));
    EXPECT_TRUE(mob(mate)->testMob(*mob(bullet)));
    // A box of the owner team: whichever slot is lower, the bullet's rule decides.
    EXPECT_FALSE(mob(bullet)->testMob(*mob(mateBox)));
    EXPECT_FALSE(mob(mateBox)->testMob(*mob(bullet)));
    // Two projectiles never meet.
    EXPECT_FALSE(mob(other)->testMob(*mob(bullet)));
    // No owner team: a mob of team -1 is met like any other.
    mob(mate)->setTeam(-1);
    EXPECT_TRUE(mob(shooter)->testMob(*mob(mate)));
}

TEST_F(MobTests, BordersAndPassingThem) {
    const tarnborder floor{0, -2, 0, 0.7f, 0.1f, 0};  // the line y = -2, free side above
    const int c = circle(1, 0, -1.5f);
    const int q = box(2, 2, 5, -1.5f);
    EXPECT_TRUE(mob(c)->testBorder(floor));
    EXPECT_TRUE(mob(q)->testBorder(floor));
    mob(c)->setPosition(0, -0.9f);
    mob(q)->setPosition(5, -0.9f);
    EXPECT_FALSE(mob(c)->testBorder(floor));
    EXPECT_FALSE(mob(q)->testBorder(floor));

    // While passing borders an overlap counts instead of touching.
    mob(c)->setPosition(0, -1.5f);
    mob(c)->setPassBorders(true);
    EXPECT_EQ(1, mob(c)->getBordersPassed());
    EXPECT_FALSE(mob(c)->testBorder(floor));
    EXPECT_EQ(2, mob(c)->getBordersPassed());

    // And meets boxes only at their corners; every edge within reach counts
    // (those behind the circle too).
    const int wall = box(4, 4, 0, 10);
    mob(c)->setPosition(0, 7.5f);
    EXPECT_FALSE(mob(c)->testMob(*mob(wall)));
    EXPECT_EQ(6, mob(c)->getBordersPassed());
    mob(c)->setPosition(-2.5f, 7.5f);
    EXPECT_TRUE(mob(c)->testMob(*mob(wall)));
    // Not even with its centre inside the box.
    mob(c)->setPosition(0, 10);
    EXPECT_FALSE(mob(c)->testMob(*mob(wall)));
}

TEST_F(MobTests, Obstacles) {
    tarnobstacle* o = game->getObstacle(3);
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(nullptr, game->getObstacle(32));
    EXPECT_EQ(nullptr, game->getObstacle(-1));
    o->getBox().setSize(4, 4);
    o->getBox().setPosition(10, 0);
    const int c = circle(1, 7.5f, 0);
    const int q = box(2, 2, 7.5f, 0);
    EXPECT_TRUE(mob(c)->testObstacle(*o));
    EXPECT_TRUE(mob(q)->testObstacle(*o));
    mob(c)->setPosition(10, 0);  // wholly inside, clear of the corners
    EXPECT_TRUE(mob(c)->testObstacle(*o));
    mob(c)->setPosition(10, 3.5f);  // beyond the front edge, out of reach
    EXPECT_FALSE(mob(c)->testObstacle(*o));
    mob(q)->setPosition(6.5f, 0);
    EXPECT_FALSE(mob(q)->testObstacle(*o));
}

} // namespace
