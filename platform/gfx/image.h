#pragma once
#include "platform/gfx/types.h"
#include <cstdint>
#include <vector>

namespace plat {

// An image file decoded to 32-bit ARGB pixels.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // row 0 = top
};

// Decodes an image file (DDS, TGA, PNG, JPEG, BMP) by its content.
// Result::NotFound for a missing file, Result::InvalidData for a bad one.
Result decodeImageFile(const char* path, DecodedImage& out);

} // namespace plat
