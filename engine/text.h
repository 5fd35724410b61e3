#pragma once
// The game's four fonts, eight text colours and a shadow colour; every text on
// the screen is drawn through here during the text pass.
#include <cstdint>

namespace plat { class Font; struct FontDesc; }

class tarntext {
public:
    static constexpr int kColours = 8;
    static constexpr int kStyles = 6;
    enum FontIndex { Body = 0, Heading = 1, Bold = 2, Console = 3, FontCount = 4 };
    // A script's heading scale is kept where the heading font stays usable.
    static constexpr float kMinHeadingScale = 0.1f;
    static constexpr float kMaxHeadingScale = 8.0f;

    tarntext() = default;
    ~tarntext();
    tarntext(const tarntext&) = delete;
    tarntext& operator=(const tarntext&) = delete;

    // Base height from the screen height, heading scale 1, the colours, then
    // the fonts.
    void init();
    // Each font that cannot be made shows the failure message and posts the
    // quit message; the others are still made.
    void createFonts();
    void headingScale(float scale);
    // Colour 0.
    void setTextColor(float r, float g, float b);

    // x right and y down in back-buffer pixels; colour 0-7, style 0-5,
    // alignment 0 left, 1 centre, 2 right edge at x.
    void drawPixelText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                       float boxWidth = 0.0f, float boxHeight = 0.0f);
    // World units from the view's top-left corner, y up.
    void drawText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                  float boxWidth = 0.0f, float boxHeight = 0.0f);
    // A world position.
    void drawWorldText(float x, float y, const char* text, int colour, float alpha, int style, int alignment,
                       float boxWidth = 0.0f, float boxHeight = 0.0f);

    void begin() {}
    // The fonts change the device's states; the sprite states come back.
    void end();
    void onLostDevice();
    void onResetDevice();
    void release();

    int getBaseHeight() const { return baseHeight_; }
    float getHeadingScale() const { return headingScale_; }
    plat::Font* getFont(int index) const { return index >= 0 && index < FontCount ? fonts_[index] : nullptr; }
    // ARGB of colour index at alpha (both clamped to 0..1); 0 for an index
    // outside 0-7.
    uint32_t colorValue(int colour, float alpha) const;
    uint32_t shadowValue(float alpha) const;

    // The pixel base height for a screen height: at least 16.
    static int baseHeightFor(int screenHeight);

private:
    plat::Font* makeFont(int index);
    void fontDesc(int index, plat::FontDesc& out) const;

    float headingScale_ = 1.0f;
    int baseHeight_ = 16;
    plat::Font* fonts_[FontCount] = {};
    float colours_[kColours][3] = {};
    float shadow_[4] = {};
};

// A font of the game's device from the description; on failure null, after the
// failure message was shown and the quit message posted (the program ends at
// the next message-loop pass).
plat::Font* createFontIndirect(const plat::FontDesc& desc);
