#include "engine/input.h"
#include "platform/backend.h"
#include "platform/input/input.h"
#include <cmath>
#include <cstring>

namespace {

constexpr float kRepeatDelay = 0.67f;
constexpr float kRepeatInterval = 0.08f;

bool isDown(uint8_t state) { return (state & plat::kKeyDown) != 0; }

// US layout by key position, unshifted and shifted, from code 2 on; blanks
// are codes that type nothing.
constexpr char kPlain[] = "1234567890-=  qwertyuiop[]  asdfghjkl;'  \\zxcvbnm,./";
constexpr char kShifted[] = "!@#$%^&*()_+  QWERTYUIOP{}  ASDFGHJKL:\"  |ZXCVBNM<>?";
constexpr int kFirstPrintable = 2;
constexpr int kLastPrintable = 53;
static_assert(sizeof(kPlain) == kLastPrintable - kFirstPrintable + 2, "one character per code 2-53");
static_assert(sizeof(kShifted) == sizeof(kPlain), "both rows cover the same codes");

} // namespace

tarninput::tarninput() { resetState(); }

void tarninput::resetState() {
    controls_ = tarncontrols{};
    sensitivity_ = 7.0f;
    uiScale_ = 1.0f;
    mouseX_ = mouseY_ = 0;
    prevLeft_ = prevRight_ = false;
    escapeHeld_ = escapeWasHeld_ = false;
    for (int i = 0; i < kToggles; ++i) toggleHeld_[i] = toggleWasHeld_[i] = toggles_[i] = false;
    tabHeld_ = false;
    nextHeld_ = nextWasHeld_ = prevHeld_ = prevWasHeld_ = false;
    std::memset(previousKeys_, 0, sizeof previousKeys_);
    repeatDelay_ = repeatInterval_ = 0;
    keyDown_ = repeatFire_ = false;
    pollCursor_ = typedCursor_ = 0;
    typedPendingCount_ = 0;
    typedSincePoll_ = false;
}

bool tarninput::init(plat::Window* window) {
    release();
    // The defaults come first: a missing device must still leave a usable input.
    resetState();
    window_ = window;
    system_ = plat::backend().input;
    if (!system_ || !system_->open(window)) {
        system_ = nullptr;
        return false;
    }
    keyboard_ = mouse_ = true;
    // Presses from before are nobody's: both cursors start at the newest.
    pollCursor_ = typedCursor_ = ~uint64_t(0);
    system_->readKeyPresses(pollCursor_, nullptr, 0);
    system_->readKeyPresses(typedCursor_, nullptr, 0);
    // Not having the focus yet is no failure of the devices: every read
    // acquires them again.
    bool keyboardOk = system_->acquire(plat::InputDevice::Keyboard);
    bool mouseOk = system_->acquire(plat::InputDevice::Mouse);
    return keyboardOk && mouseOk;
}

void tarninput::release() {
    // A test may have put its backend away already; its devices went with it.
    if (system_ && system_ == plat::backend().input) {
        system_->unacquire(plat::InputDevice::Mouse);
        system_->unacquire(plat::InputDevice::Keyboard);
        system_->close();
    }
    system_ = nullptr;
    keyboard_ = mouse_ = false;
    window_ = nullptr;
}

bool tarninput::readKeyboard(uint8_t keys[256]) {
    if (system_ && keyboard_) {
        if (system_->readKeyboard(keys)) return true;
        system_->acquire(plat::InputDevice::Keyboard);  // once; the next read tries again
    }
    std::memset(keys, 0, 256);
    return false;
}

void tarninput::takePresses(uint64_t& cursor, bool* wentDown) {
    if (!system_ || !keyboard_) return;
    plat::KeyPress batch[16];
    int n;
    while ((n = system_->readKeyPresses(cursor, batch, 16)) > 0)
        if (wentDown)
            for (int i = 0; i < n; ++i) wentDown[batch[i].code] = true;
}

