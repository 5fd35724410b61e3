// Text drawing: heights, fonts, colours, layout, shadows and the text pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "platform/font/headless_font.h"
#include "support/test_support.h"

namespace {

plat::HeadlessFontSystem& fonts(HeadlessGame& g) { return g.backend.fonts; }

// Clears the recorded font calls before running f, so the result holds just what f drew, in
// drawing order. The list is returned by value, so a test can keep it while later calls to this
// helper clear the record again.
std::vector<plat::TextCall> drawsAfter(HeadlessGame& g, const std::function<void()>& f) {
    fonts(g).clearCalls();
    f();
    return fonts(g).draws();
}

} // namespace

TEST(TextHeights, BaseHeightFromTheScreenHeight) {
    struct Case {
        int screen, base;
    } cases[] = {{0, 16}, {480, 16}, {600, 16}, {644, 16}, {645, 16}, {768, 20}, {1024, 26}, {1200, 31}};
    // Screen heights of 0, 480 and 645 all give 16, so the base height has a floor and a zero
    // screen height is valid input. Above the floor it grows with the screen: 768 gives 20 and
    // 1200 gives 31.
    for (const Case& c : cases) EXPECT_EQ(tarntext::baseHeightFor(c.screen), c.base) << c.screen;
}

TEST(TextFonts, FourFontsFromTheirDescriptions) {
    HeadlessGame game;  // 1024 x 768: base height 20
    tarntext& text = game->getText();
    // The font heights in the table belong to this base height. If the default screen size
    // changes, this check fails along with them and points to the cause.
    EXPECT_EQ(text.getBaseHeight(), 20);
    struct Case {
        int font;
        const char* face;
        int height, weight, quality, pitch;
    } cases[] = {
        {tarntext::Body, "Arial", 18, 500, 4, 0},
        {tarntext::Heading, "Times New Roman Bold", 32, 400, 4, 0},
        {tarntext::Bold, "Arial Black", 40, 400, 4, 0},
        {tarntext::Console, "Lucida Console", 30, 400, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Stops the test on a missing font, because the next line reads through the pointer.
        ASSERT_NE(text.getFont(c.font), nullptr);
        const plat::FontDesc& d = text.getFont(c.font)->desc();
        EXPECT_STREQ(d.faceName, c.face);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.weight, c.weight);
        EXPECT_EQ(d.quality, c.quality);
        EXPECT_EQ(d.pitchAndFamily, c.pitch);
        EXPECT_EQ(d.width, 0);
        EXPECT_EQ(d.mipLevels, 1);
        EXPECT_FALSE(d.italic);
        EXPECT_EQ(d.charSet, 1);
    }
    // A font that can't be made puts up a message box, so an empty list means that creation
    // reported no failure.
    EXPECT_TRUE(game.backend.windows.boxes.empty());
}

TEST(TextFonts, HeadingScaleRebuildsTheHeadingFont) {
    HeadlessGame game;
    tarntext& text = game->getText();
    struct Case {
        float scale;
        int height;
    } cases[] = {
        {2.0f, 64},
        {1.0f, 32},
        {0.5f, 16},
        {1000.0f, 256},   // held at 8
        {0.0f, 3},        // held at 0.1
        {-4.0f, 3},
        {std::numeric_limits<float>::quiet_NaN(), 32},
    };
    for (const Case& c : cases) {
        text.headingScale(c.scale);
        // The font is fetched again after each change, since a pointer kept from before the
        // rebuild may no longer be the current heading.
        ASSERT_NE(text.getFont(tarntext::Heading), nullptr);
        EXPECT_EQ(text.getFont(tarntext::Heading)->desc().height, c.height) << c.scale;
    }
    // The seven changes of scale leave the body font at its own height.
    EXPECT_EQ(text.getFont(tarntext::Body)->desc().height, 18);
}

