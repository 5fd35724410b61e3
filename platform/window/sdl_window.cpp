#include "platform/window/sdl_window.h"
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

void keepLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& n : names)
        if (void* h = dlopen(n.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
}

void SdlWindow::setMode(int width, int height, bool fullscreen) {
    if (fullscreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        if (fullscreen_) SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
    }
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;
}

namespace {

DisplayLostHandler gDisplayLost = nullptr;
pthread_t gMainThread;

// Xlib calls this when the connection to the X server breaks. Its own
// handler calls exit(), whose handlers and destructors then call SDL on the
// dead connection, and Xlib waits there for an answer for good. This one
// never returns: the program's goodbyes, then the end.
int onXIOError(void*) {
    static bool entered = false;
    static const char text[] = "display connection lost: ending\n";
    if (!entered) {
        entered = true;
        ssize_t ignored = ::write(2, text, sizeof text - 1);
        (void)ignored;
        // Only the thread that runs the program may run its code.
        if (gDisplayLost && pthread_equal(pthread_self(), gMainThread)) gDisplayLost();
    }
    _exit(kDisplayLostExitCode);
}

// SDL loads Xlib itself and only for the X11 driver: the handler is set
// through the library SDL loaded, when there is one.
void installXIOErrorHandler() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using IOErrorHandler = int (*)(void* display);  // Display* in Xlib's terms
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    if (auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(onXIOError);
    dlclose(x11);
}

} // namespace

SdlWindowSystem::~SdlWindowSystem() { shutdown(); }

void SdlWindowSystem::setDisplayLostHandler(DisplayLostHandler handler) {
    gDisplayLost = handler;
    gMainThread = pthread_self();
}

bool SdlWindowSystem::registerClass(const char*) {
    if (initialised_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    initialised_ = true;
    installXIOErrorHandler();
    return true;
}

Window* SdlWindowSystem::createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) {
    if (!initialised_ || width <= 0 || height <= 0) return nullptr;
    // The visual is chosen when the window is made: no alpha channel (a cleared
    // alpha of 0 would make the window see-through) and no depth buffer.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Uint32 flags = SDL_WINDOW_OPENGL | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* w = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!w) return nullptr;
    installXIOErrorHandler();  // again, should SDL have set its own meanwhile
    keepLibrariesLoaded();
    auto* win = new SdlWindow(w, width, height, fullscreen);
    win->setFocus((SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0);
    windows_.push_back(win);
    destroyedReported_ = false;
    return win;
}

void SdlWindowSystem::destroyWindow(Window* window) {
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end()) return;
    SDL_DestroyWindow((*it)->sdlWindow());
    delete *it;
    windows_.erase(it);
}

SdlWindow* SdlWindowSystem::find(uint32_t windowId) const {
    for (SdlWindow* w : windows_)
        if (SDL_GetWindowID(w->sdlWindow()) == windowId) return w;
    return nullptr;
}

bool SdlWindowSystem::pollEvent(Event& out) {
    SDL_Event e;
    if (initialised_ && SDL_PollEvent(&e)) {
        out = Event{};
        bool destroyed = false;
        if (e.type == SDL_QUIT) {
            destroyed = true;  // also what SIGTERM and SIGINT turn into
        } else if (e.type == SDL_WINDOWEVENT) {
            SdlWindow* w = find(e.window.windowID);
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: destroyed = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (w) w->setFocus(true);
                out.kind = EventKind::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (w) w->setFocus(false);
                out.kind = EventKind::FocusLost;
                break;
            default: break;
            }
        }
        if (destroyed && !destroyedReported_) {
            destroyedReported_ = true;
            out.kind = EventKind::Destroyed;
        }
        return true;
    }
    if (quitPosted_) {
        quitPosted_ = false;
        out = Event{EventKind::Quit, quitCode_};
        return true;
    }
    return false;
}

void SdlWindowSystem::postQuit(int code) {
    quitPosted_ = true;
    quitCode_ = code;
}

void SdlWindowSystem::messageBox(const char* text) {
    const char* t = text ? text : "";
    std::fprintf(stderr, "%s\n", t);
    std::fflush(stderr);
    // Headless video drivers have nobody to close a box; standard error is enough.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return;
    SDL_ShowSimpleMessageBox(0, "", t, nullptr);
}

void SdlWindowSystem::shutdown() {
    while (!windows_.empty()) destroyWindow(windows_.back());
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    initialised_ = false;
    quitPosted_ = false;
}

} // namespace plat
