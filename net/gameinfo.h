#pragma once
// The 84-byte description of a running game server: the answer to every
// offline ping, the payload of "netClientReceiveGameInfo", and the rows of the
// lobby's game lists. On the wire: little-endian signed 32-bit integers and
// 20-byte texts, NUL-terminated (at most 19 characters) and zero behind.
#include <cstddef>
#include <cstdint>

#include "platform/net/bitstream.h"
#include "platform/net/net.h"

struct tarnserverlistentry;

struct tarngameinfo {
    char serverName[20];
    char address[20];     // "hold"/"reflect" from the game; the lobby puts the server's dotted quad here
    int32_t port;
    int32_t players;      // slots in use, bots included
    int32_t maxPlayers;
    int32_t ping;         // 777 from the game; the lobby puts the measured ms here
    char gameType[20];
    int32_t version;
    int32_t requestValue;
};
constexpr size_t kGameInfoSize = 84;
static_assert(sizeof(tarngameinfo) == kGameInfoSize, "tarngameinfo is 84 bytes");
static_assert(offsetof(tarngameinfo, address) == 20 && offsetof(tarngameinfo, port) == 40 &&
              offsetof(tarngameinfo, players) == 44 && offsetof(tarngameinfo, maxPlayers) == 48 &&
              offsetof(tarngameinfo, ping) == 52 && offsetof(tarngameinfo, gameType) == 56 &&
              offsetof(tarngameinfo, version) == 76 && offsetof(tarngameinfo, requestValue) == 80,
              "tarngameinfo layout");

constexpr int32_t kGameInfoPingPlaceholder = 777;

// Copies at most 19 characters of text (null is empty) and zeroes the rest.
void setGameInfoText(char (&field)[20], const char* text);

// The record's 84 wire bytes.
void writeGameInfo(const tarngameinfo& info, uint8_t (&out)[kGameInfoSize]);
// Reads a record from at least 84 bytes; false (record untouched) when fewer.
// Texts are cut at their 20th byte if a sender left no terminator.
bool readGameInfo(const uint8_t* data, size_t length, tarngameinfo* info);
void writeGameInfo(plat::BitStream& out, const tarngameinfo& info);
bool readGameInfo(plat::BitStream& in, tarngameinfo* info);

// The server's offline ping response: address "hold", port 55100, ping 777,
// version 7004, request value 0.
tarngameinfo makeOfflinePingRecord(const char* serverName, const char* gameType, int players, int maxPlayers);
// The reply to "netServerReceiveGameInfoRequest": address "reflect", port
// 55100, ping 777, the request's value echoed, no game type, version 0.
tarngameinfo makeGameInfoReply(const char* serverName, int players, int maxPlayers, int32_t requestValue);
// Hands a record to the server interface as its offline ping response.
bool applyOfflinePingResponse(plat::NetServer& server, const tarngameinfo& info);

// Reads an unconnected pong (packet id 10, ping in bytes 1-4, record in bytes
// 5-88) the way the lobby keeps it: the ping field becomes the measured time and
// the address field the sender's dotted quad. False (record untouched) for any
// other packet and for a pong shorter than 89 bytes.
constexpr size_t kPongSize = 1 + 4 + kGameInfoSize;
bool readGameInfoPong(const plat::Packet& packet, tarngameinfo* info);

// A listing entry as the lobby's internet list holds it: name, ip and game cut
// to 19 characters; port and player counts as unsigned 16-bit values; ping 777,
// version 778, request value 779.
tarngameinfo makeListedGameInfo(const tarnserverlistentry& entry);
