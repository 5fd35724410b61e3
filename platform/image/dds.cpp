// DDS container: the 128-byte header, then level 0 of the surface. Only the
// first level is read (the sprites sample without mipmaps).
#include "platform/image/decode.h"

#include <cstring>

namespace plat {
namespace {

using namespace imagebits;

constexpr uint32_t kHeaderBytes = 128;  // magic + 124-byte header
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// Packs the first character into the lowest byte, the order in which le32 reads the code from the
// header. The uint8_t casts prevent sign extension.
constexpr uint32_t fourcc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Copies the top bits of each channel into the vacated low bits so the full range is reached: 31
// becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
uint32_t expand565(uint32_t c, uint32_t alpha) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return argb(alpha, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// The four colours of a DXT colour block. DXT1 blocks with c0 <= c1 have three
// colours and transparent black; DXT3/5 blocks always use four.
void colourPalette(const uint8_t* block, bool dxt1, uint32_t out[4]) {
    const uint32_t c0 = le16(block), c1 = le16(block + 2);
    out[0] = expand565(c0, 255);
    out[1] = expand565(c1, 255);
    // Blends the two end colours channel by channel and leaves alpha at 255. Weights 2 and 1 over
    // 3 turn 255 and 0 into 170.
    auto mix = [&](int w0, int w1, int div) {
        uint32_t v = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t a = (out[0] >> shift) & 0xFF, b = (out[1] >> shift) & 0xFF;
            v |= ((a * w0 + b * w1) / div) << shift;
        }
        return v;
    };
    // The packed 565 values are compared, not the expanded colours; their order is what selects
    // the DXT1 mode.
    if (!dxt1 || c0 > c1) {
        out[2] = mix(2, 1, 3);
        out[3] = mix(1, 2, 3);
    } else {
        out[2] = mix(1, 1, 2);
        out[3] = 0;
    }
}

// Each texel takes two index bits, row by row from the lowest bits, so texel 5 uses bits 10 and
// 11.
void decodeColourBlock(const uint8_t* block, bool dxt1, uint32_t texels[16]) {
    uint32_t palette[4];
    colourPalette(block, dxt1, palette);
    const uint32_t bits = le32(block + 4);
    for (int i = 0; i < 16; ++i) texels[i] = palette[(bits >> (2 * i)) & 3];
}

void applyExplicitAlpha(const uint8_t* block, uint32_t texels[16]) {
    for (int i = 0; i < 16; ++i) {
        const uint32_t a4 = (block[i / 2] >> ((i & 1) * 4)) & 15;
        texels[i] = (texels[i] & 0x00FFFFFFu) | (a4 * 17) << 24;
    }
}

// Builds eight alpha levels from two end values, then picks one per texel by a 3-bit index. With
// 255 and 0 the first step is 6 * 255 / 7 = 218. If the first value is not larger, there are four
// steps between them and the last two levels are fixed at 0 and 255.
void applyInterpolatedAlpha(const uint8_t* block, uint32_t texels[16]) {
    uint32_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    if (a[0] > a[1]) {
        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // Indices can straddle bytes, so all 48 bits are gathered into one word first; texel 5 uses
    // bits 15 to 17.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) texels[i] = (texels[i] & 0x00FFFFFFu) | a[(bits >> (3 * i)) & 7] << 24;
}

enum class Dxt { One, Three, Five };

// Expands blocks row by row into out.argb, which the caller must already have sized; the caller
// also checks that all blocks are present.
void decodeDxt(const uint8_t* data, int width, int height, Dxt kind, DecodedImage& out) {
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = kind == Dxt::One ? 8 : 16;
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const uint8_t* block = data + (size_t(by) * blocksX + bx) * blockBytes;
            uint32_t texels[16];
            if (kind == Dxt::One) {
                decodeColourBlock(block, true, texels);
            } else {
                // The alpha half comes first in a 16-byte block and the colours follow. Colours
                // must be decoded first, because that step writes alpha 255, which the alpha step
                // then replaces.
                decodeColourBlock(block + 8, false, texels);
                if (kind == Dxt::Three) applyExplicitAlpha(block, texels);
                else applyInterpolatedAlpha(block, texels);
            }
            for (int ty = 0; ty < 4; ++ty) {
                const int y = by * 4 + ty;
                // Blocks at the bottom and right edges may reach past the image. At width 5 the
                // second block supplies one column and its other texels are dropped.
                if (y >= height) break;
                for (int tx = 0; tx < 4; ++tx) {
                    const int x = bx * 4 + tx;
                    if (x >= width) break;
                    out.argb[size_t(y) * width + x] = texels[ty * 4 + tx];
                }
            }
        }
    }
}

} // namespace

