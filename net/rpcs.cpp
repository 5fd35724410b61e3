// The table of the game protocol's remote procedure calls, the one place where
// a call's name, side, delivery and handler are given; sending, registering
// and the sender check before every handler.
#include "net/rpcs.h"

#include <cstdio>

#include "engine/game.h"
#include "net/session.h"
#include "platform/backend.h"

namespace tarnrpc {
namespace {

using S = tarnnetsession;
using plat::kHighPriority;
using plat::kMediumPriority;
using plat::kReliable;
using plat::kReliableOrdered;
using plat::kUnreliable;
// Short names for the table's "handled by" column. Rows marked B are registered on both sides and
// may be sent in either direction.
constexpr Side C = Side::Client;
constexpr Side V = Side::Server;
constexpr Side B = Side::Both;
// With kTs the payload starts with the sender's network time, written by beginCall, and sendCall
// passes the same flag on to the network layer.
constexpr bool kTs = true, kNoTs = false;
// kAnyPeer lets dispatch hand over a call from a peer without a slot, so the handler of such a row
// has to cope with slot -1.
constexpr bool kAnyPeer = true, kSlotOnly = false;

// id, name, handled by, priority, reliability, channel, timestamp, from any peer, handler
constexpr Def kTable[] = {
    {kPrint, "netPrint", B, kHighPriority, kReliableOrdered, 0, kNoTs, kSlotOnly, &S::onPrint},
    {kServerReceiveChat, "netServerReceiveChat", V, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onServerChat},
    {kClientReceiveChat, "netClientReceiveChat", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onClientChat},
    {kClientReceiveAnnounce, "netClientReceiveAnnounce", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onAnnounce},
    {kClientReceiveSound, "netClientReceiveSound", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onSound},
    {kClientReceiveRefuse, "netClientReceiveRefuse", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onRefuse},

    // A new client has no slot yet when it registers.
    {kServerReceiveRegisterPlayer, "netServerReceiveRegisterPlayer", V, kHighPriority, kReliableOrdered, 0, kNoTs,
     kAnyPeer, &S::onRegisterPlayer},
    {kClientReceiveClearTemplates, "netClientReceiveClearTemplates", C, kHighPriority, kReliableOrdered, 0, kNoTs,
     kSlotOnly, &S::onClearTemplates},
    {kClientReceiveTempVElements, "netClientReceiveTempVElements", C, kHighPriority, kReliableOrdered, 0, kNoTs,
     kSlotOnly, &S::onTempVElements},
    {kClientReceiveTempVEffects, "netClientReceiveTempVEffects", C, kHighPriority, kReliableOrdered, 0, kNoTs,
     kSlotOnly, &S::onTempVEffects},
    {kClientReceiveTempBeings, "netClientReceiveTempBeings", C, kHighPriority, kReliableOrdered, 0, kNoTs, kSlotOnly,
     &S::onTempBeings},
    {kClientReceiveTempBullets, "netClientReceiveTempBullets", C, kHighPriority, kReliableOrdered, 0, kNoTs,
     kSlotOnly, &S::onTempBullets},
    {kClientReceiveTempOils, "netClientReceiveTempOils", C, kHighPriority, kReliableOrdered, 0, kNoTs, kSlotOnly,
     &S::onTempOils},
    {kClientReceiveTempWeapons, "netClientReceiveTempWeapons", C, kHighPriority, kReliableOrdered, 0, kNoTs,
     kSlotOnly, &S::onTempWeapons},
    {kClientReceiveClear, "netClientReceiveClear", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onClear},
    {kClientReceiveSetBackground, "netClientReceiveSetBackground", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onSetBackground},
    {kClientReceiveSetTerrain, "netClientReceiveSetTerrain", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onSetTerrain},
    {kClientReceiveAddBorder, "netClientReceiveAddBorder", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onAddBorder},
    {kClientReceiveSetCamera, "netClientReceiveSetCamera", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onSetCamera},
    {kClientReceiveSetSun, "netClientReceiveSetSun", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onSetSun},
    {kClientReceiveAddObs, "netClientReceiveAddObs", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onAddObs},
    {kClientReceiveAddMob, "netClientReceiveAddMob", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onAddMob},
    {kClientReceiveExchangeRate, "netClientReceiveExchangeRate", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onExchangeRate},
    {kClientReceivePlayerList, "netClientReceivePlayerList", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onPlayerList},
    {kClientReceiveTeamUpdate, "netClientReceiveTeamUpdate", C, kHighPriority, kReliableOrdered, 21, kNoTs,
     kSlotOnly, &S::onTeamUpdate},
    {kServerReceiveTeamChangeRequest, "netServerReceiveTeamChangeRequest", V, kHighPriority, kReliableOrdered, 21,
     kNoTs, kSlotOnly, &S::onTeamChangeRequest},

    {kClientReceiveUpdate, "netClientReceiveUpdate", C, kHighPriority, kReliable, 0, kTs, kSlotOnly,
     &S::onClientUpdate},
    {kServerReceiveUpdate, "netServerReceiveUpdate", V, kMediumPriority, kUnreliable, 0, kTs, kSlotOnly,
     &S::onServerUpdate},
    {kClientReceiveInputs, "netClientReceiveInputs", C, kMediumPriority, kUnreliable, 0, kTs, kSlotOnly,
     &S::onInputs},
    {kClientReceiveStats, "netClientReceiveStats", C, kMediumPriority, kUnreliable, 0, kNoTs, kSlotOnly,
     &S::onStats},
    {kClientReceiveScore, "netClientReceiveScore", C, kMediumPriority, kUnreliable, 0, kNoTs, kSlotOnly,
     &S::onScore},
    {kServerReceiveRequestMobInfo, "netServerReceiveRequestMobInfo", V, kHighPriority, kReliable, 0, kNoTs,
     kSlotOnly, &S::onRequestMobInfo},

    {kClientReceiveWeaponChange, "netClientReceiveWeaponChange", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onWeaponChange},
    {kClientReceiveBlast, "netClientReceiveBlast", C, kMediumPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onBlast},
    {kClientReceiveVE, "netClientReceiveVE", C, kMediumPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onVE},
    {kClientReceiveOil, "netClientReceiveOil", C, kMediumPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onOil},
    // Registered on clients although nothing sends it.
    {kClientReceiveAddBullet, "netClientReceiveAddBullet", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onAddBullet},
    {kClientReceiveMatchBegin, "netClientReceiveMatchBegin", C, kHighPriority, kReliableOrdered, 1, kNoTs, kSlotOnly,
     &S::onMatchBegin},
    {kClientReceiveMatchEnd, "netClientReceiveMatchEnd", C, kHighPriority, kReliableOrdered, 1, kNoTs, kSlotOnly,
     &S::onMatchEnd},

    {kServerReceiveWeaponRequest, "netServerReceiveWeaponRequest", V, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onWeaponRequest},
    // Clients may send it; the server registers no handler, so it has no effect.
    {kServerReceiveMobRequest, "netServerReceiveMobRequest", V, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     nullptr},
    // Asked by peers that never register (the lobby).
    {kServerReceiveGameInfoRequest, "netServerReceiveGameInfoRequest", V, kHighPriority, kReliable, 0, kNoTs,
     kAnyPeer, &S::onGameInfoRequest},
    // Handled only by the lobby.
    {kClientReceiveGameInfo, "netClientReceiveGameInfo", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, nullptr},

    {kClientReceiveSetMob, "netClientReceiveSetMob", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onSetMob},
    {kClientDetachMob, "netClientDetachMob", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onDetachMob},
    {kClientReceiveAttachCon, "netClientReceiveAttachCon", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onAttachCon},
    {kClientReceiveFreeze, "netClientReceiveFreeze", C, kHighPriority, kReliableOrdered, 20, kNoTs, kSlotOnly,
     &S::onFreeze},
    {kClientReceiveCarshop, "netClientReceiveCarshop", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onCarshop},
    {kClientReceiveGunshop, "netClientReceiveGunshop", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onGunshop},
    {kClientTriggerPull, "netClientTriggerPull", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onClientTriggerPull},
    {kClientReceiveMobPlace, "netClientReceiveMobPlace", C, kMediumPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onMobPlace},
    {kServerReceiveTriggerPull, "netServerReceiveTriggerPull", V, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onServerTriggerPull},
    {kServerReceiveCarshopRequest, "netServerReceiveCarshopRequest", V, kHighPriority, kReliable, 0, kNoTs,
     kSlotOnly, &S::onCarshopRequest},
    {kServerReceiveGunshopRequest, "netServerReceiveGunshopRequest", V, kHighPriority, kReliable, 0, kNoTs,
     kSlotOnly, &S::onGunshopRequest},
    {kServerReceiveActivateRequest, "netServerReceiveActivateRequest", V, kHighPriority, kReliable, 0, kNoTs,
     kSlotOnly, &S::onActivateRequest},
    {kClientReceiveGoal, "netClientReceiveGoal", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly, &S::onGoal},
    {kClientReceiveSoccerBall, "netClientReceiveSoccerBall", C, kHighPriority, kReliable, 0, kNoTs, kSlotOnly,
     &S::onSoccerBall},
};
// A new id without a row, or a row without an id, stops the build here instead of leaving def() to
// read past the table.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == kCount, "one row per call");

// Runs at compile time. def() uses the id as an index, so two swapped rows would send one call
// under the other's name and delivery settings.
constexpr bool rowsInIdOrder() {
    for (int i = 0; i < kCount; ++i)
        if (kTable[i].id != i) return false;
    return true;
}
static_assert(rowsInIdOrder(), "rows are in id order");

} // namespace

// An id out of range gets row 0, netPrint, so the reference is valid for any value. The rows live
// as long as the program, which lets callers keep the reference.
const Def& def(Id id) { return kTable[(id >= 0 && id < kCount) ? id : 0]; }
// The pointer carries no length; callers loop up to kCount.
const Def* table() { return kTable; }

} // namespace tarnrpc

