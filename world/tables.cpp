// The game's instance tables: lookup with the null objects, the queries the
// network walks, removal, spawning, and the AI registry.
#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "world/netmobadd.h"

// --- lookup ---

tarnmob* tarngame::getMob(int index) {
    // Both the used flag and the pointer must hold; anything else gives the shared null mob, so
    // callers can use the result without a null check. Asking for index -1 is how the collision
    // responses learn the null mob's address. Since all bad handles share that one object, code
    // that changes state through the result should rule it out first, as freezeMob does.
    if (index < 0 || index >= kMobs || !mobUsed_[index] || !objects_[kMobStart + index]) return &nullMob_;
    return static_cast<tarnmob*>(objects_[kMobStart + index]);
}

tarnsprite* tarngame::getVisual(int index) {
    // Top visuals sit at the start of objects_, so their index needs no offset; base visuals and
    // mobs start at kBaseVisualStart and kMobStart.
    if (index < 0 || index >= kTopVisuals || !topUsed_[index] || !objects_[index]) return &nullVisual_;
    return objects_[index];
}

tarnsprite* tarngame::getBaseVisual(int index) {
    if (index < 0 || index >= kBaseVisuals || !baseUsed_[index] || !objects_[kBaseVisualStart + index])
        return &nullVisual_;
    return objects_[kBaseVisualStart + index];
}

int tarngame::getFreeMobSlot() const {
    // The lowest free slot wins. Nothing is reserved: until the caller sets the used flag, a
    // second call returns the same slot.
    for (int i = 0; i < kMobs; ++i)
        if (!mobUsed_[i]) return i;
    return -1;
}

int tarngame::getMobCount() const {
    int n = 0;
    for (int i = 0; i < kMobs; ++i)
        if (mobUsed_[i]) ++n;
    return n;
}

tarnmobinfo tarngame::getMobInfo(int slot) { return getMob(slot)->getInfo(); }

tarnmobinfo tarngame::getNthMobInfo(int n) {
    // n counts used slots, not slot numbers: with slots 0, 2 and 5 in use, n = 1 gives slot 2. A
    // walk runs n from 0 to getMobCount() - 1.
    int seen = 0;
    for (int i = 0; i < kMobs; ++i) {
        if (!mobUsed_[i]) continue;
        if (seen++ == n) return getMob(i)->getInfo();
    }
    tarnmobinfo none;
    // The zeroed record for an n out of range also reads as slot 0, a valid slot number, so
    // callers can't tell a miss by the slot alone.
    std::memset(&none, 0, sizeof(none));
    return none;
}

void tarngame::clearMobSyncMarks() {
    for (int i = 0; i < kMobs; ++i)
        if (mobUsed_[i]) getMob(i)->clearSyncMark();
}

void tarngame::freezeMob(int slot, bool frozen) {
    // A bad slot must not freeze the null mob that every bad handle shares.
    if (isMobInUse(slot)) getMob(slot)->freeze(frozen);
}

int tarngame::getBorderCount() const {
    int n = 0;
    for (int i = 0; i < kBorders; ++i)
        if (borderUsed_[i]) ++n;
    return n;
}

tarnborder tarngame::getNthBorder(int n) const {
    int seen = 0;
    for (int i = 0; i < kBorders; ++i) {
        if (!borderUsed_[i]) continue;
        if (seen++ == n) return borders_[i];
    }
    return tarnborder{};
}

tarnborder tarngame::getBorder(int slot) const {
    // Only the range is checked here, not the used flag, unlike getNthBorder, which skips free
    // slots.
    if (slot < 0 || slot >= kBorders) return tarnborder{};
    return borders_[slot];
}

int tarngame::addBorder(float x, float y, float normal, float restitution, float friction) {
    for (int i = 0; i < kBorders; ++i) {
        if (borderUsed_[i]) continue;
        // The border carries its own slot as its last field, so a copy handed out by value still
        // tells where it came from.
        borders_[i] = tarnborder{x, y, normal, restitution, friction, i};
        borderUsed_[i] = true;
        return i;
    }
    return -1;
}

int tarngame::getObstacleCount() const {
    int n = 0;
    for (int i = 0; i < kObstacles; ++i)
        if (obstacleUsed_[i]) ++n;
    return n;
}

