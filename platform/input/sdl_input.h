#pragma once
#include "platform/input/input.h"
#include "platform/input/key_press_log.h"

namespace plat {

// The key code (DirectInput numbering) of an SDL scancode; 0 when unmapped.
int keyCodeFromScancode(int scancode);
// Turns SDL's keyboard state (count entries, indexed by scancode, 1 = down)
// into kKeyCount key states.
void mapKeyboardState(const uint8_t* sdlState, int count, uint8_t out[kKeyCount]);

// Keyboard and mouse over SDL's video subsystem. The keyboard state is the one
// after the window system's last event pump. While acquired the mouse is in
// relative mode (raw motion, cursor hidden and held in the window); the
// focus leaving the window releases it and fails the reads.
class SdlInput final : public InputSystem {
public:
    ~SdlInput() override;
    bool open(Window* window) override;
    void close() override;
    bool acquire(InputDevice device) override;
    void unacquire(InputDevice device) override;
    bool readKeyboard(uint8_t keys[kKeyCount]) override;
    bool readMouse(MouseState& out) override;
    int readKeyPresses(uint64_t& cursor, KeyPress* out, int max) override;

    // What the event watch notes as SDL's events arrive, between reads:
    // a key going down (SDL scancode) and a button going down (SDL number).
    void keyWentDown(int scancode, bool shift);
    void buttonWentDown(int sdlButton);

private:
    bool focused();
    void grabMouse(bool on);

    Window* window_ = nullptr;
    bool watching_ = false;
    bool keyboardAcquired_ = false;
    bool mouseAcquired_ = false;
    bool cursorHidden_ = false;
    KeyPressLog presses_;
    uint8_t pressedButtons_[8] = {};
};

} // namespace plat
