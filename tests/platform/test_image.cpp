// The image decoders on files built inside the tests: each format's pixel
// layouts, row orders and the headers that must be refused.
#include "platform/image/decode.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps only the low byte, so the wider writers can pass a shifted value without masking it first.
void put8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
// Low byte first, the byte order of DDS, TGA and BMP fields: 0x1234 is stored as 34 12.
void put16(Bytes& b, uint32_t v) {
    put8(b, v);
    put8(b, v >> 8);
}
// Built from two little-endian halves, so 0x11223344 is stored as 44 33 22 11.
void put32(Bytes& b, uint32_t v) {
    put16(b, v);
    put16(b, v >> 16);
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Overwrites four bytes in place, low byte first, leaving the length as it was. There is no bounds
// check: at + 3 must lie inside the buffer. The refusal tests use it to spoil a single header
// field of an otherwise valid file.
void poke32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Lets a test name a decoder and hand it a whole vector. An empty vector passes size 0 with a
// pointer that may be null, so the "empty" cases also cover that pair.
Result decode(Result (*fn)(const uint8_t*, size_t, DecodedImage&), const Bytes& b, DecodedImage& out) {
    return fn(b.data(), b.size(), out);
}

// ---- DDS ----

constexpr uint32_t kRgb = 0x40, kAlphaPixels = 0x1, kFourCC = 0x4, kLuminance = 0x20000;

// Members stand in the order in which ddsFile writes them into the pixel format, and the cases
// below fill them by position, so reordering them would silently change the test files. An alpha
// mask of 0 means the pixels carry no alpha.
struct DdsFormat {
    uint32_t flags, fourcc, bits, r, g, b, a;
};

// Packs the characters so that put32 writes them back in reading order: "DXT1" becomes 0x31545844,
// stored as 44 58 54 31. Going through uint8_t keeps a negative char from spreading sign bits over
// the others. The string needs at least four characters.
constexpr uint32_t fourcc(const char* s) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Builds the 4-byte magic, the 124-byte header and then the payload as given. Nothing checks that
// the payload fits the size or format claimed, which is what lets the refusal cases make files
// that lie about their contents.
Bytes ddsFile(uint32_t w, uint32_t h, const DdsFormat& f, const Bytes& payload, uint32_t caps2 = 0) {
    Bytes b = {'D', 'D', 'S', ' '};
    put32(b, 124);
    put32(b, 0x100F);
    // Height is stored before width, at offsets 12 and 16. The refusal cases patch these offsets
    // directly.
    put32(b, h);
    put32(b, w);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Eleven reserved words fill offsets 32 to 75, so the pixel format's own size field falls at
    // 76.
    for (int i = 0; i < 11; ++i) put32(b, 0);
    put32(b, 32);
    put32(b, f.flags);
    put32(b, f.fourcc);
    put32(b, f.bits);
    put32(b, f.r);
    put32(b, f.g);
    put32(b, f.b);
    put32(b, f.a);
    put32(b, 0x1000);
    put32(b, caps2);
    for (int i = 0; i < 3; ++i) put32(b, 0);
    // The magic plus 31 words of 4 bytes make 128. A field added or dropped above fails here,
    // before it can shift the pixels and confuse the decoder's results.
    EXPECT_EQ(b.size(), 128u);
    append(b, payload);
    return b;
}

// These masks match the layout of the decoded argb values, so the stored words are expected back
// unchanged. That makes it the plain, valid format for tests about something else.
const DdsFormat kA8R8G8B8{kRgb | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
// For the block formats the four-character code alone names the layout, so the bit count and the
// masks stay 0.
const DdsFormat kDxt1{kFourCC, fourcc("DXT1"), 0, 0, 0, 0, 0};
const DdsFormat kDxt3{kFourCC, fourcc("DXT3"), 0, 0, 0, 0, 0};
const DdsFormat kDxt5{kFourCC, fourcc("DXT5"), 0, 0, 0, 0, 0};

// Takes pixels as whole numbers and stores them low byte first: the A8R8G8B8 word 0x80FF0000 lands
// in the file as 00 00 FF 80.
Bytes words32(std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) put32(b, x);
    return b;
}
Bytes words16(std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) put16(b, x);
    return b;
}

// The expected values are 0xAARRGGBB, row by row from the top, whatever order the channels have in
// the payload.
struct PixelCase {
    const char* name;
    DdsFormat format;
    Bytes payload;  // 2 x 2 pixels, top row first
    std::vector<uint32_t> expected;
};

