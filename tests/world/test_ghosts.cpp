// Ghosts: delays, the stage range and missions, spawning and the hostile
// distance, clicks and touches, reaching the end, reset, revive, stale slots,
// and the script functions through real Lua.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

class Ghosts : public ::testing::Test {
protected:
    void SetUp() override {
        car = headless->addCarType(carTypeDefaults());
        ASSERT_GE(car, 0);
        headless->setGameMode(0);
        player = headless->addBeing(car, 0, -50, 0, 1);
        ASSERT_GE(player, 0);
        headless->setPlayerBeing(player);
    }
    tarnghostmanager& ghosts() { return headless->getGhostManager(); }
    const tarnghost& ghost(int i) { return *ghosts().getGhost(i); }
    // A ghost with a short delay on the route (100, 0) -> (200, 0).
    int add(bool hostile = false, int mission = -1, int lowest = 0, int highest = 255) {
        return ghosts().addGhost(car, 100, 0, 200, 0, "met()", "Bandit", 1.0f, hostile, mission, lowest, highest);
    }
    // Runs the manager past any delay; true when the ghost is then out.
    bool waitOut(int i) {
        for (int n = 0; n < 10 && ghost(i).mobSlot < 0; ++n) ghosts().update(1.0);
        return ghost(i).mobSlot >= 0;
    }
    void placePlayer(float x, float y) { headless->getMob(player)->setPosition(x, y); }
    int commandsRun() {
        int n = 0;
        for (const std::string& s : headless.scripts) n += s == "met()";
        return n;
    }
    void click() {
        headless.backend.input.setButton(0, true);
        headless->getInput().poll();
    }

    HeadlessGame headless;
    int car = -1;
    int player = -1;
};

TEST_F(Ghosts, RecordsStartWaitingAtTheirStart) {
    const int i = add();
    ASSERT_EQ(0, i);
    const tarnghost& g = ghost(i);
    EXPECT_EQ(-1, g.mobSlot);
    EXPECT_EQ(100.0f, g.x);
    EXPECT_EQ(0.0f, g.y);
    EXPECT_EQ(8.0f, g.labelHeight);
    EXPECT_FALSE(g.spawned);
    EXPECT_STREQ("met()", g.command);
    EXPECT_STREQ("Bandit", g.label);
    // The first delay is half of one between base/2 and 1.5 base.
    EXPECT_GE(g.delayLeft, 0.25f);
    EXPECT_LT(g.delayLeft, 0.75f);

    for (int n = 1; n < tarnghostmanager::kGhosts; ++n) ASSERT_EQ(n, add());
    EXPECT_EQ(-1, add());
    EXPECT_EQ(nullptr, ghosts().getGhost(64));
    EXPECT_EQ(nullptr, ghosts().getGhost(-1));
}

TEST_F(Ghosts, SpawnsAfterItsDelayDrivingTowardItsEnd) {
    const int i = add();
    ghosts().update(0.1);
    EXPECT_EQ(-1, ghost(i).mobSlot);
    ASSERT_TRUE(waitOut(i));
    const tarnghost& g = ghost(i);
    tarnmob* m = headless->getMob(g.mobSlot);
    EXPECT_TRUE(g.spawned);
    EXPECT_TRUE(m->isNoCollide());
    EXPECT_TRUE(m->isDriveTo());
    EXPECT_EQ(-1, m->getTeam());
    EXPECT_EQ(100.0f, m->getX());
    EXPECT_NEAR(getAngleTo(100, 0, 200, 0), m->getAngle(), 1e-5f);
    EXPECT_EQ(m->getHeight(), g.labelHeight);
    // The next delay lies between base/2 and 1.5 base.
    EXPECT_GE(g.delayLeft, 0.5f);
    EXPECT_LT(g.delayLeft, 1.5f);
}

TEST_F(Ghosts, TheStageRangeAndTheMissionDecide) {
    const int i = add(false, -1, 2, 4);
    for (int stage : {1, 5}) {
        headless->profile().stage = stage;
        for (int n = 0; n < 20; ++n) ghosts().update(1.0);
        EXPECT_EQ(-1, ghost(i).mobSlot) << stage;
    }
    headless->profile().stage = 3;
    EXPECT_TRUE(waitOut(i));

    // With a mission, only a mission on the map lets it out, whatever the stage.
    tarnmissiondef def{};
    def.state = tarnmissionstate::kOffered;
    def.prerequisite1 = def.prerequisite2 = -1;
    const int mission = headless->getMissionBoard().addMission(-1, def);
    ASSERT_GE(mission, 0);
    const int j = add(false, mission, 100, 200);
    for (int n = 0; n < 20; ++n) ghosts().update(1.0);
    EXPECT_EQ(-1, ghost(j).mobSlot);
    headless->getMissionBoard().setMissionState(mission, tarnmissionstate::kAccepted);
    ASSERT_TRUE(headless->getMissionBoard().getMission(mission).isOnMap());
    EXPECT_TRUE(waitOut(j));
}

