/*
 * Turns CP1252 text into textured quads and draws them on the device. drawText either measures or
 * draws; to draw it calls layout, which splits the text into lines, brings the needed glyphs into
 * the atlas and places a quad for each visible one. glyph() caches by byte what the source
 * delivers, and flushAtlas drops that cache together with the texture. Atlas work has to finish
 * before quads are built, because a new atlas changes glyph positions and the texture scale. The
 * font owns its atlas and vertex buffer, but not the device.
 */
#include "platform/font/font.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr int kMinAtlas = 128;
constexpr int kMaxAtlas = 4096;
constexpr int kBatchQuads = 256;

// Bytes 0x80-0x9F; the rest of CP1252 is Latin-1.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool isBreak(unsigned char c) { return c == '\n' || c == '\r'; }

Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Maps back-buffer pixels (x right, y down) to clip space.
Matrix pixelProjection(int width, int height) {
    // The offset sits in row 3, so points are row vectors. At width 800, x = 0 maps to -1 and x =
    // 800 to 800 * 2 / 800 - 1 = 1; the negative y scale puts y = 0 at the top. A zero size counts
    // as 1 to avoid dividing by zero.
    Matrix m = identity();
    m.m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
    m.m[1][1] = -2.0f / static_cast<float>(std::max(height, 1));
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

int initialAtlasSize(int cellHeight) {
    // Aims at a side of about eight line heights: a cell height of 32 wants 272, which doubling
    // from 128 rounds up to 512.
    int want = 8 * (cellHeight + 2);
    int size = kMinAtlas;
    while (size < want && size < kMaxAtlas) size *= 2;
    return size;
}

} // namespace

uint32_t cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

Font::Font(Device* device, const FontDesc& desc, std::unique_ptr<GlyphSource> source)
    : device_(device), desc_(desc), source_(std::move(source)) {
    // Without a source the metrics stay zero and every glyph loads as absent, so text has no size
    // and draws nothing.
    if (source_) metrics_ = source_->metrics();
}

Font::~Font() {
    delete vertices_;
    delete atlas_;
}

Font::Glyph& Font::glyph(uint8_t byte) {
    Glyph& g = glyphs_[byte];
    if (g.loaded) return g;
    g = Glyph{};
    // Set before the source is asked, so a byte without a glyph is remembered too and not looked
    // up again.
    g.loaded = true;
    uint32_t cp = cp1252ToUnicode(byte);
    // Control characters and unassigned bytes have no glyph: they are skipped.
    if (cp < 0x20 || cp == 0x7F || !source_) return g;
    GlyphBitmap bm;
    if (!source_->glyph(cp, bm)) return g;
    g.present = true;
    g.advance = bm.advance;
    g.left = bm.left;
    g.top = bm.top;
    // A blank such as a space, or a bitmap with too little coverage data, keeps its advance but
    // has width 0, which later steps take as nothing to draw.
    if (bm.width > 0 && bm.height > 0 && bm.coverage.size() >= size_t(bm.width) * size_t(bm.height)) {
        g.width = bm.width;
        g.height = bm.height;
        g.coverage = std::move(bm.coverage);
    }
    return g;
}

// Adds up advances without kerning. It may call the source, since glyph() loads bytes on first
// use.
int Font::widthOf(const unsigned char* s, int begin, int end) {
    int w = 0;
    for (int i = begin; i < end; ++i) w += glyph(s[i]).advance;
    return w;
}

// Splits the text at hard breaks, then wraps each piece at blanks if asked. Lines are byte ranges
// without their break: "a\nb" gives [0,1) and [2,3). With a box that fits two letters, "ab cd"
// wraps into [0,2) and [3,5).
void Font::breakLines(const unsigned char* s, int n, uint32_t format, int boxWidth, std::vector<Line>& out) {
    out.clear();
    if (n <= 0) return;
    const bool single = (format & TextSingleLine) != 0;
    const bool wrap = (format & TextWordBreak) != 0 && !single;
    int a = 0;
    while (a <= n) {
        // One hard line [a, b).
        int b = a;
        if (!single)
            while (b < n && !isBreak(s[b])) ++b;
        else
            b = n;
        // In single-line mode the range still holds any break characters, but as control
        // characters they have no width or quad.
        if (!wrap) {
            out.push_back({a, b, widthOf(s, a, b)});
        } else {
            // The body runs at least once, so an empty hard line still yields a line and keeps its
            // height. Each pass takes at least one word, which guarantees progress even in a box
            // of width 0.
            int pos = a;
            do {
                int lineEnd = pos;
                int i = pos;
                while (i < b) {
                    int j = i;
                    while (j < b && s[j] == ' ') ++j;
                    while (j < b && s[j] != ' ') ++j;
                    // A word that does not fit starts the next line, unless it
                    // is the line's first: then it stands out of the box.
                    if (lineEnd != pos && widthOf(s, pos, j) > boxWidth) break;
                    lineEnd = j;
                    i = j;
                }
                out.push_back({pos, lineEnd, widthOf(s, pos, lineEnd)});
                pos = lineEnd;
                if (pos < b) {
                    // The blanks at a wrap are swallowed by the break.
                    while (pos < b && s[pos] == ' ') ++pos;
                    // Blanks at the end of a hard line that did not fit must not open another,
                    // empty line.
                    if (pos >= b) break;
                }
            } while (pos < b);
        }
        if (b >= n) break;
        // "\r\n" is one break.
        a = (s[b] == '\r' && b + 1 < n && s[b + 1] == '\n') ? b + 2 : b + 1;
        // A break at the very end opens one more empty line: "a\n" counts as two lines high.
        if (a == n) {
            out.push_back({n, n, 0});
            break;
        }
    }
}

