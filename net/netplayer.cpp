/*
 * Converts a player slot to and from its 68-byte record, with both directions using the same fixed
 * offsets and low byte first, so a change to one function needs the same change in the other.
 */
#include "net/netplayer.h"

#include <cstring>

namespace {
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The cast keeps the bit pattern, so -1 is sent as four bytes of 0xFF and getInt turns it back
// into -1.
void putInt(uint8_t* p, int32_t v) { put32(p, static_cast<uint32_t>(v)); }
int32_t getInt(const uint8_t* p) { return static_cast<int32_t>(get32(p)); }
} // namespace

void writeNetPlayer(const tarnnetplayer& s, uint8_t (&out)[kNetPlayerSize]) {
    // Clears the reserved bytes 3, 22, 23 and 40 to 43, which no line below writes.
    std::memset(out, 0, sizeof out);
    out[0] = s.inUse;
    out[1] = s.templatesSent;
    out[2] = s.worldSent;
    putInt(out + 4, s.mob);
    putInt(out + 8, s.mobUniqueId);
    put32(out + 12, s.lastUpdateTime);
    put32(out + 16, s.address);
    // Port 55100 is 0xD73C and goes out as 0x3C, 0xD7.
    out[20] = static_cast<uint8_t>(s.port);
    out[21] = static_cast<uint8_t>(s.port >> 8);
    std::memcpy(out + 24, s.name, sizeof s.name);
    out[24 + sizeof s.name - 1] = 0;
    putInt(out + 44, s.cash);
    putInt(out + 48, s.ping);
    putInt(out + 52, s.kills);
    putInt(out + 56, s.deaths);
    putInt(out + 60, s.score);
    putInt(out + 64, s.team);
}

tarnnetplayer readNetPlayer(const uint8_t (&in)[kNetPlayerSize]) {
    tarnnetplayer s{};
    s.inUse = in[0];
    s.templatesSent = in[1];
    s.worldSent = in[2];
    s.mob = getInt(in + 4);
    s.mobUniqueId = getInt(in + 8);
    s.lastUpdateTime = get32(in + 12);
    s.address = get32(in + 16);
    s.port = static_cast<uint16_t>(in[20] | in[21] << 8);
    std::memcpy(s.name, in + 24, sizeof s.name);
    s.name[sizeof s.name - 1] = 0;
    s.cash = getInt(in + 44);
    s.ping = getInt(in + 48);
    s.kills = getInt(in + 52);
    s.deaths = getInt(in + 56);
    s.score = getInt(in + 60);
    s.team = getInt(in + 64);
    return s;
}
