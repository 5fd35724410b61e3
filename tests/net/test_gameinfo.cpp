// The 84-byte game-info record: its exact bytes as each writer fills them,
// readers that never run past a short record, and the road from a server's
// offline ping response to the lobby's record (in process and over ENet).
#include "net/gameinfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "net/listing.h"
#include "net/netsettings.h"
#include "platform/net/enet_net.h"
#include "platform/net/loopback_net.h"

namespace {

// Builds the value from the lowest byte up, so the result depends neither on the host's byte order
// nor on how p is aligned. 55100 is 0xD73C, so it is expected as the bytes 3C D7 00 00. Each byte
// is widened to unsigned before its shift, which keeps a top byte of 0x80 or more out of a signed
// shift.
int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The bytes of a 20-byte text field: the text, then zeros.
void expectText(const uint8_t* field, const char* text) {
    // Takes exactly n bytes, so the comparison needs no terminator in the field; the loop below
    // then requires zeros up to byte 19. An empty text makes n 0, and all 20 bytes must be zero.
    const size_t n = std::strlen(text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), n), text);
    for (size_t i = n; i < 20; ++i) EXPECT_EQ(field[i], 0) << "byte " << i << " behind \"" << text << "\"";
}

} // namespace

TEST(GameInfo, OfflinePingRecordHasItsExactBytes) {
    const tarngameinfo info = makeOfflinePingRecord("Machine", "Free4All", 1, 16);
    uint8_t b[kGameInfoSize];
    // The fill is nonzero, so a byte the writer skipped would show up as 0xCC in the padding
    // checks or spoil one of the numbers.
    std::memset(b, 0xCC, sizeof b);
    writeGameInfo(info, b);
    expectText(b + 0, "Machine");
    expectText(b + 20, "hold");
    EXPECT_EQ(le32(b + 40), 55100);
    EXPECT_EQ(le32(b + 44), 1);
    EXPECT_EQ(le32(b + 48), 16);
    EXPECT_EQ(le32(b + 52), 777);
    expectText(b + 56, "Free4All");
    EXPECT_EQ(le32(b + 76), 7004);
    EXPECT_EQ(le32(b + 80), 0);
}

TEST(GameInfo, RpcReplyEchoesTheRequestAndLeavesTypeAndVersionEmpty) {
    const tarngameinfo info = makeGameInfoReply("Machine", 3, 8, -42);
    uint8_t b[kGameInfoSize];
    writeGameInfo(info, b);
    expectText(b + 0, "Machine");
    expectText(b + 20, "reflect");
    EXPECT_EQ(le32(b + 40), 55100);
    EXPECT_EQ(le32(b + 44), 3);
    EXPECT_EQ(le32(b + 48), 8);
    EXPECT_EQ(le32(b + 52), 777);
    expectText(b + 56, "");
    EXPECT_EQ(le32(b + 76), 0);
    EXPECT_EQ(le32(b + 80), -42);

    // Through a bit stream, as "netClientReceiveGameInfo" carries it.
    plat::BitStream s;
    // The record takes 84 * 8 = 672 bits. The first view covers all of them and must give back an
    // identical struct; the second ends at 664 bits, one byte short, and must be refused with its
    // target left as it was.
    writeGameInfo(s, info);
    EXPECT_EQ(s.bitsUsed(), 84u * 8u);
    plat::BitStream in = plat::BitStream::view(s.data(), s.bitsUsed());
    tarngameinfo back{};
    ASSERT_TRUE(readGameInfo(in, &back));
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
    plat::BitStream cut = plat::BitStream::view(s.data(), 83u * 8u);
    tarngameinfo untouched = makeOfflinePingRecord("keep", "me", 0, 0);
    const tarngameinfo before = untouched;
    EXPECT_FALSE(readGameInfo(cut, &untouched));
    EXPECT_EQ(std::memcmp(&before, &untouched, sizeof before), 0);
}

