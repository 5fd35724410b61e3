// Controllers and AI: the registry's round robin, target choice, timers,
// thinking (sight, chase, route, stuck recovery), the drive and fire steps,
// the contact reactions, the drive-to controller, and "addBeing" through Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/mathutil.h"
#include "support/test_support.h"
#include "world/being.h"

namespace {

// Exercises the AI controllers in a world that gtest builds anew for each test. A test adds cars
// through the fixture, puts the controller into a chosen state with its setters, then calls one
// step by hand (think, updateTimers, or a drive or fire step) and reads back the pedals and the
// controller's fields. Calling the steps directly keeps the clocks still, so exact values can be
// expected; the route loop test runs whole frames instead. The last fixture spawns its cars
// through a Lua call and checks the resulting mobs.
constexpr float kPi = tarnmath::PI;

// A gun of which nothing but the range is set, because dropBehind is tested on how that range
// compares with the distance to the target.
struct RangeGun : tarngun {
    explicit RangeGun(float range) { range_ = range; }
};

class AITest : public ::testing::Test {
protected:
    // Registers one default car type, which aiCar and plainCar use for their cars. The script test
    // depends on it too: it passes 0 as the car type, the index of the first type registered.
    void SetUp() override { type = headless->addCarType(carTypeDefaults()); }
    tarngame& game() { return *headless; }
    int aiCar(float x, float y, float angle, int team, int mode = 0) {
        return game().addBeingAI(type, x, y, angle, team, mode);
    }
    int plainCar(float x, float y, float angle, int team) { return game().addBeing(type, x, y, angle, team); }
    tarnmob* mob(int slot) { return game().getMob(slot); }
    // Gives null for a car without a controller or with one of another class, such as a plainCar.
    // The slot itself must hold a mob, because the result of mob(slot) is used without a test.
    tarnaicontroller* ai(int slot) { return dynamic_cast<tarnaicontroller*>(mob(slot)->getController()); }
    // The point d away from (x, y) at bearing m from heading a.
    static void place(float x, float y, float a, float d, float m, float& px, float& py) {
        float hx = 0, hy = 0;
        // Heading 0 points along +y and angles grow to the left, so pi/2 is -x. With a = 0 and d =
        // 50, a bearing of pi gives (0, -50), straight behind, and a bearing of 6.1 lies about
        // 0.18 to the right, since 2 pi is about 6.28.
        getHeadingVector(d, a + m, hx, hy);
        px = x + hx;
        py = y + hy;
    }
    // Slots that thought, read from the console lines of the target choice.
    std::vector<int> thinkers(int lines) {
        // Each thought writes "finding target" and then a line with the slot number. The caller
        // picks how many lines to look at, and that window has to fit the thoughts it wants to
        // count: too wide and it takes in those of earlier frames.
        std::vector<int> out;
        const auto tail = headless.consoleTail(lines);
        // Stops one short of the end because the slot is read from the following line. Written as
        // i + 1 < size, the test also holds for an empty tail, where size - 1 would wrap round to
        // a huge unsigned number.
        for (size_t i = 0; i + 1 < tail.size(); ++i)
            if (tail[i] == "finding target") out.push_back(std::stoi(tail[i + 1]));
        return out;
    }

