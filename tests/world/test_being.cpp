// Cars: set-up from the car type, steering, thrust, grip and sliding, oil,
// surfaces, smoke and shake, gears, the wreck, the player's sounds, the sun
// textures, and car types whose values would break the physics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/mathutil.h"
#include "support/test_support.h"
#include "world/being.h"
#include "world/gun.h"

namespace {

// Tests the car by calling its steps with chosen time steps, so that each expected number can be
// worked out by hand. applyControls turns the keys into steering, thrust and trigger pulls;
// physics handles grip, sliding and oil; think counts ticks and does the work tied to them, such
// as gears, surfaces, smoke and slicks. Most tests use a car at the origin whose keys they set
// through a fixed controller. Tests of grip must run a few frames first, because the limit depends
// on the measured frame rate.
constexpr float kPi = tarnmath::PI;

// Hands out the same keys on each read until the test changes them, so a key left set in one step
// is still pressed in the next.
struct FixedController : tarncontroller {
    void readControls(tarncontrols& out) override { out = controls; }
    tarncontrols controls{};
};

// A gun that only counts trigger pulls (each pull starts a burst).
struct PullGun : tarngun {
    // Starts with a full clip, so that running out of ammunition can't be the reason for a pull
    // that doesn't come. A burst size of 1 makes a single pull visible in burstLeft_.
    PullGun(float baseAngle, bool freeFire, bool turret = false, float turnLimit = 0) {
        ammo_ = clipSize_ = 100;
        burstSize_ = 1;
        baseAngle_ = baseAngle;
        freeFire_ = freeFire;
        turret_ = turret;
        turnLimit_ = turnLimit;
        range_ = 50;
    }
    // Reading clears the burst, so each call answers for the time since the last one.
    bool pulled() {
        const bool p = burstLeft_ > 0;
        burstLeft_ = 0;
        return p;
    }
};

class BeingTest : public ::testing::Test {
protected:
    // A few frames so the measured frame rate is above 0.
    void warmFps() {
        for (int i = 0; i < 4; ++i) game->frameStep(1.0 / 60.0);
        // A fatal assertion in a helper ends just the helper, and the calling test goes on. The
        // message is then the first hint that the grip results after it can't be relied on.
        ASSERT_GT(game->getFps(), 0.0f);
    }
    int carType(tarncartype t) { return game->addCarType(t); }
    int carType() { return carType(carTypeDefaults()); }
    // Null for a mob that is not a car. Tests that need a clear message check the pointer before
    // they use it.
    tarnbeing* car(int slot) { return dynamic_cast<tarnbeing*>(game->getMob(slot)); }
    // A car at rest at the origin, heading +y, with a controller whose keys the test sets.
    tarnbeing* drivenCar(tarncartype t = carTypeDefaults()) {
        const int slot = game->addBeing(carType(t), 0, 0, 0, 1);
        tarnbeing* c = car(slot);
        // Replaces the fixture's pointer, so after a second call the keys of the first car can no
        // longer be set through it. It must not be used after its car has been removed.
        controller = new FixedController;
        c->setController(controller);
        return c;
    }
    // Gives each terrain entry the same values, so the result does not depend on where the car
    // stands. The four surface bytes are packed into one number with byte 0 lowest: 0x01000001
    // sets bytes 0 and 3.
    void setAllSurfaces(int flag, float friction, uint32_t bytes) {
        for (int i = 0; i < tarnterraininfo::kEntries; ++i) game->getTerrainInfo().setEntry(i, flag, friction, bytes);
    }
    // Counts the upper layer, where the smoke of damaged cars shows up. Hit flashes and skid marks
    // are counted in the base layer by the function below.
    int visualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += game->isVisualInUse(i) ? 1 : 0;
        return n;
    }
    int baseVisualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kBaseVisuals; ++i) n += game->isBaseVisualInUse(i) ? 1 : 0;
        return n;
    }

    HeadlessGame game;
    FixedController* controller = nullptr;   // owned by its car
};

