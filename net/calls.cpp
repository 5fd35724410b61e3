// Text, chat and sound calls, the world events a server sends its clients, the
// clients' requests, game information and the listing heartbeat.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "net/gameinfo.h"
#include "net/netsettings.h"
#include "net/session.h"

namespace {
// A text as a receiver starts it: one blank, then zeros.
template <size_t N>
void startText(char (&buffer)[N]) {
    // The buffer is a terminated text from here on, even before anything is read into it.
    std::memset(buffer, 0, N);
    buffer[0] = ' ';
}

// A float read from the wire can hold any bit pattern, NaN and infinity included; one such value
// makes the whole set fail.
bool finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Chat lines, announcements and refusals go out from an 84-byte copy.
void writeSentText(plat::BitStream& out, const char* text) {
    char copy[tarnnetsession::kSendBuffer];
    // Cuts and terminates in one step, so at most 83 characters go out; a null text goes out
    // empty.
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    out.writeString(copy);
}
} // namespace

// --- text, chat and sound ---

void tarnnetsession::netPrint(const char* text) {
    if (mode_ == kNone) return;
    char copy[kPrintBuffer];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    plat::BitStream out;
    // The terminator is counted in, so even an empty text sends one byte.
    out.writeBytes(copy, static_cast<uint32_t>(std::strlen(copy) + 1));
    if (mode_ == kServer) sendToAll(tarnrpc::kPrint, out);
    else sendToServer(tarnrpc::kPrint, out);
}

void tarnnetsession::onPrint(plat::BitStream& in, int, plat::PlayerId) {
    // The sender's terminator may be missing: the text ends at the buffer.
    char text[kPrintBuffer] = {};
    // Whole bytes only; a rest of fewer than 8 bits is dropped. The cap of one less than the
    // buffer leaves its last byte at zero, so print gets a terminated text whatever was sent.
    uint32_t n = in.bitsUnread() / 8;
    if (n > sizeof text - 1) n = sizeof text - 1;
    in.readBytes(text, n);
    game().getConsole().print(text);
}

// A client shows nothing here: its text goes to the server, whose onServerChat puts the sender's
// name in front and calls this method again in server mode. That second pass shows the line on the
// server and relays it to the clients.
void tarnnetsession::sendChat(const char* text) {
    plat::BitStream out;
    writeSentText(out, text);
    if (mode_ == kClient) {
        sendToServer(tarnrpc::kServerReceiveChat, out);
    } else if (mode_ == kServer) {
        game().getChatBox().printRelayed(text ? text : "", 3.0f);
        sendToAll(tarnrpc::kClientReceiveChat, out);
    }
}

void tarnnetsession::onServerChat(plat::BitStream& in, int slot, plat::PlayerId) {
    char text[kTextBuffer];
    startText(text);
    if (!in.readString(text, sizeof text)) return ignored(tarnrpc::kServerReceiveChat, "no text");
    // Name, colon and text are cut to the 79 characters of a received text.
    char line[kNameBuffer + 1 + kTextBuffer];
    // The name comes from the server's own slot table, as the payload carries only the text.
    std::snprintf(line, sizeof line, "%s:%s", slots_[slot].name, text);
    line[kTextBuffer - 1] = 0;
    sendChat(line);
}

void tarnnetsession::onClientChat(plat::BitStream& in, int, plat::PlayerId) {
    char text[kTextBuffer];
    startText(text);
    in.readString(text, sizeof text);
    game().getChatBox().printRelayed(text, 3.0f);
}

void tarnnetsession::announce(const char* text) {
    if (mode_ != kServer) return;
    // This direct call shows the text on the server; the clients show theirs in onAnnounce.
    game().getMessageLine().messageQ(text ? text : "", 2.0f);
    plat::BitStream out;
    writeSentText(out, text);
    sendToAll(tarnrpc::kClientReceiveAnnounce, out);
}

void tarnnetsession::onAnnounce(plat::BitStream& in, int, plat::PlayerId) {
    char text[kTextBuffer];
    startText(text);
    in.readString(text, sizeof text);
    game().getMessageLine().messageQ(text, 2.0f);
}

void tarnnetsession::playSoundAll(int slot) {
    if (mode_ != kServer) return;
    game().getSound().playSound2D(slot);
    plat::BitStream out;
    out.writeInt32(slot);
    sendToAll(tarnrpc::kClientReceiveSound, out);
}

void tarnnetsession::onSound(plat::BitStream& in, int, plat::PlayerId) {
    // The preset of -1 is no valid slot, so a payload without a number relies on the check in
    // playSound2D.
    int32_t slot = -1;
    in.readInt32(slot);
    game().getSound().playSound2D(slot);  // checks the slot
}

