/*
 * Draws text in a few fonts and fixed styles, at positions given in pixels, view units or world
 * units. init() derives a base height from the screen height and makes the fonts; drawText() and
 * drawWorldText() convert to pixels and pass on to drawPixelText(), which measures, aligns,
 * shadows and draws. end() has to follow a run of text before sprites are drawn again, since it
 * restores the render states and camera transforms. The fonts belong to this class and have to be
 * told when the device is lost and reset.
 */
#include "engine/text.h"

#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "platform/backend.h"
#include "platform/font/font.h"
#include "platform/window/window.h"

namespace {

const char* const kFontFailure = "D3DXCreateFontIndirect() - FAILED";

// NaN becomes 0, like anything below 0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
uint32_t toByte(float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f); }

// A pixel coordinate or size, held far outside any screen but well inside the
// int range: text may be asked for at any world point, a far one included.
int toPixel(float v) {
    // Casting a float beyond the int range is undefined in C++. At 1e8 there is also room to add a
    // box size to a corner: 2e8 still fits in an int.
    constexpr float kFar = 1.0e8f;
    if (v > kFar) return static_cast<int>(kFar);
    if (v > -kFar) return static_cast<int>(v);
    return v < 0.0f ? -static_cast<int>(kFar) : 0;  // far below, or NaN
}

struct Style {
    int font;
    bool shadow;
    bool wrap;
};

// The row number is the style argument of the draw methods, so the order matters to callers. A
// shadow also needs the game's details setting.
const Style kStyleTable[tarntext::kStyles] = {
    {tarntext::Body, false, false},
    {tarntext::Heading, false, false},
    {tarntext::Heading, true, true},
    {tarntext::Bold, false, false},
    {tarntext::Bold, true, false},
    {tarntext::Console, true, false},
};

} // namespace

plat::Font* createFontIndirect(const plat::FontDesc& desc) {
    plat::Backend& b = plat::backend();
    tarngame* game = getGame();
    plat::Font* font = nullptr;
    if (b.fonts) font = b.fonts->createFont(game ? game->getDevice() : nullptr, desc);
    if (!font && b.windows) {
        b.windows->messageBox(kFontFailure);
        // postQuit() doesn't stop the program on the spot: null goes back to the caller, and
        // drawing has to cope with it until the loop ends.
        b.windows->postQuit(0);
    }
    return font;
}

tarntext::~tarntext() { release(); }

int tarntext::baseHeightFor(int screenHeight) {
    // 25 at a screen height of 960, in proportion elsewhere: 768 gives 20. 480 would give 12.5 and
    // is raised to 16, as is the 0 passed when there is no game.
    float h = static_cast<float>(screenHeight) / 960.0f * 25.0f;
    if (h < 16.75f) h = 16.0f;
    return static_cast<int>(h);
}

void tarntext::init() {
    tarngame* game = getGame();
    baseHeight_ = baseHeightFor(game ? game->getScreenHeight() : 0);
    headingScale_ = 1.0f;
    static const float kInitial[kColours][3] = {
        {0.7f, 0.7f, 0.7f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.45f, 0.3f}, {1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.7f, 0.0f}, {0.6f, 0.6f, 1.0f},
    };
    for (int i = 0; i < kColours; ++i)
        for (int c = 0; c < 3; ++c) colours_[i][c] = kInitial[i][c];
    shadow_[0] = shadow_[1] = shadow_[2] = 0.0f;
    shadow_[3] = 1.0f;
    // Last, because fontDesc() reads the base height and heading scale set above.
    createFonts();
}

void tarntext::fontDesc(int index, plat::FontDesc& out) const {
    out = plat::FontDesc{};
    out.width = 0;
    out.mipLevels = 1;
    out.italic = false;
    out.charSet = 1;   // the default character set
    out.outputPrecision = 0;
    // Heights are cut to whole numbers: a base of 25 gives 22 for Body, 40 for Heading at scale 1,
    // 50 for Bold and 37 for the console face.
    const float base = static_cast<float>(baseHeight_);
    const char* face = "Arial";
    switch (index) {
    case Body:
        face = "Arial";
        out.height = static_cast<int>(base * 0.9f);
        out.weight = 500;
        out.quality = 4;
        out.pitchAndFamily = 0;
        break;
    case Heading:
        face = "Times New Roman Bold";
        out.height = static_cast<int>(base * 1.6f * headingScale_);
        out.weight = 400;
        out.quality = 4;
        out.pitchAndFamily = 0;
        break;
    case Bold:
        face = "Arial Black";
        out.height = static_cast<int>(base * 2.0f);
        out.weight = 400;
        out.quality = 4;
        out.pitchAndFamily = 0;
        break;
    default:
        face = "Lucida Console";
        out.height = static_cast<int>(base * 1.5f);
        out.weight = 400;
        out.quality = 2;
        out.pitchAndFamily = 1;
        break;
    }
    std::snprintf(out.faceName, sizeof out.faceName, "%s", face);
}

plat::Font* tarntext::makeFont(int index) {
    plat::FontDesc desc;
    fontDesc(index, desc);
    return createFontIndirect(desc);
}

void tarntext::createFonts() {
    for (int i = 0; i < FontCount; ++i) {
        delete fonts_[i];
        fonts_[i] = makeFont(i);
    }
}