TEST_F(BeingTest, InitFromTypeTakesTheCarTypesValues) {
    // Almost every field gets a value of its own, so that a value copied into the wrong field
    // can't match by chance.
    tarncartype t = carTypeDefaults();
    std::snprintf(t.name, sizeof(t.name), "%s", "Roadster");
    t.price = 4500;
    t.gunSpace = 3;
    t.cargoRoom = 12;
    t.startTexture = 7;
    t.bodyTextureA = 8;
    t.bodyTextureB = 9;
    t.width = 6;
    t.length = 12;
    t.mass = 4;
    t.maxStructure = 120;
    t.startStructure = 80;
    t.driveForce = 99.9f;
    t.topSpeed = 55;
    t.reverseForce = 70;
    t.gripLimit = 180;
    t.slideFriction = 30;
    t.maxSteer = 1.2f;
    t.steerRate = 2.0f;
    t.gearSpeed = 33;
    t.destroyEffect = 4;
    t.wreckTexture = 11;
    t.turretAlong = 1.5f;
    t.turretSide = 0.5f;
    t.turretShift = 0.25f;
    // Makes the tested type's index different from 0, so code that always took the first entry
    // would fail the index checks.
    carType();   // the car type under test is the second
    const int type = carType(t);
    const int slot = game->addBeing(type, 3, 4, 1.0f, 2);
    ASSERT_GE(slot, 0);
    tarnbeing* c = car(slot);
    ASSERT_NE(nullptr, c);

    EXPECT_EQ(2, c->getInfo().kind);
    EXPECT_EQ(type, c->getInfo().templateIndex);
    EXPECT_EQ(2, c->getInfo().team);
    EXPECT_EQ(5, c->getShapeKind());
    EXPECT_TRUE(c->isBeing());
    EXPECT_EQ(type, c->getTemplate());
    EXPECT_STREQ("Roadster", c->getName());
    EXPECT_EQ(4500, c->getPrice());
    EXPECT_EQ(3, c->getGunSpace());
    EXPECT_EQ(12, c->getCargoRoom());
    // The drive force of 99.9 is cut to a whole number, not rounded, which gives 99.
    EXPECT_EQ(99, c->getMaxSpeed());
    EXPECT_EQ(7, c->getTextureIndex());
    EXPECT_FLOAT_EQ(6, c->getWidth());
    EXPECT_FLOAT_EQ(12, c->getHeight());
    EXPECT_FLOAT_EQ(4, c->getMass());
    EXPECT_FLOAT_EQ(0.9f, c->getRestitution());
    EXPECT_FLOAT_EQ(0.1f, c->getValue());
    EXPECT_EQ(120, c->getMaxStructure());
    // A car begins with the start structure, 80, and not with the maximum of 120.
    EXPECT_EQ(80, c->getStructure());
    EXPECT_TRUE(c->isDamageable());
    EXPECT_TRUE(c->getBoxShadow());
    EXPECT_FLOAT_EQ(3, c->getX());
    EXPECT_FLOAT_EQ(4, c->getY());
    EXPECT_FLOAT_EQ(1.0f, c->getAngle());

    EXPECT_FLOAT_EQ(55, c->getTopSpeed());
    EXPECT_FLOAT_EQ(70, c->getReverseForce());
    EXPECT_FLOAT_EQ(180, c->getGripLimit());
    EXPECT_FLOAT_EQ(30, c->getSlidingFriction());
    EXPECT_FLOAT_EQ(1.2f, c->getMaxSteer());
    EXPECT_FLOAT_EQ(2.0f, c->getSteerRate());
    // Not taken from the car type: the steering torque starts at 50, and the oil test shows it
    // falling to a quarter of that.
    EXPECT_FLOAT_EQ(50.0f, c->getSteeringTorque());
    EXPECT_FLOAT_EQ(0.0f, c->getSteering());
    EXPECT_TRUE(c->isGripping());
    EXPECT_TRUE(c->isLowGear());
    EXPECT_FLOAT_EQ(33, c->getGearSpeed());
    EXPECT_EQ(255, c->getEngineVolume());
    EXPECT_EQ(-1, c->getSkidChannel());
    EXPECT_EQ(4, c->getDeathEffect());
    EXPECT_EQ(11, c->getWreckTexture());
    EXPECT_EQ(8, c->getBodyTextureA());
    EXPECT_EQ(9, c->getBodyTextureB());
    EXPECT_EQ(-1, c->getOilSlick());
    EXPECT_EQ(0, c->getTickCounter());
    EXPECT_TRUE(c->isDustAllowed());
    EXPECT_EQ(type, c->getCarType().ownIndex);
}

TEST_F(BeingTest, SpawningRulesOfTheFourAdders) {
    const int type = carType();
    tarncartype notACar = carTypeDefaults();
    // A record whose kind is not a car still gets a place in the table, which makes it possible to
    // test that the adders look at the kind and not just at the index.
    notACar.kind = 1;
    const int other = game->addCarTypeRecord(notACar);
    ASSERT_GE(other, 0);

    const int before = game->getMobCount();
    EXPECT_EQ(-1, game->addBeing(other, 0, 0, 0, 1));
    EXPECT_EQ(-1, game->addBeingAI(other, 0, 0, 0, 1, 2));
    EXPECT_EQ(before, game->getMobCount());
    EXPECT_EQ(-1, game->addBeing(64, 0, 0, 0, 1)) << "a car type outside the table makes nothing";

    // The FromType variants skip the kind test and start at angle 0.
    const int a = game->addBeingFromType(other, 1, 2, 3);
    ASSERT_GE(a, 0);
    EXPECT_FLOAT_EQ(0.0f, game->getMob(a)->getAngle());
    EXPECT_EQ(3, game->getMob(a)->getTeam());

    const int b = game->addBeingAI(type, 0, 0, 0.5f, 2, 5);
    ASSERT_GE(b, 0);
    auto* ai = dynamic_cast<tarnaicontroller*>(game->getMob(b)->getController());
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(5, ai->getMode());
    // Each AI car that is made adds one controller to the registry. The count is compared again at
    // the end, once adding has failed.
    EXPECT_EQ(1, game->getAIControllerCount());
    const int c = game->addBeingFromTypeAI(type, 0, 0, 2, 7);
    ASSERT_GE(c, 0);
    EXPECT_FLOAT_EQ(1.0f, dynamic_cast<tarnaicontroller*>(game->getMob(c)->getController())->getLeadFactor());

    // Full table.
    while (game->getFreeMobSlot() >= 0) game->addMob(-1, 1, 1, 0, 0, 1, 1, 0.1f, false);
    EXPECT_EQ(-1, game->addBeing(type, 0, 0, 0, 1));
    EXPECT_EQ(-1, game->addBeingFromTypeAI(type, 0, 0, 1, 0));
    // Still 2: an AI car that found no free slot must not leave a controller in the registry,
    // where it would be given turns to think for no car.
    EXPECT_EQ(2, game->getAIControllerCount());
}

