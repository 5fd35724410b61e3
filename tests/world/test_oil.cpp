// Oil slicks: laying them, their fade and lifetime, the harmless first moment,
// the full table, splash particles, and cars sliding on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/test_support.h"
#include "world/being.h"
#include "world/oil.h"

namespace {

// GoogleTest builds a new fixture for each test, so the tests share no slicks or types, and the
// first slick a test lays lands in slot 0.
class OilTest : public ::testing::Test {
protected:
    // Starts from the default type, so a value not set here, such as the splash, stays at its
    // default. Each call registers one more type and returns its index for addOil.
    int oilType(float lifetime = 12, int damage = 8, float grip = 1.5f, float size = 6) {
        tarnoiltype t = oilTypeDefaults();
        t.lifetime = lifetime;
        t.damage = damage;
        t.gripLoss = grip;
        t.size = size;
        t.texture = 2;
        return game->addOilType(t);
    }
    const tarnoil& slick(int slot) { return *game->getOil(slot); }
    // Runs the slick's update until the given age (steps of dt from its current age).
    void age(int slot, float seconds, double dt = 0.01) {
        // slick() returns a const reference, so the cast is needed to call update(). Age is
        // lifetime minus life left, so calls continue from each other: after age(slot, 0.1f),
        // age(slot, 0.5f) runs about 40 more steps of 0.01. The loop asks for the slot first
        // because the slick may end on the way.
        tarnoil& s = const_cast<tarnoil&>(slick(slot));
        while (game->isOilInUse(slot) && s.getLifetime() - s.getLifeLeft() < seconds - 1e-4f) s.update(dt);
    }
    int visualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += game->isVisualInUse(i) ? 1 : 0;
        return n;
    }
    HeadlessGame game;
};

TEST_F(OilTest, ASlickTakesItsTypeValues) {
    const int slot = game->addOil(oilType(), 3, 4, 5);
    ASSERT_EQ(0, slot);
    const tarnoil& s = slick(slot);
    EXPECT_EQ(0, s.getId());
    EXPECT_FLOAT_EQ(3.0f, s.getX());
    EXPECT_FLOAT_EQ(4.0f, s.getY());
    EXPECT_EQ(6.0f, s.getWidth());
    EXPECT_EQ(6.0f, s.getHeight());
    EXPECT_TRUE(s.isDiagonal());
    EXPECT_EQ(2, s.getTextureIndex());
    EXPECT_EQ(0.0f, s.getAlpha());   // until its first update
    EXPECT_EQ(0, const_cast<tarnoil&>(s).getShapeKind());   // no collision shape
    // The angle differs from slick to slick, so only its range can be checked.
    EXPECT_GE(s.getAngle(), 0.0f);
    EXPECT_LE(s.getAngle(), 6.1f + 1e-5f);
    EXPECT_EQ(5, game->getOilOwner(slot));
    EXPECT_EQ(12.0f, s.getLifeLeft());

    // The type carries damage 8 and grip loss 1.5, but the state reports both as zero while the
    // slick is fresh. Lifetime, size and texture are reported from the start.
    const tarnoilstate st = game->getOilState(slot);
    EXPECT_EQ(0, st.damage);   // fresh
    EXPECT_EQ(0.0f, st.gripLossTime);
    EXPECT_EQ(12.0f, st.lifetime);
    EXPECT_EQ(6.0f, st.size);
    EXPECT_EQ(2, st.texture);
    EXPECT_EQ(0, st.splash);
    EXPECT_EQ(-1, st.splashElement);
}

TEST_F(OilTest, LifetimeOfTwelve) {
    const int slot = game->addOil(oilType(12), 0, 0, -1);
    struct Check { float at; float alpha; bool grip; };
    // The ages must rise, since age() only runs forward. Alpha is full until two seconds are left,
    // then it is the life left over 2: at 10.5 that is 1.5 / 2 = 0.75. Grip loss is on at 10.9 and
    // gone at 11.1.
    const Check checks[] = {{0.1f, 1.0f, false}, {0.3f, 1.0f, true}, {9.9f, 1.0f, true},
                            {10.5f, 0.75f, true}, {10.9f, 0.55f, true}, {11.1f, 0.45f, false}, {11.9f, 0.05f, false}};
    for (const Check& c : checks) {
        age(slot, c.at);
        ASSERT_TRUE(game->isOilInUse(slot)) << c.at;
        // The tolerance leaves room for a slick that is a step past the wanted age: 0.01 seconds
        // changes a fading alpha by 0.005.
        EXPECT_NEAR(c.alpha, slick(slot).getAlpha(), 0.011f) << c.at;
        EXPECT_EQ(c.grip, game->getOilState(slot).gripLossTime > 0.0f) << c.at;
        // The damage stays to the end; only the grip loss goes in the last twelfth.
        EXPECT_EQ(c.at > 0.25f, game->getOilState(slot).damage > 0) << c.at;
    }
    age(slot, 12.0f);
    // At the end of its life the slick frees its own slot, and the queries then answer as for an
    // empty one: owner -1, damage 0.
    EXPECT_FALSE(game->isOilInUse(slot));
    EXPECT_EQ(-1, game->getOilOwner(slot));
    EXPECT_EQ(0, game->getOilState(slot).damage);
}

