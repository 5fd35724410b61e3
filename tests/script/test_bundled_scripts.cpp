// The bundled scripts of the data directory run in a headless game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class BundledScripts : public ::testing::Test {
protected:
    // The current directory belongs to the whole process, so it is saved here and restored in
    // TearDown. The games are built in the test bodies, after this change.
    void SetUp() override {
        saved = fs::current_path();
        fs::current_path(gameDir());   // the program runs from its folder
    }
    void TearDown() override { fs::current_path(saved); }
    // Builds Lua source, not a path: init.lua becomes dofile("GAME_KVO_ENGLISH/init.lua"). The
    // relative path resolves only after SetUp has changed directory.
    static std::string dofile(const char* name) {
        return std::string("dofile(\"GAME_KVO_ENGLISH/") + name + "\")";
    }
    fs::path saved;
};

TEST_F(BundledScripts, SetupRunsInitFromTheDataDirectory) {
    HeadlessGame::Options o;
    // With recording off, the scripts that setup starts really run, and the counts below are their
    // result.
    o.recordScripts = false;
    HeadlessGame game(o);
    EXPECT_EQ("GAME_KVO_ENGLISH/", game->getLua().getWorkingDirectory());
    EXPECT_GE(game->getCarTypeCount(), 1);
    EXPECT_GE(game->getGunTypeCount(), 2);
    EXPECT_GE(game->getBulletTypeCount(), 1);
    EXPECT_GE(game->getOilTypeCount(), 1);
    EXPECT_GE(game->getVisualElementCount(), 3);
    // Fatal, because with no effects the loop below would pass without checking one.
    ASSERT_GE(game->getVisualEffectCount(), 1);
    for (int i = 0; i < game->getVisualEffectCount(); ++i) EXPECT_GE(game->getVisualEffect(i).stageCount, 1) << i;
    EXPECT_GE(game->getDustElement(), 0);
    EXPECT_GE(game->getDamageElement(), 0);
    EXPECT_GE(game->getFlashElement(), 0);
    EXPECT_GE(game->getSkidElement(), 0);
    EXPECT_GE(game->getSound().getSongCount(), 3);
    EXPECT_STREQ("Cannon", game->getGunTypeInfo(0).name);
    bool done = false;
    // print ends every piece with a blank.
    for (const std::string& line : game.consoleTail(40)) done = done || line == "init.lua done ";
    EXPECT_TRUE(done) << "init.lua ran to its end";
}

TEST_F(BundledScripts, EveryScriptRunsWithoutErrorAndInitOnlyLoadsOnce) {
    HeadlessGame game;   // setup's own run is recorded; the scripts run here, where errors show
    tarnlua& lua = game->getLua();
    // Removes the recording runner, so that the scripts execute and can report errors.
    lua.setRunner(nullptr);
    for (const char* name : {"init.lua", "stage_victory.lua", "stage_failure.lua", "control.lua"}) {
        std::string error;
        // doStringGetError returns false on success; the error text is for the failure message.
        EXPECT_FALSE(lua.doStringGetError(dofile(name).c_str(), &error)) << name << ": " << error;
    }
    const int cars = game->getCarTypeCount();
    const int effects = game->getVisualEffectCount();
    std::string error;
    // A second run of init.lua must leave both counts as they were, so repeated loading adds no
    // duplicate types or effects.
    EXPECT_FALSE(lua.doStringGetError(dofile("init.lua").c_str(), &error)) << error;
    EXPECT_EQ(cars, game->getCarTypeCount());
    EXPECT_EQ(effects, game->getVisualEffectCount());
}

} // namespace