TEST_F(BeingTest, ANetworkRecordBuildsACarInItsSlot) {
    const int type = carType();
    // Value-initialised, so each field not set below is zero.
    tarnmobinfo info{};
    info.kind = tarnmobkind::kCar;
    info.slot = 9;
    info.templateIndex = type;
    info.uniqueId = 777;
    info.x = 5;
    info.y = 6;
    info.angle = 1.5f;
    info.velocityX = 2;
    info.team = 3;
    info.friction = 0.4f;
    info.gunType1 = info.gunType2 = -1;
    info.frozen = 1;
    ASSERT_TRUE(game->addMobAtIndex(info));
    tarnbeing* c = car(9);
    ASSERT_NE(nullptr, c);
    // The id comes from the record and is not newly given out, so both ends of a connection can
    // mean the same mob by it.
    EXPECT_EQ(777, c->getUniqueId());
    EXPECT_EQ(3, c->getTeam());
    EXPECT_FLOAT_EQ(5, c->getX());
    EXPECT_FLOAT_EQ(2, c->getVelocityX());
    EXPECT_TRUE(c->isFrozen());
    EXPECT_EQ(2, game->getMobInfo(9).kind);
    // The position is printed with six decimals, and the template is 0 because the car type is the
    // first one registered.
    EXPECT_EQ(game.consoleTail(2), (std::vector<std::string>{"Creating Car",
                                                             "Index:9 Template:0 PosX:5.000000 PosY:6.000000"}));
    EXPECT_FALSE(game->addMobAtIndex(info)) << "the slot is taken";
}

TEST_F(BeingTest, SpeedMeasuresAlongAndAcrossTheHeading) {
    tarnbeing* c = drivenCar();
    // Forward is (-sin a, cos a) and the sideways speed counts positive to the right. For the last
    // row, at pi/2, forward is (-1, 0), so a velocity of (-10, 0) is 10 forward and nothing
    // sideways.
    struct Case { float angle, vx, vy, forward, side; } cases[] = {
        {0, 0, 10, 10, 0},        // straight ahead (+y)
        {0, 10, 0, 0, 10},        // to the right
        {0, -10, 0, 0, -10},      // to the left
        {0, 0, -10, -10, 0},      // backwards
        {kPi / 2, -10, 0, 10, 0}, // heading pi/2 points along -x
    };
    for (const Case& k : cases) {
        c->setAngle(k.angle);
        c->setVelocityX(k.vx);
        c->setVelocityY(k.vy);
        EXPECT_NEAR(k.forward, c->getForwardSpeed(), 1e-3) << k.angle << " " << k.vx << " " << k.vy;
        EXPECT_NEAR(k.side, c->measureSideSpeed(), 1e-3) << k.angle << " " << k.vx << " " << k.vy;
    }
}

TEST_F(BeingTest, SteeringLimitRateAndReturn) {
    tarncartype t = carTypeDefaults();
    // With a limit of 1 and a rate of 1 per second, a step of 0.1 s moves the wheel by 0.1 times
    // the factor, which makes the numbers below easy to check.
    t.maxSteer = 1.0f;
    t.steerRate = 1.0f;
    t.topSpeed = 50;
    tarnbeing* c = drivenCar(t);
    const double dt = 0.1;

    // At rest the factor is 0.5 at the centre: 0.05 per 0.1 s.
    controller->controls.left = true;
    c->applyControls(dt);
    EXPECT_NEAR(0.05f, c->getSteering(), 1e-5);
    // Held long enough it stops at the limit.
    for (int i = 0; i < 100; ++i) c->applyControls(dt);
    EXPECT_FLOAT_EQ(1.0f, c->getSteering());

    // Released, the wheel returns at the steering rate, not below 0.
    controller->controls.left = false;
    c->applyControls(dt);
    EXPECT_NEAR(0.9f, c->getSteering(), 1e-5);
    // Nine steps are enough to bring 0.9 back to 0. The further steps show that the wheel stays
    // there and doesn't swing to the other side.
    for (int i = 0; i < 20; ++i) c->applyControls(dt);
    EXPECT_FLOAT_EQ(0.0f, c->getSteering());

    // From full right to the left: factor 1 and twice while still right of centre.
    c->setSteering(-1.0f);
    controller->controls.left = true;
    c->applyControls(dt);
    EXPECT_NEAR(-0.8f, c->getSteering(), 1e-5);

    // At twice the top speed the limit is 0.
    c->setSteering(0);
    // The steering limit shrinks as the speed grows. At 100, twice the top speed of 50, nothing is
    // left of it, to the left or to the right.
    c->setVelocityY(100);
    c->applyControls(dt);
    EXPECT_FLOAT_EQ(0.0f, c->getSteering());
    controller->controls.left = false;
    controller->controls.right = true;
    c->applyControls(dt);
    EXPECT_FLOAT_EQ(0.0f, c->getSteering());
}

