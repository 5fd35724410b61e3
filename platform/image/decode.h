#pragma once
// Image decoders over bytes in memory. Every decoder checks its header against
// the data size and answers Result::InvalidData for anything it cannot read;
// on failure the output is left empty.
#include "platform/gfx/image.h"
#include <cstddef>
#include <cstdint>

namespace plat {

// Longest side accepted from any image file.
constexpr int kMaxImageSide = 8192;

// Picks the decoder by the content (magic bytes; TGA has none and comes last).
Result decodeImage(const uint8_t* data, size_t size, DecodedImage& out);

// DDS: level 0 of a plain 2D texture, uncompressed (8 to 32 bits per pixel by
// channel masks, luminance, alpha) or DXT1/DXT3/DXT5.
Result decodeDds(const uint8_t* data, size_t size, DecodedImage& out);
// TGA: colour-mapped, true-colour and grey images, raw or run-length encoded,
// either row order.
Result decodeTga(const uint8_t* data, size_t size, DecodedImage& out);
// BMP: 1/4/8-bit palettes, 16/24/32-bit pixels (plain or bit fields), either
// row order; no RLE.
Result decodeBmp(const uint8_t* data, size_t size, DecodedImage& out);
Result decodePng(const uint8_t* data, size_t size, DecodedImage& out);
Result decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out);

namespace imagebits {

inline uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Reads the channel under mask from a packed pixel and widens it to 8 bits.
// An empty mask gives `missing`.
inline uint32_t channel(uint32_t pixel, uint32_t mask, uint32_t missing) {
    if (mask == 0) return missing;
    int shift = 0;
    while (!(mask & (1u << shift))) ++shift;
    uint32_t bits = 0;
    while (shift + bits < 32 && (mask & (1u << (shift + bits)))) ++bits;
    // Only the lowest run of the mask counts; a scattered mask cannot overflow.
    const uint32_t v = bits == 32 ? pixel : (pixel >> shift) & ((1u << bits) - 1);
    if (bits >= 8) return v >> (bits - 8);
    const uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

} // namespace imagebits
} // namespace plat
