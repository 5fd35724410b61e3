#include "platform/gfx/sdl_display_modes.h"

#include <SDL.h>

#include "platform/window/sdl_window.h"

#include <algorithm>

namespace plat {

SdlDisplayModes::~SdlDisplayModes() { shutdown(); }

bool SdlDisplayModes::available() {
    if (tried_) return usable_;
    tried_ = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video_ = true;
    // The game needs an OpenGL library and a display to draw on.
    if (SDL_GetNumVideoDisplays() < 1 || SDL_GL_LoadLibrary(nullptr) != 0) return false;
    // Libraries that SDL unloads would hide their exit-time leaks from the
    // leak checker's suppressions.
    keepLibrariesLoaded();
    SDL_GL_UnloadLibrary();
    usable_ = true;
    return true;
}

std::vector<DisplayMode> SdlDisplayModes::modes() {
    std::vector<DisplayMode> out;
    if (!available()) return out;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        // Some drivers (the offscreen one) report a mode without a size.
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        // Only modes with 8 bits per channel; SDL may leave the format unknown.
        if (m.format != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(m.format) < 24) continue;
        out.push_back({m.w, m.h, m.refresh_rate});
    }
    // SDL lists the largest first; the launcher expects the adapter's usual
    // order, smallest first.
    std::reverse(out.begin(), out.end());
    return out;
}

void SdlDisplayModes::shutdown() {
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
    usable_ = false;
    tried_ = false;
}

} // namespace plat