tarnobstacle* tarngame::getObstacle(int index) {
    // Unlike getMob, a bad index gives a null pointer that the caller must test, and a free slot
    // within range still gives its entry.
    if (index < 0 || index >= kObstacles) return nullptr;
    return &obstacles_[index];
}

// --- removal ---

void tarngame::removeMob(int index) {
    // A free slot's entry is stale: deleting it again would free it twice.
    if (index < 0 || index >= kMobs || !mobUsed_[index]) return;
    // A reference to the table entry, so that it can be cleared after the delete. The entry and
    // the used flag stay set until the destructor has run, because getMob would otherwise hand it
    // the null mob.
    tarnsprite*& entry = objects_[kMobStart + index];
    if (tarnsprite* mob = entry) {
        mob->release();
        delete mob;  // still in use here: its destructor looks itself up
    }
    entry = nullptr;
    mobUsed_[index] = false;
    mobDying_[index] = false;
    // Without this the player's handle would pass to whichever mob is next put in the slot.
    if (index == playerMob_) playerMob_ = -1;
}

void tarngame::removeVisual(int index) {
    if (index < 0 || index >= kTopVisuals || !topUsed_[index]) return;
    tarnsprite* sprite = objects_[index];
    // The reverse of removeMob's order: the slot is emptied first, so a lookup made during release
    // or the destructor finds the null visual rather than a half-destroyed sprite.
    objects_[index] = nullptr;
    topUsed_[index] = false;
    if (sprite) {
        sprite->release();
        delete sprite;
    }
}

void tarngame::removeBaseVisual(int index) {
    if (index < 0 || index >= kBaseVisuals || !baseUsed_[index]) return;
    tarnsprite* sprite = objects_[kBaseVisualStart + index];
    objects_[kBaseVisualStart + index] = nullptr;
    baseUsed_[index] = false;
    if (sprite) {
        sprite->release();
        delete sprite;
    }
}

// --- spawning ---

int tarngame::putMob(tarnmob* mob) {
    // On success the table owns the mob and removeMob deletes it. On -1, for a null mob or a full
    // table, nothing was stored and a mob passed in still belongs to the caller.
    if (!mob) return -1;
    const int i = getFreeMobSlot();
    if (i < 0) return -1;
    delete objects_[kMobStart + i];
    objects_[kMobStart + i] = mob;
    mobUsed_[i] = true;
    mobDying_[i] = false;
    // An id of 0 means none was given yet; a mob that already has one keeps it.
    if (mob->getUniqueId() == 0) mob->setUniqueId(newUniqueId());
    return i;
}

namespace {
// Shared by addMob and addMobq, which differ only in the class built. The caller passes the
// entries already offset by kMobStart, so they are indexed by mob slot like the used flags.
template <class Mob>
int spawnMob(tarngame& game, tarnsprite** entries, bool* used, int texture, float width, float height, float x,
             float y, float mass, float restitution, float value, bool diagonal) {
    const int slot = game.getFreeMobSlot();
    if (slot < 0) return -1;
    delete entries[slot];
    auto* mob = new Mob;
    entries[slot] = mob;
    mob->initMob(slot, texture, width, height, mass, restitution, value, diagonal);
    mob->setPosition(x, y);
    // Set last: while initMob and setPosition run, getMob(slot) still gives the null mob.
    used[slot] = true;
    return slot;
}
} // namespace

int tarngame::addMob(int texture, float width, float height, float x, float y, float mass, float restitution,
                     float value, bool diagonal) {
    return spawnMob<tarnmob>(*this, objects_ + kMobStart, mobUsed_, texture, width, height, x, y, mass, restitution,
                             value, diagonal);
}

int tarngame::addMobq(int texture, float width, float height, float x, float y, float mass, float restitution,
                      float value, bool diagonal) {
    return spawnMob<tarnmobq>(*this, objects_ + kMobStart, mobUsed_, texture, width, height, x, y, mass,
                              restitution, value, diagonal);
}

int tarngame::addTopSprite(int texture, float width, float height, float x, float y) {
    // From the top down; particles fill the list from slot 0 up.
    for (int slot = kTopVisuals - 1; slot >= 1; --slot) {
        if (topUsed_[slot]) continue;
        delete objects_[slot];
        auto* sprite = new tarnsprite;
        objects_[slot] = sprite;
        sprite->init(slot, texture, width, height, false, false, 1.0f);
        sprite->setPosition(x, y);
        topUsed_[slot] = true;
        return slot;
    }
    return -1;
}

