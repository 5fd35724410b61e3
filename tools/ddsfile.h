#pragma once
// The DDS files the content tools write: uncompressed A8R8G8B8, one level.
#include <cstdint>
#include <cstdio>
#include <string>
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

// Writes bytes to a file; false when any of it failed.
inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace ddsfile
