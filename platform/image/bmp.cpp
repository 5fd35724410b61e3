// BMP: the 14-byte file header and a BITMAPINFOHEADER (or a later, longer
// version of it), an optional palette or bit-field masks, then rows padded to
// four bytes, bottom row first unless the height is negative.
#include "platform/image/decode.h"

#include <cstring>

namespace plat {
namespace {

using namespace imagebits;

constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

} // namespace

// Validates the header, mask, palette and pixel ranges first and fills out last; nothing can fail
// once out.width is set.
Result decodeBmp(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size < 14 + 40 || std::memcmp(data, "BM", 2) != 0) return Result::InvalidData;
    const uint32_t pixelOffset = le32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t infoSize = le32(info);
    // size is at least 54 here, so size - 14 cannot wrap. The bound keeps the whole info header
    // inside the data, which the mask reads below rely on.
    if (infoSize < 40 || infoSize > size - 14) return Result::InvalidData;
    const int32_t width = int32_t(le32(info + 4));
    const int32_t rawHeight = int32_t(le32(info + 8));
    const uint32_t planes = le16(info + 12), bits = le16(info + 14), compression = le32(info + 16);
    uint32_t paletteCount = le32(info + 32);
    // INT32_MIN has no positive counterpart, so negating it for the height below would overflow.
    if (planes != 1 || width <= 0 || width > kMaxImageSide || rawHeight == 0 || rawHeight == INT32_MIN)
        return Result::InvalidData;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    if (height > kMaxImageSide) return Result::InvalidData;

    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    size_t tableOffset = 14 + size_t(infoSize);
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bits != 16 && bits != 32) return Result::InvalidData;
        const bool withAlpha = compression == kAlphaBitFields;
        // 52 is the 40-byte header plus three 4-byte masks; an alpha mask makes it 56.
        if (infoSize >= 52 + (withAlpha ? 4u : 0u)) {
            // The masks are part of a V2 or later header.
        } else {
            const size_t maskBytes = withAlpha ? 16 : 12;
            if (size - tableOffset < maskBytes) return Result::InvalidData;
            tableOffset += maskBytes;
        }
        // Offset 40 serves both layouts: the masks follow a 40-byte header directly, and longer
        // headers hold them at the same place.
        const uint8_t* masks = info + 40;
        rMask = le32(masks);
        gMask = le32(masks + 4);
        bMask = le32(masks + 8);
        if (withAlpha || infoSize >= 56) aMask = le32(masks + 12);
    } else if (compression == kRgb) {
        if (bits == 16) {
            rMask = 0x7C00;
            gMask = 0x03E0;
            bMask = 0x001F;
        } else if (bits == 24 || bits == 32) {
            // aMask stays 0 for plain pixels, so the fourth byte of a 32-bit pixel is ignored and
            // the result is opaque.
            rMask = 0xFF0000;
            gMask = 0x00FF00;
            bMask = 0x0000FF;
        } else if (bits != 1 && bits != 4 && bits != 8) {
            return Result::InvalidData;
        }
    } else {
        return Result::InvalidData;  // RLE, JPEG or PNG inside BMP
    }

    std::vector<uint32_t> palette;
    if (bits <= 8) {
        const uint32_t maxEntries = 1u << bits;
        if (paletteCount == 0 || paletteCount > maxEntries) paletteCount = maxEntries;
        if (tableOffset > size || (size - tableOffset) / 4 < paletteCount) return Result::InvalidData;
        // The table gets every entry the index bits can form, so pixel lookups need no range
        // check. With 4 bits and 10 stored colours, index 12 yields opaque black.
        palette.resize(maxEntries, argb(255, 0, 0, 0));
        for (uint32_t i = 0; i < paletteCount; ++i) {
            const uint8_t* e = data + tableOffset + size_t(i) * 4;
            palette[i] = argb(255, e[2], e[1], e[0]);
        }
    }

    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes.
    const size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
    // Dividing the available bytes avoids a large product; rowBytes is at least 4 because width is
    // positive.
    if (pixelOffset > size || (size - pixelOffset) / rowBytes < size_t(height)) return Result::InvalidData;

    out.width = width;
    out.height = height;
    out.argb.resize(size_t(width) * height);
    const size_t bytesPerPixel = bits / 8;
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = data + pixelOffset + size_t(row) * rowBytes;
        uint32_t* dst = out.argb.data() + size_t(topDown ? row : height - 1 - row) * width;
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const size_t bitPos = size_t(x) * bits;
                // The leftmost pixel sits in the highest bits of a byte. For 4 bits and x = 3,
                // bitPos is 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and gives its low nibble.
                const uint32_t index = (src[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                dst[x] = palette[index];
            } else {
                const uint8_t* p = src + size_t(x) * bytesPerPixel;
                uint32_t v = 0;
                // Assembles the bytes lowest first, so stored blue, green, red becomes 0xRRGGBB
                // and matches the default masks.
                for (size_t i = 0; i < bytesPerPixel; ++i) v |= uint32_t(p[i]) << (8 * i);
                dst[x] = argb(channel(v, aMask, 255), channel(v, rMask, 0), channel(v, gMask, 0), channel(v, bMask, 0));
            }
        }
    }
    return Result::Ok;
}

} // namespace plat