    HeadlessGame headless;
    int type = -1;
};

TEST_F(AITest, ModesSetLeadChaseAmbushAndDirection) {
    const int slot = aiCar(0, 0, 0, 1);
    tarnaicontroller* c = ai(slot);
    ASSERT_NE(nullptr, c);
    // The rows run in order on the same controller, and the order matters. Mode 4 shows ambush as
    // true because mode 3 set it just before, and mode 8 shows false because mode 7 cleared it.
    struct Case { int mode; float lead; bool chase, ambush, forward; } cases[] = {
        {0, 0.4f, true, false, true}, {3, 0.4f, false, true, true}, {4, 0.4f, false, true, true},
        {7, 1.0f, true, false, true}, {8, 0.4f, false, false, false}, {5, 0.4f, true, false, true},
    };
    for (const Case& k : cases) {
        c->setMode(k.mode);
        EXPECT_FLOAT_EQ(k.lead, c->getLeadFactor()) << k.mode;
        EXPECT_EQ(k.chase, c->isChaseAllowed()) << k.mode;
        EXPECT_EQ(k.ambush, c->isAmbush()) << k.mode;   // 4 and 8 keep the one before
        EXPECT_EQ(k.forward, c->getRouteDirection()) << k.mode;
    }
    // The table can't show that mode 7 leaves the direction alone, since it was already true
    // there. Mode 8 first makes it false, so a mode 7 that set it would be noticed.
    c->setMode(8);
    c->setMode(7);
    EXPECT_FALSE(c->getRouteDirection()) << "mode 7 keeps the route direction";
    // A fresh controller reports no target in two ways: getTarget gives -2, while getTargetSlot
    // gives -1. Code that tests for "no target" has to use the value that goes with its getter.
    EXPECT_EQ(-2, c->getTarget());
    EXPECT_EQ(-1, c->getTargetSlot());
    EXPECT_EQ(1, c->getMobTeam());
    EXPECT_EQ(slot, c->getMobSlot());
}

TEST_F(AITest, InitStartsAtTheVisibleWaypoint) {
    // The waypoints have to exist before the car, because the starting waypoint is picked while
    // the AI car is being added. Waypoint 0 is 10 away and waypoint 1 about 36, yet 1 is taken:
    // the number decides, not the distance.
    game().addWaypoint(10, 0);
    game().addWaypoint(20, 30);
    const int slot = aiCar(0, 0, 0, 1);
    tarnaicontroller* c = ai(slot);
    EXPECT_EQ(1, c->getWaypoint()) << "the highest-numbered waypoint in sight";
    EXPECT_FLOAT_EQ(20, c->getSteerX());
    EXPECT_FLOAT_EQ(30, c->getSteerY());
    EXPECT_TRUE(c->isOnRoute());
    EXPECT_FLOAT_EQ(10.0f, c->getArriveDistance());
}

TEST_F(AITest, RoundRobinThinksTwoPerFrame) {
    const int a = aiCar(0, 0, 0, 1);
    // Up to two AIs think per frame, but a lone one must not be given both turns. Two frames
    // therefore yield two thoughts by a, not four.
    game().thinkAIs();
    game().thinkAIs();
    EXPECT_EQ(thinkers(8), (std::vector<int>{a, a})) << "one AI thinks every frame";

    const int b = aiCar(50, 0, 0, 1);
    const int c = aiCar(100, 0, 0, 1);
    std::vector<int> seen;
    for (int frame = 0; frame < 3; ++frame) {
        game().thinkAIs();
        const auto t = thinkers(8);
        // Checks the window as well as the scheduler: eight lines must cover this frame's two
        // thoughts and nothing of the frame before, or the order gathered in seen would be wrong.
        ASSERT_EQ(2u, t.size());
        seen.insert(seen.end(), t.begin(), t.end());
    }
    // The cursor carries on where it stopped: a, b | c, a | b, c (in some rotation).
    ASSERT_EQ(6u, seen.size());
    // Three frames of two thoughts make six, which is two full rounds of three AIs, so thought i
    // and thought i + 3 must come from the same car. The checks after it make sure that a round
    // holds three different cars, without fixing which one starts.
    for (int i = 0; i + 3 < 6; ++i) EXPECT_EQ(seen[i], seen[i + 3]);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[0], seen[2]);
    for (int s : {a, b, c}) EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), s));
}

TEST_F(AITest, ChooseTargetTeamsDistanceAndPreference) {
    // The world fills up step by step: each new car adds one reason for being passed over, and the
    // answer must stay -1 until a valid candidate arrives.
    const int hunter = aiCar(0, 0, 0, 2);
    aiCar(5, 0, 0, 0);     // team 0 is never a target
    aiCar(6, 0, 0, 2);     // own team
    EXPECT_EQ(-1, game().chooseTarget(hunter));
    aiCar(10000, 0, 0, 3); // too far
    EXPECT_EQ(-1, game().chooseTarget(hunter));
    plainCar(20, 0, 0, 3); // not driven by an AI and not the player: not looked at
    EXPECT_EQ(-1, game().chooseTarget(hunter));
    aiCar(300, 0, 0, 3);
    // At distance 200 this car beats the one at 300 added just before. The next car also stands at
    // exactly 200, on the other side, so a candidate has to be strictly nearer to replace the one
    // already held.
    const int near = aiCar(0, 200, 0, 1);
    EXPECT_EQ(near, game().chooseTarget(hunter));
    aiCar(-200, 0, 0, 3);
    EXPECT_EQ(near, game().chooseTarget(hunter)) << "a tie keeps the earlier candidate";
    EXPECT_EQ(headless.consoleTail(1)[0], "targeting non-bot");

    // The player's car (team 1) is taken over any AI car, however near.
    const int player = plainCar(0, 5000, 0, 3);
    // This is a plain car like the one at (20, 0) that was passed over. Being registered as the
    // player's makes it a candidate, and at 5000 it still wins against the AI car at 200.
    game().setPlayerBeing(player);
    EXPECT_EQ(player, game().chooseTarget(hunter));
    // Takes the player's preference away again, so that the choice below is made among AI cars
    // alone.
    game().setPlayerBeing(-1);

    // An AI of a team above 9 counts as having no team: it may pick its own.
    const int loner = aiCar(0, -50, 0, 10);
    // The mate is 10 away from the loner, while the nearest car of another team that may be
    // chosen, the hunter, is 50 away. If the own-team rule still applied, the hunter would be the
    // answer.
    const int mate = aiCar(0, -60, 0, 10);
    EXPECT_EQ(mate, game().chooseTarget(loner));
}