TEST_F(BeingTest, ThrustBelowTopSpeedAndUnlimitedReverse) {
    tarncartype t = carTypeDefaults();
    t.driveForce = 100;
    t.reverseForce = 80;
    t.topSpeed = 50;
    tarnbeing* c = drivenCar(t);
    // With steps of 0.1 s, a force of 100 adds 10 and one of 80 takes away 8. Sliding halves both,
    // and sliding on oil removes the forward thrust altogether. The top speed ends the thrust but
    // doesn't brake a faster car: 60 stays 60. Reverse has no such limit.
    struct Case {
        const char* what;
        bool forward, back, gripping;
        float oil, startVy, expectedVy;
    } cases[] = {
        {"forward at rest", true, false, true, 0, 0, 10},
        {"forward sliding", true, false, false, 0, 0, 5},
        {"forward sliding on oil", true, false, false, 1, 0, 0},
        {"forward at the top speed", true, false, true, 0, 50, 50},
        {"forward above the top speed", true, false, true, 0, 60, 60},
        {"reverse", false, true, true, 0, 0, -8},
        {"reverse sliding", false, true, false, 0, 0, -4},
        {"reverse at any speed", false, true, true, 0, -500, -508},
    };
    for (const Case& k : cases) {
        controller->controls = tarncontrols{};
        controller->controls.forward = k.forward;
        controller->controls.back = k.back;
        c->setVelocityX(0);
        c->setVelocityY(k.startVy);
        // Grip, oil, steering and velocity are carried by the car from row to row, so each row has
        // to set them again.
        c->setSteering(0);
        c->setGripping(k.gripping);
        c->setOilTime(k.oil);
        c->applyControls(0.1);
        EXPECT_NEAR(k.expectedVy, c->getVelocityY(), 1e-3) << k.what;
        EXPECT_NEAR(0, c->getVelocityX(), 1e-3) << k.what;
    }
    // Space lets go of the grip.
    controller->controls = tarncontrols{};
    controller->controls.space = true;
    c->setGripping(true);
    c->applyControls(0.1);
    EXPECT_FALSE(c->isGripping());
}

TEST_F(BeingTest, GripIsLostAboveTheLimitAndReturnsBelowEightTenths) {
    warmFps();
    tarncartype t = carTypeDefaults();
    t.gripLimit = 200;
    tarnbeing* c = drivenCar(t);
    // Without surface friction, any change in speed has to come from the grip.
    c->setFriction(0);
    const float fps = game->getFps();
    // The grip limit is divided by the frame rate to give the highest sideways speed that still
    // grips. At 60 frames per second, 200 / 60 is about 3.33, and grip would return below 0.8 of
    // that, about 2.67.
    const float limitSide = 200.0f / fps;

    // Gripping, just below the limit: the sideways motion is taken out.
    c->setVelocityX(limitSide * 0.99f);
    c->setVelocityY(0);
    // A tiny step leaves sliding friction almost no time to act, so what is seen is the decision
    // about grip. The limit itself uses the measured rate and not this step.
    c->physics(1e-6);
    EXPECT_TRUE(c->isGripping());
    EXPECT_NEAR(0.0f, c->measureSideSpeed(), 1e-3);

    // Just above: the car slides and keeps its sideways speed this step.
    c->setVelocityX(limitSide * 1.01f);
    c->physics(1e-6);
    EXPECT_FALSE(c->isGripping());
    EXPECT_NEAR(limitSide * 1.01f, c->getVelocityX(), 1e-3);

    // Sliding between 0.8 and 1 of the limit: still sliding.
    c->setVelocityX(limitSide * 0.9f);
    c->physics(1e-6);
    EXPECT_FALSE(c->isGripping());
    // Below 0.8: grip returns.
    c->setVelocityX(limitSide * 0.79f);
    c->physics(1e-6);
    EXPECT_TRUE(c->isGripping());

    // While sliding the sideways speed falls by the sliding friction per second.
    c->setGripping(false);
    // So far above the limit that grip can't return during the step. At 50 per second, 0.01 s
    // takes 0.5 off the sideways speed.
    c->setVelocityX(limitSide * 50.0f);
    const float before = c->getVelocityX();
    c->physics(0.01);
    EXPECT_NEAR(before - 50.0f * 0.01f, c->getVelocityX(), 1e-2);
}

TEST_F(BeingTest, OilTakesTheGripForItsTime) {
    warmFps();
    tarnbeing* c = drivenCar();
    // With a surface friction of 1, the speed lost in the step is simply 10 x 0.1 x 1.5 = 1.5,
    // which leaves 8.5.
    c->setFriction(1.0f);
    c->setOilTime(1.0f);
    c->setVelocityY(10);
    c->physics(0.1);
    EXPECT_FALSE(c->isGripping()) << "no grip returns while the oil lasts, however slow the car";
    EXPECT_FLOAT_EQ(0.1f, c->getSlidingFriction());
    // A quarter of the normal 50, so a car on oil answers the wheel much more weakly.
    EXPECT_FLOAT_EQ(12.5f, c->getSteeringTorque());
    EXPECT_NEAR(10.0f * (1.0f - 0.1f * 1.5f), c->getVelocityY(), 1e-3) << "1.5 times the friction";

    // No thrust while sliding on oil.
    controller->controls.forward = true;
    c->setVelocityY(0);
    c->applyControls(0.1);
    EXPECT_FLOAT_EQ(0.0f, c->getVelocityY());

    // Ten more steps after the first add up to 1.1 s against an oil time of 1.0, which leaves room
    // for rounding. The time must stop at 0, and friction, torque and grip must all be back.
    for (int i = 0; i < 10; ++i) c->physics(0.1);
    EXPECT_FLOAT_EQ(0.0f, c->getOilTime());
    EXPECT_FLOAT_EQ(carTypeDefaults().slideFriction, c->getSlidingFriction());
    EXPECT_FLOAT_EQ(50.0f, c->getSteeringTorque());
    EXPECT_TRUE(c->isGripping());
}

