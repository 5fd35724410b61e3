// The 84-byte game-info record: read from any bytes it keeps its texts in
// their fields and writes back the bytes it was read from (the last byte of
// each text field made its terminator); it survives a bit stream at any bit
// offset; a pong carries it to the lobby's list; and a server whose ping
// answer is any bytes gives the lobby only whole records.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lobby/session.h"
#include "net/gameinfo.h"
#include "net/netsettings.h"
#include "platform/headless/headless_backend.h"

namespace {

void checkTexts(const tarngameinfo& g) {
    FUZZ_CHECK(fuzz::terminated(g.serverName) && fuzz::terminated(g.address) && fuzz::terminated(g.gameType),
               "a game-info text without terminator");
    FUZZ_CHECK(buildGameRow(g).size() == kGameRowLength, "a row of %zu characters", buildGameRow(g).size());
}

void recordBytes(const uint8_t* data, size_t size) {
    tarngameinfo info;
    std::memset(&info, 0x5A, sizeof info);
    const tarngameinfo before = info;
    const bool ok = readGameInfo(data, size, &info);
    FUZZ_CHECK(ok == (size >= kGameInfoSize), "%zu bytes read as %d", size, ok);
    if (!ok) {
        FUZZ_CHECK(std::memcmp(&info, &before, sizeof info) == 0, "a refused record changed its output");
        return;
    }
    checkTexts(info);
    uint8_t out[kGameInfoSize];
    writeGameInfo(info, out);
    uint8_t expected[kGameInfoSize];
    std::memcpy(expected, data, kGameInfoSize);
    expected[19] = expected[39] = expected[75] = 0;
    FUZZ_CHECK(std::memcmp(out, expected, kGameInfoSize) == 0, "a record does not write back its bytes");

    // Behind any number of bits of a stream.
    for (unsigned lead : {0u, 1u, 7u}) {
        plat::BitStream s;
        s.writeBits(0, lead);
        writeGameInfo(s, info);
        s.writeBits(0, lead);
        plat::BitStream r = plat::BitStream::view(s.data(), s.bitsUsed());
        r.ignoreBits(lead);
        tarngameinfo back{};
        FUZZ_CHECK(readGameInfo(r, &back) && std::memcmp(&back, &info, sizeof info) == 0,
                   "a record behind %u bits reads back otherwise", lead);
    }
}

void pong(const uint8_t* data, size_t size) {
    plat::Packet p;
    std::vector<uint8_t> bytes(data, data + size);
    p.data = bytes.data();
    p.length = static_cast<uint32_t>(size);
    p.bitSize = p.length * 8;
    p.playerId = plat::PlayerId{0x0A000001u, 55100};
    tarngameinfo info{};
    const bool ok = readGameInfoPong(p, &info);
    FUZZ_CHECK(ok == (size >= kPongSize && data[0] == plat::kPacketPong), "a pong of %zu bytes read as %d", size, ok);
    if (!ok) return;
    checkTexts(info);
    FUZZ_CHECK(std::strcmp(info.address, "10.0.0.1") == 0, "a pong's address \"%s\"", info.address);
}

// A server on the loopback network answers the lobby's search with the bytes.
void lobbySearch(const uint8_t* data, size_t size) {
    plat::HeadlessBackend backend;
    setLanBroadcastAddress("127.255.255.255");
    std::unique_ptr<plat::NetServer> server = backend.net.createServer();
    if (!server->start(15, kTarnGamePort)) fuzz::fail("no loopback server");
    if (!server->setOfflinePingResponse(data, static_cast<unsigned>(size))) return;
    tarnlobbysession session;
    session.init();
    session.refreshLocalGames();
    server->receive();
    session.update();
    const size_t expected = size >= kGameInfoSize ? 1 : 0;
    FUZZ_CHECK(session.displayList().size() == expected, "a %zu-byte answer gave %zu games", size,
               session.displayList().size());
    for (const tarngameinfo& g : session.displayList()) checkTexts(g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    recordBytes(data, size);
    pong(data, size);
    if (size > 0) recordBytes(data + 1, size - 1);
    lobbySearch(data, size);

    // A server's own record from any names and counts.
    FuzzedDataProvider in(data, size);
    const std::string name = in.ConsumeRandomLengthString(40), type = in.ConsumeRandomLengthString(40);
    const tarngameinfo own = makeOfflinePingRecord(name.c_str(), type.c_str(), in.ConsumeIntegral<int>(),
                                                   in.ConsumeIntegral<int>());
    checkTexts(own);
    uint8_t out[kGameInfoSize];
    writeGameInfo(own, out);
    tarngameinfo back{};
    FUZZ_CHECK(readGameInfo(out, sizeof out, &back) && std::memcmp(&back, &own, sizeof own) == 0,
               "a server's record reads back otherwise");
    return 0;
}
