// The world's script functions through real Lua: adding mobs and box mobs,
// ground mobs, top sprites, shadows, freezing, borders and mob health.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "support/test_support.h"

namespace {

// Runs script calls through the game's Lua state and then checks the C++ objects they changed.
// results() gives back what a call returned as text, so slot numbers are compared as strings,
// while ok() is for calls whose effect is read from the mob, sprite or border afterwards. Many
// cases turn on how missing or wrongly typed arguments fall back to defaults. Others check that
// calls naming no valid mob leave the shared null mob, reached as mob(-1), unchanged.
class WorldFunctions : public ::testing::Test {
protected:
    void SetUp() override { lua().setRunner(nullptr); }
    tarnlua& lua() { return headless->getLua(); }
    tarnmob* mob(int slot) { return headless->getMob(slot); }
    void ok(const std::string& text) { luaOk(lua(), text); }
    std::string results(const std::string& call) { return luaResults(lua(), call); }
    HeadlessGame headless;
};

TEST_F(WorldFunctions, AddMobWithDefaults) {
    EXPECT_EQ("0", results("addMob(3, 2, 2, 10, 20)"));
    tarnmob* m = mob(0);
    EXPECT_EQ(1, m->getShapeKind());
    EXPECT_EQ(3, m->getTextureIndex());
    EXPECT_EQ(2.0f, m->getWidth());
    EXPECT_EQ(10.0f, m->getX());
    EXPECT_EQ(20.0f, m->getY());
    // The call stops after the position, so mass, restitution, value and the diagonal flag show
    // their defaults.
    EXPECT_EQ(1.0f, m->getMass());
    EXPECT_EQ(1.0f, m->getRestitution());
    EXPECT_EQ(0.1f, m->getValue());
    EXPECT_FALSE(m->isDiagonal());

    EXPECT_EQ("1", results("addMobq(1, 4, 2, 0, 0, 3, 0.5, 0.25, true)"));
    tarnmob* q = mob(1);
    EXPECT_EQ(5, q->getShapeKind());
    EXPECT_EQ(3.0f, q->getMass());
    EXPECT_EQ(0.5f, q->getRestitution());
    EXPECT_TRUE(q->isDiagonal());

    // A boolean where a number is due blocks the numbers up to the diagonal flag.
    EXPECT_EQ("2", results("addMob(1, true, 5)"));
    EXPECT_EQ(1.0f, mob(2)->getWidth());
    EXPECT_EQ(1.0f, mob(2)->getHeight());
    EXPECT_EQ(0.0f, mob(2)->getX());
    EXPECT_TRUE(mob(2)->isDiagonal());
}

TEST_F(WorldFunctions, GroundMobsAndAFullTable) {
    EXPECT_EQ("0", results("addGroundMob(0, 1, 1, 0, 0, 1, 1, 0.1, false, 1.5)"));
    EXPECT_TRUE(mob(0)->hasShadow());
    EXPECT_EQ(4.0f, mob(0)->getFriction());
    EXPECT_EQ(1.5f, mob(0)->getAngle());
    EXPECT_EQ("1", results("addGroundMobq()"));
    EXPECT_EQ(5, mob(1)->getShapeKind());
    EXPECT_TRUE(mob(1)->hasShadow());

    // Two slots are already taken, so 126 of these 200 adds succeed and the rest find the table
    // full.
    ok("for i = 1, 200 do addMob() end");
    EXPECT_EQ(128, headless->getMobCount());
    tarnmob* none = mob(-1);
    // The friction is noted first because a failed ground add must not put its friction, shadow or
    // angle on the null mob.
    const float noneFriction = none->getFriction();
    EXPECT_EQ("-1", results("addGroundMob(0, 1, 1, 0, 0, 1, 1, 0.1, false, 2.5)"));
    EXPECT_EQ("-1", results("addMobq()"));
    EXPECT_FALSE(none->hasShadow());
    EXPECT_EQ(noneFriction, none->getFriction());
    EXPECT_EQ(0.0f, none->getAngle());
    // Mob 2 is the first one made by the loop; the angle 2.5 of the failed add must not reach it
    // either.
    EXPECT_EQ(0.0f, mob(2)->getAngle());
}

TEST_F(WorldFunctions, TopSpritesShadowsAndFreezing) {
    // The first top sprite gets slot 255, not 0.
    EXPECT_EQ("255", results("addTopSprite(2, 3, 4, 5, 6, 0.5)"));
    tarnsprite* s = headless->getVisual(255);
    EXPECT_EQ(3.0f, s->getWidth());
    EXPECT_EQ(6.0f, s->getY());
    EXPECT_EQ(0.5f, s->getAngle());

    ok("addMob(0, 1, 1, 3, 3)");
    // Without an argument the call applies to mob 0.
    ok("shadowMob()");
    EXPECT_TRUE(mob(0)->hasShadow());
    ok("shadowMob(50)");
    EXPECT_FALSE(mob(-1)->hasShadow());

    ok("freeze(0, true)");
    EXPECT_TRUE(mob(0)->isFrozen());
    ok("freeze(0)");   // the missing boolean is false
    EXPECT_FALSE(mob(0)->isFrozen());
    // The number 1 does not count as true here, although Lua itself treats it as true in a
    // condition.
    ok("freeze(0, 1)");
    EXPECT_FALSE(mob(0)->isFrozen());
}

TEST_F(WorldFunctions, Borders) {
    EXPECT_EQ("0", results("addBorder(1, 2, 3)"));
    const tarnborder b = headless->getBorder(0);
    EXPECT_EQ(1.0f, b.x);
    EXPECT_EQ(3.0f, b.normal);
    EXPECT_EQ(0.7f, b.restitution);
    EXPECT_EQ(0.1f, b.friction);
    // The fifth argument leaves the friction at 0.1.
    EXPECT_EQ("1", results("addBorder(0, 0, 0, 0.25, 99)"));
    EXPECT_EQ(0.1f, headless->getBorder(1).friction);
}

TEST_F(WorldFunctions, MobHealthDefaultsToThePlayersMob) {
    ok("addMob() addMob()");
    headless->setPlayerBeing(1);
    EXPECT_EQ("99", results("getMobMaxStructure()"));
    ok("setMobHealth(nil, 0.5)");   // nil blocks both: the player's mob at full health
    EXPECT_EQ("99", results("getMobStructure()"));
    // Lowered to 10 so that the return to 99 by the next call can be seen.
    mob(1)->setStructure(10);
    ok("setMobHealth()");
    EXPECT_EQ(99, mob(1)->getStructure());
    // Half of 99 is 49.5, and the fraction is dropped, giving 49.
    ok("setMobHealth(0, 0.5)");
    EXPECT_EQ(49, mob(0)->getStructure());
    EXPECT_EQ("49", results("getMobStructure(0)"));
    ok("setMobHealth(0.5)");   // 0.5 is taken as the mob: mob 0 at full health
    EXPECT_EQ(99, mob(0)->getStructure());
    // The result is capped at the maximum of 99; the uncapped product would not fit an integer.
    ok("setMobHealth(0, 1e30)");
    EXPECT_EQ(99, mob(0)->getStructure());
    EXPECT_EQ("0", results("getPlayerMobValue()"));

    // A slot that holds no mob reads the null mob and changes nothing.
    const int nullStructure = mob(-1)->getStructure();
    EXPECT_EQ(std::to_string(nullStructure), results("getMobStructure(77)"));
    ok("setMobHealth(77, 0.1)");
    EXPECT_EQ(nullStructure, mob(-1)->getStructure());
    // With no player mob set, the default falls to the null mob.
    headless->setPlayerBeing(-1);
    EXPECT_EQ(std::to_string(mob(-1)->getMaxStructure()), results("getMobMaxStructure()"));
}

} // namespace