TEST(TextFonts, AFontThatFailsIsReportedAndDrawsNothing) {
    HeadlessGame game;
    tarntext& text = game->getText();
    fonts(game).failFaces = {"Arial Black"};
    // Read beforehand because the test is about the one quit request that createFonts adds,
    // whatever the count was.
    const int quits = game.backend.windows.postedQuits;
    text.createFonts();
    ASSERT_EQ(game.backend.windows.boxes.size(), 1u);
    EXPECT_EQ(game.backend.windows.boxes[0], "D3DXCreateFontIndirect() - FAILED");
    EXPECT_EQ(game.backend.windows.postedQuits, quits + 1);
    EXPECT_EQ(text.getFont(tarntext::Bold), nullptr);
    EXPECT_NE(text.getFont(tarntext::Console), nullptr);  // the next font is still made

    game.device->clearLog();
    auto draws = drawsAfter(game, [&] {
        // The sixth argument is a style, not a font number. Styles 3 and 4 both draw in the Bold
        // font, so both go missing with it, while style 0 uses another font and still draws below.
        text.drawPixelText(10, 10, "boom", 1, 1.0f, 3, 0);
        text.drawPixelText(10, 10, "boom", 1, 1.0f, 4, 0);
    });
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(game.device->count(plat::DeviceCall::Draw), 0);
    EXPECT_EQ(drawsAfter(game, [&] { text.drawPixelText(10, 10, "ok", 1, 1.0f, 0, 0); }).size(), 1u);

    fonts(game).failFaces = {"Times New Roman Bold"};
    // Makes only the heading again, so one more box appears and the total is two. The list of
    // failing faces was replaced, not extended, so Arial Black would load now, but nothing asks
    // for it.
    text.headingScale(2.0f);
    EXPECT_EQ(game.backend.windows.boxes.size(), 2u);
    // The earlier heading font is not kept as a fallback when its replacement fails. Style 2 then
    // draws nothing until the font can be made again.
    EXPECT_EQ(text.getFont(tarntext::Heading), nullptr);
    EXPECT_TRUE(drawsAfter(game, [&] { text.drawPixelText(10, 10, "x", 1, 1.0f, 2, 0); }).empty());
}

// The packed value holds alpha, red, green and blue from the highest byte down, each multiplied by
// 255 and cut to a whole number. Alpha 0.25 gives 63.75, so 63, or 0x3F. A negative or NaN alpha
// clears just the alpha byte and leaves the colour, whereas an unknown colour number gives 0 for
// the whole value.
TEST(TextColours, PackedWithAlphaAndChannelsClamped) {
    HeadlessGame game;
    tarntext& text = game->getText();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int colour;
        float alpha;
        uint32_t value;
    } cases[] = {
        {1, 1.0f, 0xFFFFFFFF},
        {2, 0.5f, 0x7F7F724C},   // brown: 127, 114, 76
        {3, 1.0f, 0xFFFF0000},
        {4, 1.0f, 0xFF000000},
        {6, 1.0f, 0xFFFFB200},   // orange: 0.7 x 255 = 178
        {7, 0.25f, 0x3F9999FF},
        {1, 1.5f, 0xFFFFFFFF},   // not wrapped round to 126
        {1, -0.5f, 0x00FFFFFF},
        {1, nan, 0x00FFFFFF},
        {8, 1.0f, 0},            // no such colour: invisible
        {-1, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.colorValue(c.colour, c.alpha), c.value) << c.colour << " " << c.alpha;
    // Colour 0 is the adjustable one. It starts as a grey of 178 per channel, and setTextColor
    // replaces it.
    EXPECT_EQ(text.colorValue(0, 1.0f), 0xFFB2B2B2u);
    text.setTextColor(2.0f, -1.0f, 0.5f);
    // Each channel is clamped before packing: 2 becomes 255, -1 becomes 0, and 0.5 becomes 127.
    EXPECT_EQ(text.colorValue(0, 1.0f), 0xFFFF007Fu);
    // The shadow is black whatever the text colour is, and it takes only its alpha from the
    // argument, clamped in the same way.
    EXPECT_EQ(text.shadowValue(0.5f), 0x7F000000u);
    EXPECT_EQ(text.shadowValue(3.0f), 0xFF000000u);
}

