// The bundled game (data/GAME_KVO_ENGLISH) played headless: every script runs
// without a Lua error, and the career, its missions of each kind, the roadside
// fights and the quick battle reach victory and failure through the engine's
// own stage end. Each test plays a copy of the data folder, so saves stay apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpace = 57;  // the skip key of comics

class Content : public ::testing::Test {
protected:
    void SetUp() override {
        saved = fs::current_path();
        dir = makeScratchFolder("tarn_content_");
        ASSERT_FALSE(dir.empty());
        fs::copy(fs::path(gameDir()) / "GAME_KVO_ENGLISH", fs::path(dir) / "GAME_KVO_ENGLISH",
                 fs::copy_options::recursive);
        for (const char* art : {"textures", "sounds", "music", "comic"})
            fs::create_directory_symlink(fs::path(gameDir()) / art, fs::path(dir) / art);
        fs::current_path(dir);
        HeadlessGame::Options o;
        o.playerName = "Tester";
        game = std::make_unique<HeadlessGame>(o);  // setup's own run of init.lua is recorded
        lua().setRunner(nullptr);
        // gofile as the engine has it, but keeping each error for the test.
        luaOk(lua(), "gofileErrors = {} function gofile(n) local ok, e = pcall(dofile, 'GAME_KVO_ENGLISH/' .. n) "
                     "if not ok then table.insert(gofileErrors, e) end end");
        run("gofile('init.lua')");
        skipComic();
        ASSERT_EQ("title", value("currentScene"));
    }
    void TearDown() override {
        EXPECT_EQ("", value("table.concat(gofileErrors, '; ')"));
        game.reset();
        fs::current_path(saved);
        fs::remove_all(dir);
    }

    tarnlua& lua() { return (*game)->getLua(); }
    tarngame& g() { return **game; }
    void run(const std::string& text) { luaOk(lua(), text); }
    std::string value(const std::string& expr) { return luaResults(lua(), expr); }
    int number(const std::string& expr) { return std::stoi(value(expr)); }
    tarnmob* player() { return g().getMob(g().getPlayerMob()); }

    // Frames of 50 ms of game time until the condition holds; false when it
    // never did within the limit.
    bool frames(double seconds, const std::function<bool()>& until = nullptr) {
        for (double t = 0; t < seconds; t += 0.05) {
            g().frameStep(0.05);
            if (until && until()) return true;
        }
        return !until;
    }
    void skipComic() {
        game->backend.input.setKey(kSpace, true);
        frames(0.2);
        game->backend.input.setKey(kSpace, false);
        frames(0.2);
        ASSERT_FALSE(g().getComic().isPlaying());
    }
    // A new career as the main menu starts one: slot 0, then the name.
    void newCareer() {
        run("nextScene = 'newcareer'; setSlot(0); newGame('Tester')");
        ASSERT_EQ("career", value("currentScene"));
    }
    // Kills every enemy: a blast that reaches the whole arena while the
    // player's car is frozen, so that it takes no damage.
    void blastEnemies(bool sparePlayer) {
        if (sparePlayer) run("freeze(playerMob, true)");
        run("if not probeBlast then probeBlast = addBulletType(0, 0.1, 0.1, texBlank, true, 9999, 0, 4000) end "
            "addBullet(probeBlast, 0, 0, 0, 0)");
    }
    // Plays a fight until its stage ends and the next scene is built.
    bool fightTo(bool win) {
        // The first wave comes on the first fixed tick.
        frames(0.2);
        return frames(120, [&] {
            if (g().getGameMode() == 1 && g().getLiveEnemies() > 0) blastEnemies(win);
            return value("currentScene") != "fight" && value("currentScene") != "battle";
        });
    }
    int missionState(const std::string& key) {
        return g().getMissionBoard().getMission(number("missionByKey['" + key + "'].id")).getState();
    }

    std::unique_ptr<HeadlessGame> game;
    fs::path saved;
    std::string dir;
};

TEST_F(Content, StartsAtTheMainMenuWithDebugOffAndNoHud) {
    EXPECT_FALSE(g().getDebug());
    EXPECT_EQ(4, g().getGameMode());
    EXPECT_EQ(-1, g().getPlayerMob());
    EXPECT_TRUE(g().getMenu().isActive());
    EXPECT_EQ(4, g().getTownTable().getTownCount());
    EXPECT_GE(g().getMissionBoard().getMissionCount(), 6);
    EXPECT_GE(g().getSound().getSongCount(), 3);
}

