#pragma once
#include "platform/audio/headless_audio.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/font/headless_font.h"
#include "platform/gfx/headless_device.h"
#include "platform/gfx/headless_display_modes.h"
#include "platform/input/headless_input.h"
#include "platform/net/http.h"
#include "platform/net/loopback_net.h"
#include "platform/widgets/headless_widgets.h"
#include "platform/window/headless_window.h"

namespace plat {

// Owns a full set of headless services and installs them for its lifetime;
// the backend that was installed before comes back when it is destroyed.
class HeadlessBackend {
public:
    HeadlessBackend();
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    HeadlessWindowSystem windows;
    HeadlessGraphics graphics;
    ManualClock clock;
    HeadlessInput input;
    HeadlessAudio audio;
    HeadlessFontSystem fonts;
    HeadlessWidgetSystem widgets;
    HeadlessDisplayModes displayModes;
    LoopbackNetwork net;   // its clock is `clock`
    HeadlessHttp http;
private:
    Backend saved_;
};

} // namespace plat