TEST(TextLayout, AlignmentMovesTheBoxByTheMeasuredWidth) {
    HeadlessGame game;
    tarntext& text = game->getText();
    // The bold font is 40 high: headless glyphs are 20 wide, "abc" 60.
    struct Case {
        int alignment;
        int left;
    } cases[] = {{0, 100}, {1, 70}, {2, 40}, {5, 100}};
    // Positions are cut to whole pixels, so 100.7 becomes 100. Alignment 1 moves left by half the
    // measured width, 100 - 30 = 70, and alignment 2 by all of it, 100 - 60 = 40. An unknown
    // alignment such as 5 acts like 0.
    for (const Case& c : cases) {
        auto draws = drawsAfter(game, [&] { text.drawPixelText(100.7f, 50.9f, "abc", 1, 1.0f, 3, c.alignment); });
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].rectIn.left, c.left) << c.alignment;
        EXPECT_EQ(draws[0].rectIn.right, c.left + 60);   // no box: the text's own
        EXPECT_EQ(draws[0].rectIn.top, 50);
        EXPECT_EQ(draws[0].rectIn.bottom, 90);
        EXPECT_EQ(draws[0].format, 0u);
        EXPECT_EQ(draws[0].argb, 0xFFFFFFFFu);
    }
    // A box is kept as given.
    auto boxed = drawsAfter(game, [&] { text.drawPixelText(100, 50, "abc", 4, 1.0f, 3, 1, 200.9f, 30.5f); });
    ASSERT_EQ(boxed.size(), 1u);
    // The shift still comes from the measured text, not from the box: 100 - 30 = 70. The box size
    // is cut to whole pixels and added to that corner, giving 70 + 200 = 270 and 50 + 30 = 80.
    EXPECT_EQ(boxed[0].rectIn.left, 70);
    EXPECT_EQ(boxed[0].rectIn.right, 270);
    EXPECT_EQ(boxed[0].rectIn.bottom, 80);
}

TEST(TextLayout, BoxWidthOfOneIsTheTextsOwnExceptForTheBodyStyle) {
    HeadlessGame game;
    tarntext& text = game->getText();
    auto body = drawsAfter(game, [&] { text.drawPixelText(0, 0, "ab", 1, 1.0f, 0, 0, 1.0f, 18.0f); });
    ASSERT_EQ(body.size(), 1u);
    // Style 0 takes the width of 1 literally, so the rectangle is one pixel wide.
    EXPECT_EQ(body[0].rectIn.right, 1);
    auto heading = drawsAfter(game, [&] { text.drawPixelText(0, 0, "ab", 1, 1.0f, 1, 0, 1.0f, 18.0f); });
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].rectIn.right, 32);   // two 16-pixel glyphs
}