TEST_F(Ghosts, AHostileGhostWaitsWhileThePlayerIsNearItsStart) {
    const int i = add(true);
    placePlayer(110, 0);   // 10 from the start
    for (int n = 0; n < 20; ++n) ghosts().update(1.0);
    EXPECT_EQ(-1, ghost(i).mobSlot);
    placePlayer(100, 15);
    ASSERT_TRUE(waitOut(i));
    EXPECT_EQ(2, headless->getMob(ghost(i).mobSlot)->getTeam());
}

TEST_F(Ghosts, AClickNearbyRunsTheCommandOnceAndReversesTheRoute) {
    const int i = add();
    ASSERT_TRUE(waitOut(i));
    const int slot = ghost(i).mobSlot;
    placePlayer(110, 0);
    ghosts().update(0.01);     // near, no click
    EXPECT_TRUE(ghost(i).nearPlayer);
    EXPECT_EQ(0, commandsRun());
    click();
    ghosts().update(0.01);
    EXPECT_EQ(1, commandsRun());
    EXPECT_FALSE(headless->isMobInUse(slot));
    EXPECT_EQ(-1, ghost(i).mobSlot);
    EXPECT_FALSE(ghost(i).spawned);
    EXPECT_EQ(200.0f, ghost(i).startX);   // the next one drives back
    EXPECT_EQ(100.0f, ghost(i).endX);
    ghosts().update(0.01);
    EXPECT_EQ(1, commandsRun());
    // It comes back from the other end.
    headless.backend.input.setButton(0, false);
    headless->getInput().poll();
    ASSERT_TRUE(waitOut(i));
    EXPECT_EQ(200.0f, headless->getMob(ghost(i).mobSlot)->getX());

    // While paused a click does nothing.
    placePlayer(195, 0);
    headless->pause(true);
    click();
    ghosts().update(0.01);
    EXPECT_EQ(1, commandsRun());
    EXPECT_FALSE(ghost(i).nearPlayer);
}

TEST_F(Ghosts, AHostileGhostStrikesWhenTheCarComesClose) {
    const int i = add(true);
    placePlayer(100, 50);
    ASSERT_TRUE(waitOut(i));
    placePlayer(110, 0);   // within 20, not within 7
    ghosts().update(0.01);
    EXPECT_EQ(0, commandsRun());
    placePlayer(104, 0);
    ghosts().update(0.01);
    EXPECT_EQ(1, commandsRun());
    EXPECT_EQ(-1, ghost(i).mobSlot);
}

TEST_F(Ghosts, ReachingTheEndVanishesWithoutTheCommand) {
    const int i = add();
    ASSERT_TRUE(waitOut(i));
    const int slot = ghost(i).mobSlot;
    headless->getMob(slot)->setPosition(196, 0);
    ghosts().update(0.01);
    EXPECT_EQ(0, commandsRun());
    EXPECT_FALSE(headless->isMobInUse(slot));
    EXPECT_EQ(200.0f, ghost(i).startX);
    EXPECT_FALSE(ghost(i).spawned);
    ASSERT_TRUE(waitOut(i));   // the next one starts from the far end
    EXPECT_EQ(200.0f, headless->getMob(ghost(i).mobSlot)->getX());
}

TEST_F(Ghosts, ClearForgetReviveAndReset) {
    const int i = add();
    const int h = add(true);
    placePlayer(0, -300);
    ASSERT_TRUE(waitOut(i));
    ASSERT_TRUE(waitOut(h));
    headless->getMob(ghost(i).mobSlot)->setPosition(150, 5);
    ghosts().update(0.01);
    EXPECT_EQ(150.0f, ghost(i).x);

    headless->clear();   // removes every mob; the ghosts forget theirs
    headless->resetLevelState();
    EXPECT_EQ(-1, ghost(i).mobSlot);
    EXPECT_TRUE(ghost(i).spawned);
    player = headless->addBeing(car, 150, 30, 0, 1);   // 30 from ghost i, far from h
    headless->setPlayerBeing(player);

    ghosts().reviveGhosts();
    ASSERT_GE(ghost(i).mobSlot, 0);
    EXPECT_EQ(150.0f, headless->getMob(ghost(i).mobSlot)->getX());
    EXPECT_TRUE(headless->getMob(ghost(i).mobSlot)->isNoCollide());
    EXPECT_GE(ghost(h).mobSlot, 0);   // hostile, but 40 or more away

    // A hostile ghost revived within 40 of the player leaves at once.
    headless->clear();
    headless->resetLevelState();
    player = headless->addBeing(car, 100, 20, 0, 1);
    headless->setPlayerBeing(player);
    ghosts().reviveGhosts();
    EXPECT_EQ(-1, ghost(h).mobSlot);
    EXPECT_FALSE(ghost(h).spawned);
    EXPECT_GE(ghost(i).mobSlot, 0);

    // Reset sends every ghost home with a new first delay.
    ghosts().resetGhosts();
    EXPECT_EQ(-1, ghost(i).mobSlot);
    EXPECT_FALSE(ghost(i).spawned);
    EXPECT_EQ(100.0f, ghost(i).x);
    EXPECT_LT(ghost(i).delayLeft, 0.75f);
    ghosts().reviveGhosts();   // nobody is out: nothing comes back
    EXPECT_EQ(-1, ghost(i).mobSlot);
}