// Sends the text to one address and does no more: leaving the game is up to the client, whose
// onRefuse shows the text and quits.
void tarnnetsession::refuse(plat::PlayerId id, const char* text) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    writeSentText(out, text);
    sendCall(tarnrpc::kClientReceiveRefuse, out, id);
}

void tarnnetsession::onRefuse(plat::BitStream& in, int, plat::PlayerId) {
    char text[kTextBuffer];
    startText(text);
    in.readString(text, sizeof text);
    tarngame& g = game();
    g.getMessageLine().messageQ(text, 6.0f);
    g.getMenu().activateMenu(false);
    g.quit(4.0f);
}

// --- world events ---

void tarnnetsession::sendWeaponChange(int mob, int mount, int gunType) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(mob);
    out.writeInt32(mount);
    out.writeInt32(gunType);
    sendToAll(tarnrpc::kClientReceiveWeaponChange, out);
}

void tarnnetsession::onWeaponChange(plat::BitStream& in, int, plat::PlayerId) {
    // The reads are not tested one by one, so the presets decide: a payload that ends before the
    // mount fails the mount check with -1, while one that lacks just the gun type goes on with -1,
    // which the range check accepts.
    int32_t mob = -1, mount = -1, gunType = -1;
    in.readInt32(mob);
    in.readInt32(mount);
    in.readInt32(gunType);
    tarngame& g = game();
    if (!g.isMobInUse(mob)) return ignored(tarnrpc::kClientReceiveWeaponChange, "no such mob");
    if (mount != 1 && mount != 2) return ignored(tarnrpc::kClientReceiveWeaponChange, "bad mount");
    // -1 is a legal value when it comes from the server; a client's request in onWeaponRequest has
    // to name a gun type from 0 up.
    if (gunType < -1 || gunType >= g.getGunTypeCount())
        return ignored(tarnrpc::kClientReceiveWeaponChange, "bad gun type");
    g.setWeapon(mob, mount, gunType, true);
}

void tarnnetsession::sendBlast(float x, float y, float force, float radius) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeFloat(x);
    out.writeFloat(y);
    out.writeFloat(force);
    out.writeFloat(radius);
    sendToAll(tarnrpc::kClientReceiveBlast, out);
}

// The wire order is x, y, force, radius, as sendBlast writes it, but doBlast takes the radius
// before the force.
void tarnnetsession::onBlast(plat::BitStream& in, int, plat::PlayerId) {
    float x, y, force, radius;
    // The variables have no initial values, so all four reads must succeed before one of them is
    // used.
    if (!(in.readFloat(x) && in.readFloat(y) && in.readFloat(force) && in.readFloat(radius)))
        return ignored(tarnrpc::kClientReceiveBlast, "short payload");
    if (!finite({x, y, force, radius})) return ignored(tarnrpc::kClientReceiveBlast, "not a number");
    // Clients only push; the damage arrives with the state.
    game().doBlast(x, y, radius, force, 0, -1);
}

void tarnnetsession::sendVE(int effect, float x, float y, float angle) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(effect);
    out.writeFloat(x);
    out.writeFloat(y);
    out.writeFloat(angle);
    sendToAll(tarnrpc::kClientReceiveVE, out);
}

void tarnnetsession::onVE(plat::BitStream& in, int, plat::PlayerId) {
    int32_t effect;
    float x, y, angle;
    if (!(in.readInt32(effect) && in.readFloat(x) && in.readFloat(y) && in.readFloat(angle)))
        return ignored(tarnrpc::kClientReceiveVE, "short payload");
    tarngame& g = game();
    // The upper bound is this side's own effect count, whatever number the sender put in.
    if (effect < 0 || effect >= g.getVisualEffectCount()) return ignored(tarnrpc::kClientReceiveVE, "bad effect");
    // The angle is left out of the check because it is not passed on.
    if (!finite({x, y})) return ignored(tarnrpc::kClientReceiveVE, "not a number");
    g.addVE(effect, x, y, 0.0f, -1);  // the angle is read and not used
}

void tarnnetsession::sendOil(int oilType, float x, float y) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(oilType);
    out.writeFloat(x);
    out.writeFloat(y);
    sendToAll(tarnrpc::kClientReceiveOil, out);
}