bool tarngame::addMobAtIndex(const tarnmobinfo& info) {
    const int slot = info.slot;
    // The record comes from the network: a slot outside the table is refused.
    if (slot < 0 || slot >= kMobs) {
        console_.print("Mob Index out of range");
        console_.printInt(slot);
        return false;
    }
    // An occupied slot is refused, not replaced; the mob already there stays untouched.
    if (mobUsed_[slot]) {
        console_.print("Mob Index in use");
        console_.printInt(slot);
        return false;
    }
    // These three kinds have their own builders, which get the record only after the slot has
    // passed both checks above.
    if (info.kind == tarnmobkind::kCar) return addCarAtIndex(info);
    if (info.kind == tarnmobkind::kBullet) return addBulletAtIndex(info);
    if (info.kind == tarnmobkind::kCarBomb) return addCarBombAtIndex(info);
    tarnmob* mob = nullptr;
    switch (info.kind) {
    case tarnmobkind::kMob: mob = new tarnmob; break;
    case tarnmobkind::kBox: mob = new tarnmobq; break;
    // Any other kind builds nothing.
    default: return false;
    }
    // Reached only once a mob was built, so an unknown kind leaves the table as it was.
    delete objects_[kMobStart + slot];
    objects_[kMobStart + slot] = mob;
    mob->initMob(slot, info.texture, info.width, info.height, info.mass, info.restitution, info.value,
                 info.diagonal != 0);
    mob->setPosition(info.x, info.y);
    mob->setAngle(info.angle);
    mob->setVelocityX(info.velocityX);
    mob->setVelocityY(info.velocityY);
    mob->setSpin(info.spin);
    mob->setFriction(info.friction);
    // A box mob's shadow byte is its shadow sprite (as its info writes it).
    if (info.kind == tarnmobkind::kBox) static_cast<tarnmobq*>(mob)->setBoxShadow(info.shadow != 0);
    else mob->setShadow(info.shadow != 0);
    // Set before finishNetMob, so that a lookup by slot from there on finds this mob instead of
    // the null one.
    mobUsed_[slot] = true;

    // The id comes from the record rather than from newUniqueId(), so the mob keeps the identity
    // its sender gave it.
    mob->setUniqueId(info.uniqueId);
    finishNetMob(*this, slot, *mob, info);
    return true;
}

// --- the AI registry ---

int tarngame::registerAIController(tarnaicontroller* controller) {
    for (int i = 0; i < kAIControllers; ++i) {
        if (aiUsed_[i]) continue;
        // The registry keeps the pointer but doesn't own it: removeAIController drops it without a
        // delete.
        aiControllers_[i] = controller;
        aiUsed_[i] = true;
        ++aiCount_;
        return i;
    }
    return -1;
}

int tarngame::getAIControllerCount() const {
    int n = 0;
    for (int i = 0; i < kAIControllers; ++i)
        if (aiUsed_[i]) ++n;
    return n;
}

void tarngame::removeAIController(int slot) {
    if (slot < 0 || slot >= kAIControllers || !aiUsed_[slot]) return;
    aiUsed_[slot] = false;
    aiControllers_[slot] = nullptr;
    --aiCount_;
    // A cross-check of the running count against the flags: with three registered, one removal
    // must leave 2 in both.
    if (getAIControllerCount() != aiCount_) console_.print("Error");
}

void tarngame::onMobDeath(int slot, bool localPlayer) {
    // Done for every death, not just the player's: a controller still holding this slot would go
    // on to target whichever mob is put there next.
    for (int i = 0; i < kAIControllers; ++i)
        if (aiUsed_[i] && aiControllers_[i] && aiControllers_[i]->getTargetSlot() == slot)
            aiControllers_[i]->clearTarget();
    if (!localPlayer) return;
    tarnmob* mob = getMob(slot);
    mob->setController(nullptr);
    mob->setPlayer(false);
    camera_.stopFollowing();
    playerMob_ = -1;
    sound_.setListenerMob(-1);
    // The stage fails only in session mode 0; in other modes the player's death detaches the
    // camera, listener and controls but leaves the stage running.
    if (netSession_.getMode() == 0) {
        stageFailed_ = true;
        stageEnded_ = true;
    }
}