TEST_F(Ghosts, AGhostNeverRemovesAMobThatIsNotItsOwn) {
    const int i = add();
    ASSERT_TRUE(waitOut(i));
    const int slot = ghost(i).mobSlot;
    headless->removeMob(slot);   // destroyed some other way; another mob takes the slot
    ASSERT_EQ(slot, headless->addMob(0, 1, 1, 199, 0, 1, 1, 0.1f, false));
    ghosts().update(0.01);
    EXPECT_TRUE(headless->isMobInUse(slot));
    EXPECT_EQ(-1, ghost(i).mobSlot);
    ghosts().resetGhosts();
    EXPECT_TRUE(headless->isMobInUse(slot));
}

TEST_F(Ghosts, TheFrameRunsThemOnlyInTheCareerMode) {
    const int i = add();
    headless->setGameMode(1);
    for (int n = 0; n < 40; ++n) headless->update(0.05);
    EXPECT_EQ(-1, ghost(i).mobSlot);
    headless->setGameMode(0);
    for (int n = 0; n < 40 && ghost(i).mobSlot < 0; ++n) headless->update(0.05);
    EXPECT_GE(ghost(i).mobSlot, 0);
    // Labels draw in the text pass without trouble, out or not.
    headless->drawHudText();
    ghosts().drawLabels();
}

TEST_F(Ghosts, ScriptFunctions) {
    tarnlua& lua = headless->getLua();
    lua.setRunner(nullptr);
    auto ok = [&](const std::string& text) {
        std::string error;
        ASSERT_FALSE(lua.doStringGetError(text.c_str(), &error)) << text << ": " << error;
    };
    ok("g = addGhost(" + std::to_string(car) + ", 1, 2, 3, 4, 'Label', 'cmd()', 6, true, 7, 8, 9) assert(g == 0, g)");
    const tarnghost& g = ghost(0);
    EXPECT_EQ(car, g.carType);
    EXPECT_EQ(1.0f, g.startX);
    EXPECT_EQ(4.0f, g.endY);
    EXPECT_STREQ("Label", g.label);   // the sixth argument is the label
    EXPECT_STREQ("cmd()", g.command);
    EXPECT_EQ(6.0f, g.delayBase);
    EXPECT_TRUE(g.hostile);
    EXPECT_EQ(7, g.mission);
    EXPECT_EQ(8, g.lowestStage);
    EXPECT_EQ(9, g.highestStage);

    ok("g = addGhost() assert(g == 1, g)");
    const tarnghost& d = ghost(1);
    EXPECT_EQ(1, d.carType);
    EXPECT_EQ(10.0f, d.delayBase);
    EXPECT_FALSE(d.hostile);
    EXPECT_EQ(-1, d.mission);
    EXPECT_EQ(0, d.lowestStage);
    EXPECT_EQ(255, d.highestStage);
    EXPECT_STREQ("", d.label);
    ok("addGhost(0, 0, 0, 0, 0, string.rep('x', 400), 'c')");
    EXPECT_EQ(254u, std::string(ghost(2).label).size());

    // addMissGhost takes its route from two missions' map positions.
    ok("m0 = addMission(0, 'a', 's', 'd', 10, 20) m1 = addMission(0, 'b', 's', 'd', 30, 40)");
    ok("g = addMissGhost(" + std::to_string(car) + ", m0, m1, 'Courier', 'go()') assert(g == 3, g)");
    const tarnghost& mg = ghost(3);
    EXPECT_EQ(10.0f, mg.startX);
    EXPECT_EQ(20.0f, mg.startY);
    EXPECT_EQ(30.0f, mg.endX);
    EXPECT_EQ(40.0f, mg.endY);
    EXPECT_STREQ("Courier", mg.label);
    EXPECT_STREQ("go()", mg.command);

    ok("for i = 1, 80 do addGhost() end assert(addGhost() == -1)");
    ok("resetGhosts() reviveGhosts()");
}

} // namespace
