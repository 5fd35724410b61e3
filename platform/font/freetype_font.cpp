/*
 * Turns a font description into a Font that draws with an installed scalable face. createFont()
 * goes through findFace(), which maps the Windows name to candidate families and asks fontconfig
 * for each, and hands the resulting FaceFile to openFreeTypeFace(). That opens and sizes a
 * FreeTypeGlyphSource, which renders one glyph per glyph() call into 8-bit coverage. FaceFile also
 * says whether the file is already bold, so that only a regular file is thickened.
 */
#include "platform/font/freetype_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace plat {

namespace {

constexpr int kMaxPixelHeight = 400;
constexpr int kDefaultPixelHeight = 16;
constexpr const char* kFallbackFamily = "DejaVu Sans";

struct FaceMapping {
    const char* windowsFace;
    const char* families[2];
    bool bold;   // the Windows face is itself a bold face
};

const FaceMapping kMappings[] = {
    {"Arial", {"Liberation Sans", nullptr}, false},
    {"Arial Black", {"Liberation Sans", nullptr}, true},
    {"Times New Roman", {"Liberation Serif", nullptr}, false},
    {"Times New Roman Bold", {"Liberation Serif", nullptr}, true},
    {"Courier New", {"Liberation Mono", nullptr}, false},
    {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono"}, false},
};

class FreeTypeGlyphSource final : public GlyphSource {
public:
    // The face goes first: FT_Done_FreeType also destroys the library's remaining faces, so the
    // reverse order would release face_ twice.
    ~FreeTypeGlyphSource() override {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // To be called once, before metrics() or glyph(). After a failure the library or face may
    // still be open; the destructor releases them.
    bool open(const FaceFile& file, const FontDesc& desc) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return false;
        }
        if (FT_New_Face(library_, file.path.c_str(), file.index, &face_) != 0) {
            face_ = nullptr;
            return false;
        }
        // Bitmap-only faces are refused, and a zero em would be a divisor below.
        if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) return false;
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);

        const bool wantBold = desc.weight >= 600;
        embolden_ = wantBold && !file.bold;

        const double upem = face_->units_per_EM;
        double winAscent = 0, winDescent = 0;
        // FreeType marks an absent OS/2 table with version 0xFFFF. Without usable Windows metrics
        // the face's own ascender and descender serve (the latter is negative below the baseline,
        // hence the sign change), then a fixed 80:20 split of the em.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        if (winAscent + winDescent <= 0) {
            winAscent = face_->ascender;
            winDescent = -face_->descender;
        }
        if (winAscent + winDescent <= 0) {
            winAscent = upem * 0.8;
            winDescent = upem * 0.2;
        }

        // Windows heights: positive is the cell, negative the em.
        int h = desc.height;
        double em;
        if (h == 0) h = kDefaultPixelHeight;
        // With 1000 units per em, ascent 900 and descent 300, height 24 gives em 24 * 1000 / 1200
        // = 20, and height -20 gives em 20 and a cell of 24.
        if (h > 0) {
            h = std::min(h, kMaxPixelHeight);
            em = h * upem / (winAscent + winDescent);
        } else {
            em = std::min(-h, kMaxPixelHeight);
            h = static_cast<int>(std::lround(em * (winAscent + winDescent) / upem));
        }
        // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: em 14.5 is passed as
        // 928.
        if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) return false;
        metrics_.height = std::max(1, h);
        metrics_.ascent = static_cast<int>(std::lround(winAscent * em / upem));
        metrics_.ascent = std::clamp(metrics_.ascent, 0, metrics_.height);
        // Taken as the remainder rather than rounded by itself, so ascent and descent add up to
        // the height exactly.
        metrics_.descent = metrics_.height - metrics_.ascent;
        return true;
    }

    FontMetrics metrics() const override { return metrics_; }

    // False means the face has no such character or it failed to load or render; true with empty
    // coverage is a glyph without pixels that still has its advance.
    bool glyph(uint32_t codePoint, GlyphBitmap& out) override {
        out = GlyphBitmap{};
        const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
        if (index == 0) return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
        FT_GlyphSlot slot = face_->glyph;
        // Has to come between loading and rendering: it thickens the outline and widens the
        // advance that is read below.
        if (embolden_) FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        // Rounds 26.6 fixed point to whole pixels: 611 (about 9.55) gives 643 >> 6 = 10.
        out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), rows = static_cast<int>(bm.rows);
        if (w <= 0 || rows <= 0 || !bm.buffer) return true;
        out.width = w;
        out.height = rows;
        out.coverage.assign(size_t(w) * size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            // The pitch steps one row down, whatever the bitmap's flow.
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
            uint8_t* dst = out.coverage.data() + size_t(r) * size_t(w);
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Scales the bitmap's gray levels to 0..255: of 5 levels, 2 becomes 2 * 255 / 4 =
                // 127, while with 256 levels the values stay as they are. The minimum of 2 keeps
                // the divisor from being zero.
                const int grays = std::max(2, static_cast<int>(bm.num_grays));
                for (int c = 0; c < w; ++c) dst[c] = static_cast<uint8_t>(src[c] * 255 / (grays - 1));
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (int c = 0; c < w; ++c) dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            } else {
                out.width = out.height = 0;
                out.coverage.clear();
                return true;
            }
        }
        return true;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    FontMetrics metrics_;
    bool embolden_ = false;
};

