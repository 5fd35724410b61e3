#pragma once
// The DDS files the content tools write: one level, uncompressed A8R8G8B8 or,
// for large opaque pictures (the map backgrounds), DXT1.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ddsfile {

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// w x h pixels, row 0 on top.
inline std::vector<uint8_t> encode(int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put32(out, uint32_t(h));
    put32(out, uint32_t(w));
    put32(out, uint32_t(w) * 4);
    put32(out, 0);  // depth
    put32(out, 0);  // mip levels
    for (int i = 0; i < 11; ++i) put32(out, 0);
    put32(out, 32);          // pixel format size
    put32(out, 0x40 | 0x1);  // RGB with alpha
    put32(out, 0);
    put32(out, 32);
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    put32(out, 0x1000);  // a texture
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (uint32_t p : argb) put32(out, p);
    return out;
}

inline uint16_t to565(uint32_t argb) {
    return uint16_t(((argb >> 19) & 31) << 11 | ((argb >> 10) & 63) << 5 | ((argb >> 3) & 31));
}

inline void from565(uint16_t c, int rgb[3]) {
    rgb[0] = ((c >> 11) & 31) * 255 / 31;
    rgb[1] = ((c >> 5) & 63) * 255 / 63;
    rgb[2] = (c & 31) * 255 / 31;
}

// w x h opaque pixels (multiples of 4), row 0 on top, as DXT1: per 4 x 4 block
// the two extreme colours along the block's brightest-to-darkest axis and, for
// each texel, the nearest of the four colours between them.
inline std::vector<uint8_t> encodeDxt1(int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    put32(out, uint32_t(h));
    put32(out, uint32_t(w));
    put32(out, uint32_t(w / 4) * uint32_t(h / 4) * 8);
    put32(out, 0);
    put32(out, 0);
    for (int i = 0; i < 11; ++i) put32(out, 0);
    put32(out, 32);
    put32(out, 0x4);  // four-character code
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    for (int i = 0; i < 5; ++i) put32(out, 0);
    put32(out, 0x1000);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int by = 0; by < h; by += 4) {
        for (int bx = 0; bx < w; bx += 4) {
            int px[16][3];
            for (int i = 0; i < 16; ++i) {
                const uint32_t p = argb[size_t(by + i / 4) * size_t(w) + size_t(bx + i % 4)];
                px[i][0] = (p >> 16) & 255, px[i][1] = (p >> 8) & 255, px[i][2] = p & 255;
            }
            int lo = 0, hi = 0, loV = 1 << 30, hiV = -1;
            for (int i = 0; i < 16; ++i) {
                const int v = px[i][0] * 2 + px[i][1] * 4 + px[i][2];
                if (v < loV) loV = v, lo = i;
                if (v > hiV) hiV = v, hi = i;
            }
            auto pack = [&](int i) { return to565(uint32_t(px[i][0]) << 16 | uint32_t(px[i][1]) << 8 | uint32_t(px[i][2])); };
            uint16_t c0 = pack(hi), c1 = pack(lo);
            uint32_t bits = 0;
            if (c0 != c1) {
                if (c0 < c1) std::swap(c0, c1);
                int pal[4][3];
                from565(c0, pal[0]);
                from565(c1, pal[1]);
                for (int k = 0; k < 3; ++k) {
                    pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
                    pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
                }
                for (int i = 0; i < 16; ++i) {
                    int best = 0, bestD = 1 << 30;
                    for (int k = 0; k < 4; ++k) {
                        const int dr = px[i][0] - pal[k][0], dg = px[i][1] - pal[k][1], db = px[i][2] - pal[k][2];
                        const int d = dr * dr + dg * dg + db * db;
                        if (d < bestD) bestD = d, best = k;
                    }
                    bits |= uint32_t(best) << (2 * i);
                }
            }
            out.push_back(uint8_t(c0 & 255));
            out.push_back(uint8_t(c0 >> 8));
            out.push_back(uint8_t(c1 & 255));
            out.push_back(uint8_t(c1 >> 8));
            put32(out, bits);
        }
    }
    return out;
}

// Writes bytes to a file; false when any of it failed.
inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace ddsfile
