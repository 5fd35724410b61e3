/*
 * Serves keyboard and mouse input from SDL in DirectInput numbering, along two paths. Held keys,
 * held buttons and motion are polled from SDL at the moment of a read, while presses are gathered
 * between reads by an event watch that fills a key log and a set of button flags. SDL's video
 * subsystem must be running before open(), and each device must then be acquired before its state
 * can be read. Acquiring and state reads pass through focused(), which drops both devices when the
 * window is not in front, so callers must acquire them again.
 */
#include "platform/input/sdl_input.h"
#include "platform/window/window.h"
#include <SDL.h>
#include <cstring>

namespace plat {

namespace {

// Scancodes are unique in the table but codes are not: two keys share 0x2B.
struct KeyMapping {
    SDL_Scancode scancode;
    uint8_t code;
};

// SDL scancodes name physical positions, as the DirectInput codes do, so the
// typed characters keep the US layout by position.
constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},  // the ISO key beside Enter sits where '\' does
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

} // namespace

// Linear search. 0 can mean "unmapped" because no entry uses it; SDL_SCANCODE_W gives 0x11, which
// is 17.
int keyCodeFromScancode(int scancode) {
    for (const KeyMapping& m : kKeyMap)
        if (m.scancode == scancode) return m.code;
    return 0;
}

void mapKeyboardState(const uint8_t* sdlState, int count, uint8_t out[kKeyCount]) {
    // Cleared before the null check, so a missing state reads as all keys up.
    std::memset(out, 0, kKeyCount);
    if (!sdlState) return;
    // Only "down" is ever written, so for keys sharing a code either one held is enough; an entry
    // that is up cannot erase the other. The count test keeps the index inside SDL's array.
    for (const KeyMapping& m : kKeyMap)
        if (m.scancode < count && sdlState[m.scancode]) out[m.code] = kKeyDown;
}

namespace {

// SDL calls its event watches as each event is queued, on the thread that
// pumps the events: the program's main thread for keys and buttons.
int SDLCALL watchEvents(void* self, SDL_Event* e) {
    auto* in = static_cast<SdlInput*>(self);
    // Auto-repeat is skipped, so a held key counts as one press. Shift comes from the event itself
    // and stays right even if Shift is up again by the time the press is read.
    if (e->type == SDL_KEYDOWN && !e->key.repeat)
        in->keyWentDown(e->key.keysym.scancode, (e->key.keysym.mod & KMOD_SHIFT) != 0);
    else if (e->type == SDL_MOUSEBUTTONDOWN)
        in->buttonWentDown(e->button.button);
    // SDL ignores the result of an event watch.
    return 1;
}

} // namespace

// The watch holds a raw pointer to this object, so it must be removed before the object goes away.
SdlInput::~SdlInput() { close(); }

bool SdlInput::open(Window* window) {
    // Reopening must not register the watch twice. It also means a failed open leaves the object
    // closed, even if it was open before.
    close();
    if (!window || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    window_ = window;
    SDL_AddEventWatch(watchEvents, this);
    watching_ = true;
    return true;
}

void SdlInput::close() {
    unacquire(InputDevice::Keyboard);
    unacquire(InputDevice::Mouse);
    // SDL finds the watch by callback and user pointer together, so both must match the pair given
    // in open().
    if (watching_) SDL_DelEventWatch(watchEvents, this);
    watching_ = false;
    window_ = nullptr;
}

void SdlInput::keyWentDown(int scancode, bool shift) {
    if (int code = keyCodeFromScancode(scancode)) presses_.push(static_cast<uint8_t>(code), shift);
}

void SdlInput::buttonWentDown(int sdlButton) {
    // Position in this table is the MouseState index. SDL numbers middle 2 and right 3, so SDL
    // button 3 lands in entry 1; buttons not listed are ignored.
    static constexpr int kButtons[5] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                        SDL_BUTTON_X2};
    for (int i = 0; i < 5; ++i)
        if (kButtons[i] == sdlButton) pressedButtons_[i] = kKeyDown;
}

// The log keeps 64 presses: with 100 logged, a cursor at 0 jumps to 36 before reading.
int SdlInput::readKeyPresses(uint64_t& cursor, KeyPress* out, int max) { return presses_.read(cursor, out, max); }

// More than a query: a false answer has also released the mouse and cleared both acquired flags.
bool SdlInput::focused() {
    if (window_ && window_->hasFocus()) return true;
    // Losing the foreground loses both devices, as the exclusive mode does.
    unacquire(InputDevice::Keyboard);
    unacquire(InputDevice::Mouse);
    return false;
}

void SdlInput::grabMouse(bool on) {
    bool relative = SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
    // Without relative mode the deltas still come from the pointer motion;
    // the game draws its own cursor, so the system's one is hidden anyway.
    if (on && !relative) {
        SDL_ShowCursor(SDL_DISABLE);
        // Remembers that the fallback hid the cursor, so releasing the mouse shows it again only
        // in that case.
        cursorHidden_ = true;
    } else if (!on && cursorHidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden_ = false;
    }
}

bool SdlInput::acquire(InputDevice device) {
    if (!window_ || !focused()) return false;
    if (device == InputDevice::Keyboard) {
        keyboardAcquired_ = true;
    } else if (!mouseAcquired_) {
        // Reached only when the mouse is not yet held; repeating this would throw away motion not
        // yet read.
        grabMouse(true);
        SDL_GetRelativeMouseState(nullptr, nullptr);  // motion from before belongs to someone else
        mouseAcquired_ = true;
    }
    return true;
}

void SdlInput::unacquire(InputDevice device) {
    if (device == InputDevice::Keyboard) {
        keyboardAcquired_ = false;
    } else if (mouseAcquired_) {
        mouseAcquired_ = false;
        grabMouse(false);
    }
}

bool SdlInput::readKeyboard(uint8_t keys[kKeyCount]) {
    // focused() is tested first so that a keyboard read notices lost focus, and frees the mouse,
    // even when the keyboard is not acquired.
    if (!focused() || !keyboardAcquired_) {
        std::memset(keys, 0, kKeyCount);
        return false;
    }
    int count = 0;
    // The array belongs to SDL and must not be freed.
    const Uint8* state = SDL_GetKeyboardState(&count);
    mapKeyboardState(state, count, keys);
    return true;
}

bool SdlInput::readMouse(MouseState& out) {
    out = MouseState{};
    // Presses from before a failed read belong to no read.
    uint8_t pressed[8];
    std::memcpy(pressed, pressedButtons_, sizeof pressed);
    std::memset(pressedButtons_, 0, sizeof pressedButtons_);
    if (!focused() || !mouseAcquired_) return false;
    int dx = 0, dy = 0;
    // This call also resets SDL's motion count, so each movement is reported once.
    Uint32 mask = SDL_GetRelativeMouseState(&dx, &dy);
    out.dx = dx;
    out.dy = dy;
    static constexpr int kButtons[5] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                        SDL_BUTTON_X2};
    // SDL_BUTTON(n) is bit n - 1: the right button, 3, tests mask 4 and sets buttons[1].
    for (int i = 0; i < 5; ++i)
        if (mask & SDL_BUTTON(kButtons[i])) out.buttons[i] = kKeyDown;
    std::memcpy(out.pressed, pressed, sizeof out.pressed);
    return true;
}

} // namespace plat
