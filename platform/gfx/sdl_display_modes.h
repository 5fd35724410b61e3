#pragma once
#include "platform/gfx/display_modes.h"

namespace plat {

// Display modes through SDL's video subsystem. SDL is told to leave signals
// alone, so the tool program keeps its own SIGTERM handling.
class SdlDisplayModes final : public DisplayModes {
public:
    ~SdlDisplayModes() override;
    bool available() override;
    std::vector<DisplayMode> modes() override;
    void shutdown() override;
private:
    bool tried_ = false;
    bool video_ = false;
    bool usable_ = false;
};

} // namespace plat
