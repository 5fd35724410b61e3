// Mob state sync and remote control: the server streams every mob's state and
// every controlled mob's controls to its clients, each client reports its own
// car, and the server measures the pings that pace both.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/game.h"
#include "net/session.h"

namespace {
// One NaN or infinity fails the whole set. Such a value would spread into every later calculation
// that uses it, and ordinary range comparisons do not reliably catch a NaN.
bool finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The receiver's clock now minus a shifted time, in seconds; 0 when negative.
float transitSeconds(uint32_t now, uint32_t time) {
    // The unsigned subtraction wraps and the cast restores the sign, so the result stays right
    // when the 32-bit clock runs over: now 5 and time 4294967290 give 11 ms, or 0.011 s. A time
    // ahead of now comes out negative instead of as a huge age.
    const int32_t ms = static_cast<int32_t>(now - time);
    return ms > 0 ? static_cast<float>(ms) / 1000.0f : 0.0f;
}
} // namespace

// --- server ---

void tarnnetsession::captureInputs() {
    // Rebuilt from scratch, so a mob that lost its controller drops out of the next send.
    // sendInputs only copies this list, so it has to be refilled before a round of sends.
    inputs_.clear();
    tarngame& g = game();
    for (int i = 0; i < tarngame::kMobs; ++i) {
        if (!g.isMobInUse(i)) continue;
        tarnmob* m = g.getMob(i);
        if (!m->hasController()) continue;
        const tarnpackedcontrols p = packControls(m->getInputs());
        inputs_.push_back(tarnnetinput{i, p.aimX, p.aimY, p.keys});
    }
}

// A slot gets the mean of its average and its last ping, so a single late reply counts only half:
// average 80 and last 200 give 140. The result gates sendUpdatesUpTo here and, once sendStats has
// delivered it, sendOwnUpdate on the client.
void tarnnetsession::updatePings() {
    if (mode_ != kServer || !server_) return;
    for (int i = 1; i < kSlots; ++i) {
        tarnnetplayer& s = slots_[i];
        if (!s.inUse) continue;
        s.ping = botFlags_[i] ? 0 : (server_->averagePing(s.id()) + server_->lastPing(s.id())) / 2;
    }
}

// A ping equal to the limit still passes: with limit 100, a client at 100 is served and one at 101
// is not. Slot 0 is left out because it is the server's own, and bot slots are skipped as well.
void tarnnetsession::sendUpdatesUpTo(int limit) {
    if (mode_ != kServer) return;
    for (int i = 1; i < kSlots; ++i) {
        const tarnnetplayer& s = slots_[i];
        if (botFlags_[i] || !s.inUse || s.ping > limit) continue;
        const plat::PlayerId id = s.id();
        sendUpdate(id);
        sendInputs(id);
        sendStats(id);
        sendScore(id);
    }
}

void tarnnetsession::sendUpdate(plat::PlayerId id) {
    if (mode_ != kServer) return;
    tarngame& g = game();
    int32_t count = 0;
    // The count goes out ahead of the records, so the mobs are counted in a pass of their own.
    // Both loops must use the same test, or the receiver would read too many or too few records.
    for (int i = 0; i < tarngame::kMobs; ++i) count += g.isMobInUse(i) ? 1 : 0;
    plat::BitStream out = beginCall(tarnrpc::kClientReceiveUpdate);
    out.writeInt32(count);
    for (int i = 0; i < tarngame::kMobs; ++i) {
        if (!g.isMobInUse(i)) continue;
        const tarnmobstate s = g.getMob(i)->getState();
        // Nothing in the stream names a field, so the order and the compressed types here must
        // match the reads in onClientUpdate.
        out.writeCompressedFloat(s.x);
        out.writeCompressedFloat(s.y);
        out.writeCompressedFloat(s.angle);
        out.writeCompressedFloat(s.velocityX);
        out.writeCompressedFloat(s.velocityY);
        out.writeCompressedFloat(s.spin);
        out.writeCompressedInt32(s.slot);
        // The id travels unsigned and is cast back on arrival: -1 goes out as 4294967295 and
        // becomes -1 again.
        out.writeCompressedUInt32(static_cast<uint32_t>(s.uniqueId));
        out.writeCompressedInt32(s.structure);
    }
    sendCall(tarnrpc::kClientReceiveUpdate, out, id);
}

void tarnnetsession::sendInputs(plat::PlayerId id) {
    if (mode_ != kServer) return;
    plat::BitStream out = beginCall(tarnrpc::kClientReceiveInputs);
    out.writeInt32(static_cast<int32_t>(inputs_.size()));
    // Entries are sent as raw memory and onInputs reads them the same way, so both ends need the
    // same size, field layout and byte order for tarnnetinput.
    for (const tarnnetinput& e : inputs_) out.writeBytes(&e, sizeof e);
    sendCall(tarnrpc::kClientReceiveInputs, out, id);
}