tarncontrols tarninput::poll() {
    escapeHeld_ = tabHeld_ = nextHeld_ = prevHeld_ = false;
    for (bool& h : toggleHeld_) h = false;
    controls_ = tarncontrols{};

    uint8_t keys[256];
    bool wentDown[256] = {};
    const uint64_t previousPoll = pollCursor_;
    const bool read = readKeyboard(keys);
    takePresses(pollCursor_, read ? wentDown : nullptr);
    // Without a typed-key poll since the previous poll no text field was
    // open: one opening now starts with the presses from this frame on.
    if (!typedSincePoll_) {
        if (typedCursor_ < previousPoll) typedCursor_ = previousPoll;
        typedPendingCount_ = 0;
    }
    typedSincePoll_ = false;
    if (!read) return controls_;

    // A key that went down since the previous poll is down in this one, even
    // if it is up again: a short tap still gives its edge. Going down again
    // after being held means it was let go in between: a new edge too.
    for (int k = 0; k < 256; ++k) {
        if (!isDown(keys[k]) && !wentDown[k]) continue;
        controls_.lastKey = k;
        switch (k) {
        case tarnkey::Escape:
            escapeHeld_ = true;
            if (!escapeWasHeld_ || wentDown[k]) controls_.escapePressed = true;
            escapeWasHeld_ = true;
            break;
        case tarnkey::Tab: tabHeld_ = true; break;
        case tarnkey::Q: controls_.q = true; break;
        case tarnkey::E: controls_.e = true; break;
        case tarnkey::Space: controls_.space = true; break;
        case tarnkey::W: case tarnkey::Up: controls_.forward = true; break;
        case tarnkey::S: case tarnkey::Down: controls_.back = true; break;
        case tarnkey::A: case tarnkey::Left: controls_.left = true; break;
        case tarnkey::D: case tarnkey::Right: controls_.right = true; break;
        case tarnkey::RightBracket:
            nextHeld_ = true;
            if (!nextWasHeld_ || wentDown[k]) controls_.nextTrackPressed = true;
            nextWasHeld_ = true;
            break;
        case tarnkey::LeftBracket:
            prevHeld_ = true;
            if (!prevWasHeld_ || wentDown[k]) controls_.prevTrackPressed = true;
            prevWasHeld_ = true;
            break;
        default: {
            int t = -1;
            if (k >= tarnkey::F1 && k <= tarnkey::F8) t = k - tarnkey::F1;
            else if (k == tarnkey::Grave) t = kGrave;
            if (t >= 0) {
                toggleHeld_[t] = true;
                if (!toggleWasHeld_[t] || wentDown[k]) toggles_[t] = !toggles_[t];
                toggleWasHeld_[t] = true;
            }
            break;
        }
        }
    }
    if (!escapeHeld_) escapeWasHeld_ = false;
    if (!nextHeld_) nextWasHeld_ = false;
    if (!prevHeld_) prevWasHeld_ = false;
    for (int t = 0; t < kToggles; ++t)
        if (!toggleHeld_[t]) toggleWasHeld_[t] = false;

    plat::MouseState m;
    if (!system_ || !mouse_ || !system_->readMouse(m)) {
        if (system_ && mouse_) system_->acquire(plat::InputDevice::Mouse);
        return controls_;
    }

    // A click between two polls reads as held in this one and let go in the next.
    const bool leftClicked = isDown(m.pressed[0]), rightClicked = isDown(m.pressed[1]);
    bool left = isDown(m.buttons[0]) || leftClicked;
    bool right = isDown(m.buttons[1]) || rightClicked;
    controls_.leftHeld = left;
    controls_.rightHeld = right;
    controls_.leftPressed = (left && !prevLeft_) || leftClicked;
    controls_.rightPressed = (right && !prevRight_) || rightClicked;
    controls_.leftReleased = !left && prevLeft_;
    controls_.rightReleased = !right && prevRight_;
    prevLeft_ = left;
    prevRight_ = right;

    // Screen y grows downward, world y upward.
    mouseX_ += static_cast<float>(m.dx) / (sensitivity_ / uiScale_);
    mouseY_ -= static_cast<float>(m.dy) / (sensitivity_ / uiScale_);

    float halfW = viewWidth_ / 2, halfH = viewHeight_ / 2;
    if (mouseX_ < cameraX_ - halfW) mouseX_ = cameraX_ - halfW;
    if (mouseX_ > cameraX_ + halfW) mouseX_ = cameraX_ + halfW;
    if (mouseY_ < cameraY_ - halfH) mouseY_ = cameraY_ - halfH;
    if (mouseY_ > cameraY_ + halfH) mouseY_ = cameraY_ + halfH;

    controls_.aimX = mouseX_;
    controls_.aimY = mouseY_;
    return controls_;
}

