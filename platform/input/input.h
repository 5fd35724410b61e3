#pragma once
#include <cstdint>

namespace plat {

class Window;

// Key codes are the DirectInput scan-code numbers the engine has always used
// (Escape 1, W 17, Up 200, ...): they are visible to the player through the
// debug texts, so every backend reports keys in that numbering.
constexpr int kKeyCount = 256;
constexpr uint8_t kKeyDown = 0x80;

// One mouse read: motion since the previous read in device counts (y grows
// downward) and the buttons held (0 left, 1 right, 2 middle, 3-4 extra).
struct MouseState {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0;
    uint8_t buttons[8] = {};  // kKeyDown when held
    // kKeyDown for a button that went down since the previous read, even when
    // it is up again: a click between two reads is not lost.
    uint8_t pressed[8] = {};
};

// One key going down.
struct KeyPress {
    uint8_t code = 0;    // key code
    bool shift = false;  // a Shift key was down with it
};

enum class InputDevice { Keyboard, Mouse };

// Keyboard and mouse in exclusive foreground mode: the program owns them only
// while its window has the input focus. Losing the focus loses both devices;
// every read fails until the device is acquired again, which succeeds only
// once the window has the focus back. Nothing here loops or blocks.
class InputSystem {
public:
    virtual ~InputSystem() = default;
    // Creates the keyboard and mouse for the window; false when the machine
    // offers none or there is no window.
    virtual bool open(Window* window) = 0;
    // Unacquires and drops both devices; harmless when not open.
    virtual void close() = 0;
    // Takes the device for the program; false while the window lacks focus.
    virtual bool acquire(InputDevice device) = 0;
    virtual void unacquire(InputDevice device) = 0;
    // Fills kKeyCount key states (kKeyDown = held). False, with every key
    // up, when the device is not acquired or the focus went away.
    virtual bool readKeyboard(uint8_t keys[kKeyCount]) = 0;
    // False, with no motion and no buttons, under the same conditions.
    virtual bool readMouse(MouseState& out) = 0;
    // The keys that went down after the reader's cursor (a count of presses),
    // oldest first, at most max; moves the cursor past them. Each reader keeps
    // its own cursor, so the typed-key poll and the control poll both see a
    // press that came and went between their reads. A cursor beyond the
    // newest press is moved to it; one too far behind loses the oldest.
    virtual int readKeyPresses(uint64_t& cursor, KeyPress* out, int max) = 0;
};

} // namespace plat