TEST_F(AITest, TimersCountAndClamp) {
    tarnaicontroller* c = ai(aiCar(0, 0, 0, 1));
    c->setRetargetClock(39.9f);
    // Less than the step of 0.1 that follows, so a plain subtraction would give -0.05. The
    // countdown has to stop at 0.
    c->setReverseTime(0.05f);
    c->setBoostTime(0.5f);
    // Stuck time counts up while this flag is set, so the step of 0.1 shows up in it in full.
    c->setStuck(true);
    c->updateTimers(0.1);
    EXPECT_FLOAT_EQ(40.0f, c->getRetargetClock());
    EXPECT_FLOAT_EQ(0.0f, c->getReverseTime());
    EXPECT_NEAR(0.4f, c->getBoostTime(), 1e-6);
    EXPECT_NEAR(0.1f, c->getStuckTime(), 1e-6);
    EXPECT_FLOAT_EQ(0.0f, c->getChaseTime()) << "on the route without a visible target";

    c->setVisible(true);
    c->updateTimers(0.5);
    EXPECT_FLOAT_EQ(0.5f, c->getChaseTime());
    // The chase time stands at 0.5 from the step before. Cooling down resets it to 0 instead of
    // merely halting it.
    c->setCoolDown(1.0f);
    c->updateTimers(0.5);
    EXPECT_FLOAT_EQ(0.0f, c->getChaseTime()) << "no chase time counts while cooling down";
    EXPECT_FLOAT_EQ(0.5f, c->getCoolDown());

    // Lost time needs both a target and no sight of it. The slot number is of no interest here,
    // since updateTimers is called without a think that would examine the target.
    c->setTarget(0);
    c->setVisible(false);
    c->updateTimers(0.25);
    EXPECT_FLOAT_EQ(0.25f, c->getLostTime());
}

TEST_F(AITest, SightAt199NotAt200AndChaseTakesItOffTheRoute) {
    // The two distances lie on either side of the sight limit, which is a strict "less than 200".
    // In both passes the prey is chosen as the target; what differs is whether the hunter sees it
    // and leaves its route.
    for (float d : {199.0f, 200.0f}) {
        const int hunter = aiCar(0, 0, 0, 1);
        const int prey = aiCar(0, d, 0, 2);
        tarnaicontroller* c = ai(hunter);
        c->think();
        ASSERT_EQ(prey, c->getTargetSlot()) << d;
        // The unique id is kept beside the slot number, because a slot can be filled by another
        // mob later while the id still tells the two apart.
        EXPECT_EQ(mob(prey)->getUniqueId(), c->getTargetUniqueId());
        EXPECT_EQ(d < 200.0f, c->isVisible()) << d;
        EXPECT_EQ(d < 200.0f, !c->isOnRoute()) << d;
        if (d < 200.0f) {
            // A car that chases has no waypoint. Its steer point and the last known position both
            // take the prey's place, here (0, 199).
            EXPECT_EQ(-1, c->getWaypoint());
            EXPECT_FLOAT_EQ(d, c->getSteerY());
            EXPECT_FLOAT_EQ(d, c->getLastKnownY());
            EXPECT_FLOAT_EQ(10.0f, c->getArriveDistance());
        } else {
            EXPECT_FLOAT_EQ(2.0f, c->getArriveDistance());
        }
        // Empties the world before the second distance. Otherwise the prey at 199 would still be
        // there and would be nearer than the one at 200.
        game().clear();
        game().resetLevelState();
    }
}

