#pragma once
// Members of the game object whose behaviour is built with the menus and
// the HUD. Until then they exist with their final names
// and report their true idle state.

class tarnhud {
public:
    void init() {}
    void draw() {}
    void drawText() {}
};
