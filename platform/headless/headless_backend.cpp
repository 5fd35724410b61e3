/*
 * Points the shared backend at the services this object owns and puts the earlier pointers back on
 * destruction, so nested instances must end in reverse order.
 */
#include "platform/headless/headless_backend.h"

namespace plat {

HeadlessBackend::HeadlessBackend() : saved_(backend()) {
    Backend& b = backend();
    b.windows = &windows;
    b.graphics = &graphics;
    b.clock = &clock;
    b.input = &input;
    b.audio = &audio;
    b.fonts = &fonts;
    b.widgets = &widgets;
    b.displayModes = &displayModes;
    net.useClock(&clock);
    b.net = &net;
    b.http = &http;
}

HeadlessBackend::~HeadlessBackend() { backend() = saved_; }

} // namespace plat