TEST_F(AITest, TargetLossAndSlotsThatHoldNoTarget) {
    const int hunter = aiCar(0, 0, 0, 1);
    const int prey = aiCar(0, 50, 0, 2);
    tarnaicontroller* c = ai(hunter);
    c->think();
    ASSERT_EQ(prey, c->getTargetSlot());
    // No think runs between the removal and the check, so the target has to be gone at once and
    // not at the AI's next turn.
    game().removeMob(prey);
    EXPECT_EQ(-1, c->getTargetSlot()) << "the target's death clears it";

    // A target given for a slot that holds no mob is not chased to the origin.
    game().addWaypoint(40, 40);
    c->setTarget(100);
    // This think has to notice that slot 100 is empty, drop the target and go back to the route.
    // The waypoint was added after the car, so it is also the first time this controller finds
    // one.
    c->think();
    EXPECT_FALSE(c->hasTarget());
    EXPECT_TRUE(c->isOnRoute());
    EXPECT_EQ(0, c->getWaypoint());
    EXPECT_FLOAT_EQ(40, c->getSteerX());
}

TEST_F(AITest, LongChaseCoolsDownAndTurnsTheRoute) {
    const int hunter = aiCar(0, 0, 0, 1);
    aiCar(0, 50, 0, 2);
    tarnaicontroller* c = ai(hunter);
    c->think();
    ASSERT_TRUE(c->isChasing());
    // Past the limit for one chase, so the next think gives up although the prey is still in plain
    // sight at 50. It starts the cool-down, turns the route direction round and sets the chase
    // time back to 5.
    c->setChaseTime(15.5f);
    c->think();
    EXPECT_FLOAT_EQ(5.0f, c->getCoolDown());
    EXPECT_FALSE(c->getRouteDirection());
    EXPECT_FALSE(c->isChasing());
    EXPECT_FLOAT_EQ(5.0f, c->getChaseTime());
}

TEST_F(AITest, RouteAdvancesNearTheWaypoint) {
    game().addWaypoint(0, 0);
    game().addWaypoint(0, 100);
    game().addWaypoint(100, 100);
    const int slot = aiCar(0, 1, 0, 1);
    tarnaicontroller* c = ai(slot);
    // Overrides the start that the controller chose for itself, which is the highest-numbered
    // waypoint in sight and not 0.
    c->setWaypoint(0);
    c->think();
    EXPECT_EQ(1, c->getWaypoint()) << "within the arrive distance of waypoint 0";
    // From (0, 1) waypoint 1 is 99 away, well outside the arrive distance, so a second think must
    // not advance again. That would happen if the step went on without measuring the distance to
    // the new waypoint.
    c->think();
    EXPECT_EQ(1, c->getWaypoint());
    EXPECT_FLOAT_EQ(100, c->getSteerY());
    c->setRouteDirection(false);
    // One unit short of waypoint 1, so this think counts as an arrival. With the direction
    // reversed, the index goes down from 1 to 0.
    mob(slot)->setPosition(0, 99);
    c->think();
    EXPECT_EQ(0, c->getWaypoint()) << "the previous one when driving the route backwards";
}

TEST_F(AITest, ACarDrivesItsRouteThroughTheFrames) {
    // A square with sides of 80. The first pair is spelled out because it fixes the element type
    // for the bare braces after it.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.0f, 80.0f}, {80.0f, 80.0f}, {80.0f, 0.0f}}) game().addWaypoint(x, y);
    const int slot = aiCar(0, -10, 0, 1);
    tarnaicontroller* c = ai(slot);
    c->setWaypoint(0);
    std::vector<int> visited{0};
    // 1800 frames of 1/60 s make 30 seconds of driving.
    for (int i = 0; i < 60 * 30; ++i) {
        game().frameStep(1.0 / 60.0);
        if (c->getWaypoint() != visited.back()) visited.push_back(c->getWaypoint());
    }
    // The list starts with waypoint 0 and gains an entry at each change, so five entries mean four
    // changes: 1, 2, 3 and back to 0.
    EXPECT_GE(visited.size(), 5u) << "round the loop and on";
    // The modulo lets 3 be followed by 0. A skipped waypoint or a step backwards breaks the chain
    // at that entry.
    for (size_t i = 1; i < visited.size(); ++i) EXPECT_EQ((visited[i - 1] + 1) % 4, visited[i]);
    EXPECT_TRUE(std::isfinite(mob(slot)->getX()) && std::isfinite(mob(slot)->getY()));
}

