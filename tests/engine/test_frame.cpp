#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::vector<std::string> recordSteps(HeadlessGame& game, double dt) {
    std::vector<std::string> steps;
    game->setStepObserver([&](const char* s) { steps.emplace_back(s); });
    game->frameStep(dt);
    // Removed before returning because the observer holds a reference to the local steps.
    game->setStepObserver(nullptr);
    return steps;
}

TEST(FrameStep, OrderWithoutVsync) {
    HeadlessGame game;
    auto steps = recordSteps(game, 0.01);
    // No fixedTick appears, since 0.01 s is less than the 0.05 s a tick needs.
    std::vector<std::string> expected{"update", "collide", "hits", "render", "remove", "think"};
    EXPECT_EQ(steps, expected);
}

// With vsync a frame of 0.04 s is worked through in four rounds, and render moves from the middle
// of the round to the end of the frame. The rounds together gather less than 0.05 s, so no fixed
// tick shows up in the list.
TEST(FrameStep, VsyncRunsFourSubStepsThenOneRender) {
    HeadlessGame::Options o;
    o.vsync = true;
    HeadlessGame game(o);
    game.backend.clock.resetSleeps();
    std::vector<double> times;
    game->setStepObserver([&](const char* s) {
        if (std::string(s) == "collide") times.push_back(game->getLastRawFrameTime());
    });
    auto steps = recordSteps(game, 0.04);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        for (const char* s : {"update", "collide", "hits", "remove", "think"}) expected.emplace_back(s);
    expected.emplace_back("render");
    EXPECT_EQ(steps, expected);
    // One sleep for the whole frame, not one per sub-step; the reset above removes any sleeps
    // counted during setup.
    EXPECT_EQ(game.backend.clock.sleeps(), 1);
}

TEST(FrameStep, AtMostOneFixedTickPerUpdate) {
    HeadlessGame game;
    int ticks = 0;
    game->setStepObserver([&](const char* s) { if (std::string(s) == "fixedTick") ++ticks; });
    game->update(0.3);  // clamped to 0.05: exactly one tick
    EXPECT_EQ(ticks, 1);
    game->update(0.03);
    EXPECT_EQ(ticks, 1);
    game->update(0.03);  // 0.06 gathered: one tick, the excess dropped
    EXPECT_EQ(ticks, 2);
    // Shows that the excess was dropped: had the 0.01 left over from 0.06 been kept, 0.04 more
    // would reach 0.05 and tick again.
    game->update(0.04);
    EXPECT_EQ(ticks, 2);
}

// Pauses are counted, so each pause(true) needs its own pause(false) before time runs again. Two
// pushes and one pop leave the depth at 1, still paused. A surplus pop leaves the depth at 0, so
// it cannot cancel a later pause in advance.
TEST(Pause, StackAndTimeScale) {
    HeadlessGame game;
    game->pause(true);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(game->isNewPause());
    EXPECT_EQ(game->getTimeScale(), 0.0);
    EXPECT_EQ(game.consoleTail(1)[0], "NewPause");
    game->pause(true);
    game->pause(false);
    EXPECT_TRUE(game->isPaused());
    game->pause(false);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->getTimeScale(), 1.0);
    game->pause(false);  // a pop at depth 0
    EXPECT_EQ(game->getPauseDepth(), 0);
    EXPECT_EQ(game->getTimeScale(), 1.0);
}

// The first update after pausing ticks once even though 0.01 s is too short for a normal tick, and
// clears the new-pause flag. After that the time scale of 0 keeps ticks from gathering.
TEST(Pause, NewPauseRunsOneTickAndFreezesTheWorld) {
    HeadlessGame game;
    int ticks = 0;
    game->setStepObserver([&](const char* s) { if (std::string(s) == "fixedTick") ++ticks; });
    game->pause(true);
    game->update(0.01);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(game.consoleTail(1)[0], "Pause Update Called");
    EXPECT_FALSE(game->isNewPause());
    // One second in total, enough for 20 ticks if the time were not scaled to zero.
    for (int i = 0; i < 20; ++i) game->update(0.05);
    EXPECT_EQ(ticks, 1);  // scaled time stands still
    EXPECT_EQ(game->getLastScaledFrameTime(), 0.0);
}

