#pragma once
// The terrain-info map: a 256 x 256 colour-mapped picture laid over the world
// whose pixel values pick the surface entry a car drives on.
#include <cstdint>
#include <string>

// A 256 x 256 colour-mapped TGA in memory (colour map as red, green, blue).
class tarntgamap {
public:
    static constexpr int kSide = 256;
    static constexpr int kPixels = kSide * kSide;

    // Reads the file (a host path). Only an uncompressed colour-mapped picture
    // of 256 x 256 with a 24-bit colour map of 256 entries, stored bottom row
    // first, is read; anything else leaves colour map and pixels as they were
    // and the map unloaded. `error` says why it was refused.
    bool read(const std::string& path, std::string* error = nullptr);
    // Parses a whole file image the same way.
    bool parse(const unsigned char* data, std::size_t size, std::string* error = nullptr);

    // 255 minus the stored index at column c and row r (row 0 at the top);
    // both are clamped to 0-255.
    int getPixel(int column, int row) const;
    bool isLoaded() const { return loaded_; }
    const uint8_t* getColour(int index) const { return colourMap_[index & 255]; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

protected:
    bool loaded_ = false;
    uint8_t colourMap_[256][3] = {};
    uint8_t pixels_[kPixels] = {};
    int width_ = 0, height_ = 0;
};

// One surface kind (12 bytes).
struct tarnterrainentry {
    int32_t flag;          // 1: in use; a car keeps its previous surface on an unused entry
    float friction;        // the car's friction on this surface
    uint8_t surface[4];    // 0 raises dust, 1 leaves skid marks, 2 unused, 3 slows the car on entry
};
static_assert(sizeof(tarnterrainentry) == 12, "a surface entry is 12 bytes");

class tarnterraininfo : public tarntgamap {
public:
    static constexpr int kEntries = 256;

    // Marks the terrain loaded and reads "textures\" + name for a world of
    // width x height centred on the origin. A map that can't be read keeps the
    // pixels it had (all 0 before the first read: entry 255 everywhere).
    void load(const char* name, float worldWidth, float worldHeight);
    void setWorldSize(float width, float height);
    // The map's file name as given to load.
    const char* getInfo() const { return name_; }
    // False (nothing stored) for an index outside 0-255. `surface` holds the
    // four surface bytes, byte 0 lowest.
    bool setEntry(int index, int flag, float friction, uint32_t surface);
    // The entry at a world point: the map's pixel there, or entry 0 before the
    // first load.
    tarnterrainentry getEntryAt(float x, float y) const;
    int getEntryIndexAt(float x, float y) const;
    // An index outside 0-255 gives an unused entry.
    tarnterrainentry getEntry(int index) const;
    bool isTerrainLoaded() const { return terrainLoaded_; }
    float getWorldWidth() const { return worldWidth_; }
    float getWorldHeight() const { return worldHeight_; }

private:
    float worldWidth_ = 0, worldHeight_ = 0;
    bool terrainLoaded_ = false;
    tarnterrainentry entries_[kEntries] = {};
    char name_[256] = {};
};
