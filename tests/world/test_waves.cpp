// Enemy waves: the table, spawning on thresholds, the live count and the
// stage end of the waves mode, also through real Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

class Waves : public ::testing::Test {
protected:
    void SetUp() override {
        headless->getLua().setRunner(nullptr);
        car = headless->addCarType(carTypeDefaults());
        ASSERT_GE(car, 0);
        headless->setGameMode(1);
    }
    void ok(const std::string& text) {
        std::string error;
        ASSERT_FALSE(headless->getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    // A wave of n cars of the test car type at (x, 0).
    int wave(int threshold, int n, float x = 0, int team = 3, int mode = 1) {
        const int w = headless->addWave(threshold);
        for (int i = 0; i < n; ++i) headless->setWaveEntry(w, car, x + 20.0f * i, 0, team, mode, -1, -1);
        return w;
    }
    std::vector<int> waveMobs() {
        std::vector<int> out;
        for (int i = 0; i < tarngame::kMobs; ++i)
            if (headless->isMobInUse(i) && headless->getMob(i)->isWaveEnemy()) out.push_back(i);
        return out;
    }

    HeadlessGame headless;
    int car = -1;
};

TEST_F(Waves, TableLimits) {
    for (int i = 0; i < tarngame::kWaves; ++i) ASSERT_EQ(i, headless->addWave(i));
    EXPECT_EQ(-1, headless->addWave(0));
    EXPECT_EQ(tarngame::kWaves, headless->getWaveCount());
    for (int i = 0; i < tarnwave::kEntries; ++i) ASSERT_TRUE(headless->setWaveEntry(4, car, 1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(headless->setWaveEntry(4, car, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(tarnwave::kEntries, headless->getWave(4).entryCount);
    EXPECT_EQ(4, headless->getWave(4).threshold);
    EXPECT_EQ(4, headless->getWave(4).entries[15].aiMode);
    for (int bad : {-1, tarngame::kWaves, 1000}) EXPECT_FALSE(headless->setWaveEntry(bad, car, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, headless->getWave(-1).entryCount);

    // The level clear empties the table and the counters.
    headless->clear();
    EXPECT_EQ(0, headless->getWaveCount());
    EXPECT_EQ(0, headless->getWaveCursor());
    EXPECT_EQ(0, headless->getLiveEnemies());
    EXPECT_FALSE(headless->setWaveEntry(0, car, 0, 0, 0, 0, 0, 0));
}

TEST_F(Waves, NoWavesEndTheStageAtTheFirstTickOfTheWavesMode) {
    for (int mode : {0, 3, 4}) {
        headless->setGameMode(mode);
        headless->fixedTick();
        EXPECT_FALSE(headless->isStageEnded()) << mode;
    }
    headless->setGameMode(1);
    headless->fixedTick();
    EXPECT_TRUE(headless->isStageEnded());
}

TEST_F(Waves, OutsideTheWavesModeNothingSpawns) {
    wave(0, 2);
    headless->setGameMode(0);
    for (int i = 0; i < 5; ++i) headless->fixedTick();
    EXPECT_EQ(0, headless->getMobCount());
    EXPECT_EQ(0, headless->getWaveCursor());
}

TEST_F(Waves, EachWaveWaitsForItsThresholdThenTheStageEnds) {
    wave(0, 3, 0, 3, 2);
    wave(2, 1, 100);
    headless->fixedTick();   // wave 0 at once
    std::vector<int> first = waveMobs();
    ASSERT_EQ(3u, first.size());
    EXPECT_EQ(3, headless->getLiveEnemies());
    EXPECT_EQ(1, headless->getWaveCursor());
    for (size_t i = 0; i < first.size(); ++i) {
        tarnmob* m = headless->getMob(first[i]);
        EXPECT_TRUE(m->getPassBorders());
        EXPECT_EQ(3, m->getTeam());
        EXPECT_TRUE(m->isBeing());
        EXPECT_GE(m->getAIRegistryId(), 0);   // driven by an AI
        // Scattered by less than 2 either way around its point.
        EXPECT_GE(m->getX(), 20.0f * float(i) - 2.0f);
        EXPECT_LT(m->getX(), 20.0f * float(i) + 2.0f);
        EXPECT_GE(m->getY(), -2.0f);
        EXPECT_LT(m->getY(), 2.0f);
    }

    headless->fixedTick();   // 3 live, threshold 2: wave 1 waits
    EXPECT_EQ(1, headless->getWaveCursor());
    headless->removeMob(first[0]);   // a wave enemy deleted counts down
    EXPECT_EQ(2, headless->getLiveEnemies());
    headless->fixedTick();
    EXPECT_EQ(2, headless->getWaveCursor());
    EXPECT_EQ(3, headless->getLiveEnemies());
    EXPECT_FALSE(headless->isStageEnded());

    for (int m : waveMobs()) headless->removeMob(m);
    EXPECT_EQ(0, headless->getLiveEnemies());
    EXPECT_FALSE(headless->isStageEnded());
    headless->fixedTick();
    EXPECT_TRUE(headless->isStageEnded());
}

// Every wave sent and one enemy still alive: the stage goes on however many
// ticks pass, and ends in the tick after that enemy is gone.
TEST_F(Waves, TheStageGoesOnWhileOneEnemyIsLeft) {
    wave(0, 2);
    headless->frameStep(0.05);   // the wave goes out on the first tick
    const std::vector<int> enemies = waveMobs();
    ASSERT_EQ(2u, enemies.size());
    ASSERT_EQ(headless->getWaveCount(), headless->getWaveCursor());
    headless->getMob(enemies[0])->takeDamage(1000, -1, true);
    for (int i = 0; i < 40; ++i) headless->frameStep(0.05);
    EXPECT_FALSE(headless->isMobInUse(enemies[0]));
    EXPECT_EQ(1, headless->getLiveEnemies());
    EXPECT_FALSE(headless->isStageEnded());
    headless->getMob(enemies[1])->takeDamage(1000, -1, true);
    for (int i = 0; i < 4 && !headless->isStageEnded(); ++i) headless->frameStep(0.05);
    EXPECT_EQ(0, headless->getLiveEnemies());
    EXPECT_TRUE(headless->isStageEnded());
}

TEST_F(Waves, AHighThresholdSendsTheNextWaveOnTheNextTick) {
    wave(0, 1);
    wave(10, 1, 50);
    headless->fixedTick();
    EXPECT_EQ(1, headless->getWaveCursor());
    headless->fixedTick();   // at most one wave per tick
    EXPECT_EQ(2, headless->getWaveCursor());
    EXPECT_EQ(2, headless->getLiveEnemies());
}

TEST_F(Waves, AnEntryThatMakesNoCarIsNotCounted) {
    const int w = headless->addWave(0);
    headless->setWaveEntry(w, 63, 0, 0, 0, 0, -1, -1);   // no such car type
    headless->setWaveEntry(w, -1, 0, 0, 0, 0, -1, -1);
    headless->fixedTick();
    EXPECT_EQ(1, headless->getWaveCursor());
    EXPECT_EQ(0, headless->getLiveEnemies());
    EXPECT_EQ(0, headless->getMobCount());
    EXPECT_FALSE(headless->getMob(-1)->isWaveEnemy());   // the null mob is left alone
    headless->fixedTick();
    EXPECT_TRUE(headless->isStageEnded());
}

TEST_F(Waves, ScriptFunctions) {
    ok("w = addWave() assert(w == -1, w)");
    EXPECT_EQ(0, headless->getWaveCount());
    ok("w = addWave(2) assert(w == 0, w)");
    ok("setWaveEntry(w, " + std::to_string(car) + ", 10, 20, 2, 3)");
    ok("setWaveEntry(w)");
    const tarnwave wv = headless->getWave(0);
    EXPECT_EQ(2, wv.threshold);
    ASSERT_EQ(2, wv.entryCount);
    EXPECT_EQ(car, wv.entries[0].carType);
    EXPECT_EQ(10.0f, wv.entries[0].x);
    EXPECT_EQ(20.0f, wv.entries[0].y);
    EXPECT_EQ(2, wv.entries[0].team);
    EXPECT_EQ(3, wv.entries[0].aiMode);
    EXPECT_EQ(-1, wv.entries[0].gun1);
    EXPECT_EQ(-1, wv.entries[0].gun2);
    EXPECT_EQ(-1, wv.entries[1].carType);   // the defaults
    EXPECT_EQ(0, wv.entries[1].team);
    ok("setWaveEntry(5, 0) setWaveEntry(-1, 0)");   // no such wave: nothing
    EXPECT_EQ(2, headless->getWave(0).entryCount);
}

} // namespace
