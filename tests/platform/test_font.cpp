// Fonts: CP1252 decoding, the layout of drawText (with fixed-metric glyphs),
// FreeType faces found through fontconfig, and text drawn by the OpenGL device.
#include "platform/font/font.h"
#include "platform/font/freetype_font.h"
#include "platform/font/headless_font.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/headless_device.h"
#include "platform/window/sdl_window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace plat;

namespace {

FontDesc describe(const char* face, int height, int weight = 400) {
    FontDesc d;
    d.height = height;
    d.weight = weight;
    std::snprintf(d.faceName, sizeof d.faceName, "%s", face);
    return d;
}

// A fixed-metric font of cell height 20: every glyph 10 wide, a solid cell.
struct FixedFont : ::testing::Test {
    HeadlessDevice device{PresentParams{}};
    Font font{&device, describe("Arial", 20), std::make_unique<FixedGlyphSource>(20)};

    TextRect measure(const char* text, uint32_t format = 0, int width = 0) {
        TextRect r{0, 0, width, 0};
        font.drawText(text, -1, &r, format | TextCalcRect, 0xFFFFFFFF);
        return r;
    }
};

} // namespace

TEST(Cp1252, DecodesTheWindowsRangeAndLatin1) {
    struct Case {
        uint8_t byte;
        uint32_t cp;
    } cases[] = {
        {'A', 'A'}, {0x80, 0x20AC}, {0x81, 0}, {0x85, 0x2026}, {0x8D, 0}, {0x8F, 0}, {0x90, 0},
        {0x92, 0x2019}, {0x9D, 0}, {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
}

TEST_F(FixedFont, MeasuresLinesAndBreaks) {
    struct Case {
        const char* text;
        uint32_t format;
        int boxWidth;
        int width, height;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 30, 20},
        {"ab\ncdef", 0, 0, 40, 40},
        {"ab\r\ncd", 0, 0, 20, 40},          // CR LF is one break
        {"ab\rcd", 0, 0, 20, 40},
        {"ab\n\ncd", 0, 0, 20, 60},         // an empty line between
        {"ab\ncd", TextSingleLine, 0, 40, 20},  // breaks ignored, not drawn
        {"a\tb\x01", 0, 0, 20, 20},          // control bytes have no glyph
        {"\x81\x8D", 0, 0, 0, 20},           // nor the unassigned CP1252 bytes
        {"aa bb cc", TextWordBreak, 50, 50, 40},   // "aa bb" / "cc"
        {"aa bb cc", TextWordBreak, 49, 20, 60},   // one word a line
        {"aa bb cc", TextWordBreak, 80, 80, 20},
        {"abcdefgh ij", TextWordBreak, 30, 80, 40},  // a long word widens the box
        {"aa   bb", TextWordBreak, 30, 20, 40},        // the blanks at a wrap go
        {"aa bb", TextWordBreak, 0, 20, 40},        // no box: each word alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextRect r = measure(c.text, c.format, c.boxWidth);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
    }
}

TEST_F(FixedFont, AlignsEachLineInsideTheRectangle) {
    struct Case {
        uint32_t format;
        float firstX, secondX, firstY;
    } cases[] = {
        {TextLeft | TextTop, 100, 100, 50},
        {TextCenter, 185, 180, 50},      // (200 - 30) / 2, (200 - 40) / 2
        {TextRight, 270, 260, 50},
        {TextVCenter, 100, 100, 80},     // (100 - 40) / 2
        {TextBottom, 100, 100, 110},
    };
    for (const Case& c : cases) {
        auto quads = font.layout("abc\ndefg", -1, TextRect{100, 50, 300, 150}, c.format);
        ASSERT_EQ(quads.size(), 7u);
        EXPECT_FLOAT_EQ(quads[0].x0, c.firstX);
        EXPECT_FLOAT_EQ(quads[3].x0, c.secondX);
        EXPECT_FLOAT_EQ(quads[0].y0, c.firstY);
        EXPECT_FLOAT_EQ(quads[3].y0, c.firstY + 20);
        EXPECT_FLOAT_EQ(quads[2].x1 - quads[0].x0, 30);
    }
}

TEST_F(FixedFont, ClipsToTheRectangleUnlessTold) {
    // The box ends in the middle of the second glyph and above the second line.
    auto clipped = font.layout("ab\ncd", -1, TextRect{0, 0, 15, 20}, 0);
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_FLOAT_EQ(clipped[1].x0, 10);
    EXPECT_FLOAT_EQ(clipped[1].x1, 15);
    // Half the glyph's texels.
    EXPECT_NEAR(clipped[1].u1 - clipped[1].u0, (clipped[0].u1 - clipped[0].u0) / 2, 1e-6);

    auto free = font.layout("ab\ncd", -1, TextRect{0, 0, 0, 0}, TextNoClip);
    EXPECT_EQ(free.size(), 4u);
    EXPECT_TRUE(font.layout("ab", -1, TextRect{0, 0, 0, 0}, 0).empty());
}

TEST_F(FixedFont, DrawsOneTexturedQuadPerGlyphInTheColour) {
    TextRect r{10, 20, 10, 20};
    EXPECT_EQ(font.drawText("a b", -1, &r, TextNoClip, 0x80FF8000), 20);
    auto draws = device.draws();
    ASSERT_EQ(draws.size(), 2u);  // the blank draws nothing
    for (const auto& d : draws) {
        EXPECT_EQ(d.texture, font.atlas());
        EXPECT_EQ(d.b, 2u);
        EXPECT_NEAR(d.material.diffuse.a, 128 / 255.0f, 1e-6);
        EXPECT_FLOAT_EQ(d.material.emissive.r, 1.0f);
        EXPECT_NEAR(d.material.emissive.g, 128 / 255.0f, 1e-6);
        EXPECT_FLOAT_EQ(d.material.emissive.b, 0.0f);
    }
    EXPECT_EQ(draws[0].a, 0u);
    EXPECT_EQ(draws[1].a, 4u);
    // The glyph quads of the last batch: "a" at 10..20, "b" at 30..40, in pixels.
    auto* v = reinterpret_cast<const Vertex*>(static_cast<HeadlessVertexBuffer*>(device.stream)->data.data());
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[3].x, 20);
    EXPECT_FLOAT_EQ(v[3].y, 40);
    EXPECT_FLOAT_EQ(v[4].x, 30);
    // Pixels to clip space: (0, 0) is the top-left corner.
    const Matrix& p = device.transforms[int(TransformKind::Projection)];
    EXPECT_FLOAT_EQ(p.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(p.m[3][1], 1.0f);

    // A transparent colour and a measure draw nothing.
    device.clearLog();
    font.drawText("ab", -1, &r, TextNoClip, 0x00FFFFFF);
    TextRect m{0, 0, 0, 0};
    font.drawText("ab", -1, &m, TextCalcRect, 0xFFFFFFFF);
    EXPECT_EQ(device.count(DeviceCall::Draw), 0);
}

TEST_F(FixedFont, LongTextsDrawInBatchesAndSurviveDeviceLoss) {
    std::string text(600, 'x');
    TextRect r{0, 0, 0, 0};
    font.drawText(text.c_str(), -1, &r, TextNoClip, 0xFFFFFFFF);
    EXPECT_EQ(device.count(DeviceCall::Draw), 600);

    font.onLostDevice();
    device.loseDevice();
    device.clearLog();
    font.drawText("ab", -1, &r, TextNoClip, 0xFFFFFFFF);
    EXPECT_EQ(device.count(DeviceCall::Draw), 0);
    device.reset(device.params);
    font.onResetDevice();
    font.drawText("ab", -1, &r, TextNoClip, 0xFFFFFFFF);
    EXPECT_EQ(device.count(DeviceCall::Draw), 2);
}

TEST(FontAtlas, GrowsAndStartsAfreshWhenFull) {
    HeadlessDevice device{PresentParams{}};
    // Cells of 200 x 400: a 4096 atlas holds 200 of them, not every byte.
    Font font(&device, describe("Arial", 400), std::make_unique<FixedGlyphSource>(400));
    std::string all;
    for (int c = 0x21; c < 0x100; ++c) all += char(c);
    for (int round = 0; round < 2; ++round) {
        for (char c : all) {
            const char s[2] = {c, 0};
            auto q = font.layout(s, -1, TextRect{0, 0, 0, 0}, TextNoClip);
            // Every glyph is there when its own text needs it.
            if (cp1252ToUnicode(uint8_t(c)) != 0 && c != 0x7F && uint8_t(c) != 0xA0) {
                ASSERT_EQ(q.size(), 1u) << int(uint8_t(c));
            }
        }
    }
    ASSERT_NE(font.atlas(), nullptr);
    EXPECT_EQ(font.atlas()->width(), 4096);
    // A text that needs more than the atlas holds draws what fits.
    auto q = font.layout(all.c_str(), -1, TextRect{0, 0, 0, 0}, TextNoClip);
    EXPECT_GT(q.size(), 100u);
    EXPECT_LT(q.size(), all.size());
}

TEST(HeadlessFonts, LogCallsAndFailOnRequest) {
    HeadlessFontSystem fonts;
    HeadlessDevice device{PresentParams{}};
    fonts.failFaces = {"Arial Black"};
    EXPECT_EQ(fonts.createFont(&device, describe("Arial Black", 20)), nullptr);
    std::unique_ptr<Font> f(fonts.createFont(&device, describe("Arial", 20)));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fonts.attempts, 2);
    ASSERT_EQ(fonts.created.size(), 1u);
    TextRect r{5, 6, 5, 6};
    f->drawText("hello", 3, &r, TextNoClip, 0xFF000000);
    ASSERT_EQ(fonts.draws().size(), 1u);
    EXPECT_EQ(fonts.draws()[0].text, "hel");
    EXPECT_EQ(fonts.draws()[0].face, "Arial");
    EXPECT_EQ(fonts.draws()[0].rectIn.left, 5);
}

