// The 68-byte player record that the player list carries: every field at its
// offset, little-endian, reserved bytes zero, the name always terminated.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/netplayer.h"

namespace {

tarnnetplayer sample() {
    tarnnetplayer p{};
    p.inUse = 1;
    p.templatesSent = 1;
    p.worldSent = 0;
    p.reserved3 = 0xAA;
    p.mob = 0x0102;
    p.mobUniqueId = -2;
    p.lastUpdateTime = 0x0A0B0C0Du;
    p.address = 0x7F000001u;
    p.port = 8080;
    p.reserved22[0] = p.reserved22[1] = 0xEE;
    std::snprintf(p.name, sizeof p.name, "Ann");
    std::memset(p.reserved40, 0xCC, sizeof p.reserved40);
    p.cash = 2500;
    p.ping = 35;
    p.kills = 3;
    p.deaths = 4;
    p.score = -1;
    p.team = 1;
    return p;
}

// The same record as the wire holds it.
const uint8_t kSampleBytes[kNetPlayerSize] = {
    0x01, 0x01, 0x00, 0x00,                          //  0 in use, templates sent, world sent, reserved
    0x02, 0x01, 0x00, 0x00,                          //  4 mob
    0xFE, 0xFF, 0xFF, 0xFF,                          //  8 mob unique id
    0x0D, 0x0C, 0x0B, 0x0A,                          // 12 last update time
    0x01, 0x00, 0x00, 0x7F, 0x90, 0x1F, 0x00, 0x00,  // 16 address, port, reserved
    'A',  'n',  'n',  0,    0,    0,    0,    0,     // 24 name
    0,    0,    0,    0,    0,    0,    0,    0,     //
    0x00, 0x00, 0x00, 0x00,                          // 40 reserved
    0xC4, 0x09, 0x00, 0x00,                          // 44 cash
    0x23, 0x00, 0x00, 0x00,                          // 48 ping
    0x03, 0x00, 0x00, 0x00,                          // 52 kills
    0x04, 0x00, 0x00, 0x00,                          // 56 deaths
    0xFF, 0xFF, 0xFF, 0xFF,                          // 60 score
    0x01, 0x00, 0x00, 0x00,                          // 64 team
};

std::vector<uint8_t> bytesOf(const uint8_t (&b)[kNetPlayerSize]) { return {b, b + kNetPlayerSize}; }

TEST(NetPlayerRecord, EveryFieldLiesAtItsOffset) {
    uint8_t out[kNetPlayerSize];
    std::memset(out, 0x55, sizeof out);
    writeNetPlayer(sample(), out);
    EXPECT_EQ(bytesOf(out), bytesOf(kSampleBytes));

    const tarnnetplayer p = readNetPlayer(kSampleBytes);
    const tarnnetplayer want = sample();
    EXPECT_EQ(p.inUse, 1);
    EXPECT_EQ(p.templatesSent, 1);
    EXPECT_EQ(p.worldSent, 0);
    EXPECT_EQ(p.mob, want.mob);
    EXPECT_EQ(p.mobUniqueId, want.mobUniqueId);
    EXPECT_EQ(p.lastUpdateTime, want.lastUpdateTime);
    EXPECT_EQ(p.id(), want.id());
    EXPECT_STREQ(p.name, "Ann");
    EXPECT_EQ(p.cash, want.cash);
    EXPECT_EQ(p.ping, want.ping);
    EXPECT_EQ(p.kills, want.kills);
    EXPECT_EQ(p.deaths, want.deaths);
    EXPECT_EQ(p.score, want.score);
    EXPECT_EQ(p.team, want.team);
}

TEST(NetPlayerRecord, NamesEndInsideTheirSixteenBytes) {
    tarnnetplayer p = sample();
    std::memset(p.name, 'x', sizeof p.name);  // no terminator in memory
    uint8_t out[kNetPlayerSize];
    writeNetPlayer(p, out);
    EXPECT_EQ(out[24 + 14], 'x');
    EXPECT_EQ(out[24 + 15], 0);
    EXPECT_EQ(out[40], 0) << "the reserved bytes after the name stay zero";

    uint8_t in[kNetPlayerSize];
    std::memcpy(in, kSampleBytes, sizeof in);
    std::memset(in + 24, 'y', 16);  // a peer's record without a terminator
    EXPECT_EQ(std::string(readNetPlayer(in).name), std::string(15, 'y'));
}

} // namespace
