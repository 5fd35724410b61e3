// Particles (life, growth, fade, the two visual lists, details) and effect
// emitters (stages, scatter, following a mob), also through real Lua.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Each test registers visual elements and effects in a headless game's tables, makes particles or
// emitters from their indices, steps time and reads the slots back. An element is the template of
// one particle. An effect is a list of stages that name elements, and an emitter runs an effect
// and puts its particles in the top list. Tests of a single particle call its own update, while
// tests of emitters step the whole game. Times and sizes are mostly exact binary fractions, so
// many results can be compared for equality and stage changes fall on known updates.
constexpr double kStep = 1.0 / 32.0;   // exact in binary, below the frame's clamp

class Effects : public ::testing::Test {
protected:
    // With no runner set, the text given to ok() is executed by the Lua state itself, so the
    // asserts inside the scripts really run.
    void SetUp() override { headless->getLua().setRunner(nullptr); }

    // Returns the index of a new element. The 2 by 3 size is relied on by the growth test and the
    // script test, so a change here changes their expected numbers.
    int element(float life, bool fadeIn = false, bool fadeOut = false, float widthGrowth = 0,
                float heightGrowth = 0) {
        tarnvisualelement e = visualElementDefaults();
        e.width = 2;
        e.height = 3;
        e.life = life;
        e.fadeIn = fadeIn;
        e.fadeOut = fadeOut;
        e.widthGrowth = widthGrowth;
        e.heightGrowth = heightGrowth;
        return headless->addVisualElement(e);
    }
    // An effect whose stages have these delays; each stage makes `count` endless particles.
    int effect(const std::vector<float>& delays, int count = 1, int sound = -1) {
        // All stages share one endless element. Nothing expires, so the number of visuals in use
        // tells directly how many stages have fired.
        const int e = element(tarnparticle::kEndless);
        const int fx = headless->addVisualEffect(sound);
        for (float d : delays) {
            // The zeroed stage has no scatter, speed or spreads, and the effect keeps its stages
            // in the order they are entered here.
            tarneffectstage s{};
            s.element = e;
            s.delay = d;
            s.count = count;
            headless->setVisualEffectEntry(fx, s);
        }
        return fx;
    }
    // Counts the top list alone; sprites in the base list have their own table and are not
    // included.
    int visualsInUse() {
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += headless->isVisualInUse(i);
        return n;
    }
    // Gives null when the slot holds a sprite that is not a particle, which is why callers check
    // the pointer before using it.
    tarnparticle* particle(int slot) { return dynamic_cast<tarnparticle*>(headless->getVisual(slot)); }
    void ok(const std::string& text) {
        // The call returns true on an error and fills in the text. A failed ASSERT leaves this
        // helper but not the calling test, which goes on with its next line.
        std::string error;
        ASSERT_FALSE(headless->getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }

    HeadlessGame headless;
};

TEST_F(Effects, FadeInAndOutRisesAndFallsOverTheLife) {
    const int e = element(2.0f, true, true);
    const int slot = headless->addParticle(e, 1, 2, 0, 0.5f, 0, 0, false);
    ASSERT_EQ(0, slot);   // particles fill the top list from slot 0
    tarnparticle* p = particle(slot);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(tarnparticle::kFadeInOut, p->getFadeMode());
    EXPECT_EQ(0.0f, p->getAlpha());
    // The alpha of an update is taken from the life left before it is counted down.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f};
    // Alpha follows the distance to the nearer end of the life. The second update sees 1.75 s left
    // of 2 and gives 0.25, the fifth sees 1 s left and gives the peak of 1, and the eighth sees
    // 0.25 s left and gives 0.25 again. Eight steps of 0.25 s use up the life exactly.
    for (float a : expected) {
        p->update(0.25);
        ASSERT_TRUE(headless->isVisualInUse(slot));
        EXPECT_NEAR(a, p->getAlpha(), 1e-6f);
    }
    EXPECT_EQ(0.0f, p->getLifeLeft());   // 2 s have passed: not yet below 0
    p->update(0.25);                     // the first update after 2 s removes it
    EXPECT_FALSE(headless->isVisualInUse(slot));
}

TEST_F(Effects, FadeModesAndAnEndlessLife) {
    struct Case { bool in, out; int mode; float startAlpha, alphaAfterFirstQuarter; };
    const Case cases[] = {
        {false, false, tarnparticle::kFadeNone, 1.0f, 1.0f},
        {true, false, tarnparticle::kFadeIn, 0.0f, 0.0f},     // 1 - left / total, left still 4
        {false, true, tarnparticle::kFadeOut, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const int slot = headless->addParticle(element(4.0f, c.in, c.out), 0, 0, 0, 0, 0, 0, false);
        tarnparticle* p = particle(slot);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.mode, p->getFadeMode());
        EXPECT_EQ(c.startAlpha, p->getAlpha());
        // This update still sees the full 4 s, so a fade in gives 1 - 4/4 = 0 and a fade out 4/4 =
        // 1. The next one sees 3 s and gives 0.25 and 0.75.
        p->update(1.0);
        EXPECT_EQ(c.alphaAfterFirstQuarter, p->getAlpha());
        p->update(1.0);   // left 3 of 4
        const float expected = c.mode == tarnparticle::kFadeIn ? 0.25f : c.mode == tarnparticle::kFadeOut ? 0.75f : 1.0f;
        EXPECT_NEAR(expected, p->getAlpha(), 1e-6f);
        headless->removeVisual(slot);
    }

    // A life of 10000 or more counts as endless. The loop passes 200 * 100 = 20000 s, enough to
    // end the first particle if it were counted down. The second would survive that anyway, so its
    // unchanged life left is what shows that larger values are endless too.
    const int endless = headless->addParticle(element(10000.0f), 0, 0, 0, 0, 0, 0, false);
    const int longer = headless->addParticle(element(25000.0f, false, true), 0, 0, 0, 0, 0, 0, false);
    for (int i = 0; i < 200; ++i) {
        particle(endless)->update(100.0);
        particle(longer)->update(100.0);
    }
    ASSERT_TRUE(headless->isVisualInUse(endless));
    ASSERT_TRUE(headless->isVisualInUse(longer));
    EXPECT_EQ(10000.0f, particle(endless)->getLifeLeft());
    EXPECT_EQ(25000.0f, particle(longer)->getLifeLeft());
}

TEST_F(Effects, AZeroLifeEndsAtOnceWithoutNaN) {
    const int slot = headless->addParticle(element(0.0f, true, true), 0, 0, 0, 0, 0, 0, false);
    tarnparticle* p = particle(slot);
    ASSERT_NE(nullptr, p);
    // A share of the life would be 0 / 0 here. NaN compares unequal to everything, so this check
    // fails if the division is made without a guard.
    EXPECT_EQ(0.0f, p->getAlpha());
    // The life left goes from 0 to -0.01, and a particle is removed once it is below 0.
    p->update(0.01);
    EXPECT_FALSE(headless->isVisualInUse(slot));
}

TEST_F(Effects, GrowthMotionAndDirection) {
    const int e = element(5.0f, false, false, 2.0f, -1.0f);
    // A push of 4 along heading 0 (+y), no friction.
    const int slot = headless->addParticle(e, 1, 2, 4.0f, 0.0f, 0.5f, 0.0f, false);
    tarnparticle* p = particle(slot);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0.0f, p->getAngle());
    EXPECT_EQ(0.5f, p->getSpin());
    EXPECT_EQ(0.0f, p->getFriction());
    // Half a second at speed 4 moves y from 2 to 4 and leaves x at 1. Width grows 2 + 2 * 0.5 = 3,
    // height shrinks 3 - 1 * 0.5 = 2.5, and the spin of 0.5 turns the angle to 0.25.
    p->update(0.5);
    EXPECT_NEAR(1.0f, p->getX(), 1e-5f);
    EXPECT_NEAR(4.0f, p->getY(), 1e-5f);
    EXPECT_NEAR(3.0f, p->getWidth(), 1e-6f);
    EXPECT_NEAR(2.5f, p->getHeight(), 1e-6f);
    EXPECT_NEAR(0.25f, p->getAngle(), 1e-6f);
    EXPECT_NEAR(4.5f, p->getLifeLeft(), 1e-6f);

