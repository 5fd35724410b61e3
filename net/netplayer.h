#pragma once
// One player slot of the network session. The same 68 bytes are the record of
// the player list that the server sends, so the layout is fixed.
#include <cstddef>
#include <cstdint>

#include "platform/net/net.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "network records are little-endian");

struct tarnnetplayer {
    uint8_t inUse;
    uint8_t templatesSent;     // server
    uint8_t worldSent;         // server
    uint8_t reserved3;
    int32_t mob;               // mob index held by the slot, -1 none
    int32_t mobUniqueId;       // that mob's unique id, -1 none
    uint32_t lastUpdateTime;   // server: time (ms) of the last own-car update accepted from the client
    uint32_t address;          // player identifier: IPv4 address and port
    uint16_t port;
    uint8_t reserved22[2];
    char name[16];             // at most 15 characters
    uint8_t reserved40[4];
    int32_t cash;
    int32_t ping;              // ms
    int32_t kills;
    int32_t deaths;
    int32_t score;
    int32_t team;              // -1 none, 0, 1; 10 for a bot outside team games

    plat::PlayerId id() const { return plat::PlayerId{address, port}; }
    void setId(plat::PlayerId id) {
        address = id.address;
        port = id.port;
    }
};
constexpr size_t kNetPlayerSize = 68;
static_assert(sizeof(tarnnetplayer) == kNetPlayerSize, "tarnnetplayer is 68 bytes");
static_assert(offsetof(tarnnetplayer, mob) == 4 && offsetof(tarnnetplayer, lastUpdateTime) == 12 &&
              offsetof(tarnnetplayer, address) == 16 && offsetof(tarnnetplayer, port) == 20 &&
              offsetof(tarnnetplayer, name) == 24 && offsetof(tarnnetplayer, cash) == 44 &&
              offsetof(tarnnetplayer, team) == 64,
              "tarnnetplayer layout");

// The name of a free slot.
constexpr const char* kUnusedSlotName = "~!unusedslot";

// The 68 wire bytes, field by field (reserved bytes zero).
void writeNetPlayer(const tarnnetplayer& player, uint8_t (&out)[kNetPlayerSize]);
// Reads a record from 68 bytes; the name always ends inside its 16 bytes.
tarnnetplayer readNetPlayer(const uint8_t (&in)[kNetPlayerSize]);

// The five statistics (cash, ping, kills, deaths, score): bytes 44 to 63.
constexpr size_t kNetStatsSize = 20;
