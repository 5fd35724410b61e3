// The messages the network backends carry: calls, notices, the accept and
// full answers and the offline ping and pong datagrams. What decodes
// encodes back to the same message; a ping's answer is never larger than the
// ping and goes to one source only a few times a second; and a call queue fed
// any bytes hands its handlers exactly the payload that was sent, the shifted
// time restated on the receiver's clock, and every notice as its seven-byte
// packet.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/rpcs.h"
#include "platform/net/net.h"
#include "platform/net/wire.h"

namespace {

using plat::wire::readLE32;

// A call queue with no transport: what it is fed is what arrived.
class Feed final : public plat::NetInterface {
public:
    bool feed(plat::PlayerId from, const std::string& m, uint32_t halfRoundTripMs) {
        return queueMessage(from, reinterpret_cast<const uint8_t*>(m.data()), m.size(), halfRoundTripMs);
    }
    uint32_t clock = 0;

protected:
    void pump() override {}
    uint32_t now() const override { return clock; }
};

struct Arrival {
    std::string name;
    uint32_t bits;
    std::string bytes;
};

std::string bytesOf(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// The payload bytes a decoded call carries, the bits past its end cleared.
std::string payloadOf(const plat::wire::Call& c) {
    std::string b = bytesOf(c.payload, (c.bits + 7) / 8);
    if (c.bits % 8) b.back() = static_cast<char>(static_cast<uint8_t>(b.back()) & (0xFF00u >> (c.bits % 8)));
    return b;
}

void checkCodecs(const std::string& m) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(m.data());
    plat::wire::Call call;
    if (plat::wire::decodeCall(d, m.size(), &call)) {
        FUZZ_CHECK(!call.name.empty() && call.name.size() <= 255, "a call name of %zu bytes", call.name.size());
        FUZZ_CHECK(call.payload >= d && call.payload + (call.bits + 7) / 8 == d + m.size(),
                   "a call payload outside its message");
        const std::string payload = payloadOf(call);
        const std::string again = plat::wire::encodeCall(call.name, reinterpret_cast<const uint8_t*>(payload.data()),
                                                         call.bits, false, 0);
        plat::wire::Call back;
        FUZZ_CHECK(plat::wire::decodeCall(reinterpret_cast<const uint8_t*>(again.data()), again.size(), &back),
                   "a decoded call does not decode once encoded again");
        FUZZ_CHECK(back.name == call.name && back.bits == call.bits && payloadOf(back) == payload,
                   "a call encoded again is another call");
        if (!call.shifted && payload == bytesOf(call.payload, payload.size()))
            FUZZ_CHECK(again == m, "a call encoded again has other bytes");
    }
    uint8_t id = 0;
    plat::PlayerId other;
    if (plat::wire::decodeNotice(d, m.size(), &id, &other))
        FUZZ_CHECK(plat::wire::encodeNotice(id, other) == m, "a notice encoded again has other bytes");
    plat::wire::Datagram g;
    if (plat::wire::decodeDatagram(d, m.size(), &g)) {
        FUZZ_CHECK(g.length == m.size(), "a datagram of %zu bytes decoded as %zu", m.size(), g.length);
        if (g.isPing) {
            // Our pings are padded to hold any answer; the padding is not read.
            const std::string again = plat::wire::encodePing(g.time, g.onlyIfAccepting);
            plat::wire::Datagram back;
            FUZZ_CHECK(plat::wire::decodeDatagram(reinterpret_cast<const uint8_t*>(again.data()), again.size(), &back) &&
                           back.isPing && back.time == g.time && back.onlyIfAccepting == g.onlyIfAccepting &&
                           again.size() == plat::wire::kPingLength,
                       "a ping encoded again is another ping");
        } else {
            FUZZ_CHECK(plat::wire::encodePong(g.time, g.response, g.responseLength) == m,
                       "a pong encoded again has other bytes");
            FUZZ_CHECK(g.responseLength <= plat::NetServer::kMaxPingResponse, "a pong of %zu bytes", g.responseLength);
        }
    }
}

// The answers to pings: never larger than the ping they answer, the ping's
// time echoed with the response, and at most a few a second to one source.
struct PingAnswers {
    plat::wire::PingGate gate;
    std::string response;
    uint32_t start = 0, elapsed = 0;
    unsigned answered[4] = {};

