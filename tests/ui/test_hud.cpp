// The HUD: nothing without a player car, the health bar's length and
// thickness, the fading frames, the gun icons and the ammunition counts.
#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/store_fixture.h"

namespace {

// Checks the HUD by drawing it headlessly and reading back what reached the recording device, the
// font backend and the sprites' getters. The helpers share one frame of reference: positions come
// from the view's top left corner and the UI scale, so the numbers hold at another view size. A
// test places a player car first, then draws, then reads; the drawing helpers clear their log
// beforehand, so a count covers that one call alone.
class Hud : public StoreFixture {
protected:
    tarnhud& hud() { return game().getHud(); }
    // The fade point: 5 UI units right of the view's left edge, 20 above its top.
    void fadePoint(float& x, float& y) {
        float left = 0, top = 0;
        game().getViewTopLeft(left, top);
        x = left + 5 * scale();
        y = top + 20 * scale();
    }
    // Puts the car `d` UI units below the fade point.
    void carAt(int car, float d) {
        float x = 0, y = 0;
        fadePoint(x, y);
        // World y grows upwards, so moving below the point means subtracting.
        game().getMob(car)->setPosition(x, y - d * scale());
    }
    int drawCalls() {
        headless.device->clearLog();
        hud().draw();
        return headless.device->count(plat::DeviceCall::Draw);
    }
    std::vector<std::string> hudTexts() {
        clearTexts();
        hud().drawText();
        return drawnTexts();
    }
};

// Nothing clears the device log before this test reads it, so the loads made while the game
// started are still there.
TEST_F(Hud, InitLoadsItsTexturesInOrder) {
    std::vector<std::string> loaded;
    for (const plat::DeviceCall& c : headless.device->log)
        if (c.kind == plat::DeviceCall::TextureFromFile && c.text.find("hud_") != std::string::npos)
            loaded.push_back(c.text.substr(c.text.rfind('/') + 1));
    // Each path is cut after its last slash. A path without one stays whole, because npos + 1
    // wraps to 0.
    const std::vector<std::string> expected = {"hud_healthmeter.dds", "hud_blobside.dds", "hud_weaponmeter.dds"};
    EXPECT_EQ(expected, loaded);
    EXPECT_EQ(50.0f, hud().getHealth());
    EXPECT_EQ(100.0f, hud().getMaxHealth());
}

TEST_F(Hud, WithoutAPlayerCarNothingShowsAndTheValuesStay) {
    EXPECT_EQ(0, drawCalls());
    EXPECT_TRUE(hudTexts().empty());

    CarSpec spec;
    spec.maxStructure = 80;
    const int car = addPlayerCar(spec);
    carAt(car, 100);
    EXPECT_GT(drawCalls(), 0);
    game().removeMob(car);
    // Removing the car has to stop the drawing without resetting the values, so the maximum is
    // still 80 below.
    EXPECT_EQ(0, drawCalls());
    EXPECT_TRUE(hudTexts().empty());
    EXPECT_EQ(80.0f, hud().getMaxHealth()) << "the last car's values stay";
}

// The length is 23.5 units times structure over maximum: 50 of 100 gives 11.75. The thickness
// follows the maximum and not the current structure, since 50, 0 and -20 of 100 all give 0.5 while
// a maximum of 200 gives 1.
TEST_F(Hud, TheBarGrowsWithStructureAndThickensWithMoreOfIt) {
    struct Case {
        int structure, maxStructure;
        float length, thickness;   // UI units
    } cases[] = {
        {50, 100, 11.75f, 0.5f},
        {200, 200, 23.5f, 1.0f},
        {0, 100, 0.0f, 0.5f},
        {-20, 100, 0.0f, 0.5f},   // a car killed this frame shows an empty bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.structure);
        CarSpec spec;
        spec.maxStructure = c.maxStructure;
        const int car = addPlayerCar(spec);
        game().getMob(car)->setStructure(c.structure);
        carAt(car, 100);
        hud().draw();
        const float s = scale();
        EXPECT_NEAR(c.length * s, hud().getWidth(), 1e-4);
        EXPECT_NEAR(c.thickness * s, hud().getHeight(), 1e-4);
        float x = 0, y = 0;
        // The left end stays fixed at 1.5 units while the sprite is placed by its centre, so the
        // centre moves with the length: 11.75 long puts it at 7.375, an empty bar at 1.5.
        world(1.5f + c.length / 2, 2, x, y);
        EXPECT_NEAR(x, hud().getX(), 1e-3);
        EXPECT_NEAR(y, hud().getY(), 1e-3);
        game().removeMob(car);
    }
}

TEST_F(Hud, ACarWithoutMaximumStructureDrawsNoBar) {
    CarSpec spec;
    spec.maxStructure = 0;
    const int car = addPlayerCar(spec);
    carAt(car, 100);
    // The draws with a car but no bar are the baseline; the second car must add exactly one, the
    // bar itself.
    const int none = drawCalls();
    // A maximum of zero must not end up as 0/0 in the width.
    EXPECT_FALSE(std::isnan(hud().getWidth()));
    game().removeMob(car);
    spec.maxStructure = 100;
    carAt(addPlayerCar(spec), 100);
    EXPECT_EQ(none + 1, drawCalls());
}

TEST_F(Hud, TheFramesFadeNearTheCorner) {
    const int car = addPlayerCar(CarSpec{});
    // Alpha is the distance over 45 units, held at 1 beyond that: 22.5 / 45 is 0.5, and 60 still
    // gives 1.
    struct Case {
        float distance, alpha;
    } cases[] = {{22.5f, 0.5f}, {0, 0}, {45, 1}, {60, 1}};
    for (const Case& c : cases) {
        carAt(car, c.distance);
        hud().draw();
        EXPECT_NEAR(c.alpha, hud().getMeterAlpha(), 1e-4) << c.distance;
        EXPECT_NEAR(c.alpha, hud().getHealthMeter().getAlpha(), 1e-4);
        EXPECT_NEAR(c.alpha, hud().getWeaponMeter().getAlpha(), 1e-4);
        EXPECT_EQ(1.0f, hud().getAlpha()) << "the bar does not fade";
    }
    // Frames and icons stand where the layout puts them.
    float x = 0, y = 0;
    world(19.5f, 2.75f, x, y);
    EXPECT_NEAR(x, hud().getHealthMeter().getX(), 1e-3);
    EXPECT_NEAR(40 * scale(), hud().getHealthMeter().getWidth(), 1e-4);
    world(10.9f, 6.3f, x, y);
    EXPECT_NEAR(y, hud().getWeaponMeter().getY(), 1e-3);
    world(14, 6.25f, x, y);
    EXPECT_NEAR(x, hud().getWeapon2Icon().getX(), 1e-3);
}

TEST_F(Hud, AmmunitionTexts) {
    struct Case {
        // Zero gives a single blank instead of "00", and a lone digit is padded. Three digits keep
        // their first two, so 123 reads "12"; the HUD therefore caps its counts at 99 before they
        // become text.
        int count;
        const char* text;
    } cases[] = {{0, " "}, {1, "01"}, {7, "07"}, {10, "10"}, {99, "99"}, {123, "12"}};
    for (const Case& c : cases) {
        char text[tarnhud::kAmmoTextSize];
        tarnhud::ammoText(c.count, text);
        EXPECT_STREQ(c.text, text) << c.count;
    }
}

TEST_F(Hud, GunsShowTheirIconAndCounts) {
    const int car = addPlayerCar(CarSpec{});
    carAt(car, 100);
    // The last two arguments are the icon's texture slot and the rounds, here 12 and 7.
    const int seven = addGun("Seven", 10, 1, 12, 7);
    const int many = addGun("Many", 10, 1, 13, 150);
    ASSERT_TRUE(mount(car, 1, seven));
    // The counts and icons are read after a draw() in each round, so a newly mounted gun is on
    // screen first.
    hud().draw();
    EXPECT_EQ(7, hud().getAmmo1());
    EXPECT_EQ(game().getTexture(12), hud().getWeapon1Icon().getTextureHandle());
    EXPECT_EQ(1.0f, hud().getWeapon1Icon().getAlpha());
    EXPECT_EQ(0.0f, hud().getWeapon2Icon().getAlpha()) << "an empty mount shows no icon";
    EXPECT_EQ((std::vector<std::string>{"07", " "}), hudTexts());
    EXPECT_EQ(game().getText().colorValue(1, 1.0f), headless.backend.fonts.draws()[0].argb);

    ASSERT_TRUE(mount(car, 2, many));
    hud().draw();
    // 150 rounds are capped to 99.
    EXPECT_EQ(99, hud().getAmmo2());
    EXPECT_EQ((std::vector<std::string>{"07", "99"}), hudTexts());

    // Each mount has its cap: 100 rounds would otherwise read "10".
    const int hundred = addGun("Hundred", 10, 1, 14, 100);
    ASSERT_TRUE(mount(car, 1, hundred));
    // The same gun now sits on the other mount, so its 7 must turn up in the second count.
    ASSERT_TRUE(mount(car, 2, seven));
    hud().draw();
    EXPECT_EQ(99, hud().getAmmo1());
    EXPECT_EQ(7, hud().getAmmo2());
    EXPECT_EQ((std::vector<std::string>{"99", "07"}), hudTexts());
}

} // namespace
