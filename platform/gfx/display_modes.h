#pragma once
// The display modes of graphics adapter 0, for the launcher's mode list.
#include <vector>

namespace plat {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
};

class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // Whether the graphics system the game draws with is present. Opens what
    // the listing needs and keeps it until shutdown().
    virtual bool available() = 0;
    // The modes of adapter 0 with 8 bits per colour channel, smallest first;
    // a size offered at several refresh rates is listed once per rate.
    // Empty when not available.
    virtual std::vector<DisplayMode> modes() = 0;
    virtual void shutdown() = 0;
};

} // namespace plat