bool Font::makeAtlas(int size) {
    if (!device_) return false;
    atlas_ = device_->createTexture(size, size);
    if (!atlas_) return false;
    atlasSize_ = size;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // The pitch counts pixels, not bytes, as it is added to a uint32_t pointer.
    if (atlas_->lock(&pixels, &pitch)) {
        // Transparent white, so filtering at glyph edges never darkens.
        for (int y = 0; y < size; ++y) std::fill(pixels + size_t(y) * size_t(pitch), pixels + size_t(y) * size_t(pitch) + size, 0x00FFFFFFu);
        atlas_->unlock();
    }
    return true;
}

// Unbinds the texture before deleting it. Glyphs are forgotten as well, because their coverage was
// freed when they were placed; the next glyph() call rasterises them again.
void Font::flushAtlas() {
    if (atlas_ && device_) device_->setTexture(0, nullptr);
    delete atlas_;
    atlas_ = nullptr;
    for (Glyph& g : glyphs_) g = Glyph{};
}

// Packs glyphs left to right on shelves with a gap of one pixel, so neighbours do not touch. In a
// 128 atlas, glyphs of 10x12 start at x = 0, 11, 22 and so on; the twelfth would end past 128 and
// opens a shelf at y = 13.
bool Font::reserve(int w, int h, int& x, int& y) {
    if (w + 1 > atlasSize_ || h + 1 > atlasSize_) return false;
    if (shelfX_ + w + 1 > atlasSize_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// Returns false just when a glyph found no room, which tells ensureInAtlas to try a new atlas. If
// the atlas cannot be made or locked it returns true, as a retry for space would not help; those
// glyphs are left out of the quads.
bool Font::placeGlyphs(const unsigned char* s, int n) {
    bool seen[256] = {};
    std::vector<uint8_t> need;
    for (int i = 0; i < n; ++i) {
        if (seen[s[i]]) continue;
        seen[s[i]] = true;
        Glyph& g = glyph(s[i]);
        if (g.width > 0 && g.atlasX < 0) need.push_back(s[i]);
    }
    if (need.empty()) return true;
    if (!atlas_ && !makeAtlas(initialAtlasSize(metrics_.height))) return true;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!atlas_->lock(&pixels, &pitch)) return true;
    bool all = true;
    for (uint8_t b : need) {
        Glyph& g = glyphs_[b];
        int x, y;
        if (!reserve(g.width, g.height, x, y)) {
            // Carries on, since a smaller glyph later in the list may still fit.
            all = false;
            continue;
        }
        for (int r = 0; r < g.height; ++r) {
            uint32_t* row = pixels + size_t(y + r) * size_t(pitch) + x;
            const uint8_t* cov = g.coverage.data() + size_t(r) * size_t(g.width);
            // Coverage becomes alpha over white: 0x80 is stored as 0x80FFFFFF, and the text colour
            // comes from the material.
            for (int c = 0; c < g.width; ++c) row[c] = (uint32_t(cov[c]) << 24) | 0x00FFFFFFu;
        }
        g.atlasX = x;
        g.atlasY = y;
        g.coverage.clear();
        g.coverage.shrink_to_fit();
    }
    atlas_->unlock();
    return all;
}

void Font::ensureInAtlas(const unsigned char* s, int n) {
    bool freshAtMax = false;
    while (!placeGlyphs(s, n)) {
        // Full: start a larger atlas (or, at the largest size, a fresh one that
        // holds only what this text needs); what still does not fit is skipped.
        if (freshAtMax) return;
        // Sizes double, for example 512 to 1024, up to 4096. A full atlas of 4096 is replaced by
        // an empty one of the same size, tried once more and then accepted as it is.
        int next = std::min(std::max(atlasSize_ * 2, kMinAtlas), kMaxAtlas);
        freshAtMax = next == kMaxAtlas;
        flushAtlas();
        if (!makeAtlas(next)) return;
    }
}

std::vector<Font::Quad> Font::layout(const char* text, int count, const TextRect& rect, uint32_t format,
                                     int* textHeight) {
    std::vector<Quad> quads;
    if (textHeight) *textHeight = 0;
    if (!text) return quads;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int n = 0;
    while ((count < 0 || n < count) && s[n]) ++n;
    std::vector<Line> lines;
    breakLines(s, n, format, rect.right - rect.left, lines);
    // Has to run before inv is computed and quads are made, since it may replace the atlas.
    ensureInAtlas(s, n);

    const int lineHeight = metrics_.height;
    const int total = static_cast<int>(lines.size()) * lineHeight;
    if (textHeight) *textHeight = total;
    int top = rect.top;
    // Vertical centring wins over bottom alignment. Text taller than the box sticks out on both
    // sides: 50 pixels in a box of 20 start at -15 from its top.
    if (format & TextVCenter)
        top = rect.top + (rect.bottom - rect.top - total) / 2;
    else if (format & TextBottom)
        top = rect.bottom - total;
    const bool clip = (format & TextNoClip) == 0;
    const float inv = atlasSize_ > 0 ? 1.0f / static_cast<float>(atlasSize_) : 0.0f;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int pen = rect.left;
        // Aligned per line from its own width; centring wins over right alignment.
        if (format & TextCenter)
            pen = rect.left + (rect.right - rect.left - line.width) / 2;
        else if (format & TextRight)
            pen = rect.right - line.width;
        const int baseline = top + static_cast<int>(li) * lineHeight + metrics_.ascent;
        for (int i = line.begin; i < line.end; ++i) {
            const Glyph& g = glyph(s[i]);
            // A glyph without a bitmap or a place in the atlas gives no quad, but the pen below
            // still moves on by its advance.
            if (g.width > 0 && g.atlasX >= 0 && atlas_) {
                Quad q;
                q.x0 = static_cast<float>(pen + g.left);
                q.y0 = static_cast<float>(baseline - g.top);
                q.x1 = q.x0 + static_cast<float>(g.width);
                q.y1 = q.y0 + static_cast<float>(g.height);
                q.u0 = static_cast<float>(g.atlasX) * inv;
                q.v0 = static_cast<float>(g.atlasY) * inv;
                q.u1 = static_cast<float>(g.atlasX + g.width) * inv;
                q.v1 = static_cast<float>(g.atlasY + g.height) * inv;
                bool keep = true;
                if (clip) {
                    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
                    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
                    // Quads that merely touch an edge are dropped as well, so trimming cannot
                    // leave one of zero size.
                    if (q.x1 <= l || q.x0 >= r || q.y1 <= t || q.y0 >= b) {
                        keep = false;
                    } else {
                        // Texture change per pixel, used to cut the texture by the same share as
                        // the quad. A quad from x = 95 to 105 in a box ending at 100 loses 5
                        // pixels and 5 texels, so the glyph is cut and not squeezed.
                        const float du = (q.u1 - q.u0) / (q.x1 - q.x0);
                        const float dv = (q.v1 - q.v0) / (q.y1 - q.y0);
                        if (q.x0 < l) { q.u0 += (l - q.x0) * du; q.x0 = l; }
                        if (q.x1 > r) { q.u1 -= (q.x1 - r) * du; q.x1 = r; }
                        if (q.y0 < t) { q.v0 += (t - q.y0) * dv; q.y0 = t; }
                        if (q.y1 > b) { q.v1 -= (q.y1 - b) * dv; q.y1 = b; }
                    }
                }
                if (keep) quads.push_back(q);
            }
            pen += g.advance;
        }
    }
    return quads;
}