void tarnnetsession::onOil(plat::BitStream& in, int, plat::PlayerId) {
    int32_t type;
    float x, y;
    if (!(in.readInt32(type) && in.readFloat(x) && in.readFloat(y)))
        return ignored(tarnrpc::kClientReceiveOil, "short payload");
    tarngame& g = game();
    if (type < 0 || type >= g.getOilTypeCount()) return ignored(tarnrpc::kClientReceiveOil, "bad oil type");
    if (!finite({x, y})) return ignored(tarnrpc::kClientReceiveOil, "not a number");
    g.addOil(type, x, y, -1);
    // getOilType is asked only after the range check above has accepted the type.
    g.getConsole().printFloat(g.getOilType(type).lifetime);
}

void tarnnetsession::onAddBullet(plat::BitStream& in, int, plat::PlayerId) {
    int32_t type;
    // Only the speed has a preset: it is the last value of the payload, and its read below is
    // allowed to fail, so a call may end after the angle.
    float x, y, angle, speed = 0.7f;
    if (!(in.readInt32(type) && in.readFloat(x) && in.readFloat(y) && in.readFloat(angle)))
        return ignored(tarnrpc::kClientReceiveAddBullet, "short payload");
    in.readFloat(speed);
    tarngame& g = game();
    if (type < 0 || type >= g.getBulletTypeCount())
        return ignored(tarnrpc::kClientReceiveAddBullet, "bad bullet type");
    // The speed is checked with the rest, since it too can come from the payload.
    if (!finite({x, y, angle, speed})) return ignored(tarnrpc::kClientReceiveAddBullet, "not a number");
    g.addBullet(type, x, y, angle, speed, -1, -1, 0.0f);
}

void tarnnetsession::sendAddMob(plat::PlayerId id, const tarnmobinfo& info) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    // The struct goes out as raw memory, padding and byte order included, so both ends need the
    // same layout of tarnmobinfo. Adding or moving a field changes the wire format here and in
    // sendAddMobAll.
    out.writeBytes(&info, sizeof info);
    sendCall(tarnrpc::kClientReceiveAddMob, out, id);
}

void tarnnetsession::sendAddMobAll(const tarnmobinfo& info) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeBytes(&info, sizeof info);
    sendToAll(tarnrpc::kClientReceiveAddMob, out);
}

void tarnnetsession::sendMatchBegin() {
    if (mode_ != kServer) return;
    // The arrival of the call is the whole message, so the stream is empty and onMatchBegin does
    // not look at it.
    sendToAll(tarnrpc::kClientReceiveMatchBegin, plat::BitStream());
}

void tarnnetsession::sendMatchEnd() {
    if (mode_ != kServer) return;
    sendToAll(tarnrpc::kClientReceiveMatchEnd, plat::BitStream());
}

void tarnnetsession::onMatchBegin(plat::BitStream&, int, plat::PlayerId) {
    roundOver_ = false;
    game().setPlayerBeing(-1);  // no car until the server assigns one
}

void tarnnetsession::onMatchEnd(plat::BitStream&, int, plat::PlayerId) {
    // Stays set until the next onMatchBegin clears it.
    roundOver_ = true;
    tarngame& g = game();
    g.getMenu().activateMenu(false);
    g.getMessageLine().messageQText("Round Over, loading...", 3.0f);
}

// --- requests ---

void tarnnetsession::requestWeapon(int mount, int gunType) {
    if (mode_ != kClient) return;
    plat::BitStream out;
    out.writeInt32(mount);
    out.writeInt32(gunType);
    sendToServer(tarnrpc::kServerReceiveWeaponRequest, out);
}

