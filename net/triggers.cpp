// Discrete events of a match that the state streams must not smooth away:
// trigger pulls of other players' guns, handing a car to a player slot,
// freezing and activating cars, and the server's car placements.
#include <cstdio>

#include "engine/game.h"
#include "net/session.h"
#include "world/mob.h"

// --- trigger pulls ---

void tarnnetsession::requestTriggerPull(int weapon, float x, float y) {
    // The message names no slot, because the server takes it from the connection the call came in
    // on. The coordinates go out as plain floats, without the compression used in the state
    // stream.
    if (mode_ != kClient) return;
    plat::BitStream out;
    out.writeInt32(weapon);
    out.writeFloat(x);
    out.writeFloat(y);
    sendToServer(tarnrpc::kServerReceiveTriggerPull, out);
}

void tarnnetsession::sendTriggerPull(int slot, int weapon, float x, float y) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    // Unlike the request, the broadcast has to say whose pull it is. It also reaches the player
    // who pulled, whose client drops it in onClientTriggerPull.
    out.writeInt32(slot);
    out.writeInt32(weapon);
    out.writeFloat(x);
    out.writeFloat(y);
    sendToAll(tarnrpc::kClientTriggerPull, out);
}

void tarnnetsession::queuePull(int slot, int weapon, float x, float y) {
    // Weapons are numbered from 1 but stored from 0, so weapon 2 of slot 3 lands in
    // triggerQueues_[3][1]. Any other weapon or slot is dropped before it can index outside the
    // table.
    if (slot < 0 || slot >= kSlots || (weapon != 1 && weapon != 2)) return;
    std::deque<tarntriggerpull>& q = triggerQueues_[slot][weapon - 1];
    // A full queue refuses the new pull and keeps the waiting ones, so the order of firing stays
    // as received and the queue cannot grow without end.
    if (q.size() >= kMaxQueuedPulls)
        return ignored(mode_ == kServer ? tarnrpc::kServerReceiveTriggerPull : tarnrpc::kClientTriggerPull, "queue full");
    q.push_back({x, y});
}

void tarnnetsession::onServerTriggerPull(plat::BitStream& in, int slot, plat::PlayerId) {
    int32_t weapon;
    float x, y;
    if (!(in.readInt32(weapon) && in.readFloat(x) && in.readFloat(y)))
        return ignored(tarnrpc::kServerReceiveTriggerPull, "short payload");
    // The server queues the pull for its own copy of the car and then passes it on, so
    // runTriggerQueues fires it on both sides.
    queuePull(slot, weapon, x, y);
    sendTriggerPull(slot, weapon, x, y);
}

void tarnnetsession::onClientTriggerPull(plat::BitStream& in, int, plat::PlayerId) {
    int32_t slot, weapon;
    float x, y;
    if (!(in.readInt32(slot) && in.readInt32(weapon) && in.readFloat(x) && in.readFloat(y)))
        return ignored(tarnrpc::kClientTriggerPull, "short payload");
    // The local player's own pull comes back in the broadcast. runTriggerQueues skips the local
    // slot, so queueing it would only fill a queue that is not emptied.
    if (slot == localSlot_) return;
    queuePull(slot, weapon, x, y);
}

// Fires at most one waiting pull per weapon and slot in each run. A slot whose car is not in use
// is passed over and its queue stays as it is.
void tarnnetsession::runTriggerQueues() {
    if (!game_) return;
    tarngame& g = game();
    for (int i = 0; i < kSlots; ++i) {
        if (!slots_[i].inUse || i == localSlot_ || !g.isMobInUse(slots_[i].mob)) continue;
        tarnmob* mob = g.getMob(slots_[i].mob);
        std::deque<tarntriggerpull>& q1 = triggerQueues_[i][0];
        // The pull leaves the queue only when fireWeapon1 returns true. Otherwise it stays in
        // front and is tried again on the next run, so a pull that comes too early is delayed, not
        // lost.
        if (!q1.empty() && mob->fireWeapon1(true, false, q1.front().x, q1.front().y)) q1.pop_front();
        std::deque<tarntriggerpull>& q2 = triggerQueues_[i][1];
        if (!q2.empty() && mob->fireWeapon2(true, false, q2.front().x, q2.front().y)) q2.pop_front();
    }
}

// --- car assignment ---