void tarninput::setMousePosition(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
    controls_.aimX = x;
    controls_.aimY = y;
}

void tarninput::followCamera(float cameraX, float cameraY, bool scrolling) {
    if (!scrolling) {
        mouseX_ += cameraX - cameraX_;
        mouseY_ += cameraY - cameraY_;
    }
    cameraX_ = cameraX;
    cameraY_ = cameraY;
}

void tarninput::setSensitivitySlider(float v) {
    if (std::isnan(v)) return;  // a NaN would stick to the mouse for good
    if (v > 1) v = 1;
    if (v < 0) v = 0;
    sensitivity_ = (1 - v) * 15 + 2;
}

float tarninput::getSensitivitySlider() const { return 1 - (sensitivity_ - 2) / 15; }

int tarninput::typedCharacter(int code, bool shift) {
    switch (code) {
    case tarnkey::Backspace: return 8;
    case tarnkey::Enter: return 13;
    case tarnkey::Space: return 32;
    case tarnkey::Up: return 19;
    case tarnkey::Left: return 17;
    case tarnkey::Right: return 18;
    case tarnkey::Down: return 20;
    case tarnkey::Grave: return shift ? '~' : 0;  // unshifted it is the chat key
    default: break;
    }
    if (code < kFirstPrintable || code > kLastPrintable) return 0;
    char c = (shift ? kShifted : kPlain)[code - kFirstPrintable];
    return c == ' ' ? 0 : c;
}

int tarninput::pollTypedKey() {
    typedSincePoll_ = true;
    uint8_t keys[256];
    const bool read = readKeyboard(keys);  // a failed read goes on with every key up
    if (system_ && keyboard_) {
        plat::KeyPress batch[16];
        int n;
        while ((n = system_->readKeyPresses(typedCursor_, batch, 16)) > 0)
            for (int i = 0; i < n && read; ++i)
                if (typedPendingCount_ < kTypedPending) typedPending_[typedPendingCount_++] = batch[i];
    }
    if (!read) typedPendingCount_ = 0;

    keyDown_ = false;
    bool shift = false;
    int result = 0;
    for (int k = 0; k < 256; ++k) {
        if (!isDown(keys[k])) continue;
        keyDown_ = true;
        bool isShift = k == tarnkey::LeftShift || k == tarnkey::RightShift;
        if (isShift) shift = true;
        // Modifiers never become the typed key: a Shift pressed together with
        // a letter, or held through a repeat, would otherwise win over it.
        if (isDown(previousKeys_[k]) || isShift || k == tarnkey::LeftAlt || k == tarnkey::LeftCtrl ||
            k == tarnkey::Tab)
            continue;
        result = k;
    }
    std::memcpy(previousKeys_, keys, sizeof previousKeys_);
    if (repeatFire_) {
        // Every held key counts as newly pressed at the next poll.
        repeatFire_ = false;
        std::memset(previousKeys_, 0, sizeof previousKeys_);
    }
    // Latched presses go first, oldest first, one per call; what is held now
    // only decides when none of them types anything (the key repeat).
    while (typedPendingCount_ > 0) {
        const plat::KeyPress p = typedPending_[0];
        std::memmove(typedPending_, typedPending_ + 1, sizeof(plat::KeyPress) * size_t(--typedPendingCount_));
        const int k = p.code;
        if (k == tarnkey::LeftShift || k == tarnkey::RightShift || k == tarnkey::LeftAlt || k == tarnkey::LeftCtrl ||
            k == tarnkey::Tab)
            continue;
        if (int c = typedCharacter(k, p.shift || shift)) return c;
    }
    return typedCharacter(result, shift);
}

void tarninput::updateRepeat(double dt) {
    if (keyDown_) {
        repeatDelay_ += static_cast<float>(dt);
        if (repeatDelay_ > kRepeatDelay) repeatInterval_ += static_cast<float>(dt);
    } else {
        repeatDelay_ = repeatInterval_ = 0;
    }
    if (repeatInterval_ > kRepeatInterval) {
        repeatFire_ = true;
        repeatInterval_ = 0;
    }
}