TEST(GameInfo, TextsHoldNineteenCharactersAndATerminator) {
    struct Case {
        const char* in;
        const char* kept;
    };
    // The 23-character text loses its last four characters, the 19-character one just fits in
    // front of the terminator, and a null pointer counts as an empty text.
    const Case cases[] = {
        {"", ""},
        {"1234567890123456789", "1234567890123456789"},
        {"12345678901234567890123", "1234567890123456789"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        tarngameinfo info = makeOfflinePingRecord(c.in, c.in, 0, 0);
        EXPECT_STREQ(info.serverName, c.kept);
        EXPECT_STREQ(info.gameType, c.kept);
        EXPECT_EQ(info.serverName[19], '\0');
    }
}

TEST(GameInfo, ReadersCheckLengthAndTerminateTexts) {
    uint8_t b[kGameInfoSize];
    // With no zero in the input, a length of 19 can only come from the reader putting a terminator
    // into each field's last byte. The same fill makes every number 0x78787878, since 'x' is 0x78.
    std::memset(b, 'x', sizeof b);  // no terminator anywhere
    tarngameinfo info{};
    EXPECT_FALSE(readGameInfo(b, 83, &info));
    EXPECT_EQ(info.serverName[0], '\0') << "untouched";
    ASSERT_TRUE(readGameInfo(b, 84, &info));
    EXPECT_EQ(std::strlen(info.serverName), 19u);
    EXPECT_EQ(std::strlen(info.address), 19u);
    EXPECT_EQ(std::strlen(info.gameType), 19u);
    EXPECT_EQ(info.port, 0x78787878);
}

TEST(GameInfo, PongsBecomeLobbyRecordsOnlyWhenComplete) {
    const tarngameinfo sent = makeOfflinePingRecord("Machine", "TeamFight", 3, 16);
    uint8_t rec[kGameInfoSize];
    writeGameInfo(sent, rec);
    // A pong is the packet id in byte 0, the measured time in bytes 1 to 4 with the lowest byte
    // first, and the 84-byte record from byte 5. The three spare bytes serve the overlong case
    // further down.
    uint8_t data[kPongSize + 3];
    data[0] = plat::kPacketPong;
    data[1] = 40;  // 40 ms
    data[2] = data[3] = data[4] = 0;
    std::memcpy(data + 5, rec, sizeof rec);
    plat::Packet p;
    // The address holds its first part in the highest byte: 0x0A000002 reads as 10.0.0.2.
    p.playerId = plat::PlayerId{0x0A000002u, 55100};
    p.data = data;
    p.length = kPongSize;
    p.bitSize = p.length * 8;

    tarngameinfo got{};
    ASSERT_TRUE(readGameInfoPong(p, &got));
    EXPECT_STREQ(got.serverName, "Machine");
    EXPECT_STREQ(got.address, "10.0.0.2") << "the sender's address replaces \"hold\"";
    EXPECT_EQ(got.ping, 40) << "the measured time replaces 777";
    EXPECT_EQ(got.players, 3);
    EXPECT_STREQ(got.gameType, "TeamFight");

    tarngameinfo untouched{};
    // Only length changes in these cases while bitSize keeps the full value, so the reader has to
    // judge by length.
    p.length = kPongSize - 1;  // a server that set no response, or a cut datagram
    EXPECT_FALSE(readGameInfoPong(p, &untouched));
    p.length = 5;
    EXPECT_FALSE(readGameInfoPong(p, &untouched));
    p.length = kPongSize + 3;  // longer is fine: the record is its first 84 bytes
    EXPECT_TRUE(readGameInfoPong(p, &untouched));
    p.length = kPongSize;
    // The length is right again here, so the packet id is the only ground for refusing.
    data[0] = plat::kPacketConnectionLost;
    EXPECT_FALSE(readGameInfoPong(p, &got));
    // This name came from the overlong packet, the one read into this record that succeeded.
    EXPECT_EQ(untouched.serverName[0], 'M');
}

TEST(GameInfo, ListedEntriesAreCutAndReadUnsigned) {
    tarnserverlistentry e;
    e.servername = std::string(40, 'n');
    e.ip = "203.0.113.77";
    e.game = "BarrelSoccer";
    // The entry's numbers are signed 16-bit values that have to be widened as unsigned: -25536 +
    // 65536 = 40000, and -1 becomes 65535.
    e.port = static_cast<int16_t>(-25536);  // 40000 in its 16 bits
    e.numplayers = 3;
    e.maxplayers = -1;                       // 65535
    const tarngameinfo info = makeListedGameInfo(e);
    EXPECT_EQ(std::string(info.serverName), std::string(19, 'n'));
    EXPECT_STREQ(info.address, "203.0.113.77");
    EXPECT_STREQ(info.gameType, "BarrelSoccer");
    EXPECT_EQ(info.port, 40000);
    EXPECT_EQ(info.players, 3);
    EXPECT_EQ(info.maxPlayers, 65535);
    EXPECT_EQ(info.ping, 777);
    EXPECT_EQ(info.version, 778);
    EXPECT_EQ(info.requestValue, 779);
}

TEST(GameInfo, ALanSearchFindsTheServersRecord) {
    plat::LoopbackNetwork net;
    // The network gives the address set last to the next peer created, so it is set once for the
    // server and again before the lobby client is made.
    net.setNextAddress("10.0.0.5");
    auto server = net.createServer();
    ASSERT_TRUE(server->start(15, kTarnGamePort));
    ASSERT_TRUE(applyOfflinePingResponse(*server, makeOfflinePingRecord("Machine", "Free4All", 1, 16)));
    net.setNextAddress("127.0.0.1");
    net.setPingOf("10.0.0.5", 120);

    auto lobby = net.createClient();
    ASSERT_TRUE(lobby->pingServer("255.255.255.255", kTarnGamePort, 0, true));
    // The server is polled before the lobby, so that the ping has been handled by the time the
    // lobby looks for the pong.
    server->receive();
    plat::Packet* p = lobby->receive();
    ASSERT_NE(p, nullptr);
    tarngameinfo got{};
    ASSERT_TRUE(readGameInfoPong(*p, &got));
    // The packet goes back to its client once the record has been copied into got, which stays
    // valid for the checks below.
    lobby->deallocatePacket(p);
    EXPECT_STREQ(got.address, "10.0.0.5");
    EXPECT_EQ(got.ping, 120);
    EXPECT_EQ(got.players, 1);
    EXPECT_EQ(got.maxPlayers, 16);
    EXPECT_EQ(got.version, 7004);
}

TEST(GameInfo, TheRecordCrossesRealSocketsWhole) {
    plat::EnetNetSystem net;
    auto server = net.createServer();
    // Port 0 lets the system choose a free port, and localPort() tells the lobby which one to
    // ping.
    ASSERT_TRUE(server->start(15, 0));
    const tarngameinfo sent = makeOfflinePingRecord("Machine", "BarrelSoccer", 2, 16);
    ASSERT_TRUE(applyOfflinePingResponse(*server, sent));
    auto lobby = net.createClient();
    ASSERT_TRUE(lobby->pingServer("127.0.0.1", server->localPort(), 0, true));

    tarngameinfo got{};
    bool have = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Both ends are polled from this one thread until a complete record arrives or five seconds
    // pass. A packet that is no complete pong is released and the loop goes on.
    while (!have && std::chrono::steady_clock::now() < deadline) {
        server->receive();
        if (plat::Packet* p = lobby->receive()) {
            have = readGameInfoPong(*p, &got);
            lobby->deallocatePacket(p);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(have);
    EXPECT_STREQ(got.serverName, "Machine");
    EXPECT_STREQ(got.address, "127.0.0.1");
    EXPECT_STREQ(got.gameType, "BarrelSoccer");
    EXPECT_EQ(got.players, 2);
    // The port is the one written into the record, not the one the system chose for the socket.
    EXPECT_EQ(got.port, 55100);
    EXPECT_GE(got.ping, 0);
    EXPECT_LT(got.ping, 5000);
}