// Real faces through fontconfig and FreeType (no window needed).
TEST(FreeTypeFonts, MapsTheWindowsFacesToInstalledOnes) {
    FreeTypeFontSystem fonts;
    struct Case {
        const char* face;
        bool bold;
        const char* family;
        bool boldFile;
    } cases[] = {
        {"Arial", false, "Liberation Sans", false},
        {"Arial Black", false, "Liberation Sans", true},
        {"Times New Roman Bold", false, "Liberation Serif", true},
        {"Lucida Console", false, "DejaVu Sans Mono", false},
        {"No Such Face At All", false, "DejaVu Sans", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        FaceFile f;
        ASSERT_TRUE(fonts.findFace(c.face, c.bold, false, f));
        EXPECT_EQ(f.family, c.family);
        EXPECT_EQ(f.bold, c.boldFile);
        EXPECT_FALSE(f.path.empty());
    }
}

TEST(FreeTypeFonts, CellHeightGlyphsAndFixedPitch) {
    FreeTypeFontSystem fonts;
    HeadlessDevice device{PresentParams{}};
    std::unique_ptr<Font> arial(fonts.createFont(&device, describe("Arial", 24, 500)));
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->metrics().height, 24);
    EXPECT_GT(arial->metrics().ascent, arial->metrics().descent);

    auto width = [](Font& f, const char* s) {
        TextRect r{0, 0, 0, 0};
        f.drawText(s, -1, &r, TextCalcRect, 0xFFFFFFFF);
        return r.right - r.left;
    };
    EXPECT_GT(width(*arial, "\xE9"), 0);          // é
    EXPECT_GT(width(*arial, "\x80"), 0);          // €
    EXPECT_EQ(width(*arial, "\x81"), 0);          // unassigned: skipped
    EXPECT_GT(width(*arial, "WWWW"), width(*arial, "iiii"));
    // Two lines of the cell height.
    TextRect r{0, 0, 0, 0};
    EXPECT_EQ(arial->drawText("a\nb", -1, &r, TextCalcRect, 0xFFFFFFFF), 48);

    std::unique_ptr<Font> mono(fonts.createFont(&device, describe("Lucida Console", 16)));
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(width(*mono, "WWWW"), width(*mono, "iiii"));

    // The glyph of é is rasterised into the atlas: some texels are covered.
    auto quads = arial->layout("\xE9", -1, TextRect{0, 0, 0, 0}, TextNoClip);
    ASSERT_EQ(quads.size(), 1u);
    auto* atlas = static_cast<HeadlessTexture*>(arial->atlas());
    ASSERT_NE(atlas, nullptr);
    int covered = 0;
    for (uint32_t p : atlas->pixels) covered += (p >> 24) > 128 ? 1 : 0;
    EXPECT_GT(covered, 10);
}