TEST_F(BeingTest, SurfacesSetFrictionAndSlowOnEntryOnly) {
    tarnbeing* c = drivenCar();
    // Unused entries (flag 0) leave the surface as it was.
    c->setFriction(0.7f);
    c->think();
    EXPECT_FLOAT_EQ(0.7f, c->getFriction());
    EXPECT_FALSE(c->getSurfaceFlag());

    setAllSurfaces(1, 2.5f, 0x01000001u);   // dust and slow
    c->setVelocityX(10);
    c->think();
    EXPECT_FLOAT_EQ(2.5f, c->getFriction());
    // Entering the slow surface multiplies the velocity by 0.67 once, so 10 becomes 6.7. If it
    // were applied on each tick, the car would all but stop within a few frames.
    EXPECT_NEAR(6.7f, c->getVelocityX(), 1e-4);
    EXPECT_EQ(1, c->getSurfaceBytes()[0]);
    EXPECT_EQ(1, c->getSurfaceBytes()[3]);
    c->think();
    EXPECT_NEAR(6.7f, c->getVelocityX(), 1e-4) << "staying on the surface does not slow again";

    // The friction of 9 is there to be noticed: it must not reach the car, because the entry's
    // flag is 0.
    setAllSurfaces(0, 9.0f, 0);
    c->think();
    EXPECT_FLOAT_EQ(2.5f, c->getFriction()) << "an unused entry keeps the surface";
    setAllSurfaces(1, 1.0f, 0);
    c->think();
    EXPECT_NEAR(6.7f, c->getVelocityX(), 1e-4) << "leaving the slow surface does not speed up";
    EXPECT_FLOAT_EQ(1.0f, c->getFriction());
}

TEST_F(BeingTest, SmokeOnlyBelowHalfStructure) {
    tarnvisualelement e = visualElementDefaults();
    // The smoke needs a visual element to draw. Without one, the first half of the test would pass
    // whatever the structure.
    game->setDamageElement(game->addVisualElement(e));
    tarncartype t = carTypeDefaults();
    t.maxStructure = 100;
    t.startStructure = 60;
    tarnbeing* healthy = drivenCar(t);
    for (int i = 0; i < 200; ++i) healthy->think();
    // Checked before the damaged car exists. The healthy car no longer thinks after this, so any
    // visual found later comes from the other one.
    EXPECT_EQ(0, visualsInUse());

    // 40 of 100 is below half, while the 60 above was not. Both cars get 200 thinks, so the smoke
    // needn't appear on a particular tick.
    t.startStructure = 40;
    tarnbeing* hurt = drivenCar(t);
    for (int i = 0; i < 200; ++i) hurt->think();
    EXPECT_GT(visualsInUse(), 0);
}

TEST_F(BeingTest, DamageShakesForItsAmountCutToSix) {
    // 3 hits below the cap and 20 above it: the first shakes for 3 thinks, the second for 6.
    // Twenty thinks are more than either needs, so the end of the shake is seen too.
    for (int amount : {3, 20}) {
        tarnbeing* c = drivenCar();
        c->takeDamage(amount, -1, false);
        int shaking = 0;
        for (int i = 0; i < 20; ++i) {
            c->think();
            if (c->getShakeX() != 0.0f) ++shaking;
        }
        EXPECT_EQ(amount == 3 ? 3 : 6, shaking) << amount;
        EXPECT_EQ(0, c->getFlashCount());
    }
}

TEST_F(BeingTest, FlashOncePerTick) {
    tarnvisualelement e = visualElementDefaults();
    game->setFlashElement(game->addVisualElement(e));
    tarnbeing* c = drivenCar();
    const int before = baseVisualsInUse();
    c->takeDamage(1, -1, false);
    // The second hit falls in the same tick and adds no flash of its own. After the think below, a
    // new hit may show one again.
    c->takeDamage(1, -1, false);
    EXPECT_EQ(before + 1, baseVisualsInUse());
    c->think();
    c->takeDamage(1, -1, false);
    EXPECT_EQ(before + 2, baseVisualsInUse());
    // A huge amount does not overflow the flash count.
    c->takeDamage(std::numeric_limits<int>::max(), -1, true);
    // The count is already at the largest int, so adding once more would overflow, which is
    // undefined for signed numbers in C++. It has to stay at the maximum.
    c->takeDamage(std::numeric_limits<int>::max(), -1, true);
    EXPECT_EQ(std::numeric_limits<int>::max(), c->getFlashCount());
}

TEST_F(BeingTest, GearsChangeWithSpeedAndPedals) {
    tarncartype t = carTypeDefaults();
    t.gearSpeed = 40;
    tarnbeing* c = drivenCar(t);
    // Brings the car to the moment when its gear is decided. The time steps of 0 matter: physics
    // and applyControls take in the speed and the pedals without changing the velocity the test
    // has just set.
    auto tick = [&](float forwardSpeed, bool forward, bool back) {
        c->setVelocityY(forwardSpeed);
        c->physics(0);   // stores the measured speeds
        controller->controls = tarncontrols{};
        controller->controls.forward = forward;
        controller->controls.back = back;
        c->applyControls(0);
        // The gear is looked at on ticks 1 and 3.
        while (c->getTickCounter() != 1 && c->getTickCounter() != 3) c->think();
        // The loop above stops while the counter is at 1 or 3, and this think is the one that
        // looks at the gear.
        c->think();
    };
    tick(45, false, false);
    EXPECT_TRUE(c->isLowGear()) << "no change without the accelerator";
    tick(45, true, false);
    EXPECT_FALSE(c->isLowGear());
    // With a gear speed of 40, the car shifts up above 40 and down below 30. At 35 it keeps the
    // high gear, so small changes in speed don't make the engine hop between gears.
    tick(35, true, false);
    EXPECT_FALSE(c->isLowGear()) << "stays up until 10 below the gear speed";
    tick(25, true, false);
    EXPECT_TRUE(c->isLowGear());
    // Back into high gear first, or the reversing check below would find the low gear already set.
    tick(45, true, false);
    tick(-5, false, true);
    EXPECT_TRUE(c->isLowGear()) << "reversing";
}