TEST_F(AITest, StuckCarBacksUpAndIsPutBackOnTheRouteUnseen) {
    game().addWaypoint(5000, 5000);
    game().addWaypoint(5000, 5100);
    const int slot = aiCar(-5000, -5000, 1.0f, 1);
    tarnaicontroller* c = ai(slot);
    // The car may be moved only while the player can't see it, so the test depends on this corner
    // lying outside the view.
    ASSERT_FALSE(c->isInCameraView());
    c->setStuck(true);
    c->setStuckTime(2.3f);
    c->think();
    EXPECT_FALSE(c->isStuck());
    EXPECT_FLOAT_EQ(0.0f, c->getStuckTime());
    EXPECT_FLOAT_EQ(2.2f, c->getReverseTime());
    // The car lands exactly on waypoint 0. From there waypoint 1 lies straight along +y, which is
    // angle 0; the car was added at angle 1.0 so that the turn shows.
    EXPECT_FLOAT_EQ(5000, mob(slot)->getX());
    EXPECT_FLOAT_EQ(5000, mob(slot)->getY());
    EXPECT_NEAR(0.0f, mob(slot)->getAngle(), 1e-5) << "facing along the route";

    // In view and allowed to chase, it turns round on its route instead.
    const int seen = aiCar(game().getViewX(), game().getViewY(), 0, 1);
    tarnaicontroller* s = ai(seen);
    ASSERT_TRUE(s->isInCameraView());
    // Here just the time is set and not the flag: a long enough stuck time starts the recovery by
    // itself.
    s->setStuckTime(2.3f);
    const bool direction = s->getRouteDirection();
    s->think();
    EXPECT_NE(direction, s->getRouteDirection());
    // Still where it was put: a car in view must not jump across the map.
    EXPECT_FLOAT_EQ(game().getViewX(), mob(seen)->getX());
}

TEST_F(AITest, DriveTowardTable) {
    const int slot = aiCar(0, 0, 0, 1);
    tarnaicontroller* c = ai(slot);
    tarnmob* m = mob(slot);
    // Speed is along the heading and a positive spin turns left. Read the rows in pairs: a bearing
    // of 0.2 needs no steering but 0.5 does; a spin of 2 already turning the right way releases
    // the key; with the target visible, the right key stays down in spite of the spin. At distance
    // 5, inside the arrive distance of 10, the car stops for a visible target but drives on when
    // it is out of sight.
    struct Case {
        const char* what;
        float d, bearing, speed, spin;
        bool visible, aimRequest, chasing;
        bool forward, back, left, right, space;
    } cases[] = {
        {"straight ahead", 50, 0.0f, 0, 0, true, false, false, true, false, false, false, false},
        {"a little left", 50, 0.2f, 0, 0, true, false, false, true, false, false, false, false},
        {"a little right", 50, 6.1f, 0, 0, true, false, false, true, false, false, false, false},
        {"left at speed", 50, 1.0f, 30, 0, true, false, false, false, false, true, false, true},
        {"behind at 20", 20, 3 * kPi / 4, 0, 0, true, false, false, false, true, true, false, false},
        {"behind at 50", 50, kPi, 0, 0, true, false, false, false, true, false, true, false},
        {"arrived", 5, kPi, 0, 0, true, false, false, false, false, false, false, false},
        {"out of sight, near", 5, 0.0f, 0, 0, false, false, false, true, false, false, false, false},
        {"circling ahead", 8, 0.0f, 0, 0, true, true, true, true, false, false, true, false},
        {"circling behind", 8, kPi, 0, 0, true, true, true, false, true, false, true, false},
        {"right while spinning right", 50, 5.0f, 0, -2, false, false, false, true, false, false, false, false},
        {"right spinning, chasing", 50, 5.0f, 0, -2, true, false, false, true, false, false, true, false},
        {"slight left spinning left", 50, 0.5f, 0, 2, false, false, false, true, false, false, false, false},
        {"slight left", 50, 0.5f, 0, 0, false, false, false, true, false, true, false, false},
    };
    for (const Case& k : cases) {
        m->setVelocityX(0);
        // The car keeps heading 0 because no frame is run, so velocity along y is pure forward
        // speed.
        m->setVelocityY(k.speed);
        m->setSpin(k.spin);
        c->setVisible(k.visible);
        // The aim request together with chasing gives the circling rows: at distance 8, inside the
        // arrive distance, the car keeps moving and holds right instead of stopping.
        c->setAimRequest(k.aimRequest);
        c->setChasing(k.chasing);
        c->setChaseAllowed(true);
        c->setArriveDistance(10);
        float px = 0, py = 0;
        place(0, 0, 0, k.d, k.bearing, px, py);
        // Starts from released keys, so a key found pressed was pressed by this call.
        const tarncontrols r = c->driveToward(tarncontrols{}, px, py);
        EXPECT_EQ(k.forward, r.forward) << k.what;
        EXPECT_EQ(k.back, r.back) << k.what;
        EXPECT_EQ(k.left, r.left) << k.what;
        EXPECT_EQ(k.right, r.right) << k.what;
        EXPECT_EQ(k.space, r.space) << k.what;
    }
}

