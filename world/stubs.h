#pragma once
#include <cstdint>
#include "engine/input.h"
#include "engine/sprite.h"
// World members of the game object whose behaviour is built with the world
// simulation. Until then they exist with their final names and do nothing.

class tarnobstacle {
public:
    void setup(int index, int texture, float a, float b) { (void)index; (void)texture; (void)a; (void)b; }
    void draw() {}
};

class tarnemitter {
public:
    void update(double) {}
};

class tarnoil {
public:
    void update(double) {}
    void draw() {}
};

class tarnterraininfo {
public:
    bool load(const char* file, float width, float height) { (void)file; (void)width; (void)height; return false; }
    void setWorldSize(float width, float height) { (void)width; (void)height; }
};

class tarnghostmanager {
public:
    void init() {}
    void update(double) {}
    void forgetMobs() {}
    void draw() {}
    void drawLabels() {}
};

// An AI driver; registered with the game while its mob lives.
class tarnaicontroller : public tarncontroller {
public:
    void updateTimers(double dt) { (void)dt; }
};

// A driven world object. Its behaviour arrives with the world simulation.
class tarnmob : public tarnsprite {
public:
    void setController(tarncontroller* c) { controller_ = c; }
    bool hasController() const { return controller_ != nullptr; }
    void setPlayer(bool p) { player_ = p; }
    void setTeam(int team) { team_ = team; }
    int getTeam() const { return team_; }
    int getUniqueId() const { return uniqueId_; }
    void setUniqueId(int id) { uniqueId_ = id; }
    bool isFrozen() const { return false; }
    float getMaxGunRange() const { return 0.0f; }
    int getAimState(float, float) const { return 0; }
    int getAimStateInRange(float, float) const { return 0; }
    // Other behaviour of a mob (thinking, obstacle tests, placement) arrives with the world.
    bool testObstacle(tarnobstacle& o) { (void)o; return false; }
    void placeMob(float x, float y, float angle) { setPosition(x, y); setAngle(angle); }
protected:
    tarncontroller* controller_ = nullptr;
    bool player_ = false;
    int team_ = 0;
    int uniqueId_ = 0;
};

// One contact or hit, queued during the collision pass.
struct tarnhitevent {
    unsigned char raw[136];
};

struct tarnborder {
    float x1, y1, x2, y2;
};

struct tarnwaypoint {
    float x, y;
    int next;
};

struct tarnlinkpoint {
    float x, y, radius;
    bool clearFlag;
    bool slowOnly;
    char script[256];
};

struct tarnwaveentry {
    int32_t carType;
    float x, y;
    int32_t team, aiMode, gun1, gun2;
};

// One enemy wave: sent when the live enemies fall to its threshold.
struct tarnwave {
    int32_t entryCount;
    int32_t threshold;
    tarnwaveentry entries[16];
};
