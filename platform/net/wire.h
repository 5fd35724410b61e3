#pragma once
// The messages that the backends carry between two interfaces (internal to
// platform/net). A connection carries messages; offline pings and pongs are
// single datagrams outside any connection.
//
//   call    'R' flags(bit 0: shifted timestamp) nameLength name bits(u32 LE) payload
//   accept  'A'                       server -> client: the connection is taken
//   full    'F'                       server -> client: no free connection
//   notice  'N' packetId address(u32 LE) port(u16 LE)   another client came or went
//
//   ping    magic 'P' time(u32 LE) flags(bit 0: only servers with a free connection answer) padding
//   pong    magic 'Q' time(u32 LE, the ping's, echoed) response
//
// A ping is answered only when the pong is no larger than the ping, and only a
// few times a second per source address: the source of a datagram can be
// forged, and a server must not send a victim more than was sent in its name.
// Our pings are padded so that every response fits.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/net/net.h"

namespace plat::wire {

constexpr uint8_t kCall = 'R';
constexpr uint8_t kAccept = 'A';
constexpr uint8_t kFull = 'F';
constexpr uint8_t kNotice = 'N';
constexpr uint32_t kMaxPayloadBytes = 1024u * 1024u;  // one call's payload

// Empty when the name (1..255 bytes) or the payload is out of range. With
// shift the payload's first 32 bits (a time of the sender's clock) travel as
// their age at sending, so the receiver can restate them on its own clock.
std::string encodeCall(const std::string& name, const uint8_t* data, uint32_t bits, bool shift, uint32_t now);
std::string encodeAccept();
std::string encodeFull();
std::string encodeNotice(uint8_t packetId, PlayerId other);

struct Call {
    std::string name;
    const uint8_t* payload = nullptr;
    uint32_t bits = 0;
    bool shifted = false;
};
// Parses a call message exactly (no byte left over or missing).
bool decodeCall(const uint8_t* data, size_t length, Call* call);
bool decodeNotice(const uint8_t* data, size_t length, uint8_t* packetId, PlayerId* other);

// Offline datagrams.
constexpr size_t kMagicLength = 8;
constexpr size_t kDatagramHeader = kMagicLength + 1 + 4;
// The length of the pings we send: the largest pong fits in it.
constexpr size_t kPingLength = kDatagramHeader + NetServer::kMaxPingResponse;
std::string encodePing(uint32_t time, bool onlyIfAccepting);
std::string encodePong(uint32_t echoedTime, const uint8_t* response, size_t length);
struct Datagram {
    bool isPing = false;
    size_t length = 0;                  // of the whole datagram
    uint32_t time = 0;
    bool onlyIfAccepting = false;
    const uint8_t* response = nullptr;  // pong
    size_t responseLength = 0;
};
// False for anything that is not one of ours (for example transport traffic).
bool decodeDatagram(const uint8_t* data, size_t length, Datagram* out);

// Counts the answers to pings per source address in windows of a second.
class PingGate {
public:
    static constexpr unsigned kAnswersPerSecond = 4;
    // Sources remembered at once; while that many have a window open, new
    // ones get no answer, so a flood of forged sources cannot grow the table.
    static constexpr size_t kMaxSources = 1024;
    static constexpr uint32_t kWindowMs = 1000;

    // True when `address` may have another answer at `nowMs` (and counts it).
    bool admit(uint32_t address, uint32_t nowMs);
    size_t sources() const { return sources_.size(); }

private:
    struct Window {
        uint32_t start;
        unsigned count;
    };
    void sweep(uint32_t nowMs);
    std::unordered_map<uint32_t, Window> sources_;
    uint32_t lastSweep_ = 0;
    bool swept_ = false;
};

// The pong that answers `ping` from `source`, or "" when none may go: it would
// be larger than the ping, or the source has had its answers this second.
std::string answerPing(const Datagram& ping, const std::string& response, uint32_t source, uint32_t nowMs,
                       PingGate& gate);

uint32_t readLE32(const uint8_t* p);
void writeLE32(uint8_t* p, uint32_t v);

} // namespace plat::wire
