/*
 * Points two backend() services at function-local statics, built on the first call and kept until
 * exit.
 */
#include "platform/backend.h"
#include "platform/gfx/sdl_display_modes.h"
#include "platform/widgets/fltk_widgets.h"

namespace plat {

void installRealToolkit() {
    static FltkWidgetSystem widgets;
    static SdlDisplayModes modes;
    Backend& b = backend();
    b.widgets = &widgets;
    b.displayModes = &modes;
}

} // namespace plat
