#pragma once
#include "platform/font/font.h"
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Every glyph of a headless font is a solid cell height/2 wide (blanks are
// empty), so layouts can be checked in whole pixels.
class FixedGlyphSource final : public GlyphSource {
public:
    explicit FixedGlyphSource(int height);
    FontMetrics metrics() const override { return metrics_; }
    bool glyph(uint32_t codePoint, GlyphBitmap& out) override;
    int advance() const { return advance_; }

private:
    FontMetrics metrics_;
    int advance_;
};

// One drawText call on a headless font.
struct TextCall {
    const Font* font;
    std::string face;
    std::string text;
    TextRect rectIn;    // the rectangle as given
    TextRect rectOut;   // as drawText left it
    uint32_t format;
    uint32_t argb;
};

// Fonts with fixed metrics that log every drawText call and then draw through
// the device like real ones.
class HeadlessFontSystem final : public FontSystem {
public:
    HeadlessFontSystem() : log_(std::make_shared<std::vector<TextCall>>()) {}
    Font* createFont(Device* device, const FontDesc& desc) override;

    // Calls in order, measuring (TextCalcRect) included.
    const std::vector<TextCall>& calls() const { return *log_; }
    // Only the calls that draw.
    std::vector<TextCall> draws() const;
    void clearCalls() { log_->clear(); }

    bool failAll = false;                 // every creation fails
    std::vector<std::string> failFaces;   // creations of these faces fail
    std::vector<FontDesc> created;        // every successful creation
    int attempts = 0;

private:
    std::shared_ptr<std::vector<TextCall>> log_;
};

} // namespace plat
