#pragma once
// Keyboard and mouse turned into the control record, the function-key
// toggles, typed keys with key repeat, and the local player's controller.
#include <cstdint>

#include "platform/input/input.h"

namespace plat {
class Window;
}

// The control record that the input fills and controllers hand to their mob.
// A plain value, copied whole; a cleared record is all zero.
struct tarncontrols {
    float aimX, aimY;                  // the mouse in world units
    bool leftHeld, rightHeld;          // mouse buttons
    bool leftPressed, rightPressed;    // went down this poll
    bool leftReleased, rightReleased;  // went up this poll
    bool forward, back, q, e, left, right, space;
    int32_t lastKey;                   // highest key code held this poll, 0 for none
    bool escapePressed, nextTrackPressed, prevTrackPressed;
};
static_assert(sizeof(tarncontrols) == 32, "the control record is 32 bytes");

// Key codes the input interprets (DirectInput numbering).
namespace tarnkey {
constexpr int Escape = 1, Backspace = 14, Tab = 15, Q = 16, W = 17, E = 18;
constexpr int LeftBracket = 26, RightBracket = 27, Enter = 28, LeftCtrl = 29;
constexpr int A = 30, S = 31, D = 32, Grave = 41, LeftShift = 42, RightShift = 54;
constexpr int LeftAlt = 56, Space = 57, F1 = 59, F8 = 66;
constexpr int Up = 200, Left = 203, Right = 205, Down = 208;
} // namespace tarnkey

class tarninput {
public:
    tarninput();
    // Takes keyboard and mouse for the window; false when either device is
    // missing. The input keeps working with whatever it got.
    bool init(plat::Window* window);
    void release();

    // Reads both devices once per update and returns the new record.
    tarncontrols poll();
    void getControls(tarncontrols& out) const { out = controls_; }

    float getMouseX() const { return mouseX_; }
    float getMouseY() const { return mouseY_; }
    void setMousePosition(float x, float y);
    void setUiScale(float s) { uiScale_ = s; }
    void setViewSize(float w, float h) { viewWidth_ = w; viewHeight_ = h; }
    // Keeps the pointer on its screen spot while the camera follows a mob;
    // while the view is scrolled by hand the render moves the mouse itself.
    void followCamera(float cameraX, float cameraY, bool scrolling);

    // 0 (slowest) to 1 (fastest).
    void setSensitivitySlider(float v);
    float getSensitivitySlider() const;
    float getSensitivity() const { return sensitivity_; }

    bool getF1Toggle() const { return toggles_[0]; }
    bool getF2Toggle() const { return toggles_[1]; }
    bool getF3Toggle() const { return toggles_[2]; }
    bool getF4Toggle() const { return toggles_[3]; }
    bool getF5Toggle() const { return toggles_[4]; }
    bool getF6Toggle() const { return toggles_[5]; }
    bool getF7Toggle() const { return toggles_[6]; }
    bool getF8Toggle() const { return toggles_[7]; }
    bool getGraveToggle() const { return toggles_[kGrave]; }
    bool isTabHeld() const { return tabHeld_; }

    // The character of a key pressed since the previous typed-key poll, or 0:
    // 8 Backspace, 13 Enter, 32 Space, 17-20 the arrows Left, Right, Up, Down.
    // Keys pressed between two calls come one per call in the order they
    // were pressed, even when already let go.
    int pollTypedKey();
    void updateRepeat(double dt);

    // The typed character of one key code; 0 for keys that type nothing.
    static int typedCharacter(int code, bool shift);

private:
    static constexpr int kGrave = 8;    // toggle index after F1-F8
    static constexpr int kToggles = 9;

    static constexpr int kTypedPending = 32;

    void resetState();
    bool readKeyboard(uint8_t keys[256]);
    // Takes the presses after cursor; marks their keys in wentDown when given.
    void takePresses(uint64_t& cursor, bool* wentDown);

    plat::InputSystem* system_ = nullptr;  // the input layer the devices came from
    bool keyboard_ = false, mouse_ = false;
    plat::Window* window_ = nullptr;

    tarncontrols controls_{};
    float sensitivity_ = 7.0f;
    float uiScale_ = 1.0f;
    float mouseX_ = 0, mouseY_ = 0;
    bool prevLeft_ = false, prevRight_ = false;
    float cameraX_ = 0, cameraY_ = 0;
    float viewWidth_ = 0, viewHeight_ = 0;

    bool escapeHeld_ = false, escapeWasHeld_ = false;
    bool toggleHeld_[kToggles] = {};
    bool toggleWasHeld_[kToggles] = {};
    bool toggles_[kToggles] = {};
    bool tabHeld_ = false;
    bool nextHeld_ = false, nextWasHeld_ = false;
    bool prevHeld_ = false, prevWasHeld_ = false;

    // Key presses are latched between polls: the control poll and the
    // typed-key poll each keep a cursor into the device's presses.
    uint64_t pollCursor_ = 0;
    uint64_t typedCursor_ = 0;
    plat::KeyPress typedPending_[kTypedPending] = {};
    int typedPendingCount_ = 0;
    bool typedSincePoll_ = false;

    uint8_t previousKeys_[256] = {};
    float repeatDelay_ = 0, repeatInterval_ = 0;
    bool keyDown_ = false;
    bool repeatFire_ = false;
};

// Drives a mob by filling its control record each update.
class tarncontroller {
public:
    virtual ~tarncontroller() = default;
    // The car hands over its position and heading and the aim point.
    virtual void getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX, float aimY) {
        (void)mobX; (void)mobY; (void)mobAngle; (void)aimX; (void)aimY;
        readControls(out);
    }
    // Every controller supplies its own; an empty record otherwise.
    virtual void readControls(tarncontrols& out) { out = tarncontrols{}; }
    virtual int getKind() const { return 0; }
    virtual int getTarget() const { return -1; }
};

// The local player's controller: the input's record, plus the keys that
// steer the car toward the mouse when mouse steering is on.
class tarnplayercontroller : public tarncontroller {
public:
    void bindInput(tarninput* input) { input_ = input; mouseSteering_ = false; }
    void setMouseSteering(bool on) { mouseSteering_ = on; }
    bool getMouseSteering() const { return mouseSteering_; }
    void getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX, float aimY) override;
    void readControls(tarncontrols& out) override;

private:
    tarninput* input_ = nullptr;
    bool mouseSteering_ = false;
};
