// Display modes through SDL on its offscreen driver (no X needed), which
// reports one mode without a size: such modes are left out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/sdl_display_modes.h"

TEST(SdlDisplayModes, ListsSizedModesSmallestFirst) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::SdlDisplayModes modes;
    if (!modes.available()) GTEST_SKIP() << "SDL's offscreen video driver is not usable here";
    std::vector<plat::DisplayMode> list = modes.modes();
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_GT(list[i].width, 0);
        EXPECT_GT(list[i].height, 0);
        if (i > 0) {
            EXPECT_TRUE(list[i - 1].width < list[i].width ||
                        (list[i - 1].width == list[i].width && list[i - 1].height <= list[i].height));
        }
    }
    modes.shutdown();
    EXPECT_TRUE(modes.available());  // opens again after a shutdown
    modes.shutdown();
}