bool tarnnetsession::assignClientMob(int mob, int slot) {
    // Only the server hands out cars, and the target slot must be in use. A refusal here or at the
    // mob test below returns false before anything has changed.
    if (mode_ != kServer || slot < 0 || slot >= kSlots || !slots_[slot].inUse || !game_) return false;
    tarngame& g = game();
    if (!g.isMobInUse(mob)) return false;
    tarnmob* m = g.getMob(mob);
    // The old controller goes first, because the car gets a new driver below, either the local
    // player or a net controller.
    if (m->getController()) m->detachController();
    if (isPlayerMob(mob)) {
        g.getConsole().print("mob was a player");
        // The car still belongs to a player, so that player's client is told to let go and the
        // slot is cleared. This must come before setSlotMob: when a car is assigned again to the
        // slot that already holds it, clearing afterwards would undo the assignment.
        const int held = findSlotByMob(mob);
        plat::BitStream out;
        out.writeInt32(mob);
        sendCall(tarnrpc::kClientDetachMob, out, slots_[held].id());
        slots_[held].mob = -1;
        slots_[held].mobUniqueId = -1;
    }
    if (slot == localSlot_) {
        g.setPlayerBeing(mob);
        g.getSound().setListenerMob(mob);
        g.setCameraTrackMob(mob);
    } else {
        m->createNetController(slot);
    }
    setSlotMob(slot, mob);
    // Slot teams count from 0 and mob teams from 1 here, so a player of team 0 gets a car of team
    // 1.
    m->setTeam(slots_[slot].team + 1);
    {
        plat::BitStream out;
        out.writeInt32(mob);
        // The unique id goes along because a mob index can be reused. onSetMob compares it to tell
        // this car from an earlier one at the same index.
        out.writeUInt32(static_cast<uint32_t>(m->getUniqueId()));
        sendCall(tarnrpc::kClientReceiveSetMob, out, slots_[slot].id());
    }
    // The other clients learn which slot drives the car, so they can attach a net controller to
    // it. The new holder is skipped, having received the set-mob call, and slot 0 is the server,
    // which did its part above.
    for (int i = 1; i < kSlots; ++i) {
        if (!slots_[i].inUse || i == slot) continue;
        g.getConsole().print("Attaching Net Controller Mob Player");
        g.getConsole().printInt(mob);
        g.getConsole().printInt(slot);
        plat::BitStream out;
        out.writeInt32(mob);
        out.writeInt32(slot);
        sendCall(tarnrpc::kClientReceiveAttachCon, out, slots_[i].id());
    }
    return true;
}

void tarnnetsession::onSetMob(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob;
    uint32_t uid;
    if (!(in.readInt32(mob) && in.readUInt32(uid))) return ignored(tarnrpc::kClientReceiveSetMob, "short payload");
    tarngame& g = game();
    if (!g.isMobInUse(mob) || static_cast<uint32_t>(g.getMob(mob)->getUniqueId()) != uid) {
        // The car's description may not have arrived yet: its slot here can
        // still hold a mob the server has already replaced, or a local one.
        // The server sends no second assignment, so the car is taken when it
        // arrives (onAddMob); a bought car is never lost.
        if (mob >= 0 && mob < tarngame::kMobs) {
            // Only one assignment can wait, so a later one replaces it.
            pendingMob_ = mob;
            pendingMobUid_ = uid;
        }
        return;
    }
    takeOwnCar(mob);
}

void tarnnetsession::takeOwnCar(int mob) {
    tarngame& g = game();
    // The wait ends here however the car was obtained, so a description that arrives later does
    // not trigger a second takeover.
    pendingMob_ = -1;
    g.setPlayerBeing(mob);
    g.getSound().setListenerMob(mob);
    g.setCameraTrackMob(mob);
    // The client may not know its slot yet. The car is then taken on the game side only, without
    // touching the slot table.
    if (localSlot_ >= 0 && localSlot_ < kSlots) setSlotMob(localSlot_, mob);
    g.getMenu().activateMenu(false);
}

void tarnnetsession::onDetachMob(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob;
    if (!in.readInt32(mob)) return ignored(tarnrpc::kClientDetachMob, "short payload");
    tarngame& g = game();
    g.getConsole().print("Attempting Mob Detach");
    // A detach can overtake a car that is still awaited. Dropping the wait keeps the client from
    // taking a car it has already lost.
    if (mob == pendingMob_) pendingMob_ = -1;
    // The sign test is needed because getPlayerMob gives -1 when there is no car, which a mob of
    // -1 would match. A detach for a car the player no longer drives is ignored.
    if (mob < 0 || g.getPlayerMob() != mob) return;
    g.getConsole().print("Losing my Mob");
    g.setPlayerBeing(-1);
    g.getSound().setListenerMob(-1);
    g.setCameraTrackMob(-1);
    if (localSlot_ >= 0 && localSlot_ < kSlots) slots_[localSlot_].mob = -1;
}