    void ping(const std::string& m, unsigned source, uint32_t step) {
        plat::wire::Datagram d;
        if (!plat::wire::decodeDatagram(reinterpret_cast<const uint8_t*>(m.data()), m.size(), &d)) return;
        // Every ping of an input falls inside one second.
        elapsed = elapsed + step < plat::wire::PingGate::kWindowMs ? elapsed + step : elapsed;
        const uint32_t address = 0x0A000001u + source;
        const std::string pong = plat::wire::answerPing(d, response, address, start + elapsed, gate);
        if (pong.empty()) return;
        FUZZ_CHECK(d.isPing, "a pong was answered");
        FUZZ_CHECK(pong.size() <= m.size(), "a %zu-byte ping got a %zu-byte pong", m.size(), pong.size());
        plat::wire::Datagram back;
        FUZZ_CHECK(plat::wire::decodeDatagram(reinterpret_cast<const uint8_t*>(pong.data()), pong.size(), &back) &&
                       !back.isPing && back.time == d.time &&
                       std::string(reinterpret_cast<const char*>(back.response), back.responseLength) == response,
                   "an answer that is not the pong of its ping");
        FUZZ_CHECK(++answered[source] <= plat::wire::PingGate::kAnswersPerSecond, "%u answers to one source in a second",
                   answered[source]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Feed feed;
    feed.clock = in.ConsumeIntegral<uint32_t>();
    PingAnswers answers;
    answers.start = feed.clock;
    answers.response = in.ConsumeRandomLengthString(plat::NetServer::kMaxPingResponse);
    std::vector<Arrival> arrived;
    std::vector<std::string> names;
    for (int i = 0; i < tarnrpc::kCount; ++i) names.push_back(tarnrpc::table()[i].name);
    names.push_back("x");
    for (const std::string& n : names)
        feed.registerRpc(n, [&arrived, n](plat::BitStream& p, plat::PlayerId) {
            Arrival a{n, p.bitsUnread(), std::string((p.bitsUnread() + 7) / 8, '\0')};
            std::memcpy(&a.bytes[0], p.data(), a.bytes.size());
            arrived.push_back(std::move(a));
        });

    // Messages, each with the half round trip it arrives after.
    std::vector<Arrival> expected;
    unsigned notices = 0;
    while (in.remaining_bytes() > 0) {
        const uint32_t half = in.ConsumeIntegralInRange<uint32_t>(0, 2000);
        const std::string m = in.ConsumeRandomLengthString(1500);
        checkCodecs(m);
        answers.ping(m, half % 4, half % 61);
        const uint8_t* d = reinterpret_cast<const uint8_t*>(m.data());
        plat::wire::Call call;
        const bool isCall = plat::wire::decodeCall(d, m.size(), &call);
        uint8_t id;
        plat::PlayerId other;
        const bool isNotice = plat::wire::decodeNotice(d, m.size(), &id, &other);
        const bool queued = feed.feed(plat::PlayerId{0x7F000001u, 50000}, m, half);
        FUZZ_CHECK(queued == (isCall || isNotice), "a message queued %d, decodes %d %d", queued, isCall, isNotice);
        if (isNotice) ++notices;
        if (!isCall) continue;
        std::string bytes = bytesOf(call.payload, (call.bits + 7) / 8);
        if (call.shifted && call.bits >= 32) {
            const uint64_t transit = uint64_t(readLE32(call.payload)) + half;
            const uint32_t at = transit < feed.clock ? feed.clock - static_cast<uint32_t>(transit) : 0;
            plat::wire::writeLE32(reinterpret_cast<uint8_t*>(&bytes[0]), at);
        }
        bool known = false;
        for (const std::string& n : names) known = known || n == call.name;
        if (known) expected.push_back(Arrival{call.name, call.bits, bytes});
    }

    unsigned packets = 0;
    while (plat::Packet* p = feed.receive()) {
        FUZZ_CHECK(p->length == 7 && p->bitSize == 56, "a notice packet of %u bytes", p->length);
        ++packets;
        feed.deallocatePacket(p);
    }
    FUZZ_CHECK(packets == notices, "%u notices gave %u packets", notices, packets);
    FUZZ_CHECK(arrived.size() == expected.size(), "%zu calls reached %zu handlers", expected.size(), arrived.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Arrival& a = arrived[i];
        const Arrival& e = expected[i];
        FUZZ_CHECK(a.name == e.name && a.bits == e.bits, "call %zu arrived as %s of %u bits", i, a.name.c_str(), a.bits);
        // The handler's stream is laid over the payload as it came, bits past its end included.
        FUZZ_CHECK(a.bytes == e.bytes, "call %zu arrived with other bytes", i);
    }
    return 0;
}
