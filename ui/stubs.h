#pragma once
// Members of the game object whose behaviour is built with the menus, HUD,
// missions, save games and comic. Until then they exist with their final names
// and report their true idle state.

class tarnhud {
public:
    void init() {}
    void draw() {}
    void drawText() {}
};

class tarnmenu {
public:
    void init() {}
    bool isActive() const { return false; }
    void onEscape() {}
    void update(double) {}
    void draw() {}
    void drawText() {}
};

class tarnmissionboard {
public:
    void init() {}
    void update(double) {}
    void draw() {}
    void drawText() {}
};

class tarnsavemanager {
public:
    void init() {}
};

class tarncomic {
public:
    void init() {}
    void update(double) {}
    void draw() {}
    bool coversScreen() const { return false; }
    bool isActive() const { return false; }
    void onLostDevice() {}
};