// fontconfig's best match for a family; fills out and tells whether the match
// is that family (fontconfig always answers with something).
bool matchFamily(FcConfig* config, const char* family, bool bold, bool italic, FaceFile& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool same = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) {
            same = true;
            out.family = reinterpret_cast<const char*>(name);
            break;
        }
        if (i == 0) out.family = reinterpret_cast<const char*>(name);
    }
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        out.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    // The strings read above belong to the match, so they have to be copied into out before it
    // goes.
    FcPatternDestroy(match);
    // out stays filled when the family differs, which findFace() uses for its last resort.
    return ok && same;
}

} // namespace

FreeTypeFontSystem::~FreeTypeFontSystem() {
    if (config_) FcConfigDestroy(config_);
}

bool FreeTypeFontSystem::findFace(const char* faceName, bool bold, bool italic, FaceFile& out) {
    // Loaded on first use; after a failure the next call tries again.
    if (!config_) {
        config_ = FcInitLoadConfigAndFonts();
        if (!config_) return false;
    }
    const char* name = faceName && *faceName ? faceName : kFallbackFamily;
    std::vector<const char*> families;
    for (const FaceMapping& m : kMappings) {
        if (strcasecmp(m.windowsFace, name) == 0) {
            bold = bold || m.bold;
            for (const char* f : m.families)
                if (f) families.push_back(f);
        }
    }
    if (families.empty()) families.push_back(name);
    // "Lucida Console" thus tries DejaVu Sans Mono, Liberation Mono, then DejaVu Sans; an unmapped
    // name tries itself, then DejaVu Sans.
    families.push_back(kFallbackFamily);

    FaceFile any;
    bool haveAny = false;
    for (const char* family : families) {
        FaceFile f;
        if (matchFamily(config_, family, bold, italic, f)) {
            out = f;
            return true;
        }
        if (!haveAny && !f.path.empty()) {
            any = f;
            haveAny = true;
        }
    }
    // None of the families is installed: any face beats no text at all.
    if (!haveAny) return false;
    out = any;
    return true;
}

std::unique_ptr<GlyphSource> openFreeTypeFace(const FaceFile& file, const FontDesc& desc) {
    auto source = std::make_unique<FreeTypeGlyphSource>();
    if (!source->open(file, desc)) return nullptr;
    return source;
}

Font* FreeTypeFontSystem::createFont(Device* device, const FontDesc& desc) {
    // The extra zero byte ends a name that fills the whole array.
    char name[sizeof desc.faceName + 1] = {};
    std::memcpy(name, desc.faceName, sizeof desc.faceName);
    FaceFile file;
    if (!findFace(name, desc.weight >= 600, desc.italic, file)) return nullptr;
    // The copy's weight decides about emboldening in open(): "Arial Black" asked for at weight 400
    // becomes 700, so a regular file found for it is still thickened. The Font gets the unchanged
    // description.
    FontDesc d = desc;
    if (file.bold || desc.weight >= 600) d.weight = std::max(d.weight, 700);
    // A mapped bold face ("Arial Black") is asked for as bold.
    for (const FaceMapping& m : kMappings)
        if (m.bold && strcasecmp(m.windowsFace, name) == 0) d.weight = std::max(d.weight, 700);
    std::unique_ptr<GlyphSource> source = openFreeTypeFace(file, d);
    if (!source) return nullptr;
    return new Font(device, desc, std::move(source));
}

} // namespace plat