TEST(TextLayout, WrappingStyleStaysOnOneLineWithoutABox) {
    HeadlessGame::Options o;
    // Style 2 also draws a shadow when details are on. Turning them off leaves one draw to
    // examine.
    o.details = false;
    HeadlessGame game(o);
    tarntext& text = game->getText();
    const char* line = "left click to start";
    auto draws = drawsAfter(game, [&] { text.drawPixelText(0, 0, line, 1, 1.0f, 2, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].format, uint32_t(plat::TextWordBreak));
    plat::Font* heading = text.getFont(tarntext::Heading);
    // Lays the text out again with the recorded rectangle and format, so that the glyph positions
    // show whether the word-break flag really splits the line.
    auto quads = heading->layout(line, -1, draws[0].rectIn, draws[0].format);
    // The text has 19 characters, and its 3 blanks make no quads.
    ASSERT_EQ(quads.size(), 16u);
    for (const auto& q : quads) EXPECT_FLOAT_EQ(q.y0, quads[0].y0);

    // In a box it wraps at blanks.
    auto boxed = drawsAfter(game, [&] { text.drawPixelText(0, 0, line, 1, 1.0f, 2, 0, 100.0f, 200.0f); });
    ASSERT_EQ(boxed.size(), 1u);
    auto wrapped = heading->layout(line, -1, boxed[0].rectIn, boxed[0].format);
    ASSERT_EQ(wrapped.size(), 16u);
    // Glyphs are 16 pixels wide, so "left click" needs 160 pixels and can't fit into 100. The last
    // glyph must therefore sit lower than the first.
    EXPECT_GT(wrapped.back().y0, wrapped.front().y0);
}

TEST(TextShadow, DrawnFirstThreePixelsOffOnlyWithDetails) {
    struct Case {
        int style;
        bool shadow;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, true}};
    // Details are chosen when the game is built, so each setting gets a game of its own.
    for (bool details : {true, false}) {
        HeadlessGame::Options o;
        o.details = details;
        HeadlessGame game(o);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.style);
            auto draws = drawsAfter(game, [&] { game->getText().drawPixelText(100, 50, "ab", 3, 0.5f, c.style, 0); });
            const bool shadowed = c.shadow && details;
            ASSERT_EQ(draws.size(), shadowed ? 2u : 1u);
            // The text is drawn after its shadow so that it lies on top. It is therefore the last
            // entry whether or not there is a shadow.
            const plat::TextCall& main = draws.back();
            EXPECT_EQ(main.argb, 0x7FFF0000u);
            EXPECT_EQ(main.rectIn.left, 100);
            if (shadowed) {
                // The shadow fades with the text: both carry the alpha byte 0x7F from 0.5.
                EXPECT_EQ(draws[0].argb, 0x7F000000u);
                EXPECT_EQ(draws[0].rectIn.left, 103);
                EXPECT_EQ(draws[0].rectIn.top, 53);
                EXPECT_EQ(draws[0].rectIn.right - draws[0].rectIn.left, main.rectIn.right - main.rectIn.left);
            }
        }
    }
}

TEST(TextStyles, OutsideTheTableNothingIsDrawn) {
    HeadlessGame game;
    tarntext& text = game->getText();
    game.device->clearLog();
    auto draws = drawsAfter(game, [&] {
        // The valid styles run from 0 to 5, so these two are the nearest values outside. The third
        // call has a valid style but no text.
        text.drawPixelText(0, 0, "x", 1, 1.0f, 6, 0);
        text.drawPixelText(0, 0, "x", 1, 1.0f, -1, 0);
        text.drawPixelText(0, 0, nullptr, 1, 1.0f, 0, 0);
    });
    EXPECT_TRUE(draws.empty());
    // Wider than the check before it: the fonts must not have recorded a call of another kind
    // either.
    EXPECT_TRUE(fonts(game).calls().empty());
    // An invisible colour goes through the layout but reaches no device draw.
    game.device->clearLog();
    text.drawPixelText(0, 0, "x", 8, 1.0f, 0, 0);
    EXPECT_EQ(game.device->count(plat::DeviceCall::Draw), 0);
    text.drawPixelText(0, 0, "x", 1, 1.0f, 0, 0);
    // The log was not cleared in between, so the count going from 0 to 1 also shows that a visible
    // text is logged here.
    EXPECT_EQ(game.device->count(plat::DeviceCall::Draw), 1);
}

TEST(TextPositions, ViewAndWorldUnitsBecomePixels) {
    HeadlessGame game;
    // Moves the camera off the origin, so that mixing up view and world coordinates would give
    // wrong pixels.
    game->setCameraPos(30.0f, -40.0f);
    tarntext& text = game->getText();
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    ASSERT_NEAR(vw, 110.45695f, 1e-3);
    ASSERT_NEAR(vh, 82.842712f, 1e-3);

    // View coordinates start at the top left corner with y pointing up, so a point further down
    // has a negative y: -vh / 4 is 768 / 4 = 192 pixels down. The sign of a box size is ignored,
    // and -vw / 4 gives a width of 1024 / 4 = 256.
    auto view = drawsAfter(game, [&] { text.drawText(vw / 2, -vh / 4, "ab", 1, 1.0f, 0, 0, -vw / 4, vh / 8); });
    ASSERT_EQ(view.size(), 1u);
    // One pixel of tolerance, because the scaled floats are cut to whole pixels and may land just
    // below the exact value.
    EXPECT_NEAR(view[0].rectIn.left, 512, 1);
    EXPECT_NEAR(view[0].rectIn.top, 192, 1);
    EXPECT_NEAR(view[0].rectIn.right - view[0].rectIn.left, 256, 1);
    EXPECT_NEAR(view[0].rectIn.bottom - view[0].rectIn.top, 96, 1);

    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    auto world = drawsAfter(game, [&] { text.drawWorldText(left + vw / 4, top - vh / 2, "ab", 1, 1.0f, 0, 0); });
    ASSERT_EQ(world.size(), 1u);
    EXPECT_NEAR(world[0].rectIn.left, 256, 1);
    EXPECT_NEAR(world[0].rectIn.top, 384, 1);
}