// Checks the header, then takes either the block-compressed path or the masked-pixel path. Each
// path verifies its data length before it allocates the output.
Result decodeDds(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size < kHeaderBytes || std::memcmp(data, "DDS ", 4) != 0) return Result::InvalidData;
    // h starts after the magic, so offsets from it are 4 less than file offsets. The 128-byte
    // minimum covers every header read below.
    const uint8_t* h = data + 4;
    if (le32(h) != 124) return Result::InvalidData;
    const uint32_t height = le32(h + 8), width = le32(h + 12);
    const uint8_t* pf = h + 72;
    if (le32(pf) != 32) return Result::InvalidData;
    const uint32_t pfFlags = le32(pf + 4), four = le32(pf + 8), bitCount = le32(pf + 12);
    const uint32_t rMask = le32(pf + 16), gMask = le32(pf + 20), bMask = le32(pf + 24), aMask = le32(pf + 28);
    const uint32_t caps2 = le32(h + 108);
    // Tested while still unsigned, so a huge value cannot turn negative in the int casts below.
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide))
        return Result::InvalidData;
    if (caps2 & (kCaps2Cubemap | kCaps2Volume)) return Result::InvalidData;

    const uint8_t* pixels = data + kHeaderBytes;
    const size_t available = size - kHeaderBytes;
    const int w = int(width), ht = int(height);

    if (pfFlags & kPfFourCC) {
        Dxt kind;
        if (four == fourcc('D', 'X', 'T', '1')) kind = Dxt::One;
        else if (four == fourcc('D', 'X', 'T', '3')) kind = Dxt::Three;
        else if (four == fourcc('D', 'X', 'T', '5')) kind = Dxt::Five;
        else return Result::InvalidData;  // DX10 headers and other codecs
        // Partial blocks are stored whole: a 5 x 5 DXT1 image needs 2 * 2 blocks of 8 bytes, 32 in
        // all.
        const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
        if (available < blocks * (kind == Dxt::One ? 8 : 16)) return Result::InvalidData;
        out.width = w;
        out.height = ht;
        out.argb.assign(size_t(w) * ht, 0);
        decodeDxt(pixels, w, ht, kind, out);
        return Result::Ok;
    }

    const bool luminance = (pfFlags & kPfLuminance) != 0;
    const bool alphaOnly = (pfFlags & kPfAlpha) != 0 && !(pfFlags & (kPfRgb | kPfLuminance));
    if (!(pfFlags & kPfRgb) && !luminance && !alphaOnly) return Result::InvalidData;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return Result::InvalidData;
    const size_t bytesPerPixel = bitCount / 8;
    // Rows are taken as tightly packed; the pitch comes from the width and not from a header
    // field.
    const size_t pitch = size_t(width) * bytesPerPixel;
    if (available / pitch < height) return Result::InvalidData;
    // Without either alpha flag the mask is dropped, and channel() then returns its fallback of
    // 255, opaque.
    const uint32_t alphaMask = (pfFlags & (kPfAlphaPixels | kPfAlpha)) ? aMask : 0;

    out.width = w;
    out.height = ht;
    out.argb.resize(size_t(w) * ht);
    for (int y = 0; y < ht; ++y) {
        const uint8_t* row = pixels + size_t(y) * pitch;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + size_t(x) * bytesPerPixel;
            uint32_t v = 0;
            for (size_t i = 0; i < bytesPerPixel; ++i) v |= uint32_t(p[i]) << (8 * i);
            uint32_t a = channel(v, alphaMask, 255), r, g, b;
            if (luminance) {
                // Luminance is stored under the red mask and copied to all three channels.
                r = g = b = channel(v, rMask, 0);
            } else if (alphaOnly) {
                r = g = b = 0;
            } else {
                r = channel(v, rMask, 0);
                g = channel(v, gMask, 0);
                b = channel(v, bMask, 0);
            }
            out.argb[size_t(y) * w + x] = argb(a, r, g, b);
        }
    }
    return Result::Ok;
}

} // namespace plat
