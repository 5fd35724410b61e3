// The script functions that fill the type tables: defaults, argument order,
// the traps of the convention, and refusals.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "engine/game.h"

namespace {

// Drives the script functions through real Lua text and checks the records they leave in the
// game's tables. Each test gets a new game, so the first row added to a table has index 0. A call
// goes through call() when its number matters and through run() when it doesn't; the record is
// then read back with getters such as getCarType and compared field by field, or byte for byte
// with same(). Expected indices follow the order of the calls, so a call put in earlier shifts the
// ones after it in the same table.
class TemplateFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<tarngame>();
        // The registered names exist from construction on, but string.rep, which some tests use,
        // comes with the libraries that init() opens.
        game->getLua().init();
    }
    // Runs one call and returns its numeric result (or -999 when it has none).
    double call(const std::string& text) {
        // The text is put behind "__r = ", so it has to be an expression. A call without a result
        // stores nil and gives -999, which can't be mistaken for the -1 of a refusal.
        lua_State* L = game->getLua().getState();
        std::string error;
        // True means failure here. The assignment doesn't happen then, so __r still holds the
        // value of the call before and the returned number says nothing.
        EXPECT_FALSE(game->getLua().doStringGetError(("__r = " + text).c_str(), &error)) << text << ": " << error;
        lua_getglobal(L, "__r");
        // lua_isnumber also accepts text that converts to a number, so a result of '12' would come
        // back as 12.
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -999;
        // Without the pop each call would leave a value on the stack, and the table-filling test
        // makes hundreds of calls.
        lua_pop(L, 1);
        return v;
    }
    void run(const std::string& text) {
        std::string error;
        EXPECT_FALSE(game->getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    // Compares the whole record, with its padding and the bytes behind the end of a name. Equal
    // fields are not enough: the wanted record has to be built from the same defaults, down to the
    // unused bytes.
    template <class Rec>
    static bool same(const Rec& a, const Rec& b) { return std::memcmp(&a, &b, sizeof(Rec)) == 0; }
    std::unique_ptr<tarngame> game;
};

TEST_F(TemplateFunctions, AddCarTypeWithoutArgumentsIsTheDefaults) {
    EXPECT_EQ(0, call("addCarType()"));
    const tarncartype c = game->getCarType(0);
    EXPECT_STREQ("Car", c.name);
    EXPECT_EQ(0, c.kind);
    EXPECT_EQ(0, c.ownIndex);
    EXPECT_EQ(3000, c.price);
    EXPECT_FLOAT_EQ(8.0f, c.width);
    EXPECT_FLOAT_EQ(16.0f, c.length);
    EXPECT_FLOAT_EQ(3.0f, c.mass);
    EXPECT_EQ(100, c.maxStructure);
    EXPECT_EQ(100, c.startStructure);
    // The own index is set to the row's number, so the comparison doesn't depend on what the
    // defaults put there. Comparing all the bytes also covers the fields not listed above.
    tarncartype want = carTypeDefaults();
    want.ownIndex = 0;
    EXPECT_TRUE(same(want, c));
    // The second row must carry its own number, not a copy of the first row's.
    EXPECT_EQ(1, call("addCarType()"));
    EXPECT_EQ(1, game->getCarType(1).ownIndex);
}

TEST_F(TemplateFunctions, AddCarTypeFillsEveryFieldInOrder) {
    // Argument k (from 2 on) is 100 + k, so each field shows which argument it took.
    std::string args = "'Racer'";
    // The name is argument 1, so price, argument 2, gets 102 and turretShift, argument 30, gets
    // 130.
    for (int k = 2; k <= 30; ++k) args += ", " + std::to_string(100 + k);
    EXPECT_EQ(0, call("addCarType(" + args + ")"));
    const tarncartype c = game->getCarType(0);
    EXPECT_STREQ("Racer", c.name);
    // Listed in argument order, 2 to 9. The textures alternate, body A, overlay 1, body B, overlay
    // 2, so overlayTexture1 expects 107 and bodyTextureB 108.
    const int32_t ints[] = {c.price, c.gunSpace, c.cargoRoom, c.startTexture, c.bodyTextureA, c.overlayTexture1,
                            c.bodyTextureB, c.overlayTexture2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(102 + i, ints[i]) << "argument " << i + 2;
    // Arguments 10 to 12, hence 110 to 112.
    const float floats1[] = {c.width, c.length, c.mass};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(110.0f + i, floats1[i]);
    EXPECT_EQ(113, c.maxStructure);
    EXPECT_EQ(114, c.startStructure);
    // Arguments 15 to 21; steerRate, the last, expects 121.
    const float floats2[] = {c.driveForce, c.topSpeed, c.reverseForce, c.gripLimit, c.slideFriction, c.maxSteer,
                             c.steerRate};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(115.0f + i, floats2[i]);
    EXPECT_EQ(122, c.engineLoop);
    EXPECT_EQ(123, c.reserved172);
    EXPECT_EQ(124, c.reserved176);
    EXPECT_FLOAT_EQ(125.0f, c.gearSpeed);
    // No argument feeds this field: 125 goes to gearSpeed and 126 straight on to destroyEffect.
    EXPECT_EQ(0, c.reserved184);
    EXPECT_EQ(126, c.destroyEffect);
    EXPECT_EQ(127, c.wreckTexture);
    EXPECT_FLOAT_EQ(128.0f, c.turretAlong);
    EXPECT_FLOAT_EQ(129.0f, c.turretSide);
    EXPECT_FLOAT_EQ(130.0f, c.turretShift);
    // Kind and own index are not arguments either; a value above 100 here would mean that one had
    // slipped into them.
    EXPECT_EQ(0, c.kind);
    EXPECT_EQ(0, c.ownIndex);
}

TEST_F(TemplateFunctions, NamesAreCutAt79) {
    call("addCarType(string.rep('n', 200))");
    // The comparison reads up to the terminating zero, so it proves both the cut and the
    // terminator.
    EXPECT_EQ(std::string(79, 'n'), game->getCarType(0).name);
    call("addBulletGunType(string.rep('g', 100))");
    // Index 0 again, since guns are counted apart from cars.
    EXPECT_EQ(std::string(79, 'g'), game->getGunTypeInfo(0).name);
}

TEST_F(TemplateFunctions, BulletGunNameAndIconTraps) {
    // A name given first is skipped by the four numbers before it.
    EXPECT_EQ(0, call("addBulletGunType('Gun')"));
    tarnguntype want = bulletGunTypeDefaults();
    // strcpy writes four bytes only. Without the memset, "Bullet Gun" from the default name would
    // remain behind the new terminator and the byte comparison would fail.
    std::memset(want.bullet.info.name, 0, sizeof(want.bullet.info.name));
    std::strcpy(want.bullet.info.name, "Gun");
    EXPECT_TRUE(same(want, game->getGunType(0)));
    // A numeric string is taken by the first number parameter: the display icon.
    EXPECT_EQ(1, call("addBulletGunType('12')"));
    const tarnguntype g = game->getGunType(1);
    EXPECT_EQ(12, g.bullet.displayIcon);
    // The icon is kept twice, in the gun's fields and in its info, and one argument has to set
    // both.
    EXPECT_EQ(12, g.bullet.info.displayIcon);
    // The number parameter used the argument up, so nothing is left for the name and it keeps its
    // default.
    EXPECT_STREQ("SomeBullet Gun", g.bullet.info.name);
    EXPECT_EQ(1, g.bullet.info.gunTypeIndex);
}

TEST_F(TemplateFunctions, BulletGunTypeArguments) {
    // The numbers 13 to 16 equal their own positions, which pins down the order of textures, types
    // and sounds. The three flags are all true, so a lost flag shows here but two swapped ones
    // don't.
    EXPECT_EQ(0, call("addBulletGunType(4, 5, 250, 2, 'Cannon', 60, 7, 0.5, 2, 20, 3, 4, 13, 14, 15, 16,"
                      " 1.5, 0.25, 0.125, true, true, true, 33)"));
    // Binding a reference to a member is sound even if the getter returns by value: C++ then keeps
    // the temporary alive as long as the reference.
    const tarnbulletgunfields& b = game->getGunType(0).bullet;
    EXPECT_EQ(kGunBullet, b.kind);
    EXPECT_EQ(4, b.displayIcon);
    EXPECT_EQ(5, b.turretTexture);
    EXPECT_EQ(250, b.info.price);
    EXPECT_EQ(2, b.info.size);
    EXPECT_STREQ("Cannon", b.info.name);
    EXPECT_EQ(4, b.info.displayIcon);
    // The info repeats the free-fire flag, as it does the icon.
    EXPECT_EQ(1, b.info.freeFire);
    EXPECT_FLOAT_EQ(60.0f, b.range);
    EXPECT_FLOAT_EQ(7.0f, b.bulletSpeed);
    EXPECT_FLOAT_EQ(0.5f, b.fireInterval);
    EXPECT_FLOAT_EQ(2.0f, b.reloadTime);
    EXPECT_EQ(20, b.clipSize);
    EXPECT_EQ(3, b.burstSize);
    EXPECT_EQ(4, b.pellets);
    EXPECT_EQ(13, b.flashTexture) << "the 13th argument is the flash texture";
    // The test adds no bullet types, yet 14 is stored as given: the index is not checked against
    // the bullet table when the gun is added.
    EXPECT_EQ(14, b.bulletType) << "the 14th argument is the bullet type";
    EXPECT_EQ(15, b.fireSound);
    EXPECT_EQ(16, b.reloadSound);
    EXPECT_FLOAT_EQ(1.5f, b.turnLimit);
    EXPECT_FLOAT_EQ(0.25f, b.baseAngle);
    EXPECT_FLOAT_EQ(0.125f, b.spread);
    EXPECT_EQ(1, b.sideMount);
    EXPECT_EQ(1, b.freeFire);
    EXPECT_EQ(1, b.aimLimit);
    EXPECT_FLOAT_EQ(33.0f, b.maxAimDistance);
    // The OR is zero only if all six fields are zero; a failure doesn't tell which one was
    // written.
    EXPECT_EQ(0, b.reserved148 | b.reserved160 | b.reserved164 | b.reserved183 | b.reserved188 | b.reserved192);
}

TEST_F(TemplateFunctions, RayGunTypeDefaultsAndArguments) {
    EXPECT_EQ(0, call("addRayGunType()"));
    const tarnraygunfields& d = game->getGunType(0).ray;
    EXPECT_EQ(kGunRay, d.kind);
    EXPECT_STREQ("SomeRay Gun", d.info.name);
    // The angle is in radians, so this is about half a turn.
    EXPECT_FLOAT_EQ(3.141592f, d.baseAngle) << "ray guns point backward by default";
    EXPECT_FLOAT_EQ(0.5f, d.fireInterval);
    EXPECT_EQ(-1, d.reloadSound);
    EXPECT_EQ(0, d.info.gunTypeIndex);

    // Each number equals its position and 'Laser' is the fifth argument. The first flag is false,
    // which tells sideMount from freeFire; freeFire and aimLimit are both true and could be
    // swapped unnoticed.
    EXPECT_EQ(1, call("addRayGunType(1, 2, 3, 4, 'Laser', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,"
                      " 19, 20, 21, false, true, true)"));
    const tarnraygunfields& r = game->getGunType(1).ray;
    EXPECT_EQ(1, r.displayIcon);
    EXPECT_EQ(1, r.info.displayIcon);
    EXPECT_EQ(2, r.turretTexture);
    EXPECT_EQ(3, r.info.price);
    EXPECT_EQ(4, r.info.size);
    EXPECT_STREQ("Laser", r.info.name);
    EXPECT_FLOAT_EQ(6, r.range);
    EXPECT_EQ(7, r.damage);
    EXPECT_FLOAT_EQ(8, r.push);
    EXPECT_FLOAT_EQ(9, r.fireInterval);
    EXPECT_FLOAT_EQ(10, r.reloadTime);
    EXPECT_EQ(11, r.clipSize);
    EXPECT_EQ(12, r.burstSize);
    EXPECT_EQ(13, r.pellets);
    EXPECT_EQ(14, r.flashTexture);
    EXPECT_EQ(15, r.fireSound);
    EXPECT_EQ(16, r.reloadSound);
    // The ray itself hits, so damage, push, impact sound and impact element are arguments of the
    // gun, where a bullet gun names a bullet type.
    EXPECT_EQ(17, r.impactSound);
    EXPECT_EQ(18, r.impactElement);
    EXPECT_FLOAT_EQ(19, r.turnLimit);
    EXPECT_FLOAT_EQ(20, r.baseAngle);
    EXPECT_FLOAT_EQ(21, r.spread);
    EXPECT_EQ(0, r.sideMount);
    EXPECT_EQ(1, r.freeFire);
    EXPECT_EQ(1, r.info.freeFire);
    EXPECT_EQ(1, r.aimLimit);
    EXPECT_EQ(1, r.info.gunTypeIndex);
}

TEST_F(TemplateFunctions, RCGunTypeArguments) {
    // Numbers equal their positions here too. The second is displayIconOut, where bullet and ray
    // guns take the turret texture.
    EXPECT_EQ(0, call("addRCGunType(1, 2, 3, 4, 'Bomb', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,"
                      " true, true)"));
    const tarnrcgunfields& r = game->getGunType(0).rc;
    EXPECT_EQ(kGunRC, r.kind);
    EXPECT_EQ(1, r.displayIcon);
    EXPECT_EQ(2, r.displayIconOut);
    EXPECT_EQ(3, r.info.price);
    EXPECT_EQ(4, r.info.size);
    EXPECT_STREQ("Bomb", r.info.name);
    // Arguments 6 to 8.
    const float f1[] = {r.range, r.fireInterval, r.reloadTime};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(6.0f + i, f1[i]);
    EXPECT_EQ(9, r.clipSize);
    EXPECT_EQ(10, r.burstSize);
    // Stored as given although no car type has been added, so the order in which a script fills
    // the two tables doesn't matter to this call.
    EXPECT_EQ(11, r.bombCarType);
    EXPECT_EQ(12, r.flashTexture);
    EXPECT_EQ(13, r.blastDamage);
    EXPECT_FLOAT_EQ(14, r.blastForce);
    EXPECT_FLOAT_EQ(15, r.blastRadius);
    EXPECT_EQ(16, r.blastEffect);
    EXPECT_EQ(17, r.fireSound);
    EXPECT_EQ(18, r.reloadSound);
    EXPECT_FLOAT_EQ(19, r.turnLimit);
    EXPECT_FLOAT_EQ(20, r.baseAngle);
    EXPECT_EQ(1, r.sideMount);
    EXPECT_EQ(1, r.freeFire);
    EXPECT_EQ(1, r.info.freeFire);
}

TEST_F(TemplateFunctions, OilGunTypeArgumentOrder) {
    // Four numbers: the fourth is taken as the name.
    EXPECT_EQ(0, call("addOilGunType(1, 2, 3, 4)"));
    // Only three numbers stand before the name in this kind, against four in the other gun kinds.
    // Lua turns a number into text on request, so the name parameter accepts the 4 instead of
    // passing it on.
    EXPECT_STREQ("4", game->getGunTypeInfo(0).name);
    EXPECT_EQ(1, call("addOilGunType(-1, 100, 1, 'Slick', 50, 1, 1, 10, 1, 10, 11)"));
    const tarnoilgunfields& o = game->getGunType(1).oil;
    EXPECT_EQ(kGunOil, o.kind);
    EXPECT_EQ(10, o.oilType) << "the tenth argument is the oil type";
    EXPECT_EQ(11, o.flashTexture) << "the eleventh is the flash texture";
    EXPECT_EQ(1, o.info.gunTypeIndex);
    const tarnguninfo info = game->getGunTypeInfo(1);
    EXPECT_STREQ("Slick", info.name);
    EXPECT_EQ(1, info.gunTypeIndex);
    // The own index sits at offset 104 in this kind.
    int32_t own;
    const tarnguntype g = game->getGunType(1);
    // The bytes are copied rather than read through a cast pointer, which would break the aliasing
    // rules and might be misaligned.
    std::memcpy(&own, g.bytes + 104, 4);
    EXPECT_EQ(1, own);
}

TEST_F(TemplateFunctions, BulletTypeLandFlagThenHitEffect) {
    EXPECT_EQ(0, call("addBulletType()"));
    tarnbullettype d = game->getBulletType(0);
    EXPECT_TRUE(same(bulletTypeDefaults(), d));
    EXPECT_EQ(0, d.hitEffect);
    // The tenth argument is the land flag and the eleventh the hit effect. The call ends there, so
    // trail keeps its default of 0.
    EXPECT_EQ(1, call("addBulletType(0, 0.1, 1, 0, false, 0, 0, 0, 0, true, 7)"));
    const tarnbullettype b = game->getBulletType(1);
    EXPECT_EQ(1, b.lands);
    EXPECT_EQ(7, b.hitEffect);
    EXPECT_EQ(0, b.trail);
    // Numbers equal their positions; the flags stand at 5, 10, 12, 18 and 19. The land flag is
    // false this time while its neighbour is 11, so a swap with the hit effect would show.
    EXPECT_EQ(2, call("addBulletType(1, 2, 3, 4, true, 6, 7, 8, 9, false, 11, true, 13, 14, 15, 16, 17, true,"
                      " true, 20, 21)"));
    const tarnbullettype a = game->getBulletType(2);
    EXPECT_EQ(1, a.impactDamage);
    EXPECT_FLOAT_EQ(2, a.mass);
    EXPECT_FLOAT_EQ(3, a.size);
    EXPECT_EQ(4, a.texture);
    EXPECT_EQ(1, a.blast);
    EXPECT_EQ(6, a.blastDamage);
    EXPECT_FLOAT_EQ(7, a.blastForce);
    EXPECT_FLOAT_EQ(8, a.blastRadius);
    EXPECT_FLOAT_EQ(9, a.fuse);
    EXPECT_EQ(0, a.reserved36);
    EXPECT_EQ(11, a.hitEffect);
    EXPECT_EQ(1, a.trail);
    EXPECT_EQ(13, a.trailElement);
    EXPECT_EQ(14, a.trailChance);
    EXPECT_FLOAT_EQ(15, a.trailScatter);
    EXPECT_FLOAT_EQ(16, a.trailSpeedFactor);
    EXPECT_FLOAT_EQ(17, a.spin);
    EXPECT_EQ(1, a.shadow);
    EXPECT_EQ(1, a.glow);
    EXPECT_EQ(20, a.glowTexture);
    EXPECT_FLOAT_EQ(21, a.glowSize);
}

TEST_F(TemplateFunctions, OilTypeAndVisualElement) {
    EXPECT_EQ(0, call("addOilType()"));
    EXPECT_EQ(-1, game->getOilType(0).splashElement);
    EXPECT_EQ(1, call("addOilType(8, 1.5, 30, 4, 9, true, 3)"));
    const tarnoiltype o = game->getOilType(1);
    EXPECT_EQ(8, o.damage);
    EXPECT_FLOAT_EQ(1.5f, o.gripLoss);
    EXPECT_FLOAT_EQ(30, o.lifetime);
    EXPECT_FLOAT_EQ(4, o.size);
    // The size has a getter of its own, which must agree with the record.
    EXPECT_FLOAT_EQ(4, game->getOilTypeSize(1));
    EXPECT_EQ(9, o.texture);
    EXPECT_EQ(1, o.splash);
    EXPECT_EQ(3, o.splashElement);

    // Index 0 although two oil types exist: visual elements have their own table.
    EXPECT_EQ(0, call("addVisualElement()"));
    const tarnvisualelement d = game->getVisualElement(0);
    EXPECT_FLOAT_EQ(2, d.width);
    EXPECT_FLOAT_EQ(2, d.height);
    EXPECT_FLOAT_EQ(1, d.life);
    // The fade flags differ, so a swap would show, and the negative growth must be stored without
    // being clamped to zero.
    EXPECT_EQ(1, call("addVisualElement(5, true, 3, 4, 10000, true, false, 0.5, -0.5)"));
    const tarnvisualelement e = game->getVisualElement(1);
    EXPECT_EQ(5, e.texture);
    EXPECT_EQ(1, e.additive);
    EXPECT_FLOAT_EQ(3, e.width);
    EXPECT_FLOAT_EQ(4, e.height);
    EXPECT_FLOAT_EQ(10000, e.life);
    EXPECT_EQ(1, e.fadeIn);
    EXPECT_EQ(0, e.fadeOut);
    EXPECT_FLOAT_EQ(0.5f, e.widthGrowth);
    EXPECT_FLOAT_EQ(-0.5f, e.heightGrowth);
}

TEST_F(TemplateFunctions, VisualEffectsAndStages) {
    // Without a number nothing is added, and the result is no valid index.
    EXPECT_EQ(-1, call("addVisualEffect()"));
    EXPECT_EQ(-1, call("addVisualEffect('x')"));
    // The refused calls used up no row, so the next effect still gets index 0.
    EXPECT_EQ(0, game->getVisualEffectCount());
    EXPECT_EQ(0, call("addVisualEffect(3)"));
    EXPECT_EQ(3, game->getVisualEffect(0).sound);
    EXPECT_EQ(0, game->getVisualEffect(0).stageCount);
    // An effect index alone appends a stage of zeros.
    run("setVisualEffectEntry(0)");
    // The effect index comes first, then element, delay and count, then nine values 1 to 9 for the
    // fields from scatterX to spinSpread.
    run("setVisualEffectEntry(0, 4, 0.5, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9)");
    run("setVisualEffectEntry(0, 9)");
    const tarnvisualeffect e = game->getVisualEffect(0);
    ASSERT_EQ(3, e.stageCount);
    EXPECT_TRUE(same(tarneffectstage{}, e.stages[0]));
    EXPECT_EQ(4, e.stages[1].element);
    EXPECT_FLOAT_EQ(0.5f, e.stages[1].delay);
    EXPECT_EQ(6, e.stages[1].count);
    const float rest[] = {e.stages[1].scatterX, e.stages[1].scatterY, e.stages[1].directionOffset,
                          e.stages[1].directionSpread, e.stages[1].speed, e.stages[1].speedSpread,
                          e.stages[1].friction, e.stages[1].spin, e.stages[1].spinSpread};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(1.0f + i, rest[i]);
    EXPECT_EQ(9, e.stages[2].element);
    // Bad effects and full effects are refused.
    run("setVisualEffectEntry(1, 1); setVisualEffectEntry(-1, 1); setVisualEffectEntry(1e10, 1)");
    // Three stages exist already, so 13 of these 20 calls fill the effect up to 16 and the other
    // seven are dropped silently.
    for (int i = 0; i < 20; ++i) run("setVisualEffectEntry(0, 2)");
    EXPECT_EQ(16, game->getVisualEffect(0).stageCount);
    EXPECT_EQ(1, game->getVisualEffectCount());
}

TEST_F(TemplateFunctions, SpecialElements) {
    run("setDustElement(1); setDamageElement(2); setFlashElement(3); setSkidElement(4)");
    EXPECT_EQ(1, game->getDustElement());
    EXPECT_EQ(2, game->getDamageElement());
    EXPECT_EQ(3, game->getFlashElement());
    EXPECT_EQ(4, game->getSkidElement());
    // The setters don't keep the old value when no number is given: 1, 2 and 3 must turn into 0.
    // The 5 behind nil is not looked at, while '7' converts and counts.
    run("setDustElement(); setDamageElement('x'); setFlashElement(nil, 5); setSkidElement('7')");
    EXPECT_EQ(0, game->getDustElement());
    EXPECT_EQ(0, game->getDamageElement());
    EXPECT_EQ(0, game->getFlashElement());
    EXPECT_EQ(7, game->getSkidElement());
}

TEST_F(TemplateFunctions, FullTablesRefuseWithMinusOne) {
    // addVisualEffect gets a 0 because it adds nothing without a number.
    struct { const char* call; int capacity; } tables[] = {
        {"addCarType()", 64}, {"addBulletGunType()", 64}, {"addBulletType()", 64},
        {"addOilType()", 16}, {"addVisualElement()", 128}, {"addVisualEffect(0)", 128},
    };
    for (const auto& t : tables) {
        // The expected index is the loop counter, so one check covers both the numbering and the
        // capacity. ASSERT stops at the first miss, after which every later index would be off
        // too.
        for (int i = 0; i < t.capacity; ++i) ASSERT_EQ(i, call(t.call)) << t.call;
        EXPECT_EQ(-1, call(t.call)) << t.call;
    }
    // The bullet guns above filled the table that all gun kinds share, so a ray gun finds no room
    // either.
    EXPECT_EQ(-1, call("addRayGunType()"));
    // The refused calls must not have raised the counts.
    EXPECT_EQ(64, game->getCarTypeCount());
    EXPECT_EQ(64, game->getGunTypeCount());
    EXPECT_EQ(16, game->getOilTypeCount());
}

} // namespace