TEST(DdsDecoder, UncompressedLayouts) {
    // Narrow channels must widen to the full 0 to 255 range: in A4R4G4B4 the word 0x1234 becomes
    // 0x11223344, with each nibble repeated. Without an alpha mask the spare bits are ignored, so
    // 0x7F445566 reads as 0xFF445566. For A8B8G8R8 the red mask is the low byte, so 0x40332211
    // gives red 0x11 and blue 0x33. The 24-bit rows have no padding: the second row starts at byte
    // 6.
    const PixelCase cases[] = {
        {"A8R8G8B8", kA8R8G8B8, words32({0x80FF0000, 0xFF00FF00, 0x000000FF, 0x12345678}),
         {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x12345678}},
        {"X8R8G8B8 is opaque", {kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, words32({0x00112233, 0x7F445566, 0, 0xFFFFFFFF}),
         {0xFF112233, 0xFF445566, 0xFF000000, 0xFFFFFFFF}},
        {"A8B8G8R8", {kRgb | kAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, words32({0x40332211, 0, 0, 0}),
         {0x40112233, 0, 0, 0}},
        {"R8G8B8", {kRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, Bytes{0x33, 0x22, 0x11, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF},
         {0xFF112233, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
        {"R5G6B5", {kRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0}, words16({0xF800, 0x07E0, 0x001F, 0x0000}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}},
        {"A1R5G5B5", {kRgb | kAlphaPixels, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, words16({0xFC00, 0x03E0, 0x801F, 0xFFFF}),
         {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF}},
        {"A4R4G4B4", {kRgb | kAlphaPixels, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, words16({0x8F00, 0xF0F0, 0x000F, 0x1234}),
         {0x88FF0000, 0xFF00FF00, 0x000000FF, 0x11223344}},
        {"L8", {kLuminance, 0, 8, 0xFF, 0, 0, 0}, Bytes{0x00, 0x80, 0xFF, 0x10}, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF101010}},
        {"A8L8", {kLuminance | kAlphaPixels, 0, 16, 0xFF, 0, 0, 0xFF00}, words16({0x8040, 0xFFFF, 0, 0x0120}),
         {0x80404040, 0xFFFFFFFF, 0x00000000, 0x01202020}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case, so a decoder that left its output untouched could not pass
        // on the previous case's pixels.
        DecodedImage img;
        ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, c.format, c.payload), img), Result::Ok);
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.argb, c.expected);
    }
}

// A colour block: two 5:6:5 end points and sixteen 2-bit indices, texel 0 in
// the lowest bits.
Bytes colourBlock(uint32_t c0, uint32_t c1, std::initializer_list<int> indices) {
    // The block is 8 bytes: 2 + 2 for the end points and 4 for the indices. DXT1 uses it alone;
    // DXT3 and DXT5 put 8 bytes of alpha in front of it.
    Bytes b;
    put16(b, c0);
    put16(b, c1);
    // Indices not listed stay 0, so an empty list paints the whole block with c0.
    uint32_t bits = 0;
    int i = 0;
    // Two bits per texel: {0, 1, 0, 0, 2, 3} gives 1 << 2 | 2 << 8 | 3 << 10 = 0xE04. Values must
    // be 0 to 3 and at most sixteen of them, or bits would run into a neighbour or be shifted
    // beyond the word.
    for (int v : indices) bits |= uint32_t(v) << (2 * i++);
    put32(b, bits);
    return b;
}

// The order of the two end points selects the block's mode, so the same indices are decoded twice
// with the end points swapped. A block is four texels wide even for a 2 x 2 image: the second
// pixel row begins at the fifth index, and the two zeros before it belong to texels outside the
// picture.
TEST(DdsDecoder, Dxt1FourAndThreeColourBlocks) {
    DecodedImage img;
    // Red and blue end points; texels (0,0)=c0, (1,0)=c1, (0,1)=2/3 c0, (1,1)=2/3 c1.
    Bytes four = colourBlock(0xF800, 0x001F, {0, 1, 0, 0, 2, 3});
    ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, kDxt1, four), img), Result::Ok);
    // Two thirds of 255 is 170 (AA) and one third is 85 (55), so index 2 mixes to AA0055 and index
    // 3 to 5500AA.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}));

    // c0 <= c1: index 2 is the midpoint and index 3 transparent black.
    Bytes three = colourBlock(0x001F, 0xF800, {0, 1, 0, 0, 2, 3});
    ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, kDxt1, three), img), Result::Ok);
    // The midpoint of 0 and 255 is rounded down to 127, hence 7F and not 80.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000}));
}

TEST(DdsDecoder, Dxt3ExplicitAlpha) {
    // Alpha nibbles, texel 0 in the low half of the first byte; then a four-colour block even
    // with c0 <= c1 (DXT3 has no three-colour mode).
    Bytes block = {0xF0, 0x00, 0x8A, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Blue is c0 and red is c1 here, the order that would give DXT1 its three-colour mode. A
    // decoder sharing that rule would return transparent black for index 3.
    append(block, colourBlock(0x001F, 0xF800, {0, 1, 0, 0, 2, 3}));
    DecodedImage img;
    ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, kDxt3, block), img), Result::Ok);
    // Each row of four alphas takes two bytes. In F0 the low nibble makes texel 0 clear and the
    // high one makes texel 1 opaque; the second row starts at byte 2, where 8A gives AA and then
    // 88. Index 2 is two thirds blue, 5500AA.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0x000000FF, 0xFFFF0000, 0xAA5500AA, 0x88AA0055}));
}