// Sells a gun to the sender: checks the request, finds the car, credits the gun now on that mount
// and takes the rest from the slot's cash. With a price of 500, a mounted gun priced 300 and a
// store rate of 0.5, the trade-in is 150; a player with 400 pays 350 and keeps 50, and one with
// 349 gets nothing.
void tarnnetsession::onWeaponRequest(plat::BitStream& in, int slot, plat::PlayerId) {
    int32_t mount, gunType;
    if (!(in.readInt32(mount) && in.readInt32(gunType)))
        return ignored(tarnrpc::kServerReceiveWeaponRequest, "short payload");
    tarngame& g = game();
    if (mount != 1 && mount != 2) return ignored(tarnrpc::kServerReceiveWeaponRequest, "bad mount");
    if (gunType < 0 || gunType >= g.getGunTypeCount())
        return ignored(tarnrpc::kServerReceiveWeaponRequest, "bad gun type");
    // Only the sender's own car, and only while it still is that car: nothing
    // is charged for a gun that could not be mounted.
    const int mob = getSlotMob(slot);
    if (mob < 0) return ignored(tarnrpc::kServerReceiveWeaponRequest, "no car");
    const int64_t price = g.getGunTypeInfo(gunType).price;
    const tarnmobinfo info = g.getMobInfo(mob);
    const int current = mount == 1 ? info.gunType1 : info.gunType2;
    int64_t tradeIn = 0;
    // A mount whose gun type is outside the table, such as -1, brings no trade-in.
    if (current >= 0 && current < g.getGunTypeCount()) {
        const float value = static_cast<float>(g.getGunTypeInfo(current).price) * g.getStoreRate();
        // Casting NaN, infinity or a float beyond the integer's range is undefined, so the first
        // two count as 0 and the rest is held within 2e9 either way. The fraction is dropped:
        // 166.5 becomes 166.
        tradeIn = std::isfinite(value) ? static_cast<int64_t>(std::trunc(std::fmax(std::fmin(value, 2e9f), -2e9f))) : 0;
    }
    tarnnetplayer& s = slots_[slot];
    // The sum is made in 64 bits, so a large cash value cannot overflow it. A player who can't pay
    // gets no answer, and neither cash nor car has changed by then.
    if (int64_t(s.cash) + tradeIn < price) return;
    const int64_t cash = int64_t(s.cash) - (price - tradeIn);
    // A trade-in above the price pays out the difference, so the cash can also grow; the clamp
    // fits the 64-bit result into the 32-bit field.
    s.cash = static_cast<int32_t>(cash > INT32_MAX ? INT32_MAX : (cash < INT32_MIN ? INT32_MIN : cash));
    g.setWeapon(mob, mount, gunType, true);
}

void tarnnetsession::requestMob(int mob) {
    if (mode_ != kClient) return;
    plat::BitStream out;
    out.writeInt32(mob);
    sendToServer(tarnrpc::kServerReceiveMobRequest, out);
}

void tarnnetsession::changeTeam() {
    if (mode_ == kClient) {
        plat::BitStream out;
        // Sends the team the client is in now, not the one it wants; onTeamChangeRequest turns it
        // over.
        out.writeInt32(getSlot(localSlot_).team);
        sendToServer(tarnrpc::kServerReceiveTeamChangeRequest, out);
    } else if (mode_ == kServer) {
        // The host changes itself only while its team is not the smaller one.
        const int team = slots_[0].team;
        // At 3 against 3 or 4 against 3 the host may leave team 0, at 2 against 3 it stays. A host
        // in neither team is not moved.
        if (team == 0 && countTeam(0) >= countTeam(1)) setSlotTeam(0, 1);
        else if (team == 1 && countTeam(1) >= countTeam(0)) setSlotTeam(0, 0);
    }
}

void tarnnetsession::onTeamChangeRequest(plat::BitStream& in, int, plat::PlayerId sender) {
    int32_t team;
    if (!in.readInt32(team)) return ignored(tarnrpc::kServerReceiveTeamChangeRequest, "short payload");
    // Team 0 gives 1 and every other number gives 0. The player is found by the sender's address,
    // so the slot argument is not needed.
    setTeamByAddress(sender, team == 0 ? 1 : 0);
}

// --- game information and the listing heartbeat ---

void tarnnetsession::sendGameInfo(plat::PlayerId id, int32_t value) {
    if (mode_ != kServer) return;
    // The value from the request travels back unchanged in requestValue.
    const tarngameinfo info = makeGameInfoReply(serverName_, getNumPlayers(), maxPlayers_, value);
    plat::BitStream out;
    writeGameInfo(out, info);
    sendCall(tarnrpc::kClientReceiveGameInfo, out, id);
}

void tarnnetsession::onGameInfoRequest(plat::BitStream& in, int, plat::PlayerId sender) {
    // A request without a number is still answered; the preset then stands for the value.
    int32_t value = 0;
    in.readInt32(value);
    game().getConsole().print("Game Info Requested");
    sendGameInfo(sender, value);
}

// The record is a snapshot of the player count and game type at this moment. It has to be set
// again after either changes, or pings go on being answered with the old numbers.
void tarnnetsession::setOfflinePingRecord() {
    if (mode_ != kServer || !server_ || !game_) return;
    const tarngameinfo info = makeOfflinePingRecord(serverName_, game_->getGameTypeName(), getNumPlayers(), maxPlayers_);
    applyOfflinePingResponse(*server_, info);
}

// Unlike the send methods this one does not test the mode, so the caller decides when to post. The
// closing post keeps the same port but reports 0 players and 0 places, with fixed words for the
// texts.
void tarnnetsession::postHeartbeat(bool active) {
    if (active)
        listing_.postHeartbeat(kTarnGamePort, getNumPlayers(), maxPlayers_, serverName_,
                               game_ ? game_->getGameTypeName() : "", "MAP");
    else
        listing_.postHeartbeat(kTarnGamePort, 0, 0, "closing", "none", "none");
}
