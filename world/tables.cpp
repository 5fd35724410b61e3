// The game's instance tables: lookup with the null objects, removal, and the
// per-frame world passes.
#include <cstdio>

#include "engine/game.h"

tarnmob* tarngame::getMob(int index) {
    if (index < 0 || index >= kMobs || !mobUsed_[index] || !objects_[kMobStart + index]) return &nullMob_;
    return objects_[kMobStart + index];
}

tarnmob* tarngame::getVisual(int index) {
    if (index < 0 || index >= kTopVisuals || !topUsed_[index] || !objects_[index]) return &nullVisual_;
    return objects_[index];
}

int tarngame::putMob(tarnmob* mob) {
    if (!mob) return -1;
    for (int i = 0; i < kMobs; ++i) {
        if (!mobUsed_[i]) {
            delete objects_[kMobStart + i];
            objects_[kMobStart + i] = mob;
            mobUsed_[i] = true;
            mobDying_[i] = false;
            if (mob->getUniqueId() == 0) mob->setUniqueId(newUniqueId());
            return i;
        }
    }
    return -1;
}

void tarngame::removeMob(int index) {
    if (index < 0 || index >= kMobs) return;
    delete objects_[kMobStart + index];
    objects_[kMobStart + index] = nullptr;
    mobUsed_[index] = false;
    mobDying_[index] = false;
    if (index == playerMob_) playerMob_ = -1;
}

void tarngame::removeVisual(int index) {
    if (index < 0 || index >= kTopVisuals) return;
    delete objects_[index];
    objects_[index] = nullptr;
    topUsed_[index] = false;
}

void tarngame::removeBaseVisual(int index) {
    if (index < 0 || index >= kBaseVisuals) return;
    delete objects_[kBaseVisualStart + index];
    objects_[kBaseVisualStart + index] = nullptr;
    baseUsed_[index] = false;
}

void tarngame::removeAIController(int slot) {
    if (slot < 0 || slot >= kAIControllers || !aiUsed_[slot]) return;
    aiUsed_[slot] = false;
    aiControllers_[slot] = nullptr;
    --aiCount_;
    int counted = 0;
    for (int i = 0; i < kAIControllers; ++i)
        if (aiUsed_[i]) ++counted;
    if (counted != aiCount_) console_.print("Error");
}

void tarngame::removeDeadMobs() {
    for (int i = 0; i < kMobs; ++i)
        if (mobUsed_[i] && mobDying_[i]) removeMob(i);
}

int tarngame::addLinkPoint(float x, float y, float radius, bool clearFlag, bool slowOnly, const char* script) {
    if (linkPointCount_ < 0 || linkPointCount_ >= kLinkPoints) return -1;
    tarnlinkpoint& p = linkPoints_[linkPointCount_];
    p.x = x;
    p.y = y;
    p.radius = radius;
    p.clearFlag = clearFlag;
    p.slowOnly = slowOnly;
    std::snprintf(p.script, sizeof(p.script), "%s", script ? script : "");
    return linkPointCount_++;
}

void tarngame::updateDayClock() {
    hours_ = ticksPerHour_ ? static_cast<int>(profile_.ticks / ticksPerHour_) : 0;
    day_ = hours_ / 24;
    hour_ = hours_ % 24;
}

// World passes whose behaviour arrives with collisions, hit events, AI and waves.
void tarngame::collideMobs() {}
void tarngame::dispatchHitEvents() { hitEventCount_ = 0; }
void tarngame::thinkAIs() {}
void tarngame::spawnWave() {}

int tarngame::addParticle(int element, float x, float y, float speed, float direction, float spin, float friction,
                          bool detail) {
    (void)element; (void)x; (void)y; (void)speed; (void)direction; (void)spin; (void)friction; (void)detail;
    return -1;
}
