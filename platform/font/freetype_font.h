#pragma once
#include "platform/font/font.h"
#include <string>

typedef struct _FcConfig FcConfig;

namespace plat {

// Where a face was found.
struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;   // as fontconfig names it
    bool bold = false;    // the file itself is a bold face
};

// Faces through fontconfig, glyphs through FreeType. The Windows faces the
// game names map to the free faces with the same metrics where there are such:
// "Arial" to Liberation Sans, "Arial Black" to Liberation Sans Bold, "Times New
// Roman Bold" to Liberation Serif Bold, "Lucida Console" to DejaVu Sans Mono;
// DejaVu Sans stands in for any face that is not there. A description's width
// is not used (the game always asks for the face's own proportions).
class FreeTypeFontSystem final : public FontSystem {
public:
    FreeTypeFontSystem() = default;
    ~FreeTypeFontSystem() override;
    FreeTypeFontSystem(const FreeTypeFontSystem&) = delete;
    FreeTypeFontSystem& operator=(const FreeTypeFontSystem&) = delete;

    Font* createFont(Device* device, const FontDesc& desc) override;
    // The file the face name maps to; false when fontconfig finds nothing.
    bool findFace(const char* faceName, bool bold, bool italic, FaceFile& out);

private:
    FcConfig* config_ = nullptr;
};

// A FreeType face at the pixel size of the description: a positive height is
// the cell height (ascent and descent of the Windows metrics), a negative one
// the em height. Null when the file cannot be loaded.
std::unique_ptr<GlyphSource> openFreeTypeFace(const FaceFile& file, const FontDesc& desc);

} // namespace plat