void tarnnetsession::sendStats(plat::PlayerId id) {
    if (mode_ != kServer) return;
    // Built without beginCall, so no send time leads the payload and onStats starts directly with
    // the count.
    plat::BitStream out;
    // This number must equal the number of slots in use, because the receiver reads exactly that
    // many rows of six values.
    out.writeInt32(getNumPlayers());
    for (int i = 0; i < kSlots; ++i) {
        const tarnnetplayer& s = slots_[i];
        if (!s.inUse) continue;
        out.writeInt32(i);
        out.writeInt32(s.cash);
        out.writeInt32(s.ping);
        out.writeInt32(s.kills);
        out.writeInt32(s.deaths);
        out.writeInt32(s.score);
    }
    sendCall(tarnrpc::kClientReceiveStats, out, id);
}

void tarnnetsession::sendScore(plat::PlayerId id) {
    if (mode_ != kServer) return;
    // The scores carry no send time either, so the client keeps the pair that arrives last.
    plat::BitStream out;
    out.writeInt32(teamScore0_);
    out.writeInt32(teamScore1_);
    sendCall(tarnrpc::kClientReceiveScore, out, id);
}

// Two kinds of slot meet here: the parameter is the sender's player slot, while r.slot is the
// index of the mob it reports. The unique id is compared too, so a late report for an earlier mob
// at the same index is dropped.
void tarnnetsession::onServerUpdate(plat::BitStream& in, int slot, plat::PlayerId) {
    uint32_t time;
    tarnmobsync r;
    if (!(in.readUInt32(time) && in.readBytes(&r, sizeof r)))
        return ignored(tarnrpc::kServerReceiveUpdate, "short payload");
    tarnnetplayer& s = slots_[slot];
    if (!isNewerTime(time, s.lastUpdateTime)) return;  // an older copy than the last one
    // The mark moves before the checks below, so even a refused report makes older ones stale.
    s.lastUpdateTime = time;
    const float lead = transitSeconds(netTime(), time);
    // A client steers only the car its slot holds.
    if (r.slot != s.mob || r.uniqueId != s.mobUniqueId || getSlotMob(slot) < 0) return;
    if (!finite({r.controls.aimX, r.controls.aimY, r.x, r.y, r.angle, r.velocityX, r.velocityY, r.spin}))
        return ignored(tarnrpc::kServerReceiveUpdate, "not a number");
    tarnmob* m = game().getMob(r.slot);
    m->setNetInput(r.slot, r.uniqueId, r.controls, r.x, r.y, r.angle, r.velocityX, r.velocityY, r.spin);
    m->setNetAge(lead);
}

// --- client ---

void tarnnetsession::sendOwnUpdate(int limit) {
    // The ping must be below the limit, not equal to it as sendUpdatesUpTo allows. The value
    // compared is the one last received through onStats.
    if (mode_ != kClient) return;
    tarngame& g = game();
    const int mob = g.getPlayerMob();
    if (mob == -1 || !g.isMobInUse(mob)) return;
    // Before the first player list the client has no slot, so no ping to read.
    if (localSlot_ < 0 || localSlot_ >= kSlots || !(slots_[localSlot_].ping < limit)) return;
    const tarnmobsync r = g.getMob(mob)->getSyncRecord();
    plat::BitStream out = beginCall(tarnrpc::kServerReceiveUpdate);
    out.writeBytes(&r, sizeof r);
    sendToServer(tarnrpc::kServerReceiveUpdate, out);
}