TEST(TextPositions, AnyPointIsSafe) {
    HeadlessGame game;
    tarntext& text = game->getText();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // No place at all: nothing is drawn.
    for (float v : {nan, inf, -inf}) {
        // Converting NaN or infinity to an integer is undefined in C++, so such a point must be
        // turned away before a rectangle is made. The bad value is tried in x here and in y on the
        // next line.
        EXPECT_TRUE(drawsAfter(game, [&] { text.drawWorldText(v, 0, "ab", 1, 1.0f, 0, 0); }).empty());
        EXPECT_TRUE(drawsAfter(game, [&] { text.drawPixelText(0, v, "ab", 1, 1.0f, 0, 0); }).empty());
    }
    // Far away, or in a box of any size: drawn off the screen, held in range.
    auto far = drawsAfter(game, [&] { text.drawWorldText(1.0e30f, -1.0e30f, "ab", 1, 1.0f, 0, 0, 1e30f, nan); });
    ASSERT_EQ(far.size(), 1u);
    // The limit used must stay within an int and still be far beyond a screen.
    EXPECT_GT(far[0].rectIn.left, 1000000);
    EXPECT_GT(far[0].rectIn.top, 1000000);
    // Adding the huge box width to a far left edge must not overflow and put the right edge before
    // the left.
    EXPECT_GE(far[0].rectIn.right, far[0].rectIn.left);
}

TEST(TextPass, EndBringsBackTheSpriteStatesAndTheCamera) {
    HeadlessGame game;
    tarntext& text = game->getText();
    plat::HeadlessDevice& d = *game.device;
    text.begin();
    text.drawPixelText(10, 10, "ab", 1, 1.0f, 0, 0);
    // Shows that drawing text really replaces the vertex stream. Without this, the check after
    // end() could pass even if end() restored nothing.
    EXPECT_NE(d.stream, game->getUnitQuad());
    text.end();
    EXPECT_EQ(d.stream, game->getUnitQuad());
    // The matrices are compared byte for byte, so end() has to set the camera's own values again,
    // not merely close ones.
    EXPECT_EQ(std::memcmp(&d.transforms[int(plat::TransformKind::View)], &game->getCamera().getViewMatrix(),
                          sizeof(plat::Matrix)), 0);
    EXPECT_EQ(std::memcmp(&d.transforms[int(plat::TransformKind::Projection)],
                          &game->getCamera().getProjectionMatrix(), sizeof(plat::Matrix)), 0);
    EXPECT_EQ(d.renderStates[int(plat::RenderState::DestBlend)], uint32_t(plat::BlendInvSrcAlpha));
}

TEST(TextDevice, FontsFollowLossAndReset) {
    HeadlessGame game;
    tarntext& text = game->getText();
    plat::HeadlessDevice& d = *game.device;
    // The order matters: fonts let go of their device resources before the device is lost, and
    // take them up again only after it has been reset.
    text.onLostDevice();
    d.loseDevice();
    d.clearLog();
    text.drawPixelText(10, 10, "ab", 1, 1.0f, 0, 0);
    EXPECT_EQ(d.count(plat::DeviceCall::Draw), 0);
    d.reset(d.params);
    text.onResetDevice();
    text.drawPixelText(10, 10, "ab", 1, 1.0f, 0, 0);
    // The two letters give 2 draws, as the single "x" gave 1 in the style test. The log has not
    // been cleared since the loss, so the text drawn during the loss added nothing.
    EXPECT_EQ(d.count(plat::DeviceCall::Draw), 2);
}