    // The element's look: texture, size and additive blending.
    tarnvisualelement add = visualElementDefaults();
    add.additive = 1;
    add.width = 7;
    const int a = headless->addParticle(headless->addVisualElement(add), 0, 0, 0, 1.5f, 0, 0.25f, false);
    EXPECT_EQ(7.0f, particle(a)->getWidth());
    EXPECT_EQ(1.5f, particle(a)->getAngle());
    EXPECT_EQ(0.25f, particle(a)->getFriction());
    EXPECT_EQ(static_cast<int>(plat::BlendOne), particle(a)->getDestBlend());
}

TEST_F(Effects, TheTwoListsAndTheirLimits) {
    const int e = element(1.0f);
    EXPECT_EQ(255, headless->addTopSprite(0, 1, 1, 0, 0));   // top sprites fill from the other end
    const int top = headless->addParticle(e, 0, 0, 0, 0, 0, 0, false);
    const int base = headless->addBaseSprite(e, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(0, top);
    EXPECT_EQ(0, base);
    EXPECT_TRUE(headless->getBaseVisual(base)->isBaseList());
    EXPECT_FALSE(headless->getVisual(top)->isBaseList());

    // Each expires out of its own list.
    headless->getBaseVisual(base)->update(1.5);
    // Both sprites have slot number 0, so a removal that looked in the wrong list would take the
    // other one and fail here.
    EXPECT_FALSE(headless->isBaseVisualInUse(base));
    EXPECT_TRUE(headless->isVisualInUse(top));
    headless->getVisual(top)->update(1.5);
    EXPECT_FALSE(headless->isVisualInUse(top));

    // Elements outside the table make nothing.
    for (int bad : {-1, headless->getVisualElementCount(), 127, 100000}) {
        EXPECT_EQ(-1, headless->addParticle(bad, 0, 0, 0, 0, 0, 0, false)) << bad;
        EXPECT_EQ(-1, headless->addBaseSprite(bad, 0, 0, 0, 0, 0, 0, false)) << bad;
    }

    for (int i = 0; i < 64; ++i) ASSERT_EQ(i, headless->addBaseSprite(e, 0, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(-1, headless->addBaseSprite(e, 0, 0, 0, 0, 0, 0, false));
    // The top sprite made at the start still holds slot 255, so 255 particles fill slots 0 to 254.
    // Particles and top sprites share this list, and once it is full both kinds are refused.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(i, headless->addParticle(e, 0, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(-1, headless->addParticle(e, 0, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(-1, headless->addTopSprite(0, 1, 1, 0, 0));

    // The level clear empties both lists.
    headless->clear();
    EXPECT_EQ(0, visualsInUse());
    EXPECT_FALSE(headless->isBaseVisualInUse(0));
}

TEST(EffectsDetails, DetailParticlesNeedTheDetailsSetting) {
    for (bool details : {true, false}) {
        // The setting is an option of the constructor, so each pass builds its own game instead of
        // using the fixture's.
        HeadlessGame::Options o;
        o.details = details;
        HeadlessGame headless(o);
        tarnvisualelement v = visualElementDefaults();
        v.life = tarnparticle::kEndless;
        const int e = headless->addVisualElement(v);
        EXPECT_EQ(details ? 0 : -1, headless->addParticle(e, 0, 0, 0, 0, 0, 0, true));
        // Without details the refused particle took no slot, so this one gets slot 0 instead of 1.
        EXPECT_EQ(details ? 1 : 0, headless->addParticle(e, 0, 0, 0, 0, 0, 0, false));
        // An explosion's stages are never detail particles.
        const int fx = headless->addVisualEffect(-1);
        tarneffectstage s{};
        s.element = e;
        s.count = 3;
        headless->setVisualEffectEntry(fx, s);
        ASSERT_EQ(0, headless->addVE(fx, 0, 0, 0, -1));
        headless->update(kStep);
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += headless->isVisualInUse(i);
        // The three particles of the stage come on top of the two made directly, or of the one
        // when details are off: 5 or 4.
        EXPECT_EQ(details ? 5 : 4, n);
    }
}

TEST_F(Effects, StagesFireOneAfterAnotherThenTheEmitterEnds) {
    const int fx = effect({0.0f, 0.5f, 0.5f}, 2);
    const int slot = headless->addVE(fx, 10, 20, 0, -1);
    ASSERT_EQ(0, slot);
    std::vector<int> counts;
    std::vector<bool> inUse;
    // Entry i holds the state after i + 1 updates. Since 16 steps of 1/32 s make exactly 0.5 s,
    // entries 15 and 16 lie on either side of the second stage; a step that rounds could shift
    // that edge by one update.
    for (int i = 0; i < 40; ++i) {
        headless->update(kStep);
        counts.push_back(visualsInUse());
        inUse.push_back(headless->isEmitterInUse(slot));
    }
    // Stage 0 in the first update, stage 1 0.5 s later (16 updates), stage 2 another 0.5 s later.
    EXPECT_EQ(2, counts[0]);
    EXPECT_EQ(2, counts[15]);
    EXPECT_EQ(4, counts[16]);
    EXPECT_EQ(4, counts[31]);
    EXPECT_EQ(6, counts[32]);
    EXPECT_TRUE(inUse[31]);
    EXPECT_FALSE(inUse[32]);   // freed in the update that fired the last stage
    // The particles outlive their emitter, which has been gone since entry 32.
    EXPECT_EQ(6, counts[39]);

    // An effect without stages ends in its first update.
    const int empty = headless->addVE(headless->addVisualEffect(-1), 0, 0, 0, -1);
    ASSERT_GE(empty, 0);
    EXPECT_TRUE(headless->isEmitterInUse(empty));
    headless->update(kStep);
    EXPECT_FALSE(headless->isEmitterInUse(empty));
}

TEST_F(Effects, ScatterSpeedAndDirectionStayInTheirRanges) {
    const int e = element(tarnparticle::kEndless);
    const int fx = headless->addVisualEffect(-1);
    tarneffectstage s{};
    s.element = e;
    s.count = 60;
    // Scatter is a full width centred on the emitter: 4 around x = 10 gives 8 to 12, and 2 around
    // y = 20 gives 19 to 21. The spreads work differently and add a share from zero upward to
    // their base, so speed 3 with spread 2 gives 3 to 5.
    s.scatterX = 4;
    s.scatterY = 2;
    s.directionOffset = 0.5f;
    s.directionSpread = 1.0f;
    s.speed = 3;
    s.speedSpread = 2;
    s.spin = 1;
    s.spinSpread = 0.5f;
    s.friction = 0.75f;
    headless->setVisualEffectEntry(fx, s);
    ASSERT_EQ(0, headless->addVE(fx, 10, 20, 1.0f, -1));
    headless->update(kStep);   // the particles are made after the visuals' update: none has moved
    int made = 0;
    for (int i = 0; i < tarngame::kTopVisuals; ++i) {
        if (!headless->isVisualInUse(i)) continue;
        tarnsprite* p = headless->getVisual(i);
        ++made;
        EXPECT_GE(p->getX(), 8.0f);
        EXPECT_LT(p->getX(), 12.0f);
        EXPECT_GE(p->getY(), 19.0f);
        EXPECT_LT(p->getY(), 21.0f);
        EXPECT_GE(p->getAngle(), 1.5f - 1e-6f);   // emitter angle + offset + spread share
        EXPECT_LT(p->getAngle(), 2.5f);
        const float speed = std::hypot(p->getVelocityX(), p->getVelocityY());
        // The speed is rebuilt from its two components, so rounding may put it slightly below 3.
        EXPECT_GE(speed, 3.0f - 1e-5f);
        EXPECT_LT(speed, 5.0f);
        EXPECT_GE(p->getSpin(), 1.0f);
        EXPECT_LT(p->getSpin(), 1.5f);
        EXPECT_EQ(0.75f, p->getFriction());
    }
    EXPECT_EQ(60, made);
}

TEST_F(Effects, AnEmitterFollowsItsMobUntilTheMobIsGone) {
    // The second stage is 10 s away, which keeps the emitters alive through the few short updates
    // of this test.
    const int fx = effect({0.0f, 10.0f});
    const int m = headless->addMob(0, 1, 1, 5, 6, 1, 1, 0.1f, false);
    headless->getMob(m)->setAngle(1.25f);
    const int slot = headless->addVE(fx, 0, 0, 0, m);
    const tarnemitter* em = headless->getEmitter(slot);
    ASSERT_NE(nullptr, em);
    EXPECT_TRUE(em->isAttached());
    // The emitter takes its mob's position and angle as soon as it is added, in place of the zeros
    // passed in.
    EXPECT_EQ(5.0f, em->getX());
    EXPECT_EQ(1.25f, em->getAngle());

    headless->getMob(m)->setPosition(7, 8);
    headless->update(kStep);
    EXPECT_EQ(7.0f, em->getX());
    EXPECT_EQ(8.0f, em->getY());

    headless->getMob(m)->kill();   // dead: the emitter stays where the mob died
    // Moving the dead mob shows that the emitter has let go: if it still followed, its x would
    // become 30.
    headless->getMob(m)->setPosition(30, 30);
    headless->update(kStep);
    EXPECT_FALSE(em->isAttached());
    EXPECT_EQ(7.0f, em->getX());

    // A mob removed outright, its slot taken by another: the emitter lets go.
    const int m2 = headless->addMob(0, 1, 1, 1, 1, 1, 1, 0.1f, false);
    const int slot2 = headless->addVE(fx, 0, 0, 0, m2);
    headless->removeMob(m2);
    // The new mob must get the same slot for this case to mean anything. An emitter that checked
    // just whether the slot is in use would jump to x = 50.
    ASSERT_EQ(m2, headless->addMob(0, 1, 1, 50, 50, 1, 1, 0.1f, false));
    headless->update(kStep);
    const tarnemitter* em2 = headless->getEmitter(slot2);
    EXPECT_FALSE(em2->isAttached());
    EXPECT_EQ(1.0f, em2->getX());

    // A free slot gives nothing to follow: the given point is used.
    const int slot3 = headless->addVE(fx, 3, 4, 0.5f, 77);
    EXPECT_FALSE(headless->getEmitter(slot3)->isAttached());
    EXPECT_EQ(3.0f, headless->getEmitter(slot3)->getX());
    EXPECT_EQ(0.5f, headless->getEmitter(slot3)->getAngle());
}

TEST_F(Effects, EmitterTableLimitsAndBadEffects) {
    const int fx = effect({0.0f, 10.0f});
    for (int i = 0; i < tarngame::kEmitters; ++i) ASSERT_EQ(i, headless->addVE(fx, 0, 0, 0, -1));
    EXPECT_EQ(-1, headless->addVE(fx, 0, 0, 0, -1));
    headless->removeEmitter(5);
    // All other slots are taken, so the freed one is the only place left.
    EXPECT_EQ(5, headless->addVE(fx, 0, 0, 0, -1));
    headless->removeEmitter(-1);    // out of range: nothing
    headless->removeEmitter(128);
    EXPECT_EQ(nullptr, headless->getEmitter(128));

    headless->clear();
    EXPECT_FALSE(headless->isEmitterInUse(0));
    for (int bad : {-1, headless->getVisualEffectCount(), 127})
        EXPECT_EQ(-1, headless->addVE(bad, 0, 0, 0, -1)) << bad;

    // A stage that asks for more particles than the list holds fills it and stops.
    const int huge = headless->addVisualEffect(-1);
    tarneffectstage s{};
    // Emitter 0 is no longer in use after the clear, but its slot still gives the effect it last
    // ran, and with it the index of the endless element.
    s.element = headless->getEmitter(0)->getEffect().stages[0].element;
    // Close to the largest int, so the stage has to stop at the first particle that is refused;
    // trying all two billion would hang the update.
    s.count = 2000000000;
    headless->setVisualEffectEntry(huge, s);
    headless->resetLevelState();
    ASSERT_EQ(0, headless->addVE(huge, 0, 0, 0, -1));
    headless->update(kStep);
    EXPECT_EQ(tarngame::kTopVisuals, visualsInUse());
}

TEST_F(Effects, ScriptFunctions) {
    // Six elements make sure that index 5, used by the script below, exists.
    for (int i = 0; i < 6; ++i) element(5.0f);
    // The result goes into a global, since a local would be gone when the later assert runs as a
    // separate chunk. Speed is not among the arguments, and the sprite stands still.
    ok("b = addBaseSprite(5, 1, 2, 0.5)");
    tarnsprite* p = headless->getBaseVisual(0);
    ASSERT_TRUE(headless->isBaseVisualInUse(0));
    EXPECT_EQ(1.0f, p->getX());
    EXPECT_EQ(2.0f, p->getY());
    EXPECT_EQ(0.5f, p->getAngle());
    EXPECT_EQ(0.0f, p->getVelocityX());
    EXPECT_EQ(0.0f, p->getVelocityY());
    EXPECT_EQ(2.0f, p->getWidth());
    ok("assert(b == 0) assert(addBaseSprite(99) == -1)");

    const int fx = effect({0.0f, 1.0f});
    ok("r = addVE(" + std::to_string(fx) + ", 3, 4)");
    // The script function returns nothing, unlike the C++ call of the same name, which gives the
    // emitter's slot.
    ok("assert(r == nil)");
    ASSERT_TRUE(headless->isEmitterInUse(0));
    EXPECT_EQ(3.0f, headless->getEmitter(0)->getX());
    EXPECT_EQ(4.0f, headless->getEmitter(0)->getY());
    EXPECT_FALSE(headless->getEmitter(0)->isAttached());
    ok("addVE('x', true, {})");   // an effect 0 at the origin; nothing breaks
}

} // namespace