void tarnnetsession::onAttachCon(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob, slot;
    if (!(in.readInt32(mob) && in.readInt32(slot))) return ignored(tarnrpc::kClientReceiveAttachCon, "short payload");
    tarngame& g = game();
    g.getConsole().print("Attaching Net Controller Mob Player");
    g.getConsole().printInt(mob);
    g.getConsole().printInt(slot);
    if (slot < 0 || slot >= kSlots) return ignored(tarnrpc::kClientReceiveAttachCon, "bad slot");
    if (!g.isMobInUse(mob)) return;
    tarnmob* m = g.getMob(mob);
    // The local player's own car keeps the player's controller.
    if (mob == g.getPlayerMob()) return ignored(tarnrpc::kClientReceiveAttachCon, "own car");
    m->detachController();
    m->createNetController(slot);
    setSlotMob(slot, mob);
}

// --- freeze, activation, placement ---

void tarnnetsession::freezeMob(int mob, bool frozen) {
    if (mode_ != kServer || !game_) return;
    game().getMob(mob)->freeze(frozen);
    plat::BitStream out;
    out.writeInt32(mob);
    out.writeBit(frozen);
    sendToAll(tarnrpc::kClientReceiveFreeze, out);
}

void tarnnetsession::onFreeze(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob = -1;
    bool frozen = false;
    if (!(in.readInt32(mob) && in.readBit(frozen))) return ignored(tarnrpc::kClientReceiveFreeze, "short payload");
    tarngame& g = game();
    if (!g.isMobInUse(mob)) return ignored(tarnrpc::kClientReceiveFreeze, "bad mob");
    g.getMob(mob)->freeze(frozen);
    // The menu closes when the player's own car is named, whether it is being frozen or released.
    if (localSlot_ >= 0 && localSlot_ < kSlots && slots_[localSlot_].mob == mob) g.getMenu().activateMenu(false);
}

void tarnnetsession::activateSlot(int slot, int mob) {
    // The car is released before it is placed. Soccer then places by player slot, and other modes
    // place by mob index.
    freezeMob(mob, false);
    tarngame& g = game();
    if (isSoccer()) {
        if (slot != 0) g.getConsole().print("Placing Assigned Mob");
        placeAtTeamSpawn(slot);
    } else {
        if (slot != 0) g.getConsole().print("Placing Waypoint Mob");
        g.placeWaypointMob(mob);
    }
}

void tarnnetsession::requestActivation() {
    if (mode_ == kClient) {
        plat::BitStream out;
        // The client only names the car it believes it holds; onActivateRequest compares that with
        // the server's own table before acting. A server needs no message and activates slot 0
        // directly.
        out.writeInt32(getSlot(localSlot_).mob);
        sendToServer(tarnrpc::kServerReceiveActivateRequest, out);
    } else if (mode_ == kServer) {
        const int mob = getSlotMob(0);
        if (mob >= 0) activateSlot(0, mob);
    }
}

void tarnnetsession::onActivateRequest(plat::BitStream& in, int slot, plat::PlayerId) {
    int32_t mob;
    if (!in.readInt32(mob)) return ignored(tarnrpc::kServerReceiveActivateRequest, "short payload");
    // A negative mob is refused first, since it could otherwise match a slot that holds no car.
    if (mob < 0 || getSlotMob(slot) != mob) return ignored(tarnrpc::kServerReceiveActivateRequest, "not the sender's car");
    activateSlot(slot, mob);
}

void tarnnetsession::sendMobPlace(int mob, float x, float y, float heading) {
    if (mode_ != kServer) return;
    game().getConsole().print("BroadCasting Mob Placement");
    // Only the announcement is made here; the server's own copy of the car is not moved by this
    // call.
    plat::BitStream out;
    out.writeInt32(mob);
    out.writeFloat(x);
    out.writeFloat(y);
    out.writeFloat(heading);
    sendToAll(tarnrpc::kClientReceiveMobPlace, out);
}

void tarnnetsession::onMobPlace(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob;
    float x, y, heading;
    if (!(in.readInt32(mob) && in.readFloat(x) && in.readFloat(y) && in.readFloat(heading)))
        return ignored(tarnrpc::kClientReceiveMobPlace, "short payload");
    tarngame& g = game();
    g.getConsole().print("received Mob Placement");
    // The index comes from the network, so it is tested before getMob. A placement for a mob that
    // is not in use here is dropped and not kept for later.
    if (!g.isMobInUse(mob)) return ignored(tarnrpc::kClientReceiveMobPlace, "bad mob");
    tarnmob* m = g.getMob(mob);
    m->setPosition(x, y);
    m->setAngle(heading);
}