TEST_F(BeingTest, DeathLeavesAWreckOnce) {
    tarncartype t = carTypeDefaults();
    t.mass = 6;
    t.wreckTexture = 3;
    tarnbeing* c = drivenCar(t);
    c->setAngle(0.75f);
    c->setPosition(4, 5);
    const int before = game->getMobCount();
    // A wreck is left only by a car whose structure is used up, so this has to come before kill.
    // The last part of the test leaves it out and gets a dead car without a wreck.
    c->setStructure(0);
    c->kill();
    EXPECT_TRUE(c->isDead());
    // One more and not the same number: the dead car keeps its slot until it is removed, and the
    // wreck takes another.
    ASSERT_EQ(before + 1, game->getMobCount());
    tarnmobq* wreck = nullptr;
    for (int i = 0; i < tarngame::kMobs; ++i)
        if (game->isMobInUse(i) && game->getMob(i) != c) wreck = dynamic_cast<tarnmobq*>(game->getMob(i));
    ASSERT_NE(nullptr, wreck);
    EXPECT_EQ(1, wreck->getInfo().kind);
    EXPECT_EQ(3, wreck->getTextureIndex());
    // Half the car's mass of 6. The wreck also takes over the position and angle, so it appears
    // exactly where the car stopped.
    EXPECT_FLOAT_EQ(3.0f, wreck->getMass());
    EXPECT_FLOAT_EQ(1.0f, wreck->getRestitution());
    EXPECT_FLOAT_EQ(0.75f, wreck->getAngle());
    EXPECT_FLOAT_EQ(4, wreck->getX());
    EXPECT_TRUE(wreck->isTemporary());
    EXPECT_TRUE(wreck->getBoxShadow());
    EXPECT_FLOAT_EQ(5.0f, wreck->getFriction());
    c->kill();
    EXPECT_EQ(before + 1, game->getMobCount()) << "a dead car leaves no second wreck";

    // Killed with structure left (an unsynced mob): dead without a wreck.
    tarnbeing* d = drivenCar(t);
    const int count = game->getMobCount();
    d->kill();
    EXPECT_TRUE(d->isDead());
    EXPECT_EQ(count, game->getMobCount());
}

TEST_F(BeingTest, ThePlayersCarHasSkidLoopsAndAQuieterEngine) {
    tarnbeing* c = drivenCar();
    c->setPlayer(true);
    EXPECT_EQ(96, c->getEngineVolume());
    EXPECT_TRUE(c->isLocalPlayer());
    c->setPlayer(false);
    // Not back to the 255 of a new car. The volume depends on who drove last: 96 for the player's
    // car, 160 once it has been handed back.
    EXPECT_EQ(160, c->getEngineVolume());
    EXPECT_EQ(-1, c->getSkidChannel());
    EXPECT_EQ(-1, c->getSnowSkidChannel());
}

TEST_F(BeingTest, BodyTextureAndOverlayFollowTheSun) {
    tarncartype t = carTypeDefaults();
    t.bodyTextureA = 21;
    t.bodyTextureB = 22;
    tarnbeing* c = drivenCar(t);
    game->setSunDist(0, 1);   // sun angle 0
    // The shading repeats every half turn. Alpha rises from 0 to 1 over a quarter turn and falls
    // again over the next, so 3 pi/4, halfway between pi/2 and pi, gives 0.5. The second overlay
    // serves the first half turn and the first overlay serves the rest.
    struct Case { float angle; int texture; bool overlay2; float alpha; } cases[] = {
        {0.0f, 21, true, 0.0f},
        {kPi / 2, 21, true, 1.0f},
        {kPi, 22, false, 0.0f},
        {tarnmath::THREE_HALF_PI, 21, false, 1.0f},
        {3 * kPi / 4, 22, true, 0.5f},
    };
    for (const Case& k : cases) {
        c->setAngle(k.angle);
        c->draw();
        EXPECT_EQ(k.texture, c->getTextureIndex()) << k.angle;
        const tarnsprite& o = k.overlay2 ? c->getOverlay2() : c->getOverlay1();
        EXPECT_NEAR(k.alpha, o.getAlpha(), 1e-3) << k.angle;
        EXPECT_FLOAT_EQ(c->getX(), c->getOverlay2().getX());
    }
    // Drawn with a shake the car ends where it was.
    c->takeDamage(5, -1, false);
    c->think();
    // Drawing moves the car by the shake for the moment and has to put it back. If it didn't, each
    // drawn frame would shift the car in the world that the physics uses.
    const float x = c->getX();
    c->draw();
    EXPECT_FLOAT_EQ(x, c->getX());
}