TEST_F(OilTest, TheFrameUpdatesTheSlicks) {
    const int slot = game->addOil(oilType(1), 0, 0, -1);
    // 80 frames of 1/50 are 1.6 seconds, enough for a lifetime of one second. The limit ends the
    // loop even if the slick never goes.
    for (int i = 0; i < 80 && game->isOilInUse(slot); ++i) game->frameStep(1.0 / 50.0);
    EXPECT_FALSE(game->isOilInUse(slot));
}

TEST_F(OilTest, TheTableHoldsAHundredAndTwentyEight) {
    const int type = oilType();
    for (int i = 0; i < tarngame::kOilSlicks; ++i) ASSERT_EQ(i, game->addOil(type, 0, 0, -1));
    EXPECT_EQ(-1, game->addOil(type, 0, 0, -1));
    // A freed slot in the middle of a full table is the next one handed out.
    game->removeOil(17);
    EXPECT_EQ(17, game->addOil(type, 0, 0, -1));
    // One below the first slot and one past the last: removal must do nothing, and each query must
    // return its empty value.
    for (int bad : {-1, 128}) {
        game->removeOil(bad);
        EXPECT_EQ(-1, game->getOilOwner(bad));
        EXPECT_EQ(nullptr, game->getOil(bad));
        EXPECT_EQ(0.0f, game->getOilState(bad).size);
    }
    game->clear();
    EXPECT_FALSE(game->isOilInUse(0));
}

TEST_F(OilTest, SplashLaysOneOrTwoParticlesNearTheCentre) {
    tarnoiltype t = oilTypeDefaults();
    t.lifetime = 5;
    t.size = 6.8f;
    t.splash = 1;
    t.splashElement = game->addVisualElement(visualElementDefaults());
    const int type = game->addOilType(t);
    bool seen[3] = {};
    // The particle count varies with the random seed. Fixed seeds make the run repeatable, and
    // twenty of them give both counts a chance to appear.
    for (int seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        const int before = visualsInUse();
        const int slot = game->addOil(type, 50, -20, -1);
        const int made = visualsInUse() - before;
        ASSERT_GE(made, 1);
        ASSERT_LE(made, 2);
        seen[made] = true;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) {
            if (!game->isVisualInUse(i)) continue;
            // Within size / 3.4 = 2 of the centre on each axis.
            EXPECT_LE(std::fabs(game->getVisual(i)->getX() - 50.0f), 2.0f + 1e-4f);
            EXPECT_LE(std::fabs(game->getVisual(i)->getY() + 20.0f), 2.0f + 1e-4f);
            // Particles are removed after each round, so the position checks see only those of the
            // current slick.
            game->removeVisual(i);
        }
        game->removeOil(slot);
    }
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
}

TEST_F(OilTest, ACarOnASlickSlidesAndTakesAQuarterOfItsDamage) {
    game->profile().difficulty = 0;
    const int carType = game->addCarType(carTypeDefaults());
    const int slot = game->addBeing(carType, 0, 0, 0, 1);
    auto* car = dynamic_cast<tarnbeing*>(game->getMob(slot));
    ASSERT_NE(nullptr, car);
    const int oil = game->addOil(oilType(12, 9, 1.5f), 1, 1, 7);

    // Fresh: no damage, no lost grip.
    age(oil, 0.1f);
    // checkOil() is called directly, so no frame runs and the car stays on the slick at (1, 1).
    car->checkOil();
    EXPECT_EQ(100, car->getStructure());
    EXPECT_EQ(0.0f, car->getOilTime());

    age(oil, 0.5f);
    car->checkOil();
    EXPECT_EQ(100 - 2, car->getStructure());   // 9 / 4
    EXPECT_FLOAT_EQ(1.5f, car->getOilTime());
    EXPECT_EQ(oil, car->getOilSlick());
    EXPECT_EQ(7, car->getOilOwner());

    // Off the slick nothing more happens.
    car->setPosition(100, 100);
    car->checkOil();
    EXPECT_EQ(98, car->getStructure());
}

} // namespace
