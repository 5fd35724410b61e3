// The collision pass: the events it queues, their dispatch to the responses,
// the 32-event cap and the one-frame-late removal of dead mobs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/mathutil.h"
#include "support/test_support.h"

namespace {

constexpr float kPi = tarnmath::PI;

// One response call: who answered, which operation, and with what.
struct Call {
    int self;
    std::string op;
    int other;      // the other mob's id, or the event's target index
    // Mob, box-mob and ray records set only the first three fields, so these four stay 0 for them.
    // Only edge and corner calls fill them.
    float restitution = 0, friction = 0;
    float surfaceX = 0, surfaceY = 0;
};
// Shared by all recorders. The calls stand in the order they were made, so a test can check the
// dispatch order by index.
std::vector<Call> gCalls;

// The overrides don't call Base's response, so a recorded contact neither pushes nor slows the
// mob. An overlapping pair stays where it is and meets again in the next frame.
template <class Base>
struct Recorder : Base {
    void onHitMob(const tarnhitevent&, tarnmob& other) override { gCalls.push_back({this->getId(), "mob", other.getId()}); }
    void onHitMobq(const tarnhitevent&, tarnmob& other) override {
        gCalls.push_back({this->getId(), "mobq", other.getId()});
    }
    // For an obstacle, e.targetIndex is the obstacle's slot, not the number of its edge. Which
    // edge was hit shows only in the surface position taken from s.
    void onHitEdge(const tarnhitevent& e, const tarnedge& s, float r, float f) override {
        gCalls.push_back({this->getId(), "edge", e.targetIndex, r, f, s.x, s.y});
    }
    void onHitCorner(const tarnhitevent& e, const tarncorner& c, float r, float f) override {
        gCalls.push_back({this->getId(), "corner", e.targetIndex, r, f, c.x, c.y});
    }
    // The target of a ray event is the answering mob itself, so the attacker is stored as the
    // other party.
    void onRayHit(const tarnhitevent& e) override { gCalls.push_back({this->getId(), "ray", e.attacker}); }
};

class CollisionPass : public ::testing::Test {
protected:
    // The vector outlives the fixture, so calls left by an earlier test would otherwise shift
    // every index checked here.
    void SetUp() override { gCalls.clear(); }
    tarnmob* mob(int slot) { return game->getMob(slot); }
    // Circles of radius r exactly; boxes w by h.
    template <class M = tarnmob>
    int circle(float r, float x, float y) { return put<M>(2 * r, 0, x, y); }
    template <class M = tarnmobq>
    int box(float w, float h, float x, float y) { return put<M>(w, h, x, y); }
    // Builds the mob by hand because addMob and addMobq can't create a Recorder. The slot is asked
    // for first, since initMob needs it; no other mob may be added before putMob, or the slot
    // check fails.
    template <class M>
    int put(float w, float h, float x, float y) {
        auto* m = new M;
        const int slot = game->getFreeMobSlot();
        // The 2 after the size is the mass, which the momentum checks rely on. With h = 0, as
        // circle() passes it, half the diagonal is exactly r.
        m->initMob(slot, -1, w, h, 2, 1, 0.1f, false);
        m->setPosition(x, y);
        EXPECT_EQ(slot, game->putMob(m));
        return slot;
    }
    std::vector<tarnhitevent> events() {
        std::vector<tarnhitevent> v;
        for (int i = 0; i < game->getHitEventCount(); ++i) v.push_back(game->getHitEvent(i));
        return v;
    }
    HeadlessGame game;
};

TEST_F(CollisionPass, CircleContactEvent) {
    // The first circle gets the lower slot and so becomes the source of the pair's one event. The
    // centres are 1.5 apart and the radii add up to 2, hence the penetration of 0.5.
    const int a = circle(1, 0, 0), b = circle(1, 1.5f, 0);
    mob(a)->setVelocityX(3);   // momentum 6, less one unit of speed: 4
    mob(b)->setVelocityY(-0.5f);
    mob(b)->setAngle(0.3f);
    game->collideMobs();
    ASSERT_EQ(1, game->getHitEventCount());
    const tarnhitevent e = game->getHitEvent(0);
    EXPECT_EQ(1, e.sourceKind);
    EXPECT_EQ(a, e.sourceSlot);
    EXPECT_EQ(1, e.targetKind);
    EXPECT_EQ(b, e.targetIndex);
    // Mass 2 times the speed of 3 less 1 gives 4.
    EXPECT_FLOAT_EQ(4, e.sourceMomentumX);
    // A speed of 0.5 is below the unit taken off, so the momentum ends at 0 and doesn't change
    // sign.
    EXPECT_FLOAT_EQ(0, e.targetMomentumY);
    EXPECT_FLOAT_EQ(1.5f, e.targetX);
    EXPECT_FLOAT_EQ(0.3f, e.targetAngle);
    // Headings start at 0 for +y and grow to the left: left is pi / 2, down is pi and right is 3
    // pi / 2.
    EXPECT_NEAR(3 * kPi / 2, e.normal, 1e-5f);   // toward the other, straight right
    EXPECT_FLOAT_EQ(0.5f, e.penetration);
    EXPECT_EQ(0, e.contact.corner + e.contact.edge);
    // The pass itself marks both mobs as touched; no response has been dispatched yet.
    EXPECT_EQ(b, mob(a)->getLastMobTouched());
    EXPECT_EQ(a, mob(b)->getLastMobTouched());
    EXPECT_EQ(0.0f, mob(b)->getMobTouchAge());
}

TEST_F(CollisionPass, CircleAndBoxEventsWhicheverIsLower) {
    const int c = circle(1, 0, 2.5f);   // slot 0, over the front edge of the box
    const int q = box(4, 4, 0, 0);      // slot 1
    game->collideMobs();
    ASSERT_EQ(1, game->getHitEventCount());
    tarnhitevent e = game->getHitEvent(0);
    EXPECT_EQ(1, e.sourceKind);
    EXPECT_EQ(c, e.sourceSlot);
    EXPECT_EQ(5, e.targetKind);
    EXPECT_EQ(q, e.targetIndex);
    EXPECT_EQ(1, e.contact.edge);
    EXPECT_EQ(0, e.featureIndex);
    EXPECT_NEAR(0, e.contactX, 1e-4f);
    EXPECT_NEAR(2, e.contactY, 1e-4f);
    // The circle's centre is 0.5 beyond the edge at y = 2, and its radius is 1.
    EXPECT_NEAR(0.5f, e.penetration, 1e-4f);
    EXPECT_NEAR(kPi, e.normal, 1e-5f);
    // The box keeps the contact point.
    EXPECT_NEAR(2, static_cast<tarnmobq*>(mob(q))->getContactDistance(), 1e-4f);
    game->dispatchHitEvents();

    // With the box in the lower slot its contact is taken as circle with circle.
    game->removeMob(c);
    // Both slots must be free again, so that the box, added first this time, lands in the lower
    // one.
    game->removeMob(q);
    const int q2 = box(4, 4, 0, 0);
    const int c2 = circle(1, 0, 2.5f);
    game->collideMobs();
    ASSERT_EQ(1, game->getHitEventCount());
    e = game->getHitEvent(0);
    EXPECT_EQ(5, e.sourceKind);
    EXPECT_EQ(q2, e.sourceSlot);
    EXPECT_EQ(1, e.targetKind);
    EXPECT_EQ(c2, e.targetIndex);
    // The box counts with its bounding radius, half the diagonal of 4 by 4: 2.83 + 1 - 2.5 = 1.33,
    // far more than the 0.5 measured against the edge above.
    EXPECT_NEAR(mob(q2)->getRadius() + 1 - 2.5f, e.penetration, 1e-5f);
}

TEST_F(CollisionPass, BoxBoxBorderAndObstacleEvents) {
    const int a = box(2, 2, 0, 0), b = box(2, 2, 1.5f, 1.6f);
    game->collideMobs();
    ASSERT_EQ(1, game->getHitEventCount());
    tarnhitevent e = game->getHitEvent(0);
    EXPECT_EQ(5, e.sourceKind);
    EXPECT_EQ(5, e.targetKind);
    EXPECT_EQ(b, e.targetIndex);
    EXPECT_EQ(1, e.contact.foundInside);
    // Corner (1, 1) of a lies 0.5 past b's left edge at x = 0.5 and 0.4 past its back edge at y =
    // 0.6; the smaller depth is taken.
    EXPECT_NEAR(0.4f, e.penetration, 1e-4f);
    EXPECT_FLOAT_EQ(e.contact.x, e.contactX);
    game->dispatchHitEvents();
    EXPECT_EQ(0, game->getHitEventCount());
    // The response pushed the boxes apart: put a back for the next contacts.
    mob(a)->setPosition(0, 0);

    // A border under the box: an edge contact with its back edge.
    game->removeMob(b);
    ASSERT_EQ(0, game->addBorder(0, -0.8f, 0, 0.7f, 0.1f));
    game->collideMobs();
    ASSERT_EQ(1, game->getHitEventCount());
    e = game->getHitEvent(0);
    EXPECT_EQ(2, e.targetKind);
    EXPECT_EQ(0, e.targetIndex);
    EXPECT_FLOAT_EQ(-0.8f, e.targetY);
    EXPECT_EQ(1, e.contact.edge);
    EXPECT_EQ(2, e.contact.index);
    EXPECT_NEAR(0.2f, e.penetration, 1e-4f);
    // This is the border's own heading, up into the box. The outward heading of the box's back
    // edge would be pi.
    EXPECT_EQ(0.0f, e.normal);
    game->dispatchHitEvents();

    // Obstacles, contacted directly (an obstacle's table flag is set by the world objects).
    tarnobstacle* o = game->getObstacle(2);
    // The size has to come before the position, because setSize moves the centre back to 0.
    o->getBox().setSize(4, 4);
    // The obstacle now spans x from 0.5 to 4.5, so the right edge of a, at x = 1, reaches 0.5 into
    // it.
    o->getBox().setPosition(2.5f, 0);
    EXPECT_TRUE(mob(a)->testObstacle(*o));
    // Queues the contact without a pass. The arguments are the mob's own slot and the obstacle's
    // slot.
    mob(a)->contactObstacle(a, 2);
    ASSERT_EQ(1, game->getHitEventCount());
    e = game->getHitEvent(0);
    EXPECT_EQ(3, e.targetKind);    // the obstacle's left edge, into which the box's corners reach
    EXPECT_EQ(3, e.featureIndex);
    EXPECT_NEAR(0.5f, e.targetX, 1e-4f);
    EXPECT_NEAR(kPi / 2, e.targetAngle, 1e-4f);
    EXPECT_NEAR(3 * kPi / 2, e.normal, 1e-4f);  // the box's own right edge
    EXPECT_EQ(2, mob(a)->getLastObstacleTouched());

    const int c = circle(1, 0, 2.6f);
    o->getBox().setPosition(1.5f, 4);
    mob(c)->contactObstacle(c, 2);     // the obstacle's corner 2 at (-0.5, 2) is in reach
    // Nothing was dispatched in between, so the circle's event is appended behind the box's.
    ASSERT_EQ(2, game->getHitEventCount());
    e = game->getHitEvent(1);
    EXPECT_EQ(4, e.targetKind);
    EXPECT_EQ(2, e.featureIndex);
    EXPECT_NEAR(-0.5f, e.targetX, 1e-4f);
    EXPECT_NEAR(getAngleTo(0, 2.6f, -0.5f, 2), e.normal, 1e-4f);
    EXPECT_EQ(0, e.contact.corner);  // a circle's obstacle event carries no record
}

TEST_F(CollisionPass, DispatchCallsTheResponseForTheTargetKind) {
    const int a = circle<Recorder<tarnmob>>(1, 0, 0);
    const int q = box<Recorder<tarnmobq>>(2, 2, 10, 0);
    const int border = game->addBorder(0, -5, 0, 0.25f, 0.75f);
    tarnobstacle* o = game->getObstacle(4);
    o->getBox().setSize(2, 2);
    o->getBox().setPosition(20, 0);

    // The events are made by hand and the mobs are far apart: dispatch trusts the queue and
    // doesn't test the geometry again. Fields not set here are 0.
    auto event = [](int sourceKind, int source, int targetKind, int target, int feature = 0) {
        tarnhitevent e{};
        e.sourceKind = sourceKind;
        e.sourceSlot = source;
        e.targetKind = targetKind;
        e.targetIndex = target;
        e.featureIndex = feature;
        e.attacker = 77;
        return e;
    };
    // The target kind picks the operation, not the target's real shape. The first event names box
    // q as kind 1 and ends in onHitMob; the second names circle a as kind 5 and ends in onHitMobq.
    const tarnhitevent queued[] = {
        event(1, a, 1, q),         // circle mob target
        event(5, q, 5, a),         // box mob target
        event(1, a, 2, border),    // border
        event(5, q, 3, 4, 1),      // obstacle edge 1
        event(1, a, 4, 4, 3),      // obstacle corner 3
        event(8, -1, 5, q),        // ray hit on a box mob
        event(8, -1, 3, 4),        // ray hit on an obstacle: dropped
        event(1, a, 1, 99),        // a free slot: the null mob
    };
    for (const auto& e : queued) EXPECT_TRUE(game->addHitEvent(e));
    game->dispatchHitEvents();
    EXPECT_EQ(0, game->getHitEventCount());
    // The first queued event had source kind 1, so reading index 0 of the emptied queue must not
    // return the old record.
    EXPECT_EQ(0, game->getHitEvent(0).sourceKind);

    // Eight events give seven calls: only the ray on the obstacle is dropped.
    ASSERT_EQ(7u, gCalls.size());
    EXPECT_EQ(a, gCalls[0].self);
    EXPECT_EQ("mob", gCalls[0].op);
    EXPECT_EQ(q, gCalls[0].other);
    EXPECT_EQ(q, gCalls[1].self);
    EXPECT_EQ("mobq", gCalls[1].op);
    EXPECT_EQ(a, gCalls[1].other);
    EXPECT_EQ("edge", gCalls[2].op);
    EXPECT_EQ(0.25f, gCalls[2].restitution);
    EXPECT_EQ(0.75f, gCalls[2].friction);
    EXPECT_EQ(-5.0f, gCalls[2].surfaceY);
    EXPECT_EQ("edge", gCalls[3].op);
    EXPECT_EQ(q, gCalls[3].self);
    EXPECT_EQ(0.5f, gCalls[3].restitution);   // the obstacle's own values
    EXPECT_EQ(0.1f, gCalls[3].friction);
    EXPECT_NEAR(21.0f, gCalls[3].surfaceX, 1e-4f);   // edge 1, the right side
    EXPECT_EQ("corner", gCalls[4].op);
    EXPECT_NEAR(19.0f, gCalls[4].surfaceX, 1e-4f);   // corner 3, front left
    EXPECT_NEAR(1.0f, gCalls[4].surfaceY, 1e-4f);
    // The ray event has no source mob (slot -1), so the response is called on the target.
    EXPECT_EQ(q, gCalls[5].self);
    EXPECT_EQ("ray", gCalls[5].op);
    EXPECT_EQ(77, gCalls[5].other);
    EXPECT_EQ("mob", gCalls[6].op);
    // An event whose target slot is free is still dispatched, so a response can be handed the null
    // mob, whose id is -1.
    EXPECT_EQ(-1, gCalls[6].other);
}

TEST_F(CollisionPass, OnlyThirtyTwoEventsAFrame) {
    // Nine circles on one spot: 36 pairs.
    for (int i = 0; i < 9; ++i) circle<Recorder<tarnmob>>(1, 0.01f * i, 0);
    game->collideMobs();
    ASSERT_EQ(32, game->getHitEventCount());
    EXPECT_FALSE(game->addHitEvent(tarnhitevent{}));
    const tarnhitevent last = game->getHitEvent(31);
    // Pairs run by source, then by higher target. Sources 0 to 4 give 8 + 7 + 6 + 5 + 4 = 30
    // events, then come 5-6 and 5-7. The remaining four pairs are lost.
    EXPECT_EQ(5, last.sourceSlot);
    EXPECT_EQ(7, last.targetIndex);
    game->dispatchHitEvents();
    EXPECT_EQ(32u, gCalls.size());
    // Dispatch empties the queue, so there is room again.
    EXPECT_TRUE(game->addHitEvent(tarnhitevent{}));
}

TEST_F(CollisionPass, DeadMobsLeaveOneFrameLate) {
    const int a = circle(1, 0, 0), b = circle(1, 1, 0);
    mob(b)->kill();
    // Frame N: a mob that died during the frame still collides.
    game->collideMobs();
    EXPECT_EQ(1, game->getHitEventCount());
    game->dispatchHitEvents();
    game->removeDeadMobs();
    EXPECT_TRUE(game->isMobInUse(b));
    // The first removal after the kill only marks the mob as dying; the slot stays taken until the
    // next one.
    EXPECT_TRUE(game->isMobDying(b));
    // Frame N + 1: no collision; removed at its end.
    game->collideMobs();
    EXPECT_EQ(0, game->getHitEventCount());
    game->removeDeadMobs();
    EXPECT_FALSE(game->isMobInUse(b));
    EXPECT_TRUE(game->isMobInUse(a));
    EXPECT_EQ(game->getMob(-1), game->getMob(b));
}

TEST_F(CollisionPass, FrameStepsRunThePassAndTheRemoval) {
    const int a = circle<Recorder<tarnmob>>(1, 0, 0);
    const int b = box<Recorder<tarnmobq>>(2, 2, 1.5f, 0);
    static_cast<tarnmobq*>(mob(b))->setBoxShadow(true);
    game->frameStep(0.01);
    // One contact makes one call, on the source in the lower slot. The box records nothing, though
    // it is a recorder too.
    ASSERT_EQ(1u, gCalls.size());
    EXPECT_EQ(a, gCalls[0].self);
    EXPECT_EQ("mobq", gCalls[0].op);
    EXPECT_EQ(0, game->getHitEventCount());
    mob(b)->kill();
    game->frameStep(0.01);
    EXPECT_TRUE(game->isMobDying(b));
    game->frameStep(0.01);
    EXPECT_FALSE(game->isMobInUse(b));
    EXPECT_EQ(2u, gCalls.size());   // the dead box still met the circle in the frame it died, not after
}

TEST_F(CollisionPass, NoCollideMobsAreSkipped) {
    const int a = circle(1, 0, 0);
    circle(1, 1, 0);
    mob(a)->setNoCollide(true);
    game->addBorder(0, 0, 0, 0.7f, 0.1f);
    // Both centres lie on the border and the circles overlap, so without the flag there would be
    // three events.
    game->collideMobs();
    EXPECT_EQ(1, game->getHitEventCount());   // only the other one with the border
    EXPECT_EQ(1, game->getHitEvent(0).sourceSlot);
    EXPECT_EQ(2, game->getHitEvent(0).targetKind);
}

TEST_F(CollisionPass, PassingBordersUntilClearOfThem) {
    const int m = circle(1, 0, 0.5f);
    game->addBorder(0, 0, 0, 0.7f, 0.1f);
    mob(m)->setPassBorders(true);
    // Each pass notes the overlap instead of queueing an event, and the update after it keeps the
    // flag because of that. The pass must therefore come before the update; a step of 0 seconds
    // keeps the mob in place.
    for (int frame = 0; frame < 3; ++frame) {
        game->collideMobs();
        EXPECT_EQ(0, game->getHitEventCount()) << frame;
        mob(m)->update(0.0);
        EXPECT_TRUE(mob(m)->getPassBorders()) << frame;
    }
    mob(m)->setPosition(0, 5);
    game->collideMobs();
    mob(m)->update(0.0);
    // The last pass met no border, so this update ends the passing. Back at y = 0.5 the same
    // overlap is an ordinary contact again.
    EXPECT_FALSE(mob(m)->getPassBorders());
    mob(m)->setPosition(0, 0.5f);
    game->collideMobs();
    EXPECT_EQ(1, game->getHitEventCount());
    EXPECT_NEAR(0.5f, game->getHitEvent(0).penetration, 1e-5f);
}

TEST_F(CollisionPass, PointQueriesAgainstAnObstacle) {
    tarnobstacle* o = game->getObstacle(0);
    // No position is needed: setSize leaves the centre at 0, so the edges lie 2 away from it.
    o->getBox().setSize(4, 4);
    EXPECT_TRUE(game->circleOverlapsObstacle(0, 0, 2.5f, 1));
    EXPECT_TRUE(game->circleOverlapsObstacle(0, 2.5f, 2.5f, 1));
    // Only reaching an edge or corner counts here, unlike a mob's testObstacle, which is also true
    // for a circle wholly inside.
    EXPECT_FALSE(game->circleOverlapsObstacle(0, 0, 0, 1));   // wholly inside
    EXPECT_FALSE(game->circleOverlapsObstacle(0, 0, 3.5f, 1));
    EXPECT_FALSE(game->circleOverlapsObstacle(40, 0, 2.5f, 1));
    // No obstacle in use: the outputs start at 0 and stay there.
    float pen = 7, heading = 7;
    // Obstacle 0 has a size and lies within reach, but it isn't marked as in use, so this search
    // skips it. circleOverlapsObstacle above doesn't ask for that mark.
    game->findObstacleContact(0, 2.5f, 1, pen, heading);
    EXPECT_EQ(0.0f, pen);
    EXPECT_EQ(0.0f, heading);
    EXPECT_EQ(-1, game->findOilAt(0, 0, 100));
}

// --- the tables ---

TEST_F(CollisionPass, SpawnIntoTheFirstFreeSlot) {
    for (int i = 0; i < tarngame::kMobs; ++i) ASSERT_EQ(i, game->addMob(-1, 1, 1, 0, 0, 1, 1, 0.1f, false));
    EXPECT_EQ(-1, game->addMob(-1, 1, 1, 0, 0, 1, 1, 0.1f, false));
    EXPECT_EQ(-1, game->addMobq(-1, 1, 1, 0, 0, 1, 1, 0.1f, false));
    EXPECT_EQ(-1, game->getFreeMobSlot());
    EXPECT_EQ(128, game->getMobCount());
    const int oldUid = mob(5)->getUniqueId();
    game->removeMob(5);
    game->removeMob(5);   // a free slot: nothing happens
    // The second removal must not lower the count again.
    EXPECT_EQ(127, game->getMobCount());
    EXPECT_EQ(5, game->addMobq(-1, 1, 1, 3, 4, 1, 1, 0.1f, false));
    // A slot number is reused, a unique id is not carried over: comparing the id tells the new mob
    // in slot 5 from the old one.
    EXPECT_NE(oldUid, mob(5)->getUniqueId());
    EXPECT_EQ(5, mob(5)->getId());
    EXPECT_EQ(5, mob(5)->getShapeKind());
    EXPECT_EQ(3.0f, mob(5)->getX());
    // Adding a box mob has to place its collision box as well as the mob.
    EXPECT_EQ(4.0f, static_cast<tarnmobq*>(mob(5))->getCollisionBox().getY());
}

TEST_F(CollisionPass, BadHandlesGiveTheNullObjects) {
    tarnmob* none = game->getMob(-1);
    EXPECT_EQ(-1, none->getId());
    EXPECT_EQ(10000.0f, none->getY());
    EXPECT_EQ(1.0f, none->getMass());
    EXPECT_EQ(0.7f, none->getRestitution());
    EXPECT_EQ(0.1f, none->getValue());
    EXPECT_TRUE(none->isDiagonal());
    // Out-of-range and free slots share one null mob, so callers get no null pointer and have to
    // check the id or ask isMobInUse.
    EXPECT_EQ(none, game->getMob(128));
    EXPECT_EQ(none, game->getMob(3));   // a free slot
    EXPECT_FALSE(game->isMobActive(128));
    EXPECT_FALSE(game->isMobActive(-1));
    tarnsprite* nv = game->getVisual(256);
    EXPECT_EQ(nv, game->getVisual(-1));
    EXPECT_EQ(nv, game->getBaseVisual(64));
    EXPECT_NE(static_cast<tarnsprite*>(none), nv);
    EXPECT_EQ(0.0f, nv->getY());
    // Operations on bad handles through the tables change nothing.
    game->freezeMob(40, true);
    // A flag set on the shared null mob would show through each bad handle.
    EXPECT_FALSE(none->isFrozen());
}

TEST_F(CollisionPass, TopSpritesFromTheTop) {
    // The arguments are width, height, x and y, after the leading -1.
    EXPECT_EQ(255, game->addTopSprite(-1, 2, 3, 4, 5));
    tarnsprite* s = game->getVisual(255);
    EXPECT_EQ(255, s->getId());
    EXPECT_EQ(4.0f, s->getX());
    EXPECT_EQ(3.0f, s->getHeight());
    for (int slot = 254; slot >= 1; --slot) ASSERT_EQ(slot, game->addTopSprite(-1, 1, 1, 0, 0));
    EXPECT_EQ(-1, game->addTopSprite(-1, 1, 1, 0, 0));   // slot 0 is left to the particles
    EXPECT_FALSE(game->isVisualInUse(0));
    // A sprite's kill takes it off the list.
    game->getVisual(100)->kill();
    EXPECT_FALSE(game->isVisualInUse(100));
    // The search runs down from the top, and 100 is the only free slot above 0.
    EXPECT_EQ(100, game->addTopSprite(-1, 1, 1, 0, 0));
    game->removeVisual(100);
    game->removeVisual(100);
    EXPECT_EQ(game->getVisual(256), game->getVisual(100));
}

TEST_F(CollisionPass, NthRecordsWalkTheSlotsInUse) {
    for (int i = 0; i < 10; ++i) game->addMob(-1, 1, 1, static_cast<float>(i), 0, 1, 1, 0.1f, false);
    for (int i = 0; i < 10; ++i)
        if (i != 2 && i != 7 && i != 9) game->removeMob(i);
    EXPECT_EQ(3, game->getMobCount());
    // The index counts from 0 over the slots in use, here 2, 7 and 9, so 1 means slot 7.
    EXPECT_EQ(7, game->getNthMobInfo(1).slot);
    EXPECT_EQ(7.0f, game->getNthMobInfo(1).x);
    const tarnmobinfo none = game->getNthMobInfo(3);
    // Comparing raw bytes includes any padding, so the whole record has to be zeroed, not just its
    // fields.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&none);
    for (size_t i = 0; i < sizeof(none); ++i) ASSERT_EQ(0, bytes[i]) << i;

    game->clearMobSyncMarks();
    EXPECT_FALSE(mob(2)->isSynced());
    EXPECT_FALSE(mob(9)->isSynced());

    for (int i = 0; i < tarngame::kBorders; ++i) EXPECT_EQ(i, game->addBorder(static_cast<float>(i), 0, 0, 0.7f, 0.1f));
    EXPECT_EQ(-1, game->addBorder(0, 0, 0, 0.7f, 0.1f));
    EXPECT_EQ(16, game->getBorderCount());
    EXPECT_EQ(3.0f, game->getNthBorder(3).x);
    EXPECT_EQ(3, game->getNthBorder(3).index);
    EXPECT_EQ(0.0f, game->getNthBorder(16).x);
    // A bad border index gives a record with index 0, the same as the real border 0, so the index
    // alone can't tell them apart.
    EXPECT_EQ(0, game->getBorder(99).index);
    EXPECT_EQ(0, game->getObstacleCount());
}

} // namespace
