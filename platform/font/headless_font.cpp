/*
 * Provides fonts whose glyphs are solid blocks of predictable size and which record each
 * drawText() call. HeadlessFontSystem hands every font it creates the same log, and a LoggingFont
 * appends to it after the inherited drawText() has run. Creation can be made to fail for all faces
 * or for chosen ones.
 */
#include "platform/font/headless_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

class LoggingFont final : public Font {
public:
    LoggingFont(Device* device, const FontDesc& desc, std::shared_ptr<std::vector<TextCall>> log)
        : Font(device, desc, std::make_unique<FixedGlyphSource>(desc.height)), log_(std::move(log)) {}

    int drawText(const char* text, int count, TextRect* rect, uint32_t format, uint32_t argb) override {
        // The name may fill its array with no terminator, hence the bounded length.
        TextCall call{this, std::string(desc().faceName, strnlen(desc().faceName, sizeof desc().faceName)), "", {}, {},
                      format, argb};
        if (text) call.text = count < 0 ? std::string(text) : std::string(text, strnlen(text, size_t(count)));
        // Copied before drawing because drawText() may change the rectangle.
        if (rect) call.rectIn = *rect;
        const int h = Font::drawText(text, count, rect, format, argb);
        if (rect) call.rectOut = *rect;
        log_->push_back(call);
        return h;
    }

private:
    std::shared_ptr<std::vector<TextCall>> log_;
};

} // namespace

FixedGlyphSource::FixedGlyphSource(int height) {
    const int h = std::max(1, std::abs(height));
    metrics_.height = h;
    // Height 17 gives descent 4, ascent 13 and advance 8; height 0 counts as 1.
    metrics_.descent = h / 4;
    metrics_.ascent = h - metrics_.descent;
    advance_ = std::max(1, h / 2);
}

bool FixedGlyphSource::glyph(uint32_t codePoint, GlyphBitmap& out) {
    out = GlyphBitmap{};
    out.advance = advance_;
    // Space and no-break space only move the pen.
    if (codePoint == ' ' || codePoint == 0xA0) return true;
    out.left = 0;
    out.top = metrics_.ascent;
    out.width = advance_;
    out.height = metrics_.height;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 255);
    return true;
}

Font* HeadlessFontSystem::createFont(Device* device, const FontDesc& desc) {
    // Counted before the failure checks, so refused creations are included.
    ++attempts;
    if (failAll) return nullptr;
    if (std::find(failFaces.begin(), failFaces.end(), std::string(desc.faceName)) != failFaces.end()) return nullptr;
    created.push_back(desc);
    return new LoggingFont(device, desc, log_);
}

std::vector<TextCall> HeadlessFontSystem::draws() const {
    std::vector<TextCall> out;
    for (const TextCall& c : *log_)
        if (!(c.format & TextCalcRect)) out.push_back(c);
    return out;
}

} // namespace plat