void tarntext::headingScale(float scale) {
    // Out of range (or NaN) a script would ask for a font of no size or of
    // thousands of pixels.
    if (!(scale == scale)) scale = 1.0f;
    if (scale < kMinHeadingScale) scale = kMinHeadingScale;
    if (scale > kMaxHeadingScale) scale = kMaxHeadingScale;
    headingScale_ = scale;
    delete fonts_[Heading];
    // Cleared first so that the table holds no deleted font while makeFont() runs.
    fonts_[Heading] = nullptr;
    fonts_[Heading] = makeFont(Heading);
}

void tarntext::setTextColor(float r, float g, float b) {
    colours_[0][0] = r;
    colours_[0][1] = g;
    colours_[0][2] = b;
}

uint32_t tarntext::colorValue(int colour, float alpha) const {
    if (colour < 0 || colour >= kColours) return 0;
    // Packed as alpha, red, green, blue from the top byte down: colour 3 as init() sets it, at
    // alpha 1, is 0xFFFF0000.
    return toByte(alpha) << 24 | toByte(colours_[colour][0]) << 16 | toByte(colours_[colour][1]) << 8 |
           toByte(colours_[colour][2]);
}

uint32_t tarntext::shadowValue(float alpha) const {
    return toByte(shadow_[3] * clamp01(alpha)) << 24 | toByte(shadow_[0]) << 16 | toByte(shadow_[1]) << 8 |
           toByte(shadow_[2]);
}

void tarntext::drawPixelText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                             float boxWidth, float boxHeight) {
    if (style < 0 || style >= kStyles || !text) return;
    // A point that is no number (a mob whose state went bad) has no place to draw at.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const Style& st = kStyleTable[style];
    plat::Font* font = fonts_[st.font];
    // A font that could not be made draws nothing (the program is quitting).
    if (!font) return;

    const uint32_t value = colorValue(colour, alpha);
    // TextCalcRect only fills the rectangle. The width found here gives the shift for alignment:
    // text 100 wide moves left by 50 for alignment 1 and by 100 for alignment 2.
    plat::TextRect measure{0, 0, 0, 0};
    font->drawText(text, -1, &measure, plat::TextCalcRect, value);
    const int w = measure.right - measure.left;
    const int offset = alignment == 1 ? w / 2 : (alignment == 2 ? w : 0);
    // A width of exactly 1 counts as a box for style 0 but not for the other styles.
    const bool fit = style == 0 ? boxWidth < 1.0f : boxWidth <= 1.0f;

    auto rectAt = [&](float px, float py) {
        plat::TextRect r;
        r.left = toPixel(px - static_cast<float>(offset));
        r.top = toPixel(py);
        r.right = r.left + toPixel(boxWidth);
        r.bottom = r.top + toPixel(boxHeight);
        // Without a box the rectangle fits the text on its natural lines: a
        // word-wrapping style would otherwise put one word on each line.
        if (fit) font->drawText(text, -1, &r, plat::TextCalcRect, value);
        return r;
    };
    const uint32_t format = st.wrap ? plat::TextWordBreak : 0u;

    if (st.shadow) {
        tarngame* game = getGame();
        if (game && game->getDetails()) {
            plat::TextRect r = rectAt(x + 3.0f, y + 3.0f);
            font->drawText(text, -1, &r, format, shadowValue(alpha));
        }
    }
    plat::TextRect r = rectAt(x, y);
    font->drawText(text, -1, &r, format, value);
}

void tarntext::drawText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                        float boxWidth, float boxHeight) {
    tarngame* game = getGame();
    if (!game) return;
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    // Guards the divisions below; written so that NaN fails as well.
    if (!(vw > 0.0f && vh > 0.0f)) return;
    const float sw = static_cast<float>(game->getScreenWidth()), sh = static_cast<float>(game->getScreenHeight());
    // The camera position plays no part here. With a view of 800 by 600 on a screen of 1600 by
    // 1200, (100, -50) lands on pixel (200, 100): y counts up in view units but down in pixels.
    drawPixelText(x * sw / vw, -y * sh / vh, text, colour, alpha, style, alignment, std::fabs(boxWidth * sw / vw),
                  std::fabs(boxHeight * sh / vh));
}

void tarntext::drawWorldText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                             float boxWidth, float boxHeight) {
    tarngame* game = getGame();
    if (!game) return;
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    if (!(vw > 0.0f && vh > 0.0f)) return;
    float left = 0.0f, top = 0.0f;
    game->getViewTopLeft(left, top);
    const float sw = static_cast<float>(game->getScreenWidth()), sh = static_cast<float>(game->getScreenHeight());
    // The view's top left corner is taken off first: with left 1000, top 500 and a screen twice
    // the view's size, (1100, 450) lands on pixel (200, 100).
    drawPixelText((x - left) * sw / vw, (top - y) * sh / vh, text, colour, alpha, style, alignment,
                  std::fabs(boxWidth * sw / vw), std::fabs(boxHeight * sh / vh));
}

void tarntext::end() {
    tarngame* game = getGame();
    if (!game) return;
    game->setSpriteRenderStates();
    // The fonts draw in pixels: the camera's view and projection come back too.
    game->getCamera().applyTransforms();
}

void tarntext::onLostDevice() {
    for (plat::Font* f : fonts_)
        if (f) f->onLostDevice();
}

void tarntext::onResetDevice() {
    for (plat::Font* f : fonts_)
        if (f) f->onResetDevice();
}

void tarntext::release() {
    for (plat::Font*& f : fonts_) {
        delete f;
        // Nulled so that the destructor can run release() again after an explicit call, and
        // drawing finds no font.
        f = nullptr;
    }
}