TEST(FreeTypeFonts, BoldIsWiderThanRegular) {
    FreeTypeFontSystem fonts;
    std::unique_ptr<Font> regular(fonts.createFont(nullptr, describe("Arial", 40, 500)));
    std::unique_ptr<Font> black(fonts.createFont(nullptr, describe("Arial Black", 40, 400)));
    ASSERT_TRUE(regular && black);
    TextRect a{0, 0, 0, 0}, b{0, 0, 0, 0};
    regular->drawText("Hostile!", -1, &a, TextCalcRect, 0);
    black->drawText("Hostile!", -1, &b, TextCalcRect, 0);
    EXPECT_GT(b.right, a.right);
}

// Text drawn by the OpenGL device on SDL's offscreen driver.
class GlTextTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 64;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
        window = windows.createWindow("text", 0, 0, kW, kH, false);
        if (!window) GTEST_SKIP() << "no window";
        PresentParams p;
        p.width = kW;
        p.height = kH;
        p.vsync = false;
        device = static_cast<GlDevice*>(graphics.createDevice(window, p));
        if (!device) GTEST_SKIP() << "no OpenGL 3.3 core context";
    }
    void TearDown() override {
        font.reset();
        if (device) graphics.destroyDevice(device);
        windows.shutdown();
    }

    // The box around every pixel brighter than the background, in the channel.
    bool litBox(const std::vector<uint32_t>& px, int shift, TextRect& box, int& count) {
        box = TextRect{kW, kH, -1, -1};
        count = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (((px[size_t(y) * kW + x] >> shift) & 0xFF) > 64) {
                    ++count;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return count > 0;
    }

    SdlWindowSystem windows;
    GlGraphics graphics;
    FreeTypeFontSystem fonts;
    Window* window = nullptr;
    GlDevice* device = nullptr;
    std::unique_ptr<Font> font;
};