// Makes the 8-byte alpha half of a DXT5 block: two end points, then sixteen 3-bit indices with
// texel 0 in the lowest bits. As with colourBlock, unlisted texels get index 0.
Bytes alphaBlock(uint32_t a0, uint32_t a1, std::initializer_list<int> indices) {
    Bytes b = {uint8_t(a0), uint8_t(a1)};
    // Sixteen indices of 3 bits need 48 bits, more than a 32-bit word holds.
    uint64_t bits = 0;
    int i = 0;
    for (int v : indices) bits |= uint64_t(v) << (3 * i++);
    // Writes the low six of the eight bytes: {0, 1, 0, 0, 2, 7} gives 0x3A008, stored as 08 A0 03
    // 00 00 00.
    for (int k = 0; k < 6; ++k) b.push_back(uint8_t(bits >> (8 * k)));
    return b;
}

TEST(DdsDecoder, Dxt5InterpolatedAlpha) {
    // Both colour end points are white, so any difference between the decoded pixels comes from
    // the alpha block.
    const Bytes white = colourBlock(0xFFFF, 0xFFFF, {});
    DecodedImage img;
    // a0 > a1: eight steps; index 2 is 6/7 a0 + 1/7 a1.
    Bytes eight = alphaBlock(255, 0, {0, 1, 0, 0, 2, 7});
    append(eight, white);
    ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, kDxt5, eight), img), Result::Ok);
    // With 255 and 0 as end points, index 2 is 6 * 255 / 7 = 218 (DA) and index 7 is 255 / 7 = 36
    // (24), both rounded down.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0xFFFFFFFF, 0x00FFFFFF, 0xDAFFFFFF, 0x24FFFFFF}));
    // a0 <= a1: six steps plus 0 and 255.
    Bytes six = alphaBlock(0, 255, {2, 5, 0, 0, 6, 7});
    append(six, white);
    ASSERT_EQ(decode(decodeDds, ddsFile(2, 2, kDxt5, six), img), Result::Ok);
    // With 0 and 255, index 2 is 255 / 5 = 51 (33) and index 5 is 4 * 255 / 5 = 204 (CC). Index 6
    // is the fixed 0 and index 7 the fixed 255.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0x33FFFFFF, 0xCCFFFFFF, 0x00FFFFFF, 0xFFFFFFFF}));
}

// Block counts must round up, and the texels beyond the right and bottom edges must be dropped
// instead of spilling into the next row.
TEST(DdsDecoder, DxtSizesThatAreNotMultiplesOfFour) {
    // 5 x 3 needs two blocks across and one down; the second block's first
    // texel is pixel (4, 0).
    Bytes blocks = colourBlock(0xF800, 0xF800, {});
    append(blocks, colourBlock(0x07E0, 0x07E0, {}));
    DecodedImage img;
    ASSERT_EQ(decode(decodeDds, ddsFile(5, 3, kDxt1, blocks), img), Result::Ok);
    ASSERT_EQ(img.argb.size(), 15u);
    // Pixel 3 is the last column of the red block and pixel 4 the only visible column of the green
    // one. The third check reads the bottom right pixel, at row 2.
    EXPECT_EQ(img.argb[3], 0xFFFF0000u);
    EXPECT_EQ(img.argb[4], 0xFF00FF00u);
    EXPECT_EQ(img.argb[2 * 5 + 4], 0xFF00FF00u);
    // One byte short of the two blocks.
    blocks.pop_back();
    EXPECT_EQ(decode(decodeDds, ddsFile(5, 3, kDxt1, blocks), img), Result::InvalidData);
    // The image still held 15 pixels from the successful decode above, so this shows that a
    // failure clears the old result.
    EXPECT_TRUE(img.argb.empty());
}