// Without a network backend the time reads 0, so callers need no check of their own.
uint32_t tarnnetsession::netTime() {
    plat::NetSystem* net = plat::backend().net;
    return net ? net->time() : 0u;
}

// Starts the payload of a call; the caller appends its fields and passes the stream to sendCall
// with the same id. A different id there could give a timestamp flag that does not match the
// bytes.
plat::BitStream tarnnetsession::beginCall(tarnrpc::Id id) const {
    plat::BitStream out;
    // The time takes the first 32 bits, ahead of the call's own fields.
    if (tarnrpc::def(id).timestamped) out.writeUInt32(netTime());
    return out;
}

// The direction follows from the session's mode and the row's side: a server sends calls that
// clients handle, a client those that the server handles. For example, netServerReceiveChat sent
// in server mode gives false and nothing goes out. The target arguments matter on the server
// alone, since a client's call takes no receiver.
bool tarnnetsession::sendCall(tarnrpc::Id id, const plat::BitStream& payload, plat::PlayerId to, bool all) {
    const tarnrpc::Def& d = tarnrpc::def(id);
    const bool forClients = d.handledBy == tarnrpc::Side::Client || d.handledBy == tarnrpc::Side::Both;
    const bool forServer = d.handledBy == tarnrpc::Side::Server || d.handledBy == tarnrpc::Side::Both;
    if (mode_ == kServer && forClients && server_) {
        return server_->rpc(d.name, payload, d.priority, d.reliability, d.channel, to, all, d.timestamped);
    }
    if (mode_ == kClient && forServer && client_)
        return client_->rpc(d.name, payload, d.priority, d.reliability, d.channel, d.timestamped);
    // Reached when there is no session, when the interface does not exist, or when the call is not
    // meant for the other side.
    return false;
}