// Runs every script of the data folder, each in the situation it is made
// for, and any script that no row names with no preparation.
TEST_F(Content, EveryScriptRunsWithoutALuaError) {
    const std::vector<std::pair<std::string, std::string>> prepared = {
        {"scenes/encounter.lua", "encounterKey = 'bandits'"},
        {"missions/quarry.lua", "missionKey = 'quarry'"},
        {"missions/pass.lua", "missionKey = 'pass'"},
        {"missions/flagrun.lua", "missionKey = 'flagrun'"},
        {"store/store_town.lua", "enterTown(1)"},
        {"store/store_trade.lua", "currentTownNo = 1"},
        {"store/store_dealer.lua", "currentTownNo = 1"},
        {"store/store_guns.lua", "currentTownNo = 2"},
        {"store/store_missions.lua", "currentTownNo = 2"},
        {"menu/menu_settings.lua", "menuReturn = 'menu/menu_main.lua'"},
        {"menu/menu_controls.lua", "menuReturn = 'menu/menu_main.lua'"},
    };
    newCareer();
    const fs::path data = fs::path(dir) / "GAME_KVO_ENGLISH";
    int ran = 0;
    for (auto& e : fs::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".lua") continue;
        const std::string name = fs::relative(e.path(), data).generic_string();
        if (name == "init.lua") continue;  // SetUp ran it
        run("buildScene('career')");
        for (auto& p : prepared)
            if (p.first == name) run(p.second);
        std::string error;
        EXPECT_FALSE(lua().doStringGetError(("dofile('GAME_KVO_ENGLISH/" + name + "')").c_str(), &error))
            << name << ": " << error;
        EXPECT_EQ("", value("table.concat(gofileErrors, '; ')")) << "a file " << name << " runs";
        run("gofileErrors = {}");
        ++ran;
    }
    EXPECT_GT(ran, 40);
}

TEST_F(Content, NewCareerStartsOnTheMapAtDayZeroAndAgainAfterPlaying) {
    newCareer();
    EXPECT_EQ(0, g().getGameMode());
    EXPECT_EQ("Tester", value("getPlayerName()"));
    EXPECT_EQ(12000, number("getPlayerCash()"));
    ASSERT_NE(-1, g().getPlayerMob());
    EXPECT_EQ(number("playerMob"), g().getPlayerMob());
    // The starting car carries the cannon; the profile's weapons level applies.
    EXPECT_EQ(number("gunCannon"), player()->getWeapon1Info().gunTypeIndex);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(1, g().getMissionBoard().getMission(m).getState());
    // A day passes, money is spent; a second new career in the same run starts over.
    frames(80);
    EXPECT_GE(g().getProfile().ticks, 70u);
    run("setPlayerCash(5); setStage(3)");
    newCareer();
    EXPECT_EQ(0u, g().getProfile().ticks);
    EXPECT_EQ(12000, number("getPlayerCash()"));
    EXPECT_EQ(0, number("getStage()"));
}

TEST_F(Content, TradeBetweenTwoTownsPaysAndASaveBringsItBack) {
    newCareer();
    run("enterTown(1)");
    EXPECT_TRUE(g().getMenu().isActive());
    EXPECT_EQ("Brassmoor", value("getStoreName()"));
    for (int i = 0; i < 10; ++i) run("buyCargo(0)");
    run("leaveTown()");
    EXPECT_FALSE(g().getMenu().isActive());
    const int paid = 12000 - number("getPlayerCash()");
    EXPECT_EQ(3000, paid);
    run("enterTown(2)");
    EXPECT_EQ("Kettleford", value("getStoreName()"));
    run("sellAllCargo(); leaveTown()");
    const int profit = number("getPlayerCash()") - 12000;
    EXPECT_GT(profit, 0);
    // Brassmoor remembers what it sold.
    EXPECT_EQ(30, g().getTownTable().getTown(0).stock[0]);

    run("enterTown(2); buyCargo(1); buyCargo(1); careerSave()");
    const int cash = number("getPlayerCash()");
    run("setPlayerCash(1); setPlayerTequlia(0); restartTowns(); nextScene = 'career'; loadSlot(0)");
    EXPECT_EQ(cash, number("getPlayerCash()"));
    EXPECT_EQ(2, number("getPlayerTequlia()"));
    EXPECT_EQ("career", value("currentScene"));
    EXPECT_EQ(38, g().getTownTable().getTown(1).stock[1]);
}