// Each case spoils one aspect of a small file. Besides the error code, the output must come back
// empty, so a caller that ignores the result does not go on with stale pixels.
TEST(DdsDecoder, RefusesBadHeaders) {
    const Bytes pixels = words32({1, 2, 3, 4});
    const Bytes good = ddsFile(2, 2, kA8R8G8B8, pixels);
    struct Case {
        const char* name;
        Bytes file;
    };
    // Works on a copy, so one case's change does not leak into the next.
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = good;
        poke32(b, at, v);
        return b;
    };
    // The size cases guard the arithmetic as well as the limits. A width of 0x80000000 at 4 bytes
    // per pixel is 2^33, which wraps to 0 in 32 bits and would make 16 bytes look like enough. An
    // 8192 x 8192 image claims 256 MiB while only 16 bytes follow, so the claim has to be compared
    // with the bytes at hand.
    const Case cases[] = {
        {"empty", Bytes{}},
        {"magic only", Bytes{'D', 'D', 'S', ' '}},
        {"header cut short", Bytes(good.begin(), good.begin() + 127)},
        {"wrong magic", patched(0, fourcc("DDX "))},
        {"header size", patched(4, 100)},
        {"pixel format size", patched(76, 24)},
        {"zero height", patched(12, 0)},
        {"zero width", patched(16, 0)},
        {"too wide", patched(16, 8193)},
        {"width overflowing with the pitch", patched(16, 0x80000000u)},
        {"pixels one byte short", Bytes(good.begin(), good.end() - 1)},
        {"huge claim, tiny file", ddsFile(8192, 8192, kA8R8G8B8, pixels)},
        {"huge DXT claim", ddsFile(8192, 8192, kDxt5, pixels)},
        {"DX10 header", ddsFile(2, 2, {kFourCC, fourcc("DX10"), 0, 0, 0, 0, 0}, Bytes(64, 0))},
        {"unknown codec", ddsFile(2, 2, {kFourCC, fourcc("ATI2"), 0, 0, 0, 0, 0}, Bytes(64, 0))},
        {"cube map", ddsFile(2, 2, kA8R8G8B8, pixels, 0x200 | 0xFC00)},
        {"volume", ddsFile(2, 2, kA8R8G8B8, pixels, 0x200000)},
        {"12 bits per pixel", ddsFile(2, 2, {kRgb, 0, 12, 0xF00, 0xF0, 0xF, 0}, pixels)},
        {"no colour flags", ddsFile(2, 2, {0, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, pixels)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        // A non-zero start value, so the check for 0 below proves that the decoder reset the
        // field.
        img.width = 7;
        EXPECT_EQ(decode(decodeDds, c.file, img), Result::InvalidData);
        EXPECT_EQ(img.width, 0);
        EXPECT_TRUE(img.argb.empty());
    }
}

// ---- TGA ----

struct TgaHeader {
    // The defaults describe an uncompressed 2 x 2 true-colour image with 32-bit pixels, the 16
    // bytes of kStoredBgra, so a test sets only the fields it is about.
    uint8_t idLength = 0, mapType = 0, type = 2;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapBits = 0;
    uint16_t width = 2, height = 2;
    // In the descriptor, 0x20 means the top row comes first, 0x10 means rows run right to left,
    // and the low four bits give the number of alpha bits. The default 0 is therefore bottom-up,
    // left to right.
    uint8_t depth = 32, descriptor = 0;
};

// Writes the 18-byte header and appends the rest untouched. The caller supplies the image ID, the
// colour map and the pixels, in that order, and may leave them too short on purpose.
Bytes tgaFile(const TgaHeader& h, const Bytes& rest) {
    Bytes b = {h.idLength, h.mapType, h.type};
    put16(b, h.mapFirst);
    put16(b, h.mapLength);
    put8(b, h.mapBits);
    // The two origin fields, which the tests leave at 0.
    put16(b, 0);
    put16(b, 0);
    put16(b, h.width);
    put16(b, h.height);
    put8(b, h.depth);
    put8(b, h.descriptor);
    append(b, rest);
    return b;
}

// Four distinct colours as stored BGRA bytes, in stored order.
const Bytes kStoredBgra = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x11, 0x22, 0x33, 0x44};
// The colours of kStoredBgra as decoded values. The last one has four different bytes, 11 22 33 44
// in blue, green, red, alpha order, so a mix-up of channels shows.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kOther = 0x44332211;

