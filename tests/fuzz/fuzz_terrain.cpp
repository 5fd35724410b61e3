// Terrain-info maps: a file the reader refuses leaves the map as it was, an
// accepted one is 256 x 256, and every lookup at any world point of any world
// size (zero, negative, infinite or NaN included) gives an entry of the table.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "world/terraininfo.h"

namespace {

// The map's stored state, to see that a refused file changed nothing.
class Probe : public tarnterraininfo {
public:
    std::vector<uint8_t> image() const {
        std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(colourMap_),
                                 reinterpret_cast<const uint8_t*>(colourMap_) + sizeof colourMap_);
        out.insert(out.end(), pixels_, pixels_ + kPixels);
        return out;
    }
};

// One map shared by the runs: refusals must leave a previous good map alone.
Probe& map() {
    static Probe m;
    return m;
}

void checkLookups(FuzzedDataProvider& in, Probe& m) {
    for (int i = 0; i < 8 && in.remaining_bytes() >= 16; ++i) {
        m.setWorldSize(in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>());
        const float x = in.ConsumeFloatingPoint<float>(), y = in.ConsumeFloatingPoint<float>();
        const int index = m.getEntryIndexAt(x, y);
        FUZZ_CHECK(index >= 0 && index < tarnterraininfo::kEntries, "entry %d at (%g, %g)", index, x, y);
        m.getEntryAt(x, y);
        const int column = in.ConsumeIntegral<int>(), row = in.ConsumeIntegral<int>();
        const int pixel = m.getPixel(column, row);
        FUZZ_CHECK(pixel >= 0 && pixel <= 255, "pixel %d at column %d row %d", pixel, column, row);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Probe& m = map();
    const std::vector<uint8_t> before = m.image();
    std::string why;
    const bool parsed = m.parse(data, size, &why);
    FUZZ_CHECK(parsed == m.isLoaded(), "parse says %d, loaded %d", parsed, m.isLoaded());
    if (parsed) {
        FUZZ_CHECK(m.getWidth() == 256 && m.getHeight() == 256, "accepted a %d x %d map", m.getWidth(), m.getHeight());
    } else {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        FUZZ_CHECK(m.image() == before, "a refused map (%s) changed the stored one", why.c_str());
    }

    // The same bytes as a file give the same answer.
    Probe fromFile;
    const bool read = fromFile.read(fuzz::writeScratch("terrain.tga", data, size));
    FUZZ_CHECK(read == parsed, "the file reader says %d, the parser %d", read, parsed);
    if (read) FUZZ_CHECK(fromFile.image() == m.image(), "the file reader read other pixels");

    FuzzedDataProvider in(data, size);
    m.load("", 400, 200);  // no such file: the pixels stay, the terrain counts as loaded
    checkLookups(in, m);
    return 0;
}
