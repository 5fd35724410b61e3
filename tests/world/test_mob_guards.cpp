/*
 * Puts hand-built mobs into a game and tries two edge cases: forces on a mob of mass 0, and a
 * second AI driver on a mob that has one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"
#include "world/mob.h"

namespace {

TEST(MobGuards, AMasslessMobIsNotMovedByForce) {
    HeadlessGame game;
    auto* m = new tarnmob;
    m->initMob(-1, -1, 2, 2, 0.0f, 0.5f, 1.0f, false);
    int slot = game->putMob(m);
    ASSERT_GE(slot, 0);
    m->push(10.0f, 1.0f);
    m->addTorque(5.0f);
    // Dividing by a mass of 0 would give infinity or NaN here.
    EXPECT_TRUE(std::isfinite(m->getVelocityX()));
    EXPECT_TRUE(std::isfinite(m->getVelocityY()));
    EXPECT_TRUE(std::isfinite(m->getSpin()));
    EXPECT_EQ(m->getVelocityX(), 0.0f);
}

TEST(MobGuards, ANewAIDriverReplacesTheOldOne) {
    HeadlessGame game;
    auto* m = new tarnmob;
    m->initMob(-1, -1, 2, 2, 1.0f, 0.5f, 1.0f, false);
    int slot = game->putMob(m);
    ASSERT_GE(slot, 0);
    m->createAIController();
    m->createAIController();
    // A replaced driver that kept its registry slot would make this 2.
    EXPECT_EQ(game->getAIControllerCount(), 1);
}

} // namespace