TEST_F(AITest, ApproachHoldsAtThirty) {
    const int slot = aiCar(0, 0, 0, 1, 1);
    const int target = plainCar(0, 0, 0, 2);
    tarnaicontroller* c = ai(slot);
    c->setTarget(target);
    // At 25 the car holds whether the target is ahead or behind. At 35 behind it backs up
    // straight, and at 50 behind it also holds right to swing round.
    struct Case { float d, bearing; bool forward, back, right; } cases[] = {
        {25, 0.0f, false, false, false}, {25, kPi, false, false, false}, {35, kPi, false, true, false},
        {50, 0.0f, true, false, false},  {50, kPi, false, true, true},
    };
    for (const Case& k : cases) {
        float px = 0, py = 0;
        place(0, 0, 0, k.d, k.bearing, px, py);
        // Moves the target and not the car, so the car's own position and heading are the same in
        // each row.
        mob(target)->setPosition(px, py);
        const tarncontrols r = c->approachTarget(tarncontrols{});
        EXPECT_EQ(k.forward, r.forward) << k.d << " " << k.bearing;
        EXPECT_EQ(k.back, r.back) << k.d << " " << k.bearing;
        EXPECT_EQ(k.right, r.right) << k.d << " " << k.bearing;
    }
}

TEST_F(AITest, LeadPointAndAimRequest) {
    const int slot = aiCar(0, 0, 0, 1, 6);
    const int target = plainCar(0, 100, 1.0f, 2);
    tarnaicontroller* c = ai(slot);
    c->setTarget(target);
    float vx = 0, vy = 0;
    // The target moves at 50 along its own heading of 1.0, so its lead point lies on that line.
    getHeadingVector(50, 1.0f, vx, vy);
    mob(target)->setVelocityX(vx);
    mob(target)->setVelocityY(vy);
    for (float d : {100.0f, 15.0f}) {
        mob(target)->setPosition(0, d);
        const tarncontrols r = c->leadTarget(tarncontrols{});
        float lx = 0, ly = 0;
        // The lead is 20 for a target further off than 20 and 10 for a nearer one. At distance 100
        // the offset on bearing 1.0 is about (-16.8, 10.8), so the aim point is near (-16.8,
        // 110.8); at 15 it is near (-8.4, 20.4).
        getHeadingVector(d > 20 ? 20.0f : 10.0f, 1.0f, lx, ly);
        EXPECT_NEAR(lx, r.aimX, 1e-3) << d;
        EXPECT_NEAR(d + ly, r.aimY, 1e-3) << d;
        // The car has no guns, so none can point at the lead point. The step then asks the driving
        // code to turn the car, and leaves both triggers alone.
        EXPECT_TRUE(c->getAimRequest()) << "no gun can bear";
        EXPECT_FALSE(r.leftHeld || r.rightHeld);
    }
}

