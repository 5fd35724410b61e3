// TGA: an 18-byte header, the image-ID field, an optional colour map, then the
// pixels raw or run-length encoded (packets may run across rows). Row order
// and direction come from the descriptor byte.
#include "platform/image/decode.h"

namespace plat {
namespace {

using namespace imagebits;

constexpr size_t kHeaderBytes = 18;

// One stored pixel value of 1 to 4 bytes, converted to ARGB.
uint32_t truecolour(const uint8_t* p, int bytes, bool attributeAlpha) {
    // Two bytes hold 5 bits per colour and a top bit that is either alpha or ignored. Copying high
    // bits into the low ones maps 31 to 255.
    switch (bytes) {
    case 2: {
        const uint32_t v = le16(p);
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        const uint32_t a = attributeAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
        return argb(a, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    case 3:
        return argb(255, p[2], p[1], p[0]);
    case 4:
        return argb(p[3], p[2], p[1], p[0]);
    default:
        return 0;
    }
}

} // namespace

// Checks the header, loads the colour map, converts the pixels in file order, then places them by
// the orientation bits. out is filled only after every pixel has converted.
Result decodeTga(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size < kHeaderBytes) return Result::InvalidData;
    const uint32_t idLength = data[0];
    const uint32_t mapType = data[1];
    const uint32_t imageType = data[2];
    const uint32_t mapFirst = le16(data + 3), mapLength = le16(data + 5), mapEntryBits = data[7];
    const int width = int(le16(data + 12)), height = int(le16(data + 14));
    const uint32_t depth = data[16], descriptor = data[17];
    const uint32_t alphaBits = descriptor & 15;

    const bool rle = imageType >= 9;
    // Run-length types are the raw types plus 8, so 10 becomes 2, true-colour. Afterwards 1 is
    // colour-mapped, 2 true-colour and 3 grey.
    const uint32_t base = rle ? imageType - 8 : imageType;
    if (base != 1 && base != 2 && base != 3) return Result::InvalidData;
    if (mapType > 1 || (base == 1 && mapType != 1)) return Result::InvalidData;
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return Result::InvalidData;

    // Colour map (also skipped when present on a true-colour image).
    size_t offset = kHeaderBytes + idLength;
    std::vector<uint32_t> palette;
    if (mapType == 1) {
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
            return Result::InvalidData;
        // Rounds up to whole bytes, so 15-bit entries take 2.
        const int entryBytes = int((mapEntryBits + 7) / 8);
        const size_t mapBytes = size_t(mapLength) * entryBytes;
        if (offset > size || size - offset < mapBytes) return Result::InvalidData;
        if (base == 1) {
            // Pixel indices count from zero, not from mapFirst, so the table includes the gap
            // before the first stored entry. With mapFirst 16 and mapLength 240 it has 256
            // entries, and the first 16 are transparent black.
            palette.resize(size_t(mapFirst) + mapLength, 0);
            for (uint32_t i = 0; i < mapLength; ++i)
                palette[mapFirst + i] =
                    truecolour(data + offset + size_t(i) * entryBytes, entryBytes, mapEntryBits == 16 && alphaBits > 0);
        }
        offset += mapBytes;
    }
    // Covers files without a colour map as well, and keeps size - offset below from wrapping.
    if (offset > size) return Result::InvalidData;

    int bytesPerPixel;
    if (base == 1) {
        if (depth != 8 && depth != 16) return Result::InvalidData;
        bytesPerPixel = int(depth / 8);
    } else if (base == 2) {
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return Result::InvalidData;
        bytesPerPixel = int((depth + 7) / 8);
    } else {
        if (depth != 8 && depth != 16) return Result::InvalidData;  // grey, grey + alpha
        bytesPerPixel = int(depth / 8);
    }

    const size_t pixelCount = size_t(width) * size_t(height);
    const size_t payload = size - offset;
    // Raw data must be all there; a run packet covers at most 128 pixels, which
    // bounds what a short file can claim before anything is allocated.
    if (!rle && payload / bytesPerPixel < pixelCount) return Result::InvalidData;
    // For 24-bit pixels a run packet takes 4 bytes. A 300-byte payload allows at most 75 * 128 +
    // 128 = 9728 pixels, so a 100 x 100 image is refused. The added 128 is slack for the
    // rounded-down division.
    if (rle && pixelCount > (payload / (1 + size_t(bytesPerPixel))) * 128 + 128) return Result::InvalidData;

    const bool attributeAlpha = depth == 16 && alphaBits > 0;
    // Turns one stored pixel into ARGB. It returns false only for an index beyond the colour map,
    // and both loops below then reject the file.
    auto convert = [&](const uint8_t* p, uint32_t& outPixel) {
        if (base == 1) {
            const uint32_t index = bytesPerPixel == 1 ? p[0] : le16(p);
            if (index >= palette.size()) return false;
            outPixel = palette[index];
        } else if (base == 2) {
            outPixel = truecolour(p, bytesPerPixel, attributeAlpha);
        } else {
            const uint32_t a = bytesPerPixel == 2 ? p[1] : 255;
            outPixel = argb(a, p[0], p[0], p[0]);
        }
        return true;
    };

    // Decode in stored order first, then place the rows.
    std::vector<uint32_t> stored(pixelCount);
    const uint8_t* p = data + offset;
    const uint8_t* end = data + size;
    size_t n = 0;
    if (!rle) {
        for (; n < pixelCount; ++n, p += bytesPerPixel)
            if (!convert(p, stored[n])) return Result::InvalidData;
    } else {
        while (n < pixelCount) {
            if (p >= end) return Result::InvalidData;
            const uint32_t packet = *p++;
            // The low seven bits hold the count minus one and the top bit marks a run: 0x83
            // repeats one pixel 4 times, 0x03 is followed by 4 separate pixels.
            const size_t count = (packet & 0x7F) + 1;
            // A packet may cross a row end but not the image end; this keeps the writes to stored
            // in bounds.
            if (count > pixelCount - n) return Result::InvalidData;
            if (packet & 0x80) {
                if (size_t(end - p) < size_t(bytesPerPixel)) return Result::InvalidData;
                uint32_t v;
                if (!convert(p, v)) return Result::InvalidData;
                p += bytesPerPixel;
                for (size_t i = 0; i < count; ++i) stored[n++] = v;
            } else {
                // Checks the whole packet at once, so the loop below can advance p without testing
                // end for each pixel.
                if (size_t(end - p) / bytesPerPixel < count) return Result::InvalidData;
                for (size_t i = 0; i < count; ++i, p += bytesPerPixel)
                    if (!convert(p, stored[n++])) return Result::InvalidData;
            }
        }
    }

    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    out.width = width;
    out.height = height;
    out.argb.resize(pixelCount);
    for (int row = 0; row < height; ++row) {
        // Without the top-down bit the first stored row is the bottom one: at height 3, row 0 goes
        // to y = 2.
        const int y = topDown ? row : height - 1 - row;
        const uint32_t* src = stored.data() + size_t(row) * width;
        uint32_t* dst = out.argb.data() + size_t(y) * width;
        // Right-to-left images are mirrored here, so at width 4 the first stored pixel lands in
        // column 3.
        for (int x = 0; x < width; ++x) dst[rightToLeft ? width - 1 - x : x] = src[x];
    }
    return Result::Ok;
}

} // namespace plat