TEST_F(GlTextTest, GlyphPixelsLieInsideTheMeasuredRectangle) {
    font.reset(fonts.createFont(device, describe("Arial", 24, 500)));
    ASSERT_NE(font, nullptr);
    TextRect r{20, 10, 20, 10};
    font->drawText("Tarn", -1, &r, TextCalcRect, 0);
    ASSERT_GT(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 24);

    std::vector<uint32_t> px;
    device->clear(0xFF000000, 1.0f, 0);
    TextRect text = r;
    font->drawText("Tarn", -1, &text, 0, 0xFF00FF00);
    ASSERT_TRUE(device->readPixels(0, 0, kW, kH, px));
    TextRect green;
    int greenCount = 0;
    ASSERT_TRUE(litBox(px, 8, green, greenCount));
    EXPECT_GT(greenCount, 40);
    // Upright and inside the rectangle the layout measured.
    EXPECT_GE(green.left, r.left);
    EXPECT_LE(green.right, r.right);
    EXPECT_GE(green.top, r.top);
    EXPECT_LE(green.bottom, r.bottom);
    // Not flipped or mirrored: the T's bar is lit at the top left, the corner
    // below it is not.
    auto lit = [&](int x, int y) { return ((px[size_t(y) * kW + x] >> 8) & 0xFF) > 64; };
    EXPECT_TRUE(lit(green.left + 1, green.top));
    EXPECT_FALSE(lit(green.left + 1, green.bottom - 1));

    // A shadow copy 3 pixels right and down: the same shape, moved.
    device->clear(0xFF000000, 1.0f, 0);
    TextRect shadow{23, 13, 23, 13};
    font->drawText("Tarn", -1, &shadow, TextNoClip, 0xFFFF0000);
    ASSERT_TRUE(device->readPixels(0, 0, kW, kH, px));
    TextRect red;
    int redCount = 0;
    ASSERT_TRUE(litBox(px, 16, red, redCount));
    EXPECT_EQ(red.left, green.left + 3);
    EXPECT_EQ(red.top, green.top + 3);
    EXPECT_EQ(red.bottom, green.bottom + 3);
    EXPECT_NEAR(redCount, greenCount, greenCount / 10);
}

TEST_F(GlTextTest, AlphaBlendsOverTheBackground) {
    font.reset(fonts.createFont(device, describe("Arial Black", 40)));
    ASSERT_NE(font, nullptr);
    device->clear(0xFF000000, 1.0f, 0);
    TextRect r{10, 10, 10, 10};
    font->drawText("I", -1, &r, TextNoClip, 0x80FFFFFF);
    std::vector<uint32_t> px;
    ASSERT_TRUE(device->readPixels(0, 0, kW, kH, px));
    uint32_t brightest = 0;
    for (uint32_t p : px) brightest = std::max(brightest, p & 0xFF);
    // A fully covered texel at half alpha over black.
    EXPECT_NEAR(int(brightest), 128, 3);
}