struct QuitCase {
    const char* name;
    std::vector<float> requests;
    float expected;
};

// Of several requests the shortest countdown stands, so a later quit can bring the end forward but
// not put it off.
TEST(Quit, Countdown) {
    const QuitCase cases[] = {
        {"2 then 5 stays 2", {2, 5}, 2},
        {"5 then 2 becomes 2", {5, 2}, 2},
        {"negative taken as its size", {-3}, 3},
        {"zero", {0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game per case, as a countdown left over from the case before would win over a
        // longer request.
        HeadlessGame game;
        for (float s : c.requests) game->quit(s);
        EXPECT_FLOAT_EQ(game->getQuitCountdown(), c.expected);
    }
}

TEST(Quit, OfflineQuitPostsAtTheNextUpdate) {
    HeadlessGame game;
    game->quit(0);
    EXPECT_EQ(game.backend.windows.postedQuits, 0);
    game->update(0.01);
    EXPECT_EQ(game.backend.windows.postedQuits, 1);
    ASSERT_FALSE(game.backend.windows.queue.empty());
    EXPECT_EQ(game.backend.windows.queue.back().kind, plat::EventKind::Quit);
}

TEST(Quit, CountdownRunsDown) {
    HeadlessGame game;
    game->quit(0.1f);
    game->update(0.05);
    game->update(0.05);
    // Two updates of 0.05 use up the 0.1 s, but the quit is posted in the update after that.
    EXPECT_EQ(game.backend.windows.postedQuits, 0);
    game->update(0.05);
    EXPECT_GE(game.backend.windows.postedQuits, 1);
}

// A link point fires when the player comes within its radius, the edge included, and then
// remembers it. It is forgotten at 5 units outside the radius, here at 15, so a player wavering
// around the edge does not set the script off again and again.
TEST(LinkPoints, FireOnEntryAndRearmBeyondFive) {
    HeadlessGame game;
    game->setGameMode(1);
    int m = game->putMob(new tarnmob);
    game->setPlayerBeing(m);
    game->addLinkPoint(0, 0, 10, false, false, "entered()");
    tarnmob* mob = game->getMob(m);
    auto at = [&](float d) {
        mob->setPosition(d, 0);
        // Emptied before each tick, so the returned size counts the scripts of this one position.
        game.scripts.clear();
        game->fixedTick();
        return game.scripts.size();
    };
    EXPECT_EQ(at(10), 1u);   // enters at the radius
    EXPECT_EQ(at(12), 0u);
    // 12 was outside the radius but short of 15, so coming back to 5 is not a new entry.
    EXPECT_EQ(at(5), 0u);    // still remembered
    EXPECT_EQ(at(14.9f), 0u);
    EXPECT_EQ(at(15), 0u);   // forgotten here, but outside the radius
    EXPECT_EQ(at(10), 1u);   // and fires again on the way back
}

// The speed limit lies between 3.0, which fires, and 3.1, which does not. Being too fast must not
// mark the point as entered, or the second tick at the same place would stay silent.
TEST(LinkPoints, SlowOnlyAndClearFlag) {
    HeadlessGame game;
    game->setGameMode(1);
    int m = game->putMob(new tarnmob);
    game->setPlayerBeing(m);
    game->addLinkPoint(0, 0, 10, true, true, "slow()");
    tarnmob* mob = game->getMob(m);
    mob->setPosition(0, 0);
    mob->setVelocityX(3.1f);
    game.scripts.clear();
    game->fixedTick();
    EXPECT_TRUE(game.scripts.empty());
    mob->setVelocityX(3.0f);
    game->fixedTick();
    ASSERT_EQ(game.scripts.size(), 1u);
    // The clear wiped the points, but the copied text still ran.
    EXPECT_EQ(game.scripts[0], "slow()");
    EXPECT_EQ(game->getLinkPointCount(), 0);
    // The clear took the player's mob as well, so the mob pointer must not be used from here on;
    // the slot number still can be.
    EXPECT_FALSE(game->isMobInUse(m));
}

TEST(Render, ClearColourFirstCursorLast) {
    HeadlessGame game;
    game.device->clearLog();
    game->render();
    const auto& log = game.device->log;
    // -1 stands for not found; the assertions below check the indexes before they are used on the
    // log.
    int firstClear = -1, lastDraw = -1, present = -1;
    for (int i = 0; i < static_cast<int>(log.size()); ++i) {
        // Keeps the first clear, while the draw and present lines overwrite their index and end up
        // with the last one.
        if (log[i].kind == plat::DeviceCall::Clear && firstClear < 0) firstClear = i;
        if (log[i].kind == plat::DeviceCall::Draw) lastDraw = i;
        if (log[i].kind == plat::DeviceCall::Present) present = i;
    }
    ASSERT_GE(firstClear, 0);
    EXPECT_EQ(log[firstClear].a, 0x00FFAD37u);
    ASSERT_GE(lastDraw, 0);
    EXPECT_GT(present, lastDraw);
    // The cursor is the last thing drawn, with the cursor texture.
    EXPECT_EQ(log[lastDraw].texture, game->getCursorTexture());
    auto draws = game.device->draws();
    ASSERT_GE(draws.size(), 2u);
    // Its shadow just before it, black and half transparent.
    const auto& shadow = draws[draws.size() - 2];
    EXPECT_FLOAT_EQ(shadow.material.emissive.r, 0.0f);
    EXPECT_FLOAT_EQ(shadow.material.diffuse.a, 0.5f);
}

TEST(DeviceLoss, UpdatesStopUntilTheDeviceCanBeReset) {
    HeadlessGame game;
    game.device->loseDevice();
    game->frameStep(0.01);  // present reports the loss
    ASSERT_TRUE(game->isDeviceLost());
    // The unit quad is given up with the device and made again after a reset, so code that draws
    // with it must expect null in between.
    EXPECT_EQ(game->getUnitQuad(), nullptr);
    std::vector<std::string> steps;
    game->setStepObserver([&](const char* s) { steps.emplace_back(s); });
    game.backend.clock.resetSleeps();
    game->frameStep(0.01);
    EXPECT_TRUE(steps.empty());
    // While the device is lost a frame does nothing but wait 100 ms, which keeps the loop from
    // spinning.
    EXPECT_EQ(game.backend.clock.sleptMs(), 100u);
    // The device can now be reset.
    game.device->cooperative = plat::Result::DeviceNotReset;
    game->frameStep(0.01);
    EXPECT_FALSE(game->isDeviceLost());
    EXPECT_NE(game->getUnitQuad(), nullptr);
    game->frameStep(0.01);
    EXPECT_FALSE(steps.empty());
}

TEST(DeviceLoss, FailedResetStaysLost) {
    HeadlessGame game;
    game.device->loseDevice();
    game->frameStep(0.01);
    game.device->cooperative = plat::Result::DeviceNotReset;
    // The device says it can be reset, yet the reset itself fails: the game must stay lost and
    // must not recreate the quad.
    game.device->failReset = true;
    game->frameStep(0.01);
    EXPECT_TRUE(game->isDeviceLost());
    EXPECT_EQ(game->getUnitQuad(), nullptr);
}

// A requested reset takes the same path as a real loss: the game is marked lost at once, and the
// next frame resets the device with the stored size.
TEST(DeviceLoss, RequestedResetResizesAndResumes) {
    HeadlessGame game;
    game->setDeviceRes(800, 600);
    game->requestDeviceReset();
    EXPECT_TRUE(game->isDeviceLost());
    game->frameStep(0.01);
    EXPECT_FALSE(game->isDeviceLost());
    EXPECT_EQ(game.device->params.width, 800);
    EXPECT_EQ(game.device->params.height, 600);
    EXPECT_EQ(game.device->params.format, plat::BackBufferFormat::A8R8G8B8);
    int presents = game.device->count(plat::DeviceCall::Present);
    game->frameStep(0.01);
    EXPECT_EQ(game.device->count(plat::DeviceCall::Present), presents + 1);
}

TEST(DeviceLoss, ImpossibleSizeIsRefusedAndTheGameResumes) {
    HeadlessGame game;
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    // The reset must refuse it, keep the width of 1024 and still leave the lost state.
    game->setDeviceRes(-2147483647 - 1, 600);
    game->requestDeviceReset();
    game->frameStep(0.01);
    EXPECT_FALSE(game->isDeviceLost());
    EXPECT_EQ(game.device->params.width, 1024);
    EXPECT_EQ(game->getScreenWidth(), 1024);
}

} // namespace