TEST_F(Content, BuyingACarKeepsThePlayersCarAndTheLots) {
    newCareer();
    run("enterTown(1)");
    const int oldCar = g().getPlayerMob();
    const int pickup = number("lots[1][2]");
    ASSERT_EQ(number("carPickup"), g().getMob(pickup)->getTemplate());
    // What the dealer row's purchase runs.
    run("dealerSwap(" + std::to_string(pickup) + ", " + std::to_string(oldCar) +
        "); deactivateMenu(); playerCar = carPickup; setPlayerCash(getPlayerCash() - 6000); setPlayerHealth(1)");
    EXPECT_EQ(pickup, g().getPlayerMob());
    EXPECT_EQ(pickup, number("playerMob"));
    EXPECT_EQ(number("gunCannon"), g().getMob(pickup)->getWeapon1Info().gunTypeIndex);
    EXPECT_EQ(oldCar, number("lots[1][2]"));
    // Another town's lot takes the garage; the player's car is never parked.
    run("enterTown(2); leaveTown(); enterTown(1); leaveTown()");
    EXPECT_FALSE(g().getMob(pickup)->isFrozen());
    EXPECT_TRUE(g().getMob(oldCar)->isFrozen());
    EXPECT_EQ(number("carRunabout"), g().getTownTable().getTown(0).dealerCar[1]);
    // The new car comes back after the map is built again.
    run("buildScene('career')");
    EXPECT_EQ(number("carPickup"), player()->getTemplate());
}

TEST_F(Content, AFightMissionWonPaysAndMovesTheCareerOn) {
    newCareer();
    run("acceptMission(missionByKey.quarry.id); startMission('quarry')");
    EXPECT_EQ(1, g().getGameMode());
    EXPECT_EQ("fight", value("currentScene"));
    ASSERT_TRUE(fightTo(true));
    EXPECT_EQ("career", value("currentScene"));
    EXPECT_EQ(0, g().getGameMode());
    EXPECT_EQ(12000 + 6000, number("getPlayerCash()"));
    EXPECT_EQ(1, number("getStage()"));
    EXPECT_EQ(4, missionState("quarry"));
    // The hunt that needed it is on Frostgate's board now.
    run("loadTown(3)");
    EXPECT_EQ(number("missionByKey.greyGhost.id"), g().getMissionBoard().getAvailableMission(0).getId());
}

TEST_F(Content, AFightLostTowsTheCarBackAndKeepsTheMission) {
    newCareer();
    run("acceptMission(missionByKey.quarry.id); startMission('quarry')");
    ASSERT_TRUE(fightTo(false));
    EXPECT_EQ("career", value("currentScene"));
    EXPECT_EQ(12000, number("getPlayerCash()"));
    EXPECT_EQ(2, missionState("quarry"));
    EXPECT_NEAR(0.3, g().getProfile().health, 1e-4);
}

TEST_F(Content, TheFlagRunIsWonByTakingTheFlagsInOrderAndLostToTheClock) {
    newCareer();
    run("acceptMission(missionByKey.flagrun.id); startMission('flagrun')");
    EXPECT_EQ(3, g().getGameMode());
    run("takeFlag(2)");
    EXPECT_EQ(1, number("flagNext"));
    run("for i = 1, flagCount do takeFlag(i) end");
    ASSERT_TRUE(frames(20, [&] { return value("currentScene") == "career"; }));
    EXPECT_EQ(4, missionState("flagrun"));
    EXPECT_EQ(12000 + 5000, number("getPlayerCash()"));

    // Again, but the clock runs out: the bomb ends the run.
    run("setMissionState(missionByKey.flagrun.id, 2); startMission('flagrun')");
    ASSERT_TRUE(frames(100, [&] { return value("currentScene") == "career"; }));
    EXPECT_EQ(2, missionState("flagrun"));
    EXPECT_NEAR(0.3, g().getProfile().health, 1e-4);
}

TEST_F(Content, ADeliveryNeedsTheGoodsAndTakesThem) {
    newCareer();
    run("acceptMission(missionByKey.parts.id)");
    run("setPlayerCarParts(3); deliverGoods('parts')");
    EXPECT_EQ(2, missionState("parts"));
    EXPECT_EQ(3, number("getPlayerCarParts()"));
    run("setPlayerCarParts(7); deliverGoods('parts')");
    EXPECT_EQ(4, missionState("parts"));
    EXPECT_EQ(1, number("getPlayerCarParts()"));
    EXPECT_EQ(16000, number("getPlayerCash()"));
    EXPECT_EQ(1, number("getStage()"));
}

