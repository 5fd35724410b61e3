#pragma once
#include "platform/window/window.h"
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace plat {

// An SDL window made for OpenGL. Its client size is the back-buffer size the
// program asked for; in full-screen mode the window covers the desktop and the
// device scales its picture onto it.
class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, int width, int height, bool fullscreen)
        : window_(window), width_(width), height_(height), fullscreen_(fullscreen) {}
    int clientWidth() const override { return width_; }
    int clientHeight() const override { return height_; }
    bool hasFocus() const override { return focus_; }

    SDL_Window* sdlWindow() const { return window_; }
    bool fullscreen() const { return fullscreen_; }
    // Resizes the client area (windowed) or switches to the desktop-sized
    // full-screen window, keeping width x height as the client size.
    void setMode(int width, int height, bool fullscreen);
    void setFocus(bool focus) { focus_ = focus; }

private:
    SDL_Window* window_;
    int width_, height_;
    bool fullscreen_;
    bool focus_ = true;
};

// The exit code of a program whose display connection broke.
constexpr int kDisplayLostExitCode = 1;

// Keeps every library loaded so far (the GL driver and what it pulled in)
// mapped until exit. SDL unloads the driver with its last window, which gains
// nothing and leaves the driver's own allocations without a name for leak checks.
void keepLibrariesLoaded();

// Windows, events and message boxes over SDL's video subsystem.
class SdlWindowSystem final : public WindowSystem {
public:
    ~SdlWindowSystem() override;
    bool registerClass(const char* className) override;
    Window* createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) override;
    void destroyWindow(Window* window) override;
    bool pollEvent(Event& out) override;
    void postQuit(int code) override;
    void messageBox(const char* text) override;
    void shutdown() override;
    void setDisplayLostHandler(DisplayLostHandler handler) override;

private:
    SdlWindow* find(uint32_t windowId) const;

    bool initialised_ = false;
    bool destroyedReported_ = false;  // a close and SDL's quit event end the loop only once
    bool quitPosted_ = false;         // like the quit message, taken only when no event waits
    int quitCode_ = 0;
    std::vector<SdlWindow*> windows_;
};

} // namespace plat
