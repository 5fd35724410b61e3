#pragma once
// Roaming encounters of the career map: a car that appears after a random
// delay at one end of a route, drives to the other end and vanishes, and runs
// its script command when the player engages it.
#include <cstdint>

class tarnmob;

struct tarnghost {
    static constexpr int kTextLength = 255;   // at most 254 characters
    float delayBase;
    float delayLeft;
    float startX, startY;
    float endX, endY;
    float x, y;              // the mob's position while out, the route start while waiting
    float alpha;             // the mob's alpha, read each update
    float labelHeight;
    bool spawned;
    bool nearPlayer;         // within 20 of the player: it can be clicked
    int32_t index;
    int32_t carType;
    int32_t mission;         // -1 none
    bool hostile;
    char command[kTextLength];
    char label[kTextLength];
    int32_t lowestStage, highestStage;
    int32_t mobSlot;         // -1 while not out
    int32_t mobUid;          // the unique id of the mob in mobSlot
};

class tarnghostmanager {
public:
    static constexpr int kGhosts = 64;

    void init();
    // The index of the first free record, or -1 when all 64 are used.
    int addGhost(int carType, float startX, float startY, float endX, float endY, const char* command,
                 const char* label, float delayBase, bool hostile, int mission, int lowestStage, int highestStage);
    void update(double dt);
    // Nothing: a ghost's mob draws itself.
    void draw() {}
    void drawLabels();
    void forgetMobs();
    void resetGhosts();
    void reviveGhosts();

    bool isUsed(int index) const { return index >= 0 && index < kGhosts && used_[index]; }
    // Null for an index outside 0-63 or a free record.
    const tarnghost* getGhost(int index) const { return isUsed(index) ? &ghosts_[index] : nullptr; }

private:
    void updateGhost(tarnghost& g, double dt);
    void spawn(tarnghost& g);
    void leave(tarnghost& g);
    void encounter(tarnghost& g);
    // Makes the ghost's car at (x, y) driving toward the end point; false when none was made.
    bool makeMob(tarnghost& g, float x, float y);
    // The ghost's mob if it is still the one it made, else null (and the slot forgotten).
    tarnmob* liveMob(tarnghost& g);
    static float nextDelay(const tarnghost& g);
    static void swapEnds(tarnghost& g);

    tarnghost ghosts_[kGhosts] = {};
    bool used_[kGhosts] = {};
};
