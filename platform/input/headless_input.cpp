/*
 * Answers keyboard and mouse reads from values that setKey, setButton and moveMouse leave in
 * memory. The setters write the held state and, for a change from up to down under focus, also
 * note a press, so a tap between two reads still reaches readKeyPresses or the mouse read's
 * pressed array. Device reads pass through usable(), which turns lost focus into lost devices
 * until acquire succeeds again. The call counters rise for failing calls too.
 */
#include "platform/input/headless_input.h"
#include "platform/window/window.h"
#include <cstring>

namespace plat {

bool HeadlessInput::open(Window* window) {
    ++opens;
    if (failOpen) return false;
    open_ = true;
    window_ = window;
    acquired_[0] = acquired_[1] = false;
    return true;
}

void HeadlessInput::close() {
    ++closes;
    open_ = false;
    acquired_[0] = acquired_[1] = false;
    window_ = nullptr;
}

bool HeadlessInput::hasFocus() const { return focus && (!window_ || window_->hasFocus()); }

bool HeadlessInput::acquire(InputDevice device) {
    ++acquires[index(device)];
    if (!open_ || !hasFocus()) return false;
    if (device == InputDevice::Mouse && !acquired_[1]) pendingDx = pendingDy = 0;  // motion while away is not ours
    acquired_[index(device)] = true;
    return true;
}

void HeadlessInput::unacquire(InputDevice device) { acquired_[index(device)] = false; }

bool HeadlessInput::usable(InputDevice device) {
    if (!hasFocus()) acquired_[0] = acquired_[1] = false;
    return open_ && acquired_[index(device)];
}

bool HeadlessInput::readKeyboard(uint8_t out[kKeyCount]) {
    ++keyboardReads;
    if (!usable(InputDevice::Keyboard)) {
        std::memset(out, 0, kKeyCount);
        return false;
    }
    std::memcpy(out, keys, kKeyCount);
    return true;
}

bool HeadlessInput::readMouse(MouseState& out) {
    ++mouseReads;
    out = MouseState{};
    // The noted clicks are taken before the check, so a failing read discards them and they can't
    // surface after a later acquire.
    uint8_t pressed[8];
    std::memcpy(pressed, pressedButtons, sizeof pressed);
    std::memset(pressedButtons, 0, sizeof pressedButtons);
    if (!usable(InputDevice::Mouse)) return false;
    out.dx = pendingDx;
    out.dy = pendingDy;
    pendingDx = pendingDy = 0;
    std::memcpy(out.buttons, buttons, sizeof buttons);
    std::memcpy(out.pressed, pressed, sizeof pressed);
    return true;
}

int HeadlessInput::readKeyPresses(uint64_t& cursor, KeyPress* out, int max) { return presses_.read(cursor, out, max); }

void HeadlessInput::setKey(int code, bool down) {
    if (code < 0 || code >= kKeyCount) return;
    // A repeated down logs nothing. The shift flag comes from the states before this change, so
    // pressing 0x2A alone logs false.
    if (down && !keys[code] && hasFocus())
        presses_.push(static_cast<uint8_t>(code), keys[0x2A] != 0 || keys[0x36] != 0);
    keys[code] = down ? kKeyDown : 0;
}

void HeadlessInput::releaseAllKeys() { std::memset(keys, 0, sizeof keys); }

void HeadlessInput::setButton(int button, bool down) {
    if (button < 0 || button >= 8) return;
    if (down && !buttons[button] && hasFocus()) pressedButtons[button] = kKeyDown;
    buttons[button] = down ? kKeyDown : 0;
}

} // namespace plat