TEST(TgaDecoder, RowOrders) {
    struct Case {
        const char* name;
        uint8_t descriptor;
        std::vector<uint32_t> expected;
    };
    // The file stores red, green and then blue, other. Bottom-up puts the first stored row at the
    // bottom, giving blue, other, red, green; right to left then also swaps the pixels within each
    // row.
    const Case cases[] = {
        {"bottom-up (the default)", 0x08, {kBlue, kOther, kRed, kGreen}},
        {"top-down", 0x28, {kRed, kGreen, kBlue, kOther}},
        {"bottom-up, right to left", 0x18, {kOther, kBlue, kGreen, kRed}},
        {"top-down, right to left", 0x38, {kGreen, kRed, kOther, kBlue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TgaHeader h;
        h.descriptor = c.descriptor;
        DecodedImage img;
        ASSERT_EQ(decode(decodeTga, tgaFile(h, kStoredBgra), img), Result::Ok);
        EXPECT_EQ(img.argb, c.expected);
    }
}

TEST(TgaDecoder, PixelDepthsAndKinds) {
    struct Case {
        const char* name;
        TgaHeader header;
        Bytes rest;
        std::vector<uint32_t> expected;
    };
    TgaHeader rgb24;
    rgb24.depth = 24;
    rgb24.descriptor = 0x20;
    TgaHeader argb16;
    argb16.depth = 16;
    // Top-down with one alpha bit, so the top bit of each 16-bit word is the alpha: 0x7FFF decodes
    // to 0x00FFFFFF.
    argb16.descriptor = 0x21;
    TgaHeader rgb16 = argb16;
    // The same words with no alpha bits declared. The top bit is then ignored and 0x7FFF is opaque
    // white.
    rgb16.descriptor = 0x20;
    TgaHeader grey;
    grey.type = 3;
    grey.depth = 8;
    grey.descriptor = 0x20;
    TgaHeader greyAlpha = grey;
    // The descriptor still declares no alpha bits, yet the second byte is expected as alpha: 80 40
    // gives 0x40808080.
    greyAlpha.depth = 16;
    TgaHeader mapped;
    mapped.type = 1;
    mapped.mapType = 1;
    mapped.mapLength = 3;
    // For a mapped image this is the size of a palette entry, while depth below is the size of an
    // index.
    mapped.mapBits = 24;
    mapped.depth = 8;
    mapped.descriptor = 0x20;
    TgaHeader mappedOffset = mapped;
    // Indices count from mapFirst, so pixel value 10 means the first stored entry. Using it as a
    // direct position would run past the three entries.
    mappedOffset.mapFirst = 10;
    TgaHeader withId = rgb24;
    withId.idLength = 3;
    // A true-colour file may still carry a colour map, and its bytes must be stepped over before
    // the pixels.
    TgaHeader trueWithMap = rgb24;
    trueWithMap.mapType = 1;
    trueWithMap.mapLength = 2;
    trueWithMap.mapBits = 32;

    const Bytes palette = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00};
    Bytes mappedRest = palette;
    append(mappedRest, {0, 1, 2, 1});
    Bytes offsetRest = palette;
    append(offsetRest, {10, 11, 12, 10});
    const Bytes rgbPixels = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x10, 0x20, 0x30};
    Bytes idRest = {'a', 'b', 'c'};
    append(idRest, rgbPixels);
    // Two map entries of 32 bits take 8 bytes. The filler matches none of the expected colours, so
    // reading it as pixels would fail the case.
    Bytes mapRest(8, 0xEE);
    append(mapRest, rgbPixels);

    const Case cases[] = {
        {"24-bit", rgb24, rgbPixels, {kRed, kGreen, kBlue, 0xFF302010}},
        {"16-bit with attribute alpha", argb16, words16({0xFC00, 0x03E0, 0x801F, 0x7FFF}), {kRed, 0x0000FF00, kBlue, 0x00FFFFFF}},
        {"16-bit without alpha bits", rgb16, words16({0xFC00, 0x03E0, 0x801F, 0x7FFF}), {kRed, kGreen, kBlue, 0xFFFFFFFF}},
        {"grey", grey, Bytes{0x00, 0x80, 0xFF, 0x01}, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF010101}},
        {"grey with alpha", greyAlpha, Bytes{0x80, 0x40, 0xFF, 0xFF, 0, 0, 0x10, 0x20}, {0x40808080, 0xFFFFFFFF, 0, 0x20101010}},
        {"colour-mapped", mapped, mappedRest, {kRed, kGreen, kBlue, kGreen}},
        {"colour map not starting at 0", mappedOffset, offsetRest, {kRed, kGreen, kBlue, kRed}},
        {"image-ID field skipped", withId, idRest, {kRed, kGreen, kBlue, 0xFF302010}},
        {"colour map on a true-colour image skipped", trueWithMap, mapRest, {kRed, kGreen, kBlue, 0xFF302010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        ASSERT_EQ(decode(decodeTga, tgaFile(c.header, c.rest), img), Result::Ok);
        EXPECT_EQ(img.argb, c.expected);
    }
}

TEST(TgaDecoder, RunLengthPacketsAcrossRows) {
    // 3 x 2, bottom-up: a run of 4 reds crosses from the bottom row into the
    // top one, then a raw packet of a green and a blue.
    TgaHeader h;
    h.type = 10;
    h.width = 3;
    h.depth = 24;
    // The top bit of a packet byte marks a run and the low seven bits hold the count less one:
    // 0x83 repeats the next pixel 4 times, and 0x01 is followed by 2 separate pixels.
    Bytes rest = {0x83, 0x00, 0x00, 0xFF, 0x01, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00};
    DecodedImage img;
    ASSERT_EQ(decode(decodeTga, tgaFile(h, rest), img), Result::Ok);
    // The first three reds fill the bottom row and the fourth starts the top one, so the top reads
    // red, green, blue.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{kRed, kGreen, kBlue, kRed, kRed, kRed}));

    // Run-length colour-mapped.
    TgaHeader m;
    m.type = 9;
    m.mapType = 1;
    m.mapLength = 2;
    m.mapBits = 24;
    m.depth = 8;
    m.descriptor = 0x20;
    // Two palette entries, red and green, come first. Then 0x81 repeats index 1 twice, and 0x01
    // introduces the two indices 0 and 1. Packets carry indices here, one byte each, not colours.
    Bytes mrest = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x81, 0x01, 0x01, 0x00, 0x01};
    ASSERT_EQ(decode(decodeTga, tgaFile(m, mrest), img), Result::Ok);
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{kGreen, kGreen, kRed, kGreen}));
}