TEST_F(AITest, DropBehindFiresOnlyDrivingAwayWithinRange) {
    const int slot = aiCar(0, 0, 0, 1, 2);
    // The starting position meets each condition: the target is 30 behind, within the gun's range
    // of 50, and the car drives forward at 10. The checks further down then break one condition at
    // a time.
    const int target = plainCar(0, -30, 0, 2);
    tarnaicontroller* c = ai(slot);
    c->setTarget(target);
    c->setVisible(true);
    mob(slot)->mountWeapon1(new RangeGun(50), 0, 0);
    mob(slot)->setVelocityY(10);
    tarncontrols driving{};
    driving.forward = true;

    tarncontrols r = c->dropBehind(driving);
    EXPECT_TRUE(r.leftHeld);
    EXPECT_FLOAT_EQ(1.0f, c->getBoostTime());
    EXPECT_FLOAT_EQ(0.0f, r.aimX);

    // Cleared so that the last line of the test can show that none of the refused attempts started
    // a boost.
    c->setBoostTime(0);
    EXPECT_FALSE(c->dropBehind(tarncontrols{}).leftHeld) << "not driving forward";
    mob(target)->setPosition(0, -60);
    EXPECT_FALSE(c->dropBehind(driving).leftHeld) << "out of gun 1's range";
    mob(target)->setPosition(0, 30);
    EXPECT_FALSE(c->dropBehind(driving).leftHeld) << "in front";
    // Puts the target back where the gun fired before, so that the lower speed is the one thing
    // left to refuse the shot.
    mob(target)->setPosition(0, -30);
    mob(slot)->setVelocityY(4);
    EXPECT_FALSE(c->dropBehind(driving).leftHeld) << "too slow";
    EXPECT_FLOAT_EQ(0.0f, c->getBoostTime());
}

TEST_F(AITest, NoseToNoseOnlyTheOneFurtherAlongXDrivesOn) {
    // The cars face each other 10 apart, a heading along +y and b along -y. Car a has the larger
    // x, 1 against 0, so it goes on and steers right while b lets go of the pedal. Comparing one
    // number that both can see gives them opposite answers; otherwise both would push or both
    // would wait.
    const int a = aiCar(1, 0, 0, 1);
    const int b = aiCar(0, 10, kPi, 2);
    // The contact is entered by hand, so no collision has to be simulated and neither car is
    // pushed out of place.
    mob(a)->setLastMobTouched(b);
    mob(b)->setLastMobTouched(a);
    tarncontrols f{};
    f.forward = true;
    const tarncontrols ra = ai(a)->avoidMob(f);
    const tarncontrols rb = ai(b)->avoidMob(f);
    EXPECT_TRUE(ra.forward);
    EXPECT_TRUE(ra.right);
    EXPECT_FALSE(rb.forward);
    EXPECT_FALSE(rb.right);

    // A mob beside: steer away from it.
    mob(b)->setPosition(-10, -2);   // to the left, a little behind
    const tarncontrols side = ai(a)->avoidMob(f);
    EXPECT_TRUE(side.forward);
    EXPECT_TRUE(side.right);
    EXPECT_FALSE(side.left);
}

TEST_F(AITest, ControlsOffAndOverrides) {
    const int slot = aiCar(0, 0, 0, 1, 0);
    aiCar(0, 50, 0, 2);
    tarnaicontroller* c = ai(slot);
    // The target has to be found first, since getControls drives by what the last think left
    // behind. With the prey 50 straight ahead that means the forward pedal.
    c->think();
    tarncontrols r{};
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(r.forward);

    game().setAIActive(false);
    c->setBoostTime(1.0f);
    // r still holds the forward pedal from the call before, so getControls has to clear the keys
    // itself. The boost set above must not press forward either while the AI is off.
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_FALSE(r.forward || r.back || r.left || r.right || r.space || r.leftHeld || r.rightHeld);
    game().setAIActive(true);

    // A mode above 8 drives nothing, but the timers still override the pedals.
    c->setMode(9);
    c->setBoostTime(0);
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_FALSE(r.forward || r.back || r.left || r.right);
    c->setReverseTime(2.0f);
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(r.back);
    // The reverse time is still running, so both timers want the pedals. Boost is the stronger:
    // forward is pressed and back released.
    c->setBoostTime(0.5f);
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(r.forward);
    EXPECT_FALSE(r.back);
}

TEST_F(AITest, ObstacleContactSetsTheEscapePointAndStuckFlag) {
    const int o = game().addObstacle(-1, 10, 10, 0, 20, 0);
    ASSERT_GE(o, 0);
    // Mode 9 presses no pedals of its own, which leaves the reaction to the obstacle as the one
    // thing under test.
    const int slot = aiCar(3, 12, 0, 1, 9);
    tarnaicontroller* c = ai(slot);
    mob(slot)->setLastObstacleTouched(o);
    tarncontrols r{};
    c->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(c->isStuck());
    float ex = 0, ey = 0;
    // Asks the obstacle for the escape point from the car's own position, (3, 12). The car is
    // still there because no frame has run, so the steer point must match exactly.
    game().getObstacle(o)->getEscapePoint(3, 12, ex, ey);
    EXPECT_FLOAT_EQ(ex, c->getSteerX());
    EXPECT_FLOAT_EQ(ey, c->getSteerY());
}