// Expects a device, an atlas and a vertex buffer, which drawText checks first. The states are not
// restored afterwards, so later drawing has to set its own.
void Font::applyStates(uint32_t argb) {
    Device& d = *device_;
    d.setRenderState(RenderState::FillMode, FillSolid);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 1);
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    d.setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    // Texels are white, so the product keeps the lit colour, while alpha is coverage times
    // opacity: half coverage at half opacity gives a quarter.
    d.setTextureStageState(0, StageState::ColorOp, TopModulate);
    d.setTextureStageState(0, StageState::ColorArg1, TaTexture);
    d.setTextureStageState(0, StageState::ColorArg2, TaDiffuse);
    d.setTextureStageState(0, StageState::AlphaOp, TopModulate);
    d.setTextureStageState(0, StageState::AlphaArg1, TaTexture);
    d.setTextureStageState(0, StageState::AlphaArg2, TaDiffuse);
    // Glyph quads sit on whole pixels: texels map one to one.
    d.setSamplerState(0, SamplerState::MagFilter, FilterPoint);
    d.setSamplerState(0, SamplerState::MinFilter, FilterPoint);
    d.setSamplerState(0, SamplerState::MipFilter, FilterNone);
    d.setSamplerState(0, SamplerState::AddressU, AddressClamp);
    d.setSamplerState(0, SamplerState::AddressV, AddressClamp);
    d.setTransform(TransformKind::World, identity());
    d.setTransform(TransformKind::View, identity());
    // Read at each draw, so a changed back-buffer size takes effect at once.
    d.setTransform(TransformKind::Projection, pixelProjection(d.backBufferWidth(), d.backBufferHeight()));
    d.setStreamSource(0, vertices_, sizeof(Vertex));
    d.setVertexFormat(FvfXyz | FvfTex1);
    d.setTexture(0, atlas_);
    // Lit with no lights: the emissive colour is the text's colour, the
    // diffuse alpha its opacity.
    Material m{};
    // For argb 0x80FF0000 the opacity is 128 / 255, about 0.5, and the emissive colour is pure
    // red.
    const float a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    m.diffuse = {1.0f, 1.0f, 1.0f, a};
    m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m.specular = {0.0f, 0.0f, 0.0f, 0.0f};
    m.emissive = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(argb & 0xFF) / 255.0f, 1.0f};
    m.power = 1.0f;
    d.setMaterial(m);
}