TEST(TgaDecoder, RefusesBadFiles) {
    // Width and height keep their default of 2, so the packet cases below have exactly four pixels
    // to fill.
    TgaHeader rle;
    rle.type = 10;
    rle.depth = 24;
    TgaHeader mapped;
    mapped.type = 1;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapBits = 24;
    mapped.depth = 8;
    // Takes the header by value and returns the changed copy, so the shared rle and mapped headers
    // stay as they are for later cases.
    auto with = [](TgaHeader h, auto change) {
        change(h);
        return h;
    };
    const Bytes six(6, 0);
    struct Case {
        const char* name;
        Bytes file;
    };
    // Packets can fail on either side. 0x84 is a run of 5 for 4 pixels; the raw 0x04 packet brings
    // all 15 bytes it needs, so only the image limit can refuse it. The raw 0x03 packet needs 12
    // bytes and has 5. Input that stops after 2 of the 4 pixels is refused too, not padded. The
    // index case uses entry 2 of a map that holds 0 and 1.
    const Case cases[] = {
        {"empty", Bytes{}},
        {"header cut short", Bytes(17, 0)},
        {"no image", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.type = 0; }), kStoredBgra)},
        {"unknown type", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.type = 32; }), kStoredBgra)},
        {"zero width", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.width = 0; }), kStoredBgra)},
        {"too high", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.height = 9000; }), kStoredBgra)},
        {"12-bit pixels", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.depth = 12; }), kStoredBgra)},
        {"pixels one byte short", tgaFile(TgaHeader{}, Bytes(kStoredBgra.begin(), kStoredBgra.end() - 1))},
        {"image-ID past the end", tgaFile(with(TgaHeader{}, [](TgaHeader& h) { h.idLength = 200; }), kStoredBgra)},
        {"colour-mapped without a map", tgaFile(with(mapped, [](TgaHeader& h) { h.mapType = 0; }), Bytes(4, 0))},
        {"8-bit map entries", tgaFile(with(mapped, [](TgaHeader& h) { h.mapBits = 8; }), Bytes(10, 0))},
        {"colour map past the end", tgaFile(with(mapped, [](TgaHeader& h) { h.mapLength = 1000; }), Bytes(10, 0))},
        {"index outside the map", tgaFile(mapped, Bytes{0, 0, 0xFF, 0, 0xFF, 0, 0, 1, 2, 0})},
        {"run past the last pixel", tgaFile(rle, Bytes{0x84, 1, 2, 3})},
        {"raw packet past the last pixel", tgaFile(rle, Bytes{0x04, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
        {"raw packet cut short", tgaFile(rle, Bytes{0x03, 1, 2, 3, 4, 5})},
        {"run value cut short", tgaFile(rle, Bytes{0x81, 1, 2, 3, 0x81, 1})},
        {"packets end early", tgaFile(rle, Bytes{0x81, 1, 2, 3})},
        {"huge run-length claim, tiny file",
         tgaFile(with(rle, [](TgaHeader& h) { h.width = h.height = 8192; }), Bytes{0xFF, 1, 2, 3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        EXPECT_EQ(decode(decodeTga, c.file, img), Result::InvalidData);
        EXPECT_TRUE(img.argb.empty());
        EXPECT_EQ(img.width, 0);
    }
}

// ---- BMP ----

Bytes bmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t compression, const Bytes& table, const Bytes& pixels,
              uint32_t colours = 0) {
    // The table is whatever stands between the 40-byte info header and the pixels: a palette or
    // the channel masks. Rows must arrive already padded to 4 bytes.
    Bytes b = {'B', 'M'};
    // Derived from the table's size, so the pixel offset stays right for any palette. The info
    // header starts at offset 14, which puts width at 18 and height at 22 for the patching cases.
    const uint32_t offset = 14 + 40 + uint32_t(table.size());
    put32(b, offset + uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(w));
    // A negative height means the top row is stored first; the cast keeps its two's complement
    // bits.
    put32(b, uint32_t(h));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, uint32_t(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    // The number of palette entries; 0 stands for the full count the bit depth allows.
    put32(b, colours);
    put32(b, 0);
    append(b, table);
    append(b, pixels);
    return b;
}

TEST(BmpDecoder, Layouts) {
    struct Case {
        const char* name;
        Bytes file;
        int width;
        std::vector<uint32_t> expected;
    };
    // 24-bit rows of 2 pixels are padded to 8 bytes; the bottom row comes first.
    const Bytes rows24 = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, /* bottom */ 0, 0, 0xFF, 0x30, 0x20, 0x10, 0, 0};
    // The fourth byte of each pixel is 0 and must not be taken as alpha, or the whole image would
    // be transparent.
    const Bytes px32 = {0, 0, 0xFF, 0x00, 0, 0xFF, 0, 0x00, 0xFF, 0, 0, 0x00, 0x10, 0x20, 0x30, 0x00};
    // Palette entries are blue, green, red and an unused byte. With only three of them, the case
    // must state the count 3, since 0 would claim 256.
    const Bytes palette = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    // Two index bytes and two of padding per row. The bottom row comes first, so the picture reads
    // red, green above blue, red.
    const Bytes rows8 = {2, 0, 0, 0, 0, 1, 0, 0};
    // The leftmost pixel is the highest bit, and the remaining bits are padding. The first row is
    // the bottom one, so 010 appears on top.
    const Bytes rows1 = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};  // 3 pixels wide: 101 / 010
    // With bit fields the three masks follow the info header, where a palette would otherwise be.
    const Bytes masks565 = words32({0xF800, 0x07E0, 0x001F});
    const Bytes px565 = words16({0xF800, 0x07E0, 0x001F, 0xFFFF});
    const Bytes masks8888 = words32({0x00FF0000, 0x0000FF00, 0x000000FF});
    const Case cases[] = {
        {"24-bit bottom-up", bmpFile(2, 2, 24, 0, {}, rows24), 2, {kRed, 0xFF102030, kBlue, kGreen}},
        {"32-bit top-down ignores the fourth byte", bmpFile(2, -2, 32, 0, {}, px32), 2, {kRed, kGreen, kBlue, 0xFF302010}},
        {"8-bit palette", bmpFile(2, 2, 8, 0, palette, rows8, 3), 2, {kRed, kGreen, kBlue, kRed}},
        {"1-bit palette, odd width", bmpFile(3, 2, 1, 0, Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, rows1, 2), 3,
         {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"16-bit 5:5:5", bmpFile(2, -1, 16, 0, {}, words16({0x7C00, 0x001F})), 2, {kRed, kBlue}},
        {"16-bit bit fields 5:6:5", bmpFile(2, -2, 16, 3, masks565, px565), 2, {kRed, kGreen, kBlue, 0xFFFFFFFF}},
        {"32-bit bit fields", bmpFile(2, -2, 32, 3, masks8888, px32), 2, {kRed, kGreen, kBlue, 0xFF302010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        ASSERT_EQ(decode(decodeBmp, c.file, img), Result::Ok);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.argb, c.expected);
    }
}

TEST(BmpDecoder, RefusesBadFiles) {
    const Bytes rows24(16, 0);
    Bytes good = bmpFile(2, 2, 24, 0, {}, rows24);
    // Offsets used below: 10 for the pixel offset, 14 for the info header's size, 18 for the width
    // and 22 for the height.
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = good;
        poke32(b, at, v);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    // The most negative height has no positive counterpart in 32 bits, so turning it into a row
    // count by negation would overflow. The short palette claims 200 entries, 800 bytes, but only
    // 8 follow. The last case ends right after the header, where the masks should begin.
    const Case cases[] = {
        {"header only", Bytes(good.begin(), good.begin() + 40)},
        {"pixels short", Bytes(good.begin(), good.end() - 1)},
        {"pixel offset past the end", patched(10, 100000)},
        {"info header larger than the file", patched(14, 5000)},
        {"info header too small", patched(14, 12)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, uint32_t(-2))},
        {"zero height", patched(22, 0)},
        {"most negative height", patched(22, 0x80000000u)},
        {"too wide", patched(18, 9000)},
        {"run-length compression", bmpFile(2, 2, 8, 1, Bytes(1024, 0), Bytes(16, 0))},
        {"2-bit pixels", bmpFile(2, 2, 2, 0, Bytes(16, 0), Bytes(8, 0))},
        {"palette past the end", bmpFile(2, 2, 8, 0, Bytes(8, 0), Bytes{}, 200)},
        {"bit fields without masks", bmpFile(2, -1, 16, 3, {}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        EXPECT_EQ(decode(decodeBmp, c.file, img), Result::InvalidData);
        EXPECT_TRUE(img.argb.empty());
    }
}

// ---- PNG and JPEG through their libraries ----

Bytes pngFile(int w, int h, const std::vector<uint8_t>& rgba) {
    // Zeroed first because libpng's simplified API requires its opaque pointer to be null before
    // use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the next one does the writing. The
    // row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    // The second call sets size to the bytes it really wrote, so any excess is dropped.
    out.resize(size);
    return out;
}

TEST(PngDecoder, RgbaPixelsTopRowFirst) {
    const Bytes png = pngFile(2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 0x10, 0x20, 0x30, 0x40});
    DecodedImage img;
    ASSERT_EQ(decode(decodePng, png, img), Result::Ok);
    // Alpha moves from the last stored byte to the top one: 10 20 30 40 becomes 0x40102030.
    // Colours are not multiplied by alpha, so the fully clear blue keeps its FF.
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{kRed, 0x8000FF00, 0x000000FF, 0x40102030}));
    ASSERT_EQ(decodeImage(png.data(), png.size(), img), Result::Ok);
    EXPECT_EQ(img.width, 2);

    Bytes cut(png.begin(), png.begin() + long(png.size() / 2));
    EXPECT_EQ(decode(decodePng, cut, img), Result::InvalidData);
    Bytes corrupt = png;
    // After the 8-byte signature and the chunk's length and type, the width is at 16 and the
    // height at 20.
    corrupt[20] ^= 0xFF;  // inside the header chunk: its checksum no longer matches
    EXPECT_EQ(decode(decodePng, corrupt, img), Result::InvalidData);
    EXPECT_TRUE(img.argb.empty());
}

Bytes jpegFile(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes the library allocate one and grow it as needed; the caller
    // has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality is
    // adjusted after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row is enough: the image is a single colour, so the same row is written h times.
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    // The library advances next_scanline with each row written, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    // Finishing flushes the remaining data and sets the final buffer and size, so it must come
    // before the copy.
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer.
    std::free(buffer);
    return out;
}

TEST(JpegDecoder, SolidColourRoundTrip) {
    const Bytes jpeg = jpegFile(16, 8, 200, 100, 50);
    DecodedImage img;
    ASSERT_EQ(decodeImage(jpeg.data(), jpeg.size(), img), Result::Ok);
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
    // JPEG is lossy, so the colours may be off by up to 4 levels; alpha must be exactly 255, as
    // the format has none.
    for (uint32_t p : img.argb) {
        EXPECT_EQ(p >> 24, 255u);
        EXPECT_NEAR(int((p >> 16) & 255), 200, 4);
        EXPECT_NEAR(int((p >> 8) & 255), 100, 4);
        EXPECT_NEAR(int(p & 255), 50, 4);
    }
    // Start of image and nothing else; a header cut inside.
    EXPECT_EQ(decode(decodeJpeg, Bytes{0xFF, 0xD8, 0xFF, 0xD9}, img), Result::InvalidData);
    EXPECT_EQ(decode(decodeJpeg, Bytes(jpeg.begin(), jpeg.begin() + 40), img), Result::InvalidData);
    EXPECT_TRUE(img.argb.empty());
}

// ---- by content and from files ----

TEST(ImageFiles, PicksTheDecoderByContent) {
    DecodedImage img;
    const Bytes dds = ddsFile(2, 2, kA8R8G8B8, words32({1, 2, 3, 4}));
    ASSERT_EQ(decodeImage(dds.data(), dds.size(), img), Result::Ok);
    EXPECT_EQ(img.argb[3], 4u);
    TgaHeader h;
    // Top-down, so the first stored pixel is also the first decoded one and the check below can
    // expect red.
    h.descriptor = 0x28;
    const Bytes tga = tgaFile(h, kStoredBgra);
    ASSERT_EQ(decodeImage(tga.data(), tga.size(), img), Result::Ok);
    EXPECT_EQ(img.argb[0], kRed);
    const Bytes bmp = bmpFile(2, 2, 24, 0, {}, Bytes(16, 0xFF));
    ASSERT_EQ(decodeImage(bmp.data(), bmp.size(), img), Result::Ok);
    EXPECT_EQ(img.argb[0], 0xFFFFFFFFu);
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(decodeImage(text.data(), text.size(), img), Result::InvalidData);
    // A null buffer of size 0 counts as bad data, whereas decodeImageFile reports a null path as a
    // bad call.
    EXPECT_EQ(decodeImage(nullptr, 0, img), Result::InvalidData);
}

// Gives each test a new temporary folder. Files made through write are remembered, so that
// TearDown can delete them and then the folder.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/tarn_image_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Files go first: rmdir removes only an empty folder, so a file created without write
        // would leave it behind.
        for (const auto& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
    }
    std::string write(const char* name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector may have a null data pointer, so nothing is written and the file stays
        // at zero length.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        files.push_back(path);
        return path;
    }
    std::string dir;
    std::vector<std::string> files;
};

TEST_F(ImageFileTest, MissingBadAndGoodFiles) {
    DecodedImage img;
    EXPECT_EQ(decodeImageFile((dir + "/missing.dds").c_str(), img), Result::NotFound);
    // A folder can be opened on some systems although it cannot be read as a file, so it is
    // checked apart from the missing path.
    EXPECT_EQ(decodeImageFile(dir.c_str(), img), Result::NotFound);  // a folder
    EXPECT_EQ(decodeImageFile(write("empty.dds", {}).c_str(), img), Result::InvalidData);
    EXPECT_EQ(decodeImageFile(write("junk.dds", Bytes(300, 0x5A)).c_str(), img), Result::InvalidData);
    const std::string good = write("good.dds", ddsFile(2, 2, kA8R8G8B8, words32({1, 2, 3, 4})));
    ASSERT_EQ(decodeImageFile(good.c_str(), img), Result::Ok);
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(decodeImageFile(nullptr, img), Result::InvalidCall);
}

// The bundled built-in art decodes with the sizes the game expects.
TEST(ImageFiles, BundledTextures) {
    // Falls back to the current folder, so without the variable the test has to run from the
    // source root.
    const char* src = std::getenv("TARN_SOURCE_DIR");
    const std::string dir = std::string(src ? src : ".") + "/data/textures/";
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"default.dds", 64, 64},     {"cursor.dds", 32, 32},      {"white.dds", 8, 8},
        {"aim_state00.dds", 32, 32}, {"aim_state01.dds", 32, 32}, {"aim_state10.dds", 32, 32},
        {"aim_state11.dds", 32, 32}, {"aim_shadow.dds", 32, 32},  {"color_white.dds", 8, 8},
        {"terraininfo_blank.tga", 256, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        ASSERT_EQ(decodeImageFile((dir + c.name).c_str(), img), Result::Ok);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
    }
    DecodedImage white;
    ASSERT_EQ(decodeImageFile((dir + "white.dds").c_str(), white), Result::Ok);
    for (uint32_t p : white.argb) EXPECT_EQ(p, 0xFFFFFFFFu);
    // The blank terrain map: every pixel is index 255 of a grey ramp.
    DecodedImage terrain;
    ASSERT_EQ(decodeImageFile((dir + "terraininfo_blank.tga").c_str(), terrain), Result::Ok);
    // ASSERT stops at the first wrong pixel; EXPECT could print up to 256 * 256 = 65536 failures.
    for (uint32_t p : terrain.argb) ASSERT_EQ(p, 0xFFFFFFFFu);
    // The cursor is drawn centred on the mouse: its centre is opaque, its corners clear.
    DecodedImage cursor;
    ASSERT_EQ(decodeImageFile((dir + "cursor.dds").c_str(), cursor), Result::Ok);
    // Row 16, column 16 of the 32 x 32 image; index 0 below is the top left corner.
    EXPECT_EQ(cursor.argb[16 * 32 + 16] >> 24, 255u);
    EXPECT_EQ(cursor.argb[0] >> 24, 0u);
}

} // namespace
