// Spawning cars, and the game's calls onto a mob's AI controller.
#include <cstdio>

#include "engine/game.h"
#include "world/being.h"
#include "world/netmobadd.h"

namespace {
// Builds a car of the car type in the lowest free slot; -1 when none is free.
int spawnBeing(tarngame& g, tarnsprite** entries, bool* used, int carType, float x, float y, float angle, int team) {
    // The slot is looked up before anything is touched, so a full table returns -1 with no car
    // built and no entry changed.
    const int slot = g.getFreeMobSlot();
    if (slot < 0) return -1;
    // A slot that is free may still hold an earlier object. The table keeps raw pointers, so the
    // old one is deleted here or it would leak once the entry is overwritten.
    delete entries[slot];
    auto* car = new tarnbeing;
    entries[slot] = car;
    car->initFromType(slot, g.getCarType(carType).startTexture, carType);
    car->setPosition(x, y);
    car->setAngle(angle);
    car->setTeam(team);
    // The slot is marked used last, once the car has its type, place and team.
    used[slot] = true;
    return slot;
}
} // namespace

// Only car types of kind 0 are accepted. Another kind gives the same -1 as a full table, so the
// caller cannot tell the two apart.
int tarngame::addBeing(int carType, float x, float y, float angle, int team) {
    if (getCarType(carType).kind != 0) return -1;
    return spawnBeing(*this, objects_ + kMobStart, mobUsed_, carType, x, y, angle, team);
}

// Unlike addBeing this takes a car type of any kind, and the car starts at angle 0.
int tarngame::addBeingFromType(int carType, float x, float y, int team) {
    return spawnBeing(*this, objects_ + kMobStart, mobUsed_, carType, x, y, 0.0f, team);
}

// The slot is tested before the AI calls, so a failed spawn passes its -1 straight back. The
// controller is created before its mode is set.
int tarngame::addBeingAI(int carType, float x, float y, float angle, int team, int mode) {
    const int slot = addBeing(carType, x, y, angle, team);
    if (slot < 0) return slot;
    createMobAI(slot);
    setMobAIMode(slot, mode);
    return slot;
}

int tarngame::addBeingFromTypeAI(int carType, float x, float y, int team, int mode) {
    const int slot = addBeingFromType(carType, x, y, team);
    if (slot < 0) return slot;
    createMobAI(slot);
    setMobAIMode(slot, mode);
    return slot;
}

// A bad slot must not give the shared null mob a controller.
void tarngame::createMobAI(int slot) {
    if (isMobInUse(slot)) getMob(slot)->createAIController();
}

void tarngame::setMobAITarget(int slot, int target) { getMob(slot)->setAITarget(target); }

void tarngame::setMobAIMode(int slot, int mode) { getMob(slot)->setAIMode(mode); }

// Here the record dictates the slot. One that is out of range or already in use returns false and
// leaves the table as it was.
bool tarngame::addCarAtIndex(const tarnmobinfo& info) {
    const int slot = info.slot;
    if (slot < 0 || slot >= kMobs || mobUsed_[slot]) return false;
    delete objects_[kMobStart + slot];
    auto* car = new tarnbeing;
    objects_[kMobStart + slot] = car;
    car->initFromType(slot, getCarType(info.templateIndex).bodyTextureA, info.templateIndex);
    car->setPosition(info.x, info.y);
    car->setAngle(info.angle);
    car->setVelocityX(info.velocityX);
    car->setVelocityY(info.velocityY);
    car->setSpin(info.spin);
    car->setFriction(info.friction);
    car->setTeam(info.team);
    mobUsed_[slot] = true;
    console_.print("Creating Car");
    char line[96];
    std::snprintf(line, sizeof(line), "Index:%d Template:%d PosX:%f PosY:%f", slot, info.templateIndex,
                  static_cast<double>(info.x), static_cast<double>(info.y));
    console_.print(line);

    // The id is in place before finishNetMob receives the car.
    car->setUniqueId(info.uniqueId);
    finishNetMob(*this, slot, *car, info);
    return true;
}
