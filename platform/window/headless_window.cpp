/*
 * Models the window system with an in-memory event queue and a record of what the program asked
 * for. The system owns the windows that createWindow() hands out, until destroyWindow() or the
 * destructor deletes them.
 */
#include "platform/window/headless_window.h"
#include <algorithm>

namespace plat {

HeadlessWindowSystem::~HeadlessWindowSystem() {
    for (HeadlessWindow* w : windows_) delete w;
}

bool HeadlessWindowSystem::registerClass(const char* className) {
    if (failRegister) return false;
    registeredClass = className ? className : "";
    return true;
}

Window* HeadlessWindowSystem::createWindow(const char* t, int, int, int width, int height, bool fullscreen) {
    if (failCreate) return nullptr;
    title = t ? t : "";
    createdWidth = width;
    createdHeight = height;
    createdFullscreen = fullscreen;
    auto* w = new HeadlessWindow(width, height);
    windows_.push_back(w);
    return w;
}

void HeadlessWindowSystem::destroyWindow(Window* window) {
    auto it = std::find(windows_.begin(), windows_.end(), window);
    // A pointer that is not in the list, null included, is ignored.
    if (it != windows_.end()) {
        delete *it;
        windows_.erase(it);
    }
}

bool HeadlessWindowSystem::pollEvent(Event& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

void HeadlessWindowSystem::postQuit(int code) {
    ++postedQuits;
    // Quit joins the back of the queue, so events already waiting are polled first.
    queue.push_back(Event{EventKind::Quit, code});
}

void HeadlessWindowSystem::messageBox(const char* text) { boxes.push_back(text ? text : ""); }

} // namespace plat
