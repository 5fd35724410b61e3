#pragma once
#include "platform/input/input.h"

namespace plat {

// Scripted keyboard and mouse for tests. Keys stay as set until changed; mouse
// motion adds up until the next mouse read takes it. The focus is the flag
// below and, when opened with a window, that window's focus too; a lost focus
// loses both devices until they are acquired again.
class HeadlessInput final : public InputSystem {
public:
    bool open(Window* window) override;
    void close() override;
    bool acquire(InputDevice device) override;
    void unacquire(InputDevice device) override;
    bool readKeyboard(uint8_t keys[kKeyCount]) override;
    bool readMouse(MouseState& out) override;

    void setKey(int code, bool down);
    void releaseAllKeys();
    void moveMouse(int dx, int dy) { pendingDx += dx; pendingDy += dy; }
    void setButton(int button, bool down);
    bool hasFocus() const;
    bool isOpen() const { return open_; }
    bool isAcquired(InputDevice device) const { return acquired_[index(device)]; }

    bool failOpen = false;
    bool focus = true;
    uint8_t keys[kKeyCount] = {};
    uint8_t buttons[8] = {};
    int pendingDx = 0, pendingDy = 0;
    int opens = 0, closes = 0;
    int acquires[2] = {};          // attempts, by device
    int keyboardReads = 0, mouseReads = 0;

private:
    static int index(InputDevice d) { return d == InputDevice::Keyboard ? 0 : 1; }
    bool usable(InputDevice device);

    bool open_ = false;
    bool acquired_[2] = {};
    Window* window_ = nullptr;
};

} // namespace plat
