/*
 * Converts game information between tarngameinfo and a byte record of fixed layout, and builds the
 * records that servers hand out. A record leaves a server either in a call, through the BitStream
 * functions, or as the standing answer to offline pings, through applyOfflinePingResponse. On the
 * lobby's side readGameInfoPong unpacks the second kind and puts the packet's own ping and address
 * over the placeholders. Nothing in the bytes describes the layout, so the offsets of the writer
 * and the reader have to change together.
 */
#include "net/gameinfo.h"

#include <cstring>

#include "net/listing.h"
#include "net/netsettings.h"

namespace {

// Stores the lowest byte first on every machine: -2 is 0xFFFFFFFE as unsigned and becomes FE FF FF
// FF.
void putInt(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t getInt(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would run into the sign bit.
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

void getText(char (&field)[20], const uint8_t* p) {
    std::memcpy(field, p, 20);
    // A field that came without a terminator loses its 20th byte and becomes a text of 19
    // characters.
    field[19] = '\0';
}

} // namespace

void setGameInfoText(char (&field)[20], const char* text) {
    // The whole field is cleared first, because all 20 bytes travel, not just the text. The source
    // must therefore not lie inside the field itself.
    std::memset(field, 0, sizeof field);
    if (!text) return;
    size_t n = strnlen(text, sizeof field - 1);
    std::memcpy(field, text, n);
}

void writeGameInfo(const tarngameinfo& info, uint8_t (&out)[kGameInfoSize]) {
    std::memcpy(out + 0, info.serverName, 20);
    std::memcpy(out + 20, info.address, 20);
    putInt(out + 40, info.port);
    putInt(out + 44, info.players);
    putInt(out + 48, info.maxPlayers);
    putInt(out + 52, info.ping);
    std::memcpy(out + 56, info.gameType, 20);
    putInt(out + 76, info.version);
    putInt(out + 80, info.requestValue);
}

bool readGameInfo(const uint8_t* data, size_t length, tarngameinfo* info) {
    // A refused record leaves *info untouched; bytes beyond the record are ignored.
    if (!data || !info || length < kGameInfoSize) return false;
    tarngameinfo r{};
    getText(r.serverName, data + 0);
    getText(r.address, data + 20);
    r.port = getInt(data + 40);
    r.players = getInt(data + 44);
    r.maxPlayers = getInt(data + 48);
    r.ping = getInt(data + 52);
    getText(r.gameType, data + 56);
    r.version = getInt(data + 76);
    r.requestValue = getInt(data + 80);
    *info = r;
    return true;
}

void writeGameInfo(plat::BitStream& out, const tarngameinfo& info) {
    uint8_t bytes[kGameInfoSize];
    writeGameInfo(info, bytes);
    out.writeBytes(bytes, sizeof bytes);
}

bool readGameInfo(plat::BitStream& in, tarngameinfo* info) {
    uint8_t bytes[kGameInfoSize];
    if (!info || !in.readBytes(bytes, sizeof bytes)) return false;
    return readGameInfo(bytes, sizeof bytes, info);
}

tarngameinfo makeOfflinePingRecord(const char* serverName, const char* gameType, int players, int maxPlayers) {
    tarngameinfo r{};
    // Only a filler: readGameInfoPong overwrites the address with the one the packet came from.
    setGameInfoText(r.address, "hold");
    setGameInfoText(r.gameType, gameType);
    r.maxPlayers = maxPlayers;
    r.players = players;
    r.ping = kGameInfoPingPlaceholder;
    r.port = kTarnGamePort;
    r.version = kTarnProtocolVersion;
    setGameInfoText(r.serverName, serverName);
    return r;
}

tarngameinfo makeGameInfoReply(const char* serverName, int players, int maxPlayers, int32_t requestValue) {
    // gameType stays empty and version stays 0 in this reply; the offline ping record fills in
    // both.
    tarngameinfo r{};
    r.players = players;
    r.maxPlayers = maxPlayers;
    setGameInfoText(r.serverName, serverName);
    r.port = kTarnGamePort;
    setGameInfoText(r.address, "reflect");
    r.ping = kGameInfoPingPlaceholder;
    r.requestValue = requestValue;
    return r;
}

bool applyOfflinePingResponse(plat::NetServer& server, const tarngameinfo& info) {
    uint8_t bytes[kGameInfoSize];
    writeGameInfo(info, bytes);
    return server.setOfflinePingResponse(bytes, sizeof bytes);
}

bool readGameInfoPong(const plat::Packet& packet, tarngameinfo* info) {
    if (!packet.data || packet.length < kPongSize || packet.data[0] != plat::kPacketPong) return false;
    tarngameinfo r{};
    // The record starts at byte 5, behind the type byte and a four-byte number.
    if (!readGameInfo(packet.data + 5, packet.length - 5, &r)) return false;
    // This and the address must follow readGameInfo, which would otherwise put the sender's
    // placeholders back.
    r.ping = getInt(packet.data + 1);
    setGameInfoText(r.address, packet.playerId.addressText().c_str());
    *info = r;
    return true;
}

tarngameinfo makeListedGameInfo(const tarnserverlistentry& entry) {
    tarngameinfo r{};
    setGameInfoText(r.serverName, entry.servername.c_str());
    setGameInfoText(r.address, entry.ip.c_str());
    setGameInfoText(r.gameType, entry.game.c_str());
    // The casts keep the low 16 bits, so these fields hold 0 to 65535; a -1 would become 65535.
    r.port = static_cast<uint16_t>(entry.port);
    r.players = static_cast<uint16_t>(entry.numplayers);
    r.maxPlayers = static_cast<uint16_t>(entry.maxplayers);
    r.ping = kGameInfoPingPlaceholder;
    r.version = 778;
    r.requestValue = 779;
    return r;
}