TEST_F(Content, TheGhostHuntIsAGhostOnTheRoadThatMustBeBeaten) {
    newCareer();
    // The grey ghost stays away until its mission is accepted.
    frames(30);
    const int ghost = number("#ghostData") - 1;
    EXPECT_EQ(-1, g().getGhostManager().getGhost(ghost)->mobSlot);
    run("acceptMission(missionByKey.greyGhost.id)");
    ASSERT_TRUE(frames(60, [&] { return g().getGhostManager().getGhost(ghost)->mobSlot != -1; }));
    // Met on the road: the fight, won.
    run("meetGhost('greyGhost')");
    EXPECT_TRUE(g().getMenu().isActive());
    run("startEncounter('greyGhost')");
    ASSERT_TRUE(fightTo(true));
    EXPECT_EQ(4, missionState("greyGhost"));
    EXPECT_EQ(12000 + 9000, number("getPlayerCash()"));
}

TEST_F(Content, RoadsideFightsPayTheirRewardAndBanditsTakeATollInstead) {
    newCareer();
    run("meetGhost('bandits'); payToll('bandits')");
    EXPECT_EQ(12000 - 1500, number("getPlayerCash()"));
    EXPECT_FALSE(g().getMenu().isActive());
    run("startEncounter('smugglers')");
    ASSERT_TRUE(fightTo(true));
    EXPECT_EQ(12000 - 1500 + 4500, number("getPlayerCash()"));
    EXPECT_EQ("career", value("currentScene"));
}

TEST_F(Content, TheLastMissionEndsTheCareerWithTheComic) {
    newCareer();
    run("acceptMission(missionByKey.pass.id); startMission('pass')");
    frames(0.2);
    // The comic plays over the won fight, then the main menu comes.
    ASSERT_TRUE(frames(120, [&] {
        if (g().getGameMode() == 1 && g().getLiveEnemies() > 0) blastEnemies(true);
        return g().getComic().isPlaying();
    }));
    EXPECT_EQ(4, missionState("pass"));
    EXPECT_EQ(12000 + 20000, number("getPlayerCash()"));
    EXPECT_EQ("false", value("careerInMemory"));
    ASSERT_TRUE(frames(60, [&] { return value("currentScene") == "title"; }));
    EXPECT_FALSE(g().getComic().isPlaying());
}

TEST_F(Content, QuickBattleEndsAtTheMainMenuWonOrLost) {
    for (bool win : {true, false}) {
        run("deactivateMenu(); buildScene('battle')");
        EXPECT_EQ(1, g().getGameMode());
        EXPECT_EQ(number("carMuscle"), player()->getTemplate());
        ASSERT_TRUE(fightTo(win)) << win;
        EXPECT_EQ("title", value("currentScene"));
        EXPECT_TRUE(g().getMenu().isActive());
        EXPECT_EQ(4, g().getGameMode());
    }
}

TEST_F(Content, EveryMapAgreesWithItsTerrain) {
    // Each town's centre is its plaza; the career's start is on the road.
    run("buildScene('career')");
    for (int i = 1; i <= 4; ++i) {
        const float x = std::stof(value("loadLayout('maps/career.lua').towns[" + std::to_string(i) + "].x"));
        const float y = std::stof(value("loadLayout('maps/career.lua').towns[" + std::to_string(i) + "].y"));
        EXPECT_EQ(number("surfaces.plaza.index"), g().getTerrainInfo().getEntryIndexAt(x, y)) << i;
    }
    EXPECT_EQ(number("surfaces.road.index"), g().getTerrainInfo().getEntryIndexAt(0, -400));
    EXPECT_EQ(number("surfaces.snow.index"), g().getTerrainInfo().getEntryIndexAt(560, 420));
    EXPECT_EQ(number("surfaces.sand.index"), g().getTerrainInfo().getEntryIndexAt(-560, -400));
    EXPECT_EQ(number("surfaces.ice.index"), g().getTerrainInfo().getEntryIndexAt(480, 360));
    EXPECT_EQ(number("surfaces.grass.index"), g().getTerrainInfo().getEntryIndexAt(-200, -350));
}

} // namespace
