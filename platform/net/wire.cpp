/*
 * Turns calls, connection answers, notices and offline pings into bytes and back, and limits how
 * often pings are answered. The decoders check lengths before they read and refuse what does not
 * fit the format. A decoded call or pong points into the caller's buffer, which must outlive its
 * use. A ping goes from `decodeDatagram` to `answerPing`, which checks its size and asks the gate
 * before it encodes a pong.
 */
#include "platform/net/wire.h"

#include <cstring>

namespace plat::wire {

namespace {
const uint8_t kMagic[kMagicLength] = {0xFF, 0xFE, 'T', 'a', 'r', 'n', 'P', 'g'};
constexpr uint8_t kPing = 'P';
constexpr uint8_t kPong = 'Q';
} // namespace

uint32_t readLE32(const uint8_t* p) {
    // Each byte is widened first, because 0x80 or more shifted left by 24 would not fit an int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void writeLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

std::string encodeCall(const std::string& name, const uint8_t* data, uint32_t bits, bool shift, uint32_t now) {
    const uint32_t bytes = (bits + 7) / 8;
    if (name.empty() || name.size() > 255 || bytes > kMaxPayloadBytes || (bits > 0 && !data)) return {};
    std::string m;
    m.reserve(3 + name.size() + 4 + bytes);
    m.push_back(static_cast<char>(kCall));
    m.push_back(static_cast<char>(shift ? 1 : 0));
    m.push_back(static_cast<char>(name.size()));
    m += name;
    uint8_t b[4];
    writeLE32(b, bits);
    m.append(reinterpret_cast<const char*>(b), 4);
    const size_t payloadAt = m.size();
    if (bytes) m.append(reinterpret_cast<const char*>(data), bytes);
    // With 3 bits used in the last byte, 0xFF00 >> 3 is 0x1FE0, whose low byte 0xE0 keeps the top
    // three bits.
    if (bits % 8) {
        // Bits past the end are not the payload's; send them as zero.
        m.back() = static_cast<char>(static_cast<uint8_t>(m.back()) & static_cast<uint8_t>(0xFF00u >> (bits % 8)));
    }
    if (shift && bits >= 32) {
        uint8_t* p = reinterpret_cast<uint8_t*>(&m[payloadAt]);
        // Unsigned subtraction stays right when the clock wraps: a time of 0xFFFFFFF0 sent at 0x10
        // has an age of 0x20, or 32 ms.
        writeLE32(p, now - readLE32(p));  // the time's age when it leaves
    }
    return m;
}

std::string encodeAccept() { return std::string(1, static_cast<char>(kAccept)); }
std::string encodeFull() { return std::string(1, static_cast<char>(kFull)); }

std::string encodeNotice(uint8_t packetId, PlayerId other) {
    std::string m(8, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(&m[0]);
    p[0] = kNotice;
    p[1] = packetId;
    writeLE32(p + 2, other.address);
    p[6] = static_cast<uint8_t>(other.port);
    p[7] = static_cast<uint8_t>(other.port >> 8);
    return m;
}

bool decodeCall(const uint8_t* data, size_t length, Call* call) {
    if (!data || length < 3 || data[0] != kCall || (data[1] & ~1u) != 0) return false;
    const size_t nameLength = data[2];
    if (nameLength == 0 || length < 3 + nameLength + 4) return false;
    const uint32_t bits = readLE32(data + 3 + nameLength);
    // Computed in 64 bits, because 0xFFFFFFFF bits plus 7 would wrap in 32 bits and come out as 0
    // bytes.
    const uint64_t bytes = (uint64_t(bits) + 7) / 8;
    if (bytes > kMaxPayloadBytes || length != 3 + nameLength + 4 + bytes) return false;
    call->name.assign(reinterpret_cast<const char*>(data + 3), nameLength);
    call->payload = data + 3 + nameLength + 4;
    call->bits = bits;
    call->shifted = (data[1] & 1u) != 0;
    return true;
}

bool decodeNotice(const uint8_t* data, size_t length, uint8_t* packetId, PlayerId* other) {
    if (!data || length != 8 || data[0] != kNotice) return false;
    // Only the three ids about other clients pass, so a notice cannot queue a packet that speaks
    // of our own connection, such as an accepted one.
    if (data[1] != kPacketRemoteDisconnection && data[1] != kPacketRemoteConnectionLost &&
        data[1] != kPacketRemoteNewConnection)
        return false;
    *packetId = data[1];
    other->address = readLE32(data + 2);
    other->port = static_cast<uint16_t>(data[6] | (data[7] << 8));
    return true;
}

std::string encodePing(uint32_t time, bool onlyIfAccepting) {
    std::string m(reinterpret_cast<const char*>(kMagic), kMagicLength);
    m.push_back(static_cast<char>(kPing));
    uint8_t b[4];
    writeLE32(b, time);
    m.append(reinterpret_cast<const char*>(b), 4);
    m.push_back(static_cast<char>(onlyIfAccepting ? 1 : 0));
    // Pads to 413 bytes, the 13 of the header plus the 400 of the longest response, with the flag
    // byte inside the padded part.
    m.resize(kPingLength, '\0');
    return m;
}

std::string encodePong(uint32_t echoedTime, const uint8_t* response, size_t length) {
    std::string m(reinterpret_cast<const char*>(kMagic), kMagicLength);
    m.push_back(static_cast<char>(kPong));
    uint8_t b[4];
    writeLE32(b, echoedTime);
    m.append(reinterpret_cast<const char*>(b), 4);
    if (response && length) m.append(reinterpret_cast<const char*>(response), length);
    return m;
}

bool decodeDatagram(const uint8_t* data, size_t length, Datagram* out) {
    if (!data || length < kDatagramHeader || std::memcmp(data, kMagic, kMagicLength) != 0) return false;
    const uint8_t type = data[kMagicLength];
    Datagram d;
    d.length = length;
    d.time = readLE32(data + kMagicLength + 1);
    if (type == kPing) {
        // Short pings are still ours; they just get no answer.
        if (length < kDatagramHeader + 1 || (data[kDatagramHeader] & ~1u) != 0) return false;
        d.isPing = true;
        d.onlyIfAccepting = data[kDatagramHeader] != 0;
    } else if (type == kPong) {
        if (length - kDatagramHeader > NetServer::kMaxPingResponse) return false;
        d.response = data + kDatagramHeader;
        d.responseLength = length - kDatagramHeader;
    } else {
        return false;
    }
    *out = d;
    return true;
}

void PingGate::sweep(uint32_t nowMs) {
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (nowMs - it->second.start >= kWindowMs) it = sources_.erase(it);
        else ++it;
    }
    lastSweep_ = nowMs;
    // Tells "not swept yet" from a sweep at time 0: without it, a table that fills up at 500 ms
    // would count as just swept.
    swept_ = true;
}

// A window opens with a source's first answer and is not extended by refusals. Answers at 0, 100,
// 200 and 300 ms pass, one at 400 is refused, and 1000 starts a new window.
bool PingGate::admit(uint32_t address, uint32_t nowMs) {
    auto it = sources_.find(address);
    if (it != sources_.end()) {
        Window& w = it->second;
        if (nowMs - w.start >= kWindowMs) w = Window{nowMs, 0};
        if (w.count >= kAnswersPerSecond) return false;
        ++w.count;
        return true;
    }
    // A full table is swept at most once a window, so a flood costs no more
    // than one pass over it a second.
    if (sources_.size() >= kMaxSources && (!swept_ || nowMs - lastSweep_ >= kWindowMs)) sweep(nowMs);
    // Still full after any sweep: a new source is refused, while those in the table keep their own
    // count.
    if (sources_.size() >= kMaxSources) return false;
    sources_.emplace(address, Window{nowMs, 1});
    return true;
}

std::string answerPing(const Datagram& ping, const std::string& response, uint32_t source, uint32_t nowMs,
                       PingGate& gate) {
    // Size comes before the gate, so a ping too short for its pong does not use up one of the
    // source's answers. A 100-byte response needs a ping of at least 113 bytes.
    if (!ping.isPing || kDatagramHeader + response.size() > ping.length) return {};
    if (!gate.admit(source, nowMs)) return {};
    return encodePong(ping.time, reinterpret_cast<const uint8_t*>(response.data()), response.size());
}

} // namespace plat::wire
