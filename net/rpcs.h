#pragma once
// The remote procedure calls of the game protocol. Every call is declared once,
// in the table of net/rpcs.cpp: its name, which side handles it, how the library
// delivers it and the session's handler. Senders name a call by its id; the
// session checks its mode against the call's side before anything is sent, and
// checks the sender before a handler runs.
#include <cstdint>

#include "platform/net/bitstream.h"
#include "platform/net/net.h"

class tarnnetsession;

namespace tarnrpc {

enum Id : int {
    // Text, chat and sound.
    kPrint,
    kServerReceiveChat,
    kClientReceiveChat,
    kClientReceiveAnnounce,
    kClientReceiveSound,
    kClientReceiveRefuse,
    // Registration, templates and world.
    kServerReceiveRegisterPlayer,
    kClientReceiveClearTemplates,
    kClientReceiveTempVElements,
    kClientReceiveTempVEffects,
    kClientReceiveTempBeings,
    kClientReceiveTempBullets,
    kClientReceiveTempOils,
    kClientReceiveTempWeapons,
    kClientReceiveClear,
    kClientReceiveSetBackground,
    kClientReceiveSetTerrain,
    kClientReceiveAddBorder,
    kClientReceiveSetCamera,
    kClientReceiveSetSun,
    kClientReceiveAddObs,
    kClientReceiveAddMob,
    kClientReceiveExchangeRate,
    kClientReceivePlayerList,
    kClientReceiveTeamUpdate,
    kServerReceiveTeamChangeRequest,
    // State and control.
    kClientReceiveUpdate,
    kServerReceiveUpdate,
    kClientReceiveInputs,
    kClientReceiveStats,
    kClientReceiveScore,
    kServerReceiveRequestMobInfo,
    // World events.
    kClientReceiveWeaponChange,
    kClientReceiveBlast,
    kClientReceiveVE,
    kClientReceiveOil,
    kClientReceiveAddBullet,
    kClientReceiveMatchBegin,
    kClientReceiveMatchEnd,
    // Requests and game information.
    kServerReceiveWeaponRequest,
    kServerReceiveMobRequest,
    kServerReceiveGameInfoRequest,
    kClientReceiveGameInfo,
    // Cars, shops and trigger pulls.
    kClientReceiveSetMob,
    kClientDetachMob,
    kClientReceiveAttachCon,
    kClientReceiveFreeze,
    kClientReceiveCarshop,
    kClientReceiveGunshop,
    kClientTriggerPull,
    kClientReceiveMobPlace,
    kServerReceiveTriggerPull,
    kServerReceiveCarshopRequest,
    kServerReceiveGunshopRequest,
    kServerReceiveActivateRequest,
    // Soccer field.
    kClientReceiveGoal,
    kClientReceiveSoccerBall,
    kCount
};

// Who handles a call: clients ("netClientReceive..."), the server
// ("netServerReceive..."), or both ("netPrint").
enum class Side : uint8_t { Client, Server, Both };

// A handler reads its payload; `slot` is the sender's player slot on the
// server (-1 on a client, and for calls that any connected peer may make).
using Handler = void (tarnnetsession::*)(plat::BitStream& payload, int slot, plat::PlayerId sender);

struct Def {
    Id id;
    const char* name;
    Side handledBy;
    plat::PacketPriority priority;
    plat::PacketReliability reliability;
    uint8_t channel;
    bool timestamped;     // the payload starts with a time that the library shifts
    bool fromAnyPeer;     // server: handled without a registered slot
    Handler handler;      // null: no handler is registered for the name
};

// The row of a call; every id has one.
const Def& def(Id id);
// All rows, in id order.
const Def* table();

} // namespace tarnrpc