void tarnnetsession::onClientUpdate(plat::BitStream& in, int, plat::PlayerId) {
    uint32_t time;
    int32_t count;
    if (!in.readUInt32(time)) return ignored(tarnrpc::kClientReceiveUpdate, "short payload");
    if (!isNewerTime(time, lastUpdateTime_)) return;  // not newer than the last one
    if (!in.readInt32(count)) return ignored(tarnrpc::kClientReceiveUpdate, "short payload");
    // Turns a negative count away before the cast to size_t and bounds the memory reserved below.
    if (count < 0 || count > tarngame::kMobs) return ignored(tarnrpc::kClientReceiveUpdate, "bad count");
    // The whole call is read before anything changes: a broken one changes nothing.
    std::vector<tarnmobstate> states;
    states.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        tarnmobstate s{};
        uint32_t uid;
        if (!(in.readCompressedFloat(s.x) && in.readCompressedFloat(s.y) && in.readCompressedFloat(s.angle) &&
              in.readCompressedFloat(s.velocityX) && in.readCompressedFloat(s.velocityY) &&
              in.readCompressedFloat(s.spin) && in.readCompressedInt32(s.slot) && in.readCompressedUInt32(uid) &&
              in.readCompressedInt32(s.structure)))
            return ignored(tarnrpc::kClientReceiveUpdate, "short payload");
        if (!finite({s.x, s.y, s.angle, s.velocityX, s.velocityY, s.spin}))
            return ignored(tarnrpc::kClientReceiveUpdate, "not a number");
        s.uniqueId = static_cast<int32_t>(uid);
        states.push_back(s);
    }
    // Set only after the whole call has parsed, so a broken call does not make another one count
    // as stale.
    lastUpdateTime_ = time;
    snapshotAge_ = transitSeconds(netTime(), time);

    tarngame& g = game();
    g.clearMobSyncMarks();
    for (const tarnmobstate& s : states) {
        if (g.isMobInUse(s.slot)) {
            tarnmob* m = g.getMob(s.slot);
            m->setNetState(s.x, s.y, s.angle, s.velocityX, s.velocityY, s.spin, s.structure, s.slot, s.uniqueId);
            m->setNetAge(snapshotAge_);
        } else if (s.slot >= 0 && s.slot < tarngame::kMobs) {
            // The server lists a mob that is not in use here, so its description is requested and
            // onRequestMobInfo answers with sendAddMob. The request is repeated for each accepted
            // snapshot that lists the mob until it is in use.
            plat::BitStream out;
            out.writeInt32(s.slot);
            sendToServer(tarnrpc::kServerReceiveRequestMobInfo, out);
            g.getConsole().print("requesting mobinfo");
            g.getConsole().printInt(s.slot);
        }
    }
}

void tarnnetsession::onRequestMobInfo(plat::BitStream& in, int, plat::PlayerId sender) {
    int32_t mob = -1;
    in.readInt32(mob);
    tarngame& g = game();
    // A mob that was removed while the request was on its way gets no answer.
    if (g.isMobInUse(mob)) sendAddMob(sender, g.getMobInfo(mob));
}

void tarnnetsession::onInputs(plat::BitStream& in, int, plat::PlayerId) {
    uint32_t time;
    int32_t count;
    if (!in.readUInt32(time)) return ignored(tarnrpc::kClientReceiveInputs, "short payload");
    // Inputs keep their own time mark, so a newer state snapshot does not make a controls call
    // look old.
    if (!isNewerTime(time, lastInputsTime_)) return;
    if (!in.readInt32(count)) return ignored(tarnrpc::kClientReceiveInputs, "short payload");
    if (count < 0 || count > tarngame::kMobs) return ignored(tarnrpc::kClientReceiveInputs, "bad count");
    std::vector<tarnnetinput> entries(static_cast<size_t>(count));
    if (count > 0 && !in.readBytes(entries.data(), static_cast<uint32_t>(entries.size() * sizeof(tarnnetinput))))
        return ignored(tarnrpc::kClientReceiveInputs, "short payload");
    lastInputsTime_ = time;
    tarngame& g = game();
    for (const tarnnetinput& e : entries) {
        // A free slot would reach the null mob, which must stay as it is.
        if (!g.isMobInUse(e.mob) || !finite({e.aimX, e.aimY})) continue;
        g.getMob(e.mob)->setInputs(unpackControls(tarnpackedcontrols{e.aimX, e.aimY, e.keys}));
    }
}

void tarnnetsession::onStats(plat::BitStream& in, int, plat::PlayerId) {
    int32_t count;
    if (!in.readInt32(count)) return ignored(tarnrpc::kClientReceiveStats, "short payload");
    if (count < 0 || count > kSlots) return ignored(tarnrpc::kClientReceiveStats, "bad count");
    // Rows wait here until all of them have passed, so a short payload or a bad slot changes
    // nothing. The count check keeps n inside the array.
    int32_t values[kSlots][6];
    for (int n = 0; n < count; ++n) {
        for (int k = 0; k < 6; ++k)
            if (!in.readInt32(values[n][k])) return ignored(tarnrpc::kClientReceiveStats, "short payload");
        if (values[n][0] < 0 || values[n][0] >= kSlots) return ignored(tarnrpc::kClientReceiveStats, "bad slot");
    }
    for (int n = 0; n < count; ++n) {
        // The first value of a row picks the slot and the other five fill it. Slots without a row
        // keep their old figures.
        tarnnetplayer& s = slots_[values[n][0]];
        s.cash = values[n][1];
        s.ping = values[n][2];
        s.kills = values[n][3];
        s.deaths = values[n][4];
        s.score = values[n][5];
    }
}

void tarnnetsession::onScore(plat::BitStream& in, int, plat::PlayerId) {
    int32_t score0, score1;
    if (!(in.readInt32(score0) && in.readInt32(score1))) return ignored(tarnrpc::kClientReceiveScore, "short payload");
    teamScore0_ = score0;
    teamScore1_ = score1;
}
