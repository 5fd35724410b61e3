/*
 * Answers display-mode queries from a list in memory and counts them, so code using the interface
 * runs without a display. Clearing usable makes it report no support and no modes.
 */
#pragma once
#include "platform/gfx/display_modes.h"

namespace plat {

// A fixed mode list that tests may replace.
class HeadlessDisplayModes final : public DisplayModes {
public:
    bool available() override { ++availableCalls; return usable; }
    std::vector<DisplayMode> modes() override {
        ++modeCalls;
        return usable ? list : std::vector<DisplayMode>{};
    }
    void shutdown() override {}

    bool usable = true;
    std::vector<DisplayMode> list = {
        {640, 480, 60}, {800, 600, 60}, {800, 600, 75}, {1024, 768, 60}, {1280, 1024, 60},
    };
    int availableCalls = 0;
    int modeCalls = 0;
};

} // namespace plat
