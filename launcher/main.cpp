// The launcher program. It runs with its folder as the working folder and
// ignores its command line.
#include <cstdio>

#include "launcher/launcher.h"
#include "platform/backend.h"
#include "platform/gfx/display_modes.h"
#include "platform/widgets/widgets.h"

int main() {
    plat::installRealToolkit();
    plat::Backend& b = plat::backend();
    if (!b.widgets->open()) {
        std::fprintf(stderr, "Varnoth: no display to open a window on\n");
        return 1;
    }
    tarnshellstarter starter;
    tarnlauncher launcher(*b.widgets, *b.displayModes, starter, defaultLauncherLinks());
    int code = launcher.winMain();
    b.widgets->shutdown();
    b.displayModes->shutdown();
    return code;
}
