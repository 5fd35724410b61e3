#pragma once
#include <string>
#include <vector>

namespace plat {

class Window {
public:
    virtual ~Window() = default;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual bool hasFocus() const = 0;
};

enum class EventKind {
    Quit,        // the quit message; code is the program's result
    Destroyed,   // the window was closed
    FocusGained,
    FocusLost,
    Other,
};

struct Event {
    EventKind kind = EventKind::Other;
    int code = 0;
};

// What the program does when its connection to the display dies under it
// (the X server went away): the goodbyes it can say without the window
// system. It must not use the window system, the device or the input.
using DisplayLostHandler = void (*)();

// Window class, windows, the message queue and the message box.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The real backend calls the handler once when the display connection
    // breaks and then ends the process at once: exit handlers and static
    // destructors would talk to the dead connection (and hang there).
    virtual void setDisplayLostHandler(DisplayLostHandler handler) = 0;
    // Registers the window class; false when the windowing system is unavailable.
    virtual bool registerClass(const char* className) = 0;
    virtual Window* createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) = 0;
    virtual void destroyWindow(Window* window) = 0;
    // Takes one waiting message without blocking; false when none waits.
    virtual bool pollEvent(Event& out) = 0;
    virtual void postQuit(int code) = 0;
    // Shows the text and returns when it is closed; also written to standard error.
    virtual void messageBox(const char* text) = 0;
    virtual void shutdown() = 0;
};

} // namespace plat
