#pragma once
#include "platform/input/input.h"
#include "platform/input/key_press_log.h"

namespace plat {

// Scripted keyboard and mouse for tests. Keys stay as set until changed; mouse
// motion adds up until the next mouse read takes it. A key or button set down
// from up is a press, as an event of the real devices, noted only while the
// program has the focus. The focus is the flag below and, when opened with a
// window, that window's focus too; a lost focus loses both devices until they
// are acquired again.
class HeadlessInput final : public InputSystem {
public:
    bool open(Window* window) override;
    void close() override;
    bool acquire(InputDevice device) override;
    void unacquire(InputDevice device) override;
    bool readKeyboard(uint8_t keys[kKeyCount]) override;
    bool readMouse(MouseState& out) override;
    int readKeyPresses(uint64_t& cursor, KeyPress* out, int max) override;

    void setKey(int code, bool down);
    // Down and up again before the next read.
    void tapKey(int code) { setKey(code, true); setKey(code, false); }
    void clickButton(int button) { setButton(button, true); setButton(button, false); }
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
    uint8_t pressedButtons[8] = {};  // went down since the last mouse read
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
    KeyPressLog presses_;
};

} // namespace plat