int Font::drawText(const char* text, int count, TextRect* rect, uint32_t format, uint32_t argb) {
    if (!text || !rect) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int n = 0;
    while ((count < 0 || n < count) && s[n]) ++n;

    // Measures without device or atlas. The box width still decides the wrapping, and a single
    // word wider than the box makes the resulting rectangle wider than it was.
    if (format & TextCalcRect) {
        std::vector<Line> lines;
        breakLines(s, n, format, rect->right - rect->left, lines);
        int width = 0;
        for (const Line& l : lines) width = std::max(width, l.width);
        const int height = static_cast<int>(lines.size()) * metrics_.height;
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }

    int height = 0;
    std::vector<Quad> quads = layout(text, n, *rect, format, &height);
    // Nothing visible to draw, or nothing to draw with: the measured height is still returned, so
    // callers can go on placing text.
    if (quads.empty() || ((argb >> 24) & 0xFF) == 0 || !device_ || !atlas_) return height;

    // While the device is lost no buffer is created, and drawing is skipped until onResetDevice
    // clears the flag.
    if (!vertices_ && !lost_) vertices_ = device_->createVertexBuffer(kBatchQuads * 4 * sizeof(Vertex));
    if (!vertices_) return height;
    applyStates(argb);
    // The buffer holds 256 quads and is refilled from its start for each batch: 600 quads go out
    // as 256, 256 and 88.
    for (size_t first = 0; first < quads.size(); first += kBatchQuads) {
        const size_t count = std::min<size_t>(kBatchQuads, quads.size() - first);
        auto* v = static_cast<Vertex*>(vertices_->lock());
        if (!v) break;
        for (size_t i = 0; i < count; ++i) {
            const Quad& q = quads[first + i];
            // Clockwise on the screen: the front face.
            v[i * 4 + 0] = {q.x0, q.y0, 0.0f, q.u0, q.v0};
            v[i * 4 + 1] = {q.x1, q.y0, 0.0f, q.u1, q.v0};
            v[i * 4 + 2] = {q.x0, q.y1, 0.0f, q.u0, q.v1};
            v[i * 4 + 3] = {q.x1, q.y1, 0.0f, q.u1, q.v1};
        }
        vertices_->unlock();
        // Each quad is its own strip of four vertices and two triangles, because one long strip
        // would join neighbouring glyphs.
        for (size_t i = 0; i < count; ++i) device_->drawTriangleStrip(static_cast<uint32_t>(i * 4), 2);
    }
    return height;
}

void Font::onLostDevice() {
    delete vertices_;
    vertices_ = nullptr;
    // Keeps drawText from making a new buffer before the reset. The atlas and cached glyphs are
    // left in place.
    lost_ = true;
}

void Font::onResetDevice() { lost_ = false; }

} // namespace plat
