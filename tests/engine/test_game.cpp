#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

namespace {

TEST(GameSetup, ConsoleAndDefaults) {
    HeadlessGame game;
    auto tail = game.consoleTail(3);
    EXPECT_EQ(tail, (std::vector<std::string>{"Machine", "NO NETWORK STARTED", "0"}));
    // The null mob and the null visual are set up as mobs and take the first two ids.
    EXPECT_EQ(game->getMob(-1)->getUniqueId(), 2);
    EXPECT_EQ(game->newUniqueId(), 4);
    EXPECT_EQ(game->getGameMode(), 4);
    EXPECT_TRUE(game->getDebug());
    EXPECT_EQ(game->getPlayerMob(), -1);
    EXPECT_FLOAT_EQ(game->getCameraHeight(), 100.0f);
    EXPECT_FLOAT_EQ(game->getFadeRange(), 60.0f);
    EXPECT_STREQ(game->getGameTypeName(), "shop");
    EXPECT_STREQ(game->getVictoryCommand(), "gofile(\"stage_victory.lua\")");
    EXPECT_STREQ(game->getFailureCommand(), "gofile(\"stage_failure.lua\")");
    const tarnprofile& p = game->getProfile();
    EXPECT_STREQ(p.name, "Player");
    EXPECT_EQ(p.cash, 50000);
    EXPECT_FLOAT_EQ(p.mapX, -17.0f);
    EXPECT_FLOAT_EQ(p.mapY, -48.0f);
    EXPECT_EQ(p.careerLinkPoint, -1);
    EXPECT_EQ(p.otherLinkPoint, -1);
    EXPECT_EQ(p.difficulty, 1);
    // init.lua is the first script, run from the data directory.
    ASSERT_FALSE(game.scripts.empty());
    EXPECT_EQ(game.scripts.front(), "gofile(\"init.lua\")");
    EXPECT_EQ(game->getLua().getWorkingDirectory(), "GAME_KVO_ENGLISH/");
    // The unit quad was made and filled.
    ASSERT_NE(game->getUnitQuad(), nullptr);
    EXPECT_EQ(game->getUnitQuad()->size(), 80u);
}

TEST(GameSetup, NetworkModeAndPlayerName) {
    HeadlessGame::Options o;
    o.playerName = "A_very_long_name_here";
    o.serverName = "Box";
    HeadlessGame game(o);
    EXPECT_STREQ(game->getProfile().name, "A_very_long_nam");  // 15 characters in the profile
    EXPECT_EQ(game.consoleTail(3), (std::vector<std::string>{"Box", "NO NETWORK STARTED", "0"}));
}

TEST(GameClear, SecondClearDeletesNothingButResetsCounters) {
    HeadlessGame game;
    int a = game->putMob(new tarnmob);
    int b = game->putMob(new tarnmob);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    game->setPlayerBeing(a);
    EXPECT_EQ(game->getPlayerMob(), a);
    game->clear();
    EXPECT_FALSE(game->isMobInUse(a));
    EXPECT_FALSE(game->isMobInUse(b));
    EXPECT_EQ(game->getPlayerMob(), -1);
    EXPECT_TRUE(game->isLevelCleared());
    // A mob added after the clear survives a second clear: the heavy part runs once.
    int c = game->putMob(new tarnmob);
    game->clear();
    EXPECT_TRUE(game->isMobInUse(c));
    game->resetLevelState();
    game->clear();
    EXPECT_FALSE(game->isMobInUse(c));
}

TEST(GameMode, SetAndQuery) {
    HeadlessGame game;
    for (int m : {0, 1, 3, 4}) {
        game->setGameMode(m);
        EXPECT_EQ(game->getGameMode(), m);
    }
}

TEST(GameAccessors, ViewTopLeftAndInView) {
    HeadlessGame game;
    float x = 0, y = 0;
    game->setCameraPos(10, 20);
    game->getViewTopLeft(x, y);
    EXPECT_FLOAT_EQ(x, game->getViewX() - game->getViewWidth() / 2);
    EXPECT_FLOAT_EQ(y, game->getViewY() + game->getViewHeight() / 2);
    EXPECT_TRUE(game->isInView(game->getViewX(), game->getViewY(), 0));
    EXPECT_FALSE(game->isInView(game->getViewX() + game->getViewWidth(), game->getViewY(), 0));
    EXPECT_TRUE(game->isInView(game->getViewX() + game->getViewWidth(), game->getViewY(), game->getViewWidth()));
}

TEST(GamePlayer, StaleOrInvalidSlotsAreLeftAlone) {
    HeadlessGame game;
    int a = game->putMob(new tarnmob);
    game->setPlayerBeing(a);
    ASSERT_TRUE(game->getMob(a)->hasController());
    // The player's slot dies and is reused by another mob.
    game->removeMob(a);
    int b = game->putMob(new tarnmob);
    ASSERT_EQ(a, b);
    tarnmob* stranger = game->getMob(b);
    struct AI : tarncontroller {} ai;
    stranger->setController(&ai);
    game->setPlayerBeing(-1);
    EXPECT_TRUE(stranger->hasController());  // not stripped of its own controller
    EXPECT_EQ(game->getPlayerMob(), -1);
    // An invalid slot never hands the controller to the null mob.
    game->setPlayerBeing(77);
    EXPECT_FALSE(game->getMob(77)->hasController());
    EXPECT_EQ(game->getPlayerMob(), -1);
    stranger->setController(nullptr);
}

TEST(GamePlayer, TakingOverAnAICarReleasesItsDriver) {
    HeadlessGame game;
    int a = game->putMob(new tarnmob);
    game->getMob(a)->createAIController();
    ASSERT_EQ(game->getAIControllerCount(), 1);
    game->setPlayerBeing(a);
    EXPECT_EQ(game->getAIControllerCount(), 0);
    EXPECT_EQ(game->getMob(a)->getController(), &game->getPlayerController());
}

// A frame time that adds up exactly in float: the fade passes 4.0 on frame 129.
constexpr double kDt = 0.03125;

// Runs text passes (rendered frames) of `dt` scaled seconds each.
void runFrames(HeadlessGame& game, int frames, double dt) {
    for (int i = 0; i < frames; ++i) game->frameStep(dt);
}

TEST(StageEnd, VictoryRunsOnceThenControl) {
    HeadlessGame game;
    game->setGameMode(1);  // waves: the stage ends when no wave is left and no enemy lives
    game.scripts.clear();
    game->fixedTick();
    ASSERT_TRUE(game->isStageEnded());
    runFrames(game, 128, kDt);
    EXPECT_TRUE(game.scripts.empty());
    runFrames(game, 1, kDt);
    ASSERT_EQ(game.scripts.size(), 1u);
    EXPECT_EQ(game.scripts[0], "gofile(\"stage_victory.lua\")");
    EXPECT_FLOAT_EQ(game->getStageFade(), 3.99f);
    // 0.01 s later the level is cleared and control.lua runs.
    runFrames(game, 1, kDt);
    ASSERT_EQ(game.scripts.size(), 2u);
    EXPECT_EQ(game.scripts[1], "gofile(\"control.lua\")");
    EXPECT_FALSE(game->isStageEnded());
    EXPECT_FLOAT_EQ(game->getStageFade(), 0.0f);
}

TEST(StageEnd, FailureRunsItsCommandAndKeepsTheLevel) {
    HeadlessGame game;
    int m = game->putMob(new tarnmob);
    game->setStageEnded(true);
    game.scripts.clear();
    runFrames(game, 129, kDt);
    ASSERT_EQ(game.scripts.size(), 1u);
    EXPECT_EQ(game.scripts[0], "gofile(\"stage_failure.lua\")");
    EXPECT_FALSE(game->isStageEnded());
    EXPECT_TRUE(game->isMobInUse(m));
    runFrames(game, 100, kDt);
    EXPECT_EQ(game.scripts.size(), 1u);
}

TEST(StageEnd, VsyncCountsAllFourSubSteps) {
    HeadlessGame::Options o;
    o.vsync = true;
    HeadlessGame game(o);
    game->setStageEnded(false);
    game.scripts.clear();
    // Each frame is four sub-steps; the text pass counts the last one four times.
    runFrames(game, 128, kDt);
    EXPECT_TRUE(game.scripts.empty());
    runFrames(game, 1, kDt);
    ASSERT_EQ(game.scripts.size(), 1u);
}

TEST(StageEnd, VictoryCommandThatClearsStillLetsTheNextStageEnd) {
    HeadlessGame game;
    // The victory command clears the level itself, as the script "clear" does.
    game->getLua().setRunner([&](const char* text, std::string*) {
        game.scripts.emplace_back(text);
        if (std::string(text) == "victory-clears") {
            game->clear();
            game->resetLevelState();
        }
        return false;
    });
    game->setVictoryCommand("victory-clears");
    game->setStageEnded(false);
    game.scripts.clear();
    runFrames(game, 129, kDt);
    ASSERT_EQ(game.scripts.size(), 1u);
    EXPECT_FALSE(game->isStageEnded());
    // The next stage end shows its text again and runs the command once more.
    game->setStageEnded(false);
    game.scripts.clear();
    runFrames(game, 128, kDt);
    EXPECT_TRUE(game.scripts.empty());
    runFrames(game, 1, kDt);
    ASSERT_EQ(game.scripts.size(), 1u);
    EXPECT_EQ(game.scripts[0], "victory-clears");
}

TEST(Commands, CutTo255) {
    HeadlessGame game;
    std::string longText(400, 'x');
    game->setVictoryCommand(longText.c_str());
    EXPECT_EQ(std::string(game->getVictoryCommand()).size(), 255u);
}

} // namespace
