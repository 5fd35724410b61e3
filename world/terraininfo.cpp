// The terrain-info map: reading the colour-mapped TGA, and the surface entry
// under a world point.
#include "world/terraininfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/game.h"
#include "platform/files/files.h"

namespace {
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kColourMapSize = 256 * 3;
constexpr std::size_t kPixelOffset = kHeaderSize + kColourMapSize;   // 786
constexpr std::size_t kFileSize = kPixelOffset + tarntgamap::kPixels;

int u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// A map coordinate from a world fraction: truncated, held to 0-255 (a world of
// size 0 or a point at infinity gives NaN or a huge value, never a bad index).
int toMapCoordinate(float v) {
    if (!(v >= 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return static_cast<int>(v);
}
} // namespace

// --- tarntgamap ---

bool tarntgamap::parse(const unsigned char* data, std::size_t size, std::string* error) {
    loaded_ = false;
    if (!data || size < kHeaderSize) return refuse(error, "not a TGA file");
    const unsigned char* h = data;
    if (u16(h + 12) != kSide || u16(h + 14) != kSide) return refuse(error, "the map is not 256 x 256");
    // The pixels are read from fixed places: anything that moves or codes them
    // differently would be read as nonsense.
    if (h[0] != 0) return refuse(error, "the map has an image ID field");
    if (h[1] != 1 || h[2] != 1) return refuse(error, "the map is not an uncompressed colour-mapped picture");
    if (u16(h + 3) != 0 || u16(h + 5) != 256 || h[7] != 24)
        return refuse(error, "the map's colour map is not 256 entries of 24 bits");
    if (h[16] != 8) return refuse(error, "the map's pixels are not 8 bits");
    if (h[17] & 0x20) return refuse(error, "the map is stored top row first");
    if (size < kFileSize) return refuse(error, "the map file is cut short");

    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = data + kHeaderSize + 3 * i;
        colourMap_[i][0] = e[2];   // stored blue, green, red
        colourMap_[i][1] = e[1];
        colourMap_[i][2] = e[0];
    }
    std::memcpy(pixels_, data + kPixelOffset, kPixels);
    width_ = kSide;
    height_ = kSide;
    loaded_ = true;
    return true;
}

bool tarntgamap::read(const std::string& path, std::string* error) {
    loaded_ = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(error, "the map file does not open");
    // Only the header, the colour map and the pixels are needed; a footer may follow.
    std::vector<unsigned char> data(kFileSize);
    const std::size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    return parse(data.data(), got, error);
}

int tarntgamap::getPixel(int column, int row) const {
    if (column < 0) column = 0;
    if (column > 255) column = 255;
    if (row < 0) row = 0;
    if (row > 255) row = 255;
    return 255 - pixels_[column + kSide * (255 - row)];
}

// --- tarnterraininfo ---

void tarnterraininfo::load(const char* name, float worldWidth, float worldHeight) {
    terrainLoaded_ = true;
    std::snprintf(name_, sizeof(name_), "%s", name ? name : "");
    std::string error;
    if (!read(plat::mapPath(std::string("textures\\") + name_), &error)) {
        if (tarngame* g = getGame()) {
            g->getConsole().print("terrain map not read:");
            g->getConsole().print(error.c_str());
        }
    }
    setWorldSize(worldWidth, worldHeight);
}

void tarnterraininfo::setWorldSize(float width, float height) {
    worldWidth_ = width;
    worldHeight_ = height;
}

bool tarnterraininfo::setEntry(int index, int flag, float friction, uint32_t surface) {
    if (index < 0 || index >= kEntries) return false;
    tarnterrainentry& e = entries_[index];
    e.flag = flag;
    e.friction = friction;
    for (int i = 0; i < 4; ++i) e.surface[i] = static_cast<uint8_t>(surface >> (8 * i));
    return true;
}

int tarnterraininfo::getEntryIndexAt(float x, float y) const {
    if (!terrainLoaded_) return 0;
    const float w = worldWidth_, h = worldHeight_;
    const int c = toMapCoordinate((0.5f * w + x) / w * 255.0f);
    const int r = 255 - toMapCoordinate((0.5f * h + y) / h * 255.0f);
    return getPixel(c, r);
}

tarnterrainentry tarnterraininfo::getEntryAt(float x, float y) const { return entries_[getEntryIndexAt(x, y)]; }

tarnterrainentry tarnterraininfo::getEntry(int index) const {
    if (index < 0 || index >= kEntries) return tarnterrainentry{};
    return entries_[index];
}

// --- the game's map ---

void tarngame::setTerrainMap(const char* name) {
    terrainInfo_.load(name, getBackgroundWidth(), getBackgroundHeight());
}
