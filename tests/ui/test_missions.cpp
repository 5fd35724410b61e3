// Missions and the mission board: states, availability, the countdown of new
// days, entering by driving in, icons, and the mission script functions.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <filesystem>
#include <cstdio>
#include <string>

#include "support/test_support.h"
#include "world/mob.h"

namespace {

using namespace tarnmissionstate;

// Builds a definition that passes every entry and availability check unless a test changes it:
// town 0, no prerequisites (-1), no group (-1), flags off, countdown 0, position 0, 0 and radius
// 2. The script carries the name, so mission("m") yields run("m"), which runs() can count to tell
// which mission was started.
tarnmissiondef mission(const char* name, int state = kOffered) {
    tarnmissiondef d{};
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    std::snprintf(d.script, sizeof(d.script), "run(\"%s\")", name);
    d.state = state;
    d.town = 0;
    d.prerequisite1 = d.prerequisite2 = -1;
    d.group = -1;
    d.radius = 2.0f;
    return d;
}

class Missions : public ::testing::Test {
protected:
    tarngame& game() { return *headless; }
    tarnmissionboard& board() { return game().getMissionBoard(); }
    // Returns the slot the mission was put in, or -1 when the board is full. The tests use this
    // slot as the mission's id.
    int add(const tarnmissiondef& d) { return board().addMission(-1, d); }
    int state(int slot) { return board().getMission(slot).getState(); }
    // Counts exact matches among the scripts recorded by the headless game. The record keeps
    // growing, so tests clear it just before the step they want to measure.
    int runs(const std::string& text) {
        int n = 0;
        for (const std::string& s : headless.scripts)
            if (s == text) ++n;
        return n;
    }
    HeadlessGame headless;
};

// Slots outside the board all yield one shared placeholder, which is why addresses are compared
// here and not just contents. It has id -1 and state kDone, and it can't be found by name or
// counted as a mission.
TEST_F(Missions, PlaceholderStandsInForMissingMissions) {
    const tarnmission& p = board().getMission(-1);
    EXPECT_STREQ("Empty Mission", p.getName());
    EXPECT_STREQ("Empty Mission", p.getScript());
    EXPECT_STREQ("Empty Page", p.getDescription());
    EXPECT_EQ(kDone, p.getState());
    EXPECT_EQ(-1, p.getId());
    EXPECT_EQ(-1, p.getTown());
    EXPECT_EQ(&p, &board().getMission(256));
    EXPECT_EQ(&p, &board().getMission(INT_MIN));
    EXPECT_EQ(&p, &board().getAvailableMission(0));
    EXPECT_EQ(-1, board().findMission("Empty Mission"));
    EXPECT_EQ(0, board().getMissionCount());
    EXPECT_EQ(-1, board().getEntered());
    EXPECT_EQ(-1, board().getInMission());
}

TEST_F(Missions, SlotsFillFromZeroUpTo256) {
    for (int i = 0; i < tarnmissionboard::kMissions; ++i) ASSERT_EQ(i, add(mission("m")));
    EXPECT_EQ(-1, add(mission("late")));
    EXPECT_EQ(256, board().getMissionCount());
    EXPECT_EQ(255, board().getMission(255).getId());
}

TEST_F(Missions, FindMissionMatchesWholeNamesAndTakesTheLastSlot) {
    add(mission("Run"));
    add(mission("Run Home"));
    add(mission("Run"));
    // Slots 0 and 2 both hold "Run", and the higher one wins. Matching is case-sensitive and a
    // null name finds nothing.
    EXPECT_EQ(2, board().findMission("Run"));
    EXPECT_EQ(1, board().findMission("Run Home"));
    EXPECT_EQ(-1, board().findMission("run"));
    EXPECT_EQ(-1, board().findMission("Ru"));
    EXPECT_EQ(-1, board().findMission(nullptr));
}

TEST_F(Missions, PrerequisitesMustBeDone) {
    // Fills slots 0 to 3 so that the prerequisite is a slot other than 0, the value a zeroed field
    // would have.
    for (int i = 0; i < 4; ++i) add(mission("earlier", kAccepted));
    tarnmissiondef d = mission("later");
    d.prerequisite1 = 3;
    const int later = add(d);
    const int free = add(mission("free"));
    EXPECT_TRUE(board().getMission(free).isAvailable());
    EXPECT_FALSE(board().getMission(later).isAvailable());
    // A prerequisite stays met once it has been done, even when it is offered, accepted or waiting
    // again. The comparison with kDone relies on those later states having higher values than
    // kDone.
    for (int s : {kAccepted, kDone, kOfferedAgain, kAcceptedAgain, kWaiting}) {
        board().setMissionState(3, s);
        EXPECT_EQ(s >= kDone, board().getMission(later).isAvailable()) << s;
    }
    // Only offered missions are available.
    for (int s : {0, kAccepted, kDone, kAcceptedAgain, kWaiting, kOfferedAgain}) {
        board().setMissionState(later, s);
        EXPECT_EQ(s == kOfferedAgain, board().getMission(later).isAvailable()) << s;
    }
}

TEST_F(Missions, PrerequisiteOutsideTheBoardCountsAsNoMission) {
    for (int pre : {-2, -1, 256, 100000, INT_MIN}) {
        tarnmissiondef d = mission("m");
        d.prerequisite2 = pre;
        EXPECT_TRUE(board().getMission(add(d)).isAvailable()) << pre;
    }
    tarnmissiondef d = mission("waits for an empty slot");
    // Slot 200 lies on the board but is empty. Its state is 0, which is below kDone, so unlike an
    // index outside the board it blocks the mission.
    d.prerequisite1 = 200;
    EXPECT_FALSE(board().getMission(add(d)).isAvailable());
}

// The flags are tried in a fixed order: repeat wins over final, and final wins over the countdown.
// With repeat, final and 3 days all set the result is kAcceptedAgain; with final and 3 days it is
// kDone. Only without both flags does the countdown choose between kWaiting and kOfferedAgain.
TEST_F(Missions, CompletingFollowsTheFlags) {
    struct Case { bool repeat, final; int countdown, expected; };
    const Case cases[] = {
        {true, true, 3, kAcceptedAgain}, {true, false, 0, kAcceptedAgain}, {false, true, 3, kDone},
        {false, false, 2, kWaiting},     {false, false, 0, kOfferedAgain},
    };
    for (const Case& c : cases) {
        tarnmissiondef d = mission("m", kAccepted);
        d.repeatOnComplete = c.repeat;
        d.finalOnComplete = c.final;
        d.countdown = c.countdown;
        const int slot = add(d);
        board().completeMission(slot);
        EXPECT_EQ(c.expected, state(slot)) << c.repeat << c.final << c.countdown;
    }
}

// With a countdown of 2, the first day leaves 1 and the mission still waits; the second offers it
// again and puts the countdown back to 2, ready for the next completion. Missions in other states
// are not touched by a new day.
TEST_F(Missions, WaitingMissionsReturnAfterTheirDays) {
    tarnmissiondef d = mission("m", kAccepted);
    d.countdown = 2;
    const int slot = add(d);
    const int other = add(mission("other", kAccepted));
    board().completeMission(slot);
    board().onNewDay();
    EXPECT_EQ(kWaiting, state(slot));
    EXPECT_EQ(1, board().getMission(slot).getCountdown());
    board().onNewDay();
    EXPECT_EQ(kOfferedAgain, state(slot));
    EXPECT_EQ(2, board().getMission(slot).getCountdown());
    EXPECT_EQ(kAccepted, state(other));
    board().acceptMission(slot);
    EXPECT_EQ(kAcceptedAgain, state(slot));
}

TEST_F(Missions, NewDayOfTheClockAdvancesWaitingMissions) {
    tarnmissiondef d = mission("m", kAccepted);
    d.countdown = 1;
    const int slot = add(d);
    board().completeMission(slot);
    // The day changes between tick 71 and tick 72, so the first call must leave the mission
    // waiting and the second must count its single day.
    game().profile().ticks = 71;
    game().updateDayClock();
    EXPECT_EQ(kWaiting, state(slot));
    game().profile().ticks = 72;
    game().updateDayClock();
    EXPECT_EQ(kOfferedAgain, state(slot));
}

TEST_F(Missions, AcceptReleaseAndCompleteInMission) {
    const int slot = add(mission("m"));
    board().acceptMission(slot);
    EXPECT_EQ(kAccepted, state(slot));
    board().setInMission(slot);
    board().completeInMission();
    EXPECT_EQ(kOfferedAgain, state(slot));   // countdown 0
    // Releasing steps back one stage at a time: kDone becomes kOfferedAgain, and a second release
    // makes that kOffered.
    board().setMissionState(slot, kDone);
    board().releaseMission(slot);
    EXPECT_EQ(kOfferedAgain, state(slot));
    board().releaseMission(slot);
    EXPECT_EQ(kOffered, state(slot));

    tarnmissiondef d = mission("instant");
    // Accepting such a mission also completes it, so it ends in kDone without being driven into.
    // Its script still runs, exactly once.
    d.completeOnAccept = true;
    d.finalOnComplete = true;
    const int instant = add(d);
    headless.scripts.clear();
    board().acceptMission(instant);
    EXPECT_EQ(kDone, state(instant));
    EXPECT_EQ(1, runs("run(\"instant\")"));
}

TEST_F(Missions, ChangesToMissingSlotsAreIgnored) {
    add(mission("m"));
    // Slots 1 and 255 are on the board but empty, the others are outside it. Both kinds must be
    // ignored, because a write to the shared placeholder would change what every missing slot
    // reports.
    for (int bad : {-1, 1, 255, 256, INT_MAX}) {
        board().setMissionState(bad, kAccepted);
        board().setMissionStateAndCountdown(bad, kAccepted, 9);
        board().completeMission(bad);
        board().releaseMission(bad);
        board().acceptMission(bad);
    }
    EXPECT_EQ(kDone, board().getPlaceholder().getState());
    EXPECT_EQ(0, board().getPlaceholder().getCountdown());
    EXPECT_EQ(kOffered, state(0));
    EXPECT_EQ(0, state(1));
    board().setInMission(0);
    // A slot past the end leaves the current mission as it was, while a negative one clears it to
    // -1. completeInMission() then has nothing to complete.
    board().setInMission(256);
    EXPECT_EQ(0, board().getInMission());
    board().setInMission(-7);
    EXPECT_EQ(-1, board().getInMission());
    board().completeInMission();
    EXPECT_EQ(kDone, board().getPlaceholder().getState());
}

TEST_F(Missions, BoardListsTheAvailableMissionsOfTheCurrentTown) {
    game().getTownTable().addTown(tarntown{});
    game().getTownTable().addTown(tarntown{});
    tarnmissiondef d = mission("elsewhere");
    d.town = 1;
    add(d);
    add(mission("here"));
    add(mission("here, taken", kAccepted));
    d = mission("anywhere");
    // Town -2 makes a mission available in every town, so it is listed both in town 0 and in town
    // 1.
    d.town = -2;
    const int anywhere = add(d);
    game().loadTown(0);
    // The index counts only the missions that pass the town and state checks, in slot order. In
    // town 0 index 0 is slot 1 and index 1 is slot 3, as slot 0 belongs to town 1 and slot 2 is
    // already taken.
    EXPECT_STREQ("here", board().getAvailableMission(0).getName());
    EXPECT_STREQ("anywhere", board().getAvailableMission(1).getName());
    EXPECT_EQ(-1, board().getAvailableMission(2).getId());
    EXPECT_EQ(-1, board().getAvailableMission(-1).getId());
    game().loadTown(1);
    EXPECT_STREQ("elsewhere", board().getAvailableMission(0).getName());
    EXPECT_EQ(anywhere, board().getAvailableMission(1).getId());
}

// Three rules decide on an icon. An ordinary mission shows once accepted, one with group 2 also
// needs the profile's stage to be 2, and one with group -2 shows while merely offered, as soon as
// both its prerequisites are accepted.
TEST_F(Missions, IconsShowForAcceptedMissionsAndStages) {
    const int offered = add(mission("offered"));
    const int accepted = add(mission("accepted", kAccepted));
    tarnmissiondef d = mission("stage two", kAccepted);
    d.group = 2;
    const int staged = add(d);
    d = mission("teaser", kOffered);
    d.group = -2;
    d.prerequisite1 = offered;
    d.prerequisite2 = accepted;
    const int teaser = add(d);

    EXPECT_FALSE(board().isIconShown(offered));
    EXPECT_TRUE(board().isIconShown(accepted));
    EXPECT_FALSE(board().isIconShown(staged));
    EXPECT_FALSE(board().isIconShown(teaser));
    game().profile().stage = 2;
    EXPECT_TRUE(board().isIconShown(staged));
    board().acceptMission(offered);
    EXPECT_TRUE(board().isIconShown(teaser));
    EXPECT_FALSE(board().isIconShown(300));

    EXPECT_FLOAT_EQ(6.0f, board().getMission(accepted).getWidth());    // 3 radii
    // The group widens the icon from 3 to 12 radii (2 * 12 = 24), but the icon radius itself stays
    // at 2.
    EXPECT_FLOAT_EQ(24.0f, board().getMission(staged).getWidth());     // 12 radii
    EXPECT_FLOAT_EQ(2.0f, board().getMission(staged).getIconRadius());
}

// Driving into missions on the career map.
class MissionEntry : public Missions {
protected:
    // Game mode 0 is the one in which missions can be entered. The car is parked at 100, 100, far
    // from the missions, so nothing is entered before a test moves it.
    void SetUp() override {
        game().setGameMode(0);
        car = game().putMob(new tarnmob());
        game().setPlayerBeing(car);
        moveTo(100, 100);
    }
    // Places the car directly; entering is checked only at the next frame(). The speed defaults to
    // 0, so a car is at rest unless a test asks otherwise.
    void moveTo(float x, float y, float speed = 0) {
        game().getMob(car)->setPosition(x, y);
        game().getMob(car)->setVelocityX(speed);
        game().getMob(car)->setVelocityY(0);
    }
    void frame() { board().update(0.02); }
    int car = -1;
};

TEST_F(MissionEntry, DrivingInRunsTheScriptOnceUntilThePlayerLeaves) {
    // The decoy takes slot 0 at the origin, 10 units off, so the entered slot must really be
    // looked up and not just be 0.
    add(mission("decoy", kAccepted));
    tarnmissiondef d = mission("m", kAccepted);
    d.x = 10;
    d.y = 0;
    d.radius = 4;
    const int slot = add(d);
    headless.scripts.clear();

    moveTo(10, 3.9f);
    frame();
    EXPECT_EQ(1, runs("run(\"m\")"));
    EXPECT_EQ(slot, board().getEntered());
    EXPECT_EQ(slot, board().getInMission());
    EXPECT_EQ("inMission", headless.consoleTail(2)[0]);
    frame();
    // Leaving takes more distance than entering: with radius 4 the car enters at 3.9 but counts as
    // inside until 1.5 * 4 = 6. At 5.9 it is still inside, so driving back to the centre must not
    // run the script again; at 6.0 it has left, and the next entry does.
    moveTo(10, 5.9f);   // out of the circle, not yet 1.5 radii away
    frame();
    moveTo(10, 0);
    frame();
    EXPECT_EQ(1, runs("run(\"m\")"));
    moveTo(10, 6.0f);
    frame();
    EXPECT_EQ(-1, board().getEntered());
    moveTo(10, 1);
    frame();
    EXPECT_EQ(2, runs("run(\"m\")"));
}

TEST_F(MissionEntry, OnlyAcceptedOrdinaryMissionsCanBeEntered) {
    for (int s : {kOffered, kDone, kOfferedAgain, kWaiting, 0}) {
        tarnmissiondef d = mission("closed", s);
        add(d);
    }
    tarnmissiondef d = mission("staged", kAccepted);
    d.group = 2;
    add(d);
    // The stage matches the group, so the staged mission's icon would show, yet driving into it
    // still does nothing.
    game().profile().stage = 2;
    d = mission("again", kAcceptedAgain);
    const int again = add(d);
    headless.scripts.clear();
    moveTo(0, 0);
    frame();
    EXPECT_EQ(1u, headless.scripts.size());
    EXPECT_EQ(1, runs("run(\"again\")"));
    EXPECT_EQ(again, board().getEntered());
}

TEST_F(MissionEntry, SlowOnlyMissionsIgnoreFastCars) {
    tarnmissiondef d = mission("slow", kAccepted);
    d.slowOnly = true;
    add(d);
    headless.scripts.clear();
    // A speed of 4.5 is too fast and 4.0 is accepted. The refused frame doesn't mark the mission
    // as entered, so slowing down inside the circle is enough.
    moveTo(0, 0, 4.5f);
    frame();
    EXPECT_TRUE(headless.scripts.empty());
    moveTo(0, 0, 4.0f);
    frame();
    EXPECT_EQ(1, runs("run(\"slow\")"));
}

TEST_F(MissionEntry, RightClickNearAMissionOpensItsRequester) {
    tarnmissiondef d = mission("m", kAccepted);
    d.x = 30;
    d.y = 0;
    d.radius = 2;
    add(d);
    const std::string setupScript = "gofile(\"menu/requester_ingamesetup.lua\")";
    struct Case { float mouseX; bool press, opens; };
    // The click reaches about 1.5 radii from the centre: 30 + 1.5 * 2 = 33, so 32.9 hits and 33.1
    // misses. The last case hovers right over the mission without a press.
    const Case cases[] = {{32.9f, true, true}, {33.1f, true, false}, {30.0f, false, false}};
    for (const Case& c : cases) {
        game().getMenu().activateMenu(false);
        headless.scripts.clear();
        // Polling once with the button up and once with it down makes each case a fresh press,
        // even after a case that left the button held.
        headless.backend.input.setButton(1, false);
        game().getInput().poll();
        headless.backend.input.setButton(1, c.press);
        game().getInput().poll();
        game().setMousePosition(c.mouseX, 0);
        frame();
        EXPECT_EQ(c.opens ? 1 : 0, runs(setupScript)) << c.mouseX;
        EXPECT_EQ(c.opens, game().getMenu().isActive()) << c.mouseX;
        EXPECT_EQ(0, runs("run(\"m\")"));
    }
}

TEST_F(MissionEntry, NothingHappensOutsideTheCareer) {
    add(mission("m", kAccepted));
    headless.scripts.clear();
    game().setGameMode(1);
    moveTo(0, 0);
    frame();
    EXPECT_TRUE(headless.scripts.empty());
}

TEST_F(MissionEntry, WithoutACarTheNullMobEntersNothing) {
    add(mission("m", kAccepted));
    // The mission lies at the origin, so a missing car taken to be at 0, 0 would show up as a
    // script run.
    game().setPlayerBeing(-1);
    headless.scripts.clear();
    frame();
    EXPECT_TRUE(headless.scripts.empty());
}

// The mission script functions, through the real Lua state.
class MissionFunctions : public Missions {
protected:
    // Takes the runner away so that the strings run in the real Lua state, where the mission
    // functions act on the board.
    void SetUp() override { game().getLua().setRunner(nullptr); }
    // doStringGetError() returns true on failure. The ASSERT leaves only this helper, so the
    // calling test goes on after a failed script.
    void ok(const std::string& text) {
        std::string error;
        ASSERT_FALSE(game().getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    // Passes the value through the global __n, since ok() hands back no result. A value that isn't
    // a number reads as 0, and the pop keeps the Lua stack level between calls.
    double number(const std::string& expression) {
        ok("__n = " + expression);
        lua_State* L = game().getLua().getState();
        lua_getglobal(L, "__n");
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
};

TEST_F(MissionFunctions, AddMissionDefaults) {
    EXPECT_EQ(0, number("addMission()"));
    const tarnmission& m = board().getMission(0);
    EXPECT_STREQ("Mission", m.getName());
    EXPECT_STREQ("print(\"Mission\")", m.getScript());
    EXPECT_STREQ("About this", m.getDescription());
    EXPECT_FLOAT_EQ(0, m.getX());
    EXPECT_FLOAT_EQ(0, m.getY());
    EXPECT_FLOAT_EQ(0, m.getRadius());
    EXPECT_EQ(0, m.getState());
    EXPECT_EQ(0, m.getTown());
    // The two prerequisites have different defaults, -2 and -1, but both lie outside the board and
    // so count as no mission.
    EXPECT_EQ(-2, m.getPrerequisite1());
    EXPECT_EQ(-1, m.getPrerequisite2());
    EXPECT_EQ(-1, m.getGroup());
    EXPECT_FALSE(m.completesOnAccept());
    EXPECT_EQ(-1, m.getTextureIndex());
}

TEST_F(MissionFunctions, AddMissionTakesEveryField) {
    EXPECT_EQ(0, number("addMission(3, 'Job', 'x = 1', 'Go there', 5, 6, 7, 1, -2, 4, 5, true, false, true, 3, "
                        "2, true)"));
    const tarnmission& m = board().getMission(0);
    EXPECT_STREQ("Job", m.getName());
    EXPECT_STREQ("x = 1", m.getScript());
    EXPECT_STREQ("Go there", m.getDescription());
    EXPECT_FLOAT_EQ(5, m.getX());
    EXPECT_FLOAT_EQ(6, m.getY());
    EXPECT_FLOAT_EQ(7, m.getRadius());
    EXPECT_EQ(1, m.getState());
    EXPECT_EQ(-2, m.getTown());
    EXPECT_EQ(4, m.getPrerequisite1());
    EXPECT_EQ(5, m.getPrerequisite2());
    EXPECT_TRUE(m.isSlowOnly());
    EXPECT_EQ(3, m.getCountdown());
    EXPECT_EQ(2, m.getGroup());
    EXPECT_TRUE(m.completesOnAccept());
    EXPECT_EQ(3, m.getTextureIndex());
    // Name and script keep 255 characters and the description 511. The arguments left out after it
    // take their defaults.
    ok("addMission(-1, string.rep('n', 300), string.rep('s', 300), string.rep('d', 600))");
    EXPECT_EQ(255u, std::string(board().getMission(1).getName()).size());
    EXPECT_EQ(255u, std::string(board().getMission(1).getScript()).size());
    EXPECT_EQ(511u, std::string(board().getMission(1).getDescription()).size());
}

TEST_F(MissionFunctions, StateFunctions) {
    // The last argument makes completion final, so completing ends in kDone and not in
    // kOfferedAgain.
    ok("m = addMission(-1, 'A', 'x = 1', 'd', 0, 0, 1, 1, 0, -1, -1, false, true)");
    ok("acceptMission(m)");
    EXPECT_EQ(kAccepted, state(0));
    ok("setInMission(m) completeInMission()");
    EXPECT_EQ(kDone, state(0));
    ok("releaseMission(m)");
    EXPECT_EQ(kOfferedAgain, state(0));
    ok("setMissionState(m, 7) completeMission(m)");
    EXPECT_EQ(kDone, state(0));
    // A missing state means 0. A missing slot must not fall back to slot 0, or the three calls
    // after it would move mission m out of state 0.
    ok("setMissionState(m) acceptMission() completeMission() releaseMission()");
    EXPECT_EQ(0, state(0));
    EXPECT_EQ(kDone, board().getPlaceholder().getState());
    ok("setInMission()");
    EXPECT_EQ(-1, board().getInMission());
}

TEST_F(MissionFunctions, TheBundledRequesterSetupRuns) {
    const std::filesystem::path saved = std::filesystem::current_path();
    // The script is opened by a relative path, so the working directory must be the game's. It
    // belongs to the whole process, hence the restore below; the checks in between don't end the
    // test, so a failing one still reaches it.
    std::filesystem::current_path(gameDir());
    runBundledInit(game().getLua());
    ok("currentScene = 'career'");   // on the career map, not in a town
    std::string error;
    EXPECT_FALSE(game().getLua().doStringGetError("dofile('GAME_KVO_ENGLISH/menu/requester_ingamesetup.lua')", &error))
        << error;
    std::filesystem::current_path(saved);
    EXPECT_STREQ("deactivateMenu()", game().getMenu().getEscapeCommand());
    EXPECT_GE(game().getMenu().getRequesterTexture(), 0);
}

} // namespace
