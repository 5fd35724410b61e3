#pragma once
// Fonts from font descriptions, drawn and measured like the engine's texts
// expect: 8-bit CP1252 text laid out in a pixel rectangle.
#include "platform/gfx/device.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// What the engine asks for; the face name is a Windows face name.
struct FontDesc {
    int height = 0;          // cell height in pixels (internal leading included)
    int width = 0;           // 0: the face's own proportions
    int weight = 400;        // 600 and above is bold
    int mipLevels = 1;
    bool italic = false;
    int charSet = 0;
    int outputPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;  // 1: fixed pitch
    char faceName[32] = {};
};

// Layout flags of drawText.
enum : uint32_t {
    TextLeft = 0x0000,
    TextTop = 0x0000,
    TextCenter = 0x0001,
    TextRight = 0x0002,
    TextVCenter = 0x0004,
    TextBottom = 0x0008,
    TextWordBreak = 0x0010,
    TextSingleLine = 0x0020,
    TextNoClip = 0x0100,
    TextCalcRect = 0x0400,
};

struct TextRect {
    int left, top, right, bottom;
};

// Vertical metrics of a face at one pixel size.
struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below the baseline
    int height = 0;    // line height: the cell height
};

// One rasterised glyph: an 8-bit coverage bitmap placed relative to the pen on
// the baseline.
struct GlyphBitmap {
    int advance = 0;   // pixels the pen moves
    int left = 0;      // bitmap's left edge from the pen
    int top = 0;       // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, rows top first
};

// A face at one pixel size: where glyphs come from.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual FontMetrics metrics() const = 0;
    // False when the face has no glyph for the code point (it is skipped).
    virtual bool glyph(uint32_t codePoint, GlyphBitmap& out) = 0;
};

// The Unicode code point of a CP1252 byte; 0 for the five unassigned bytes.
uint32_t cp1252ToUnicode(uint8_t byte);

// A font made from a description. Glyphs are rasterised on first use into an
// atlas texture of the device and drawn as one textured quad each.
class Font {
public:
    Font(Device* device, const FontDesc& desc, std::unique_ptr<GlyphSource> source);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws text (count < 0: up to its terminator) into rect with the layout
    // flags in the colour argb. With TextCalcRect nothing is drawn: rect's right
    // and bottom are set to fit the text. Returns the height of the text.
    virtual int drawText(const char* text, int count, TextRect* rect, uint32_t format, uint32_t argb);
    // The vertex buffer lives in device memory: given back on loss, made again
    // at the first draw after the reset.
    virtual void onLostDevice();
    virtual void onResetDevice();

    const FontDesc& desc() const { return desc_; }
    FontMetrics metrics() const { return metrics_; }
    Texture* atlas() const { return atlas_; }

    // Glyph quads in the atlas, exposed for tests.
    struct Quad {
        float x0, y0, x1, y1;   // pixels
        float u0, v0, u1, v1;
    };
    // The quads drawText would draw (the same layout, without drawing) and
    // the height of the text.
    std::vector<Quad> layout(const char* text, int count, const TextRect& rect, uint32_t format,
                             int* textHeight = nullptr);

private:
    struct Glyph {
        bool loaded = false;    // asked of the source
        bool present = false;   // the face has it
        int advance = 0, left = 0, top = 0, width = 0, height = 0;
        int atlasX = -1, atlasY = -1;  // -1: not in the atlas (blank or did not fit)
        std::vector<uint8_t> coverage; // kept until the glyph is in the atlas
    };
    struct Line {
        int begin, end;   // byte range
        int width;
    };

    Glyph& glyph(uint8_t byte);
    int widthOf(const unsigned char* s, int begin, int end);
    void breakLines(const unsigned char* s, int n, uint32_t format, int boxWidth, std::vector<Line>& out);
    // Puts every glyph the bytes use into the atlas, as far as it holds them.
    void ensureInAtlas(const unsigned char* s, int n);
    bool placeGlyphs(const unsigned char* s, int n);
    bool reserve(int w, int h, int& x, int& y);
    bool makeAtlas(int size);
    void flushAtlas();
    void applyStates(uint32_t argb);

    Device* device_;
    FontDesc desc_;
    std::unique_ptr<GlyphSource> source_;
    FontMetrics metrics_;
    Glyph glyphs_[256];
    Texture* atlas_ = nullptr;
    int atlasSize_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    VertexBuffer* vertices_ = nullptr;
    bool lost_ = false;
};

// Finds faces by name and makes fonts of them.
class FontSystem {
public:
    virtual ~FontSystem() = default;
    // Null when no face can be loaded for the description.
    virtual Font* createFont(Device* device, const FontDesc& desc) = 0;
};

} // namespace plat
