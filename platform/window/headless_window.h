#pragma once
#include "platform/window/window.h"
#include <deque>
#include <string>
#include <vector>

namespace plat {

class HeadlessWindow final : public Window {
public:
    HeadlessWindow(int w, int h) : w_(w), h_(h) {}
    int clientWidth() const override { return w_; }
    int clientHeight() const override { return h_; }
    bool hasFocus() const override { return focus; }
    bool focus = true;
private:
    int w_, h_;
};

// Message queue and message boxes kept in memory for tests.
class HeadlessWindowSystem final : public WindowSystem {
public:
    ~HeadlessWindowSystem() override;
    bool registerClass(const char* className) override;
    Window* createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) override;
    void destroyWindow(Window* window) override;
    bool pollEvent(Event& out) override;
    void postQuit(int code) override;
    void messageBox(const char* text) override;
    void shutdown() override {}
    void setDisplayLostHandler(DisplayLostHandler handler) override { displayLostHandler = handler; }

    void pushEvent(Event e) { queue.push_back(e); }
    // The display connection breaks: runs the handler; unlike the real
    // backend the process goes on, so a test can look at what it did.
    void loseDisplay() {
        if (displayLostHandler) displayLostHandler();
    }

    DisplayLostHandler displayLostHandler = nullptr;
    bool failRegister = false;
    bool failCreate = false;
    std::string registeredClass;
    std::string title;
    int createdWidth = 0, createdHeight = 0;
    bool createdFullscreen = false;
    std::deque<Event> queue;
    std::vector<std::string> boxes;
    int postedQuits = 0;
private:
    std::vector<HeadlessWindow*> windows_;
};

} // namespace plat
