#pragma once
// Small helpers shared by the store rows, the requesters and the HUD.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/game.h"

namespace tarnwidget {

struct Mouse {
    float x = 0, y = 0;
    bool held = false, pressed = false, released = false;
};

// The pointer in world units and the left button's state and edges.
inline Mouse readMouse() {
    Mouse m;
    tarngame* game = getGame();
    if (!game) return m;
    tarncontrols c{};
    game->getInputState(c);
    m.x = game->getMouseX();
    m.y = game->getMouseY();
    m.held = c.leftHeld;
    m.pressed = c.leftPressed;
    m.released = c.leftReleased;
    return m;
}

inline const char* displayText(const char* key) {
    tarngame* game = getGame();
    return game ? game->getStringTable().getString(key) : "*";
}

// Script text from a copy: the widget that runs it may be set up anew or
// cleared from the menu by the time it returns.
inline void runScript(const char* copy) {
    if (tarngame* game = getGame()) game->getLua().doString(copy);
}

// Widget sprites: no id, not diagonal, not additive, alpha 1, tint white.
inline void initSprite(tarnsprite& sprite, int slot, float w, float h) {
    sprite.init(-1, slot, w, h, false, false, 1.0f);
    sprite.setColor(1, 1, 1);
}

// Truncation toward zero into 32 bits: NaN gives 0, values beyond the range
// stop at its ends (money from prices times a script's store rate).
inline int32_t truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t clampToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// What a gun or car is worth to the store: its price times the store rate.
inline int32_t storeValue(int price) {
    tarngame* game = getGame();
    return game ? truncToInt(double(price) * double(game->getStoreRate())) : 0;
}

// A text at a UI point with an optional wrapping box in UI units.
inline void drawUiText(float u, float v, const char* text, int colour, int style, int alignment, float boxW = 0.0f,
                       float boxH = 0.0f) {
    tarngame* game = getGame();
    if (!game) return;
    const float s = game->getUiScale();
    game->getText().drawText(s * u, -s * v, text, colour, 1.0f, style, alignment, s * boxW, s * boxH);
}

} // namespace tarnwidget