TEST_F(AITest, DriveToController) {
    const int slot = plainCar(0, 0, 0, 1);
    mob(slot)->createDriveToController(0, 2);
    tarncontroller* d = mob(slot)->getController();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(-1, d->getTarget());
    // A point 2 away counts as reached and no key is pressed. One 20 behind is reached by backing
    // straight, and one 40 behind by backing with right held.
    struct Case { float tx, ty; bool forward, back, right; } cases[] = {
        {0, 2, false, false, false}, {0, 50, true, false, false}, {0, -20, false, true, false},
        {0, -40, false, true, true},
    };
    for (const Case& k : cases) {
        // Takes the old controller off before the next one is made. The pointer d belongs to the
        // first one and must not be used from here on.
        mob(slot)->detachController();
        mob(slot)->createDriveToController(k.tx, k.ty);
        tarncontrols r{};
        mob(slot)->getController()->getControls(r, 0, 0, 0, 0, 0);
        EXPECT_EQ(k.forward, r.forward) << k.ty;
        EXPECT_EQ(k.back, r.back) << k.ty;
        EXPECT_EQ(k.right, r.right) << k.ty;
    }

    // Team 2 leaves its point for the player's car within 30.
    const int ghost = plainCar(0, 0, 0, 2);
    mob(ghost)->createDriveToController(0, 100);
    const int player = plainCar(0, -20, 0, 1);
    // The team 2 car starts out for (0, 100), but the player is 20 behind it, so it backs towards
    // the player. At 40 the player is out of reach and the car goes forward to its point again.
    game().setPlayerBeing(player);
    tarncontrols r{};
    mob(ghost)->getController()->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(r.back) << "the player behind it";
    mob(player)->setPosition(0, -40);
    mob(ghost)->getController()->getControls(r, 0, 0, 0, 0, 0);
    EXPECT_TRUE(r.forward) << "back to its point";
}

class BeingScript : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        headless->getLua().setRunner(nullptr);
    }
    // Turns the result of a Lua call into text, so that numbers and nil can be compared in the
    // same way. The expression must return a value, because tostring without an argument is an
    // error. After a failed call the global keeps the text of the call before; the expectation
    // reports the error itself.
    std::string run(const std::string& call) {
        std::string error;
        tarnlua& lua = headless->getLua();
        EXPECT_FALSE(lua.doStringGetError(("__r = tostring(" + call + ")").c_str(), &error)) << error;
        lua_State* L = lua.getState();
        lua_getglobal(L, "__r");
        // lua_tostring gives a null pointer for a value that is not text or a number, and a
        // std::string must not be built from null. The text is copied before the pop, after which
        // Lua may free it.
        std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return s;
    }
};

TEST_F(BeingScript, AddBeingThroughLua) {
    // The arguments are car type, x, y, angle and team, and the result is the slot. In an empty
    // world the first car gets slot 0.
    EXPECT_EQ("0", run("addBeing(0, 10, 20, 0.5, 2)"));
    tarnmob* car = mob(0);
    EXPECT_TRUE(car->isBeing());
    EXPECT_FLOAT_EQ(10, car->getX());
    EXPECT_FLOAT_EQ(20, car->getY());
    EXPECT_FLOAT_EQ(0.5f, car->getAngle());
    EXPECT_EQ(2, car->getTeam());
    // Without the team the car belongs to no team.
    EXPECT_EQ("1", run("addBeing(0, 1, 2)"));
    EXPECT_EQ(0, mob(1)->getTeam());
    EXPECT_FLOAT_EQ(0.0f, mob(1)->getAngle());
    // A car type that makes nothing.
    EXPECT_EQ("-1", run("addBeing(5, 1, 2, 0, 1)"));
    EXPECT_EQ("-1", run("addBeing(-1)"));
    // The two refused calls returned -1 and must not have left a mob behind either.
    EXPECT_EQ(2, headless->getMobCount());
}

} // namespace