// Hooks each row of the given side to dispatch, so no handler is reached without the sender check.
// The lambda keeps this session's pointer, so the session must outlive the interface's use of it.
void tarnnetsession::registerSide(plat::NetInterface& iface, tarnrpc::Side side) {
    const tarnrpc::Def* rows = tarnrpc::table();
    for (int i = 0; i < tarnrpc::kCount; ++i) {
        const tarnrpc::Def& d = rows[i];
        // Rows without a handler must be left out here, because dispatch calls the handler pointer
        // without testing it. Rows for both sides pass whichever side is asked for.
        if (!d.handler || (d.handledBy != side && d.handledBy != tarnrpc::Side::Both)) continue;
        // Capturing d by reference works beyond the loop because it names a row of the static
        // table, not a local copy.
        iface.registerRpc(d.name, [this, &d](plat::BitStream& payload, plat::PlayerId sender) {
            dispatch(d, payload, sender);
        });
    }
}

// Does nothing while server_ is null, so the interface has to be created before this call.
void tarnnetsession::registerServerRpcs() {
    if (server_) registerSide(*server_, tarnrpc::Side::Server);
}

// Like the server's version, this needs client_ to exist already; otherwise no handler is
// registered and no error is reported.
void tarnnetsession::registerClientRpcs() {
    if (client_) registerSide(*client_, tarnrpc::Side::Client);
}

// Checks the sender according to the current mode, then runs the row's handler on this session. In
// client mode the handler gets slot -1, since a slot is looked up on the server alone.
void tarnnetsession::dispatch(const tarnrpc::Def& d, plat::BitStream& payload, plat::PlayerId sender) {
    int slot = -1;
    if (mode_ == kClient) {
        // Calls for clients count only when the server sent them.
        if (!client_ || sender != client_->serverId()) return ignored(d.id, "not from the server");
    } else if (mode_ == kServer) {
        // The slot comes from the sender's network address and not from the payload, so a peer
        // cannot name another player's slot here.
        slot = getSlotByAddress(sender);
        // An address found in a slot that is not in use counts as unregistered.
        if (slot >= 0 && !slots_[slot].inUse) slot = -1;
        // A peer without a slot gets through with netServerReceiveRegisterPlayer, which is how it
        // can ask for one, while its netServerReceiveChat is dropped and noted on the console.
        if (slot < 0 && !d.fromAnyPeer) return ignored(d.id, "from an unregistered peer");
    } else {
        return;  // the session ended inside this pass of the packet loop
    }
    (this->*d.handler)(payload, slot, sender);
}

// Leaves a console line for a dropped call and changes nothing in the session. The text is cut to
// the buffer when the call's name and the reason are too long together.
void tarnnetsession::ignored(tarnrpc::Id id, const char* why) {
    // The console belongs to the game, so a session without one drops the call silently.
    if (!game_) return;
    char line[kTextBuffer];
    std::snprintf(line, sizeof line, "ignored %s: %s", tarnrpc::def(id).name, why);
    game_->getConsole().print(line);
}