TEST_F(BeingTest, FireButtonsPullTheGunsThatBear) {
    game->setGameMode(1);   // guns fire outside the career
    // If neither gun is free-firing, either button pulls each gun that bears. As soon as one is,
    // the left button belongs to gun 1 and the right one to gun 2. A free-firing gun then fires
    // even without bearing, as in {0, true, false, true}, while the other still has to bear, which
    // is why {1, false, true, true} pulls nothing.
    struct Case {
        int bits;               // which guns bear on the aim point: 2 gun 1, 1 gun 2
        bool free1, free2, primary;
        bool pull1, pull2;
    } cases[] = {
        {3, false, false, true, true, true},   {3, false, true, true, true, false},
        {3, true, false, true, true, false},   {1, false, false, true, false, true},
        {1, false, true, true, false, false},  {2, false, false, true, true, false},
        {0, true, false, true, true, false},   {0, false, false, true, false, false},
        {3, false, false, false, true, true},  {3, true, false, false, false, true},
        {3, false, true, false, false, true},  {2, false, false, false, true, false},
        {2, true, false, false, false, false}, {1, false, false, false, false, true},
        {0, false, true, false, false, true},  {0, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        tarnbeing* c = drivenCar();
        // Guns that don't turn bear straight along their base angle.
        auto* g1 = new PullGun((k.bits & 2) || k.bits == 0 ? 0.0f : kPi, k.free1);
        auto* g2 = new PullGun((k.bits & 1) || k.bits == 0 ? 0.0f : kPi, k.free2);
        c->mountWeapon1(g1, -1, 0);
        c->mountWeapon2(g2, 1, 0);
        // Ahead, or to the side where neither bears.
        controller->controls.aimX = k.bits == 0 ? -30.0f : 0.0f;
        controller->controls.aimY = k.bits == 0 ? 0.0f : 30.0f;
        controller->controls.leftHeld = k.primary;
        controller->controls.rightHeld = !k.primary;
        c->applyControls(0.01);
        // Makes sure that the guns really stand as the row says. Otherwise a wrong set-up would
        // look like a wrong trigger rule.
        ASSERT_EQ(k.bits, c->getAimStateAll(controller->controls.aimX, controller->controls.aimY));
        EXPECT_EQ(k.pull1, g1->pulled()) << k.bits << k.free1 << k.free2 << k.primary;
        EXPECT_EQ(k.pull2, g2->pulled()) << k.bits << k.free1 << k.free2 << k.primary;
        // Clears the origin for the next row's car. The gun pointers and the fixture's controller
        // must not be used after this.
        game->removeMob(c->getId());
    }
    // Without guns the buttons do nothing.
    tarnbeing* c = drivenCar();
    controller->controls.leftHeld = controller->controls.rightHeld = true;
    // Has no expectation after it: getting through the call without guns is the test.
    c->applyControls(0.01);
}

TEST_F(BeingTest, TurretMountsSlideWithTheTurret) {
    tarncartype t = carTypeDefaults();
    t.turretAlong = 2;
    t.turretSide = 0.5f;
    t.turretShift = 1;
    tarnbeing* c = drivenCar(t);
    // Both guns turn up to 1.0, so an aim angle is at the same time the fraction of the limit. The
    // 3 given as the position along the car is replaced by the turret's own 2.
    c->mountWeapon1(new PullGun(0, false, true, 1.0f), -1, 3);
    c->mountWeapon2(new PullGun(0, false, true, 1.0f), 1, 3);
    // The side value of 0.5 pushes each turret mount outwards, from -1 to -1.5 and from 1 to 1.5.
    EXPECT_FLOAT_EQ(-1.5f, c->getTurretX1());
    EXPECT_FLOAT_EQ(1.5f, c->getTurretX2());
    // Mounted at the turret position along the car.
    EXPECT_FLOAT_EQ(std::sqrt(5.0f), c->getMountDistance(1));

    // The slide is the shift of 1 times the aim over the limit, with opposite signs for the two
    // guns. An aim of 0.5 moves gun 1 from 2 back to 1.5 and gun 2 forward to 2.5.
    struct Case { float aim, along1, along2; } cases[] = {
        {0.0f, 2.0f, 2.0f},
        {0.5f, 1.5f, 2.5f},    // turned left by half the limit
        {-0.5f, 2.5f, 1.5f},   // turned right: the same slide the other way
        {1.0f, 1.0f, 3.0f},
    };
    for (const Case& k : cases) {
        c->updateTurretMount1(k.aim);
        c->updateTurretMount2(k.aim);
        EXPECT_NEAR(getDistance(0, 0, -1.5f, k.along1), c->getMountDistance(1), 1e-4) << k.aim;
        EXPECT_NEAR(getDistance(0, 0, 1.5f, k.along2), c->getMountDistance(2), 1e-4) << k.aim;
    }
    // A gun without a turret stays where it was mounted.
    tarnbeing* d = drivenCar(t);
    d->mountWeapon1(new PullGun(0, false), -1, 3);
    EXPECT_FLOAT_EQ(-1.0f, d->getTurretX1());
    d->updateTurretMount1(0.5f);
    // sqrt(10) belongs to (-1, 3), the mount exactly as it was passed in. The update before it
    // must have changed nothing.
    EXPECT_FLOAT_EQ(std::sqrt(10.0f), d->getMountDistance(1));
}

TEST_F(BeingTest, OilSlickUnderTheCarTakesGripAndDamages) {
    tarnoiltype o = oilTypeDefaults();
    o.damage = 9;
    o.gripLoss = 2.5f;
    o.lifetime = 100;
    game->profile().difficulty = 0;   // damage to computer cars is not scaled
    const int type = game->addOilType(o);
    tarnbeing* c = drivenCar();
    c->setPosition(40, 40);
    // The owner stands far away from the slick, so it can't touch it itself, and it is remembered
    // as the one to whom the damage belongs.
    const int owner = game->addBeing(carType(), -40, -40, 0, 2);
    const int slick = game->addOil(type, 40, 40, owner);
    ASSERT_GE(slick, 0);
    // Ten steps of 0.05 s make 0.5 s. The lifetime of 100 keeps the slick there for the rest of
    // the test.
    for (int i = 0; i < 10; ++i) game->frameStep(0.05);   // older than its harmless first 0.25 s
    c->setPosition(40, 40);
    // Read after the frames, so whatever the car lost during them doesn't count. The car is also
    // put back on the slick first, in case the frames moved it.
    const int structure = c->getStructure();
    while (c->getTickCounter() != 2) c->think();
    // The slick is looked for on tick 2, so the loop above stops just before it and this think
    // does the check.
    c->think();
    // The oil time is the slick's grip loss of 2.5. The damage of 9 is not taken whole: this check
    // costs the car 2 points.
    EXPECT_FLOAT_EQ(2.5f, c->getOilTime());
    EXPECT_EQ(slick, c->getOilSlick());
    EXPECT_EQ(owner, c->getOilOwner());
    EXPECT_EQ(structure - 2, c->getStructure());
}

TEST_F(BeingTest, SkidMarksOnOilAndForThePlayersSlide) {
    game->setSkidElement(game->addVisualElement(visualElementDefaults()));
    setAllSurfaces(1, 1.0f, 0x00000100u);   // skid marks
    tarnbeing* c = drivenCar();
    // Waits for tick 1, when marks are laid, and counts the new ones of that single think. Marks
    // from earlier calls are already in the first count and drop out.
    auto marksAfterTick = [&] {
        while (c->getTickCounter() != 1) c->think();
        const int before = baseVisualsInUse();
        c->think();
        return baseVisualsInUse() - before;
    };
    c->setGripping(false);
    EXPECT_EQ(0, marksAfterTick()) << "only the player's sliding car marks a skid surface";
    c->setOilTime(1.0f);
    EXPECT_EQ(2, marksAfterTick()) << "any car on oil";
    // Ends the oil, so that the marks below can only come from the player's slide.
    c->setOilTime(0);
    c->setPlayer(true);
    c->setGripping(false);
    EXPECT_EQ(2, marksAfterTick());
    c->setGripping(true);
    EXPECT_EQ(0, marksAfterTick());
    c->setPlayer(false);
}

// A script may add a car type with any numbers: none of them may bring NaN or
// infinities into the world.
TEST_F(BeingTest, CarTypesWithZeroOrBrokenValuesKeepTheWorldFinite) {
    warmFps();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* what; float mass, width, length, topSpeed, maxSteer; } cases[] = {
        {"mass 0", 0, 8, 16, 50, 1.5f},
        {"negative mass", -3, 8, 16, 50, 1.5f},
        {"no size", 3, 0, 0, 50, 1.5f},
        {"top speed 0", 3, 8, 16, 0, 1.5f},
        {"no steering", 3, 8, 16, 50, 0},
        {"everything 0", 0, 0, 0, 0, 0},
        {"infinite and NaN", inf, nan, inf, nan, nan},
    };
    // Gives the cars a wall in the world as well, so that contact code beyond car against car has
    // broken values to deal with.
    game->addBorder(0, -30, 0, 0.7f, 0.1f);
    for (const Case& k : cases) {
        tarncartype t = carTypeDefaults();
        t.mass = k.mass;
        t.width = k.width;
        t.length = k.length;
        t.topSpeed = k.topSpeed;
        t.maxSteer = k.maxSteer;
        // Picks out the last row, the one with an infinite mass, and breaks the remaining forces
        // and rates in it too.
        if (std::isinf(k.mass)) {
            t.driveForce = t.reverseForce = t.steerRate = t.slideFriction = nan;
            t.gripLimit = inf;
        }
        const int type = carType(t);
        const int a = game->addBeing(type, 0, 0, 0, 1);
        // Close enough to the first car for the two to overlap at normal sizes, so their masses
        // and sizes enter the contact from the start. The AI controller brings the thinking and
        // driving code into the test as well.
        const int b = game->addBeingAI(type, 1, 3, 0, 2, 0);
        // Broken types are not turned away: both cars must be made, so bad values have to be dealt
        // with before they reach the physics.
        ASSERT_GE(a, 0) << k.what;
        ASSERT_GE(b, 0) << k.what;
        auto* keys = new FixedController;
        // Thrust, steering and sliding at the same time, to reach the places where the forces, the
        // top speed and the steering limit are used.
        keys->controls.forward = keys->controls.left = keys->controls.space = true;
        game->getMob(a)->setController(keys);
        game->getMob(a)->setVelocityY(-40);
        for (int i = 0; i < 30; ++i) game->frameStep(1.0 / 60.0);
        for (int slot : {a, b}) {
            tarnmob* m = game->getMob(slot);
            EXPECT_TRUE(std::isfinite(m->getX()) && std::isfinite(m->getY())) << k.what;
            EXPECT_TRUE(std::isfinite(m->getVelocityX()) && std::isfinite(m->getVelocityY())) << k.what;
            EXPECT_TRUE(std::isfinite(m->getAngle()) && std::isfinite(m->getSpin())) << k.what;
            // Holds for the rows with mass 0, -3 and infinity, so a car can't keep a mass of zero
            // or below. A NaN would fail here too, because it compares false.
            EXPECT_GT(m->getMass(), 0.0f) << k.what;
        }
        EXPECT_TRUE(std::isfinite(car(a)->getSteering())) << k.what;
        // Removed so that the next row starts with a clear origin and isn't disturbed by cars of
        // this one.
        game->removeMob(a);
        game->removeMob(b);
    }
}

} // namespace
