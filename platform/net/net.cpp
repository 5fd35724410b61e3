/*
 * Gives the server and client interfaces their common queue, dispatch and call sending, whatever
 * the transport. On the way in, a backend's `pump` appends calls and packets to one queue;
 * `receive` takes them off in order, runs the handlers of calls and stops at the first packet. On
 * the way out, both kinds of `rpc` encode a call and pass it to the backend's `sendMessage`.
 * Packets handed out are tracked until they come back, because the interface owns their memory.
 */
#include "platform/net/net.h"

#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/net/wire.h"

namespace plat {

std::string formatIPv4(uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (a >> 24) & 255u, (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
    return text;
}

std::string PlayerId::addressText() const { return formatIPv4(address); }
std::string PlayerId::toString() const { return formatIPv4(address) + ":" + std::to_string(port); }

bool parseIPv4(const std::string& text, uint32_t* address) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= end || text[i] != '.') return false;
            ++i;
        }
        unsigned n = 0;
        int digits = 0;
        // Reads up to four digits, one more than is allowed, so that 0001 is caught by the count
        // below; the limit also keeps `n` at 9999 or less, so it cannot overflow.
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 4) {
            n = n * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || n > 255) return false;
        value = (value << 8) | n;
    }
    if (i != end) return false;
    if (address) *address = value;
    return true;
}

struct NetInterface::Item {
    bool isCall = false;
    PlayerId from;
    std::string name;        // call
    std::string bytes;       // call payload, or the packet's data
    uint32_t bits = 0;       // call
};

namespace {
// Keeps the bytes that `data` points to alive with the packet. Packet has no virtual destructor,
// so a packet must be deleted as an OwnedPacket, as the casts do.
struct OwnedPacket : Packet {
    std::vector<uint8_t> storage;
};
} // namespace

struct NetInterface::Impl {
    std::deque<Item> queue;
    std::map<std::string, RpcHandler> handlers;
    std::unordered_set<Packet*> outstanding;
};

NetInterface::NetInterface() : impl_(std::make_unique<Impl>()) {}

NetInterface::~NetInterface() {
    for (Packet* p : impl_->outstanding) delete static_cast<OwnedPacket*>(p);
}

// With a call, a packet and a second call in the queue, one `receive` runs the first call and
// returns the packet; the second call waits for the next `receive`.
Packet* NetInterface::receive() {
    pump();
    while (!impl_->queue.empty()) {
        // Taken off the queue before any handler runs, so the item stays intact if the handler
        // causes the queue to change.
        Item item = std::move(impl_->queue.front());
        impl_->queue.pop_front();
        if (item.isCall) {
            auto h = impl_->handlers.find(item.name);
            if (h == impl_->handlers.end() || !h->second) {
                ++unhandled_;
                continue;
            }
            // A copy: the handler may register or unregister names, itself included.
            RpcHandler handler = h->second;
            // The stream lies over `item.bytes`, which ends with this pass of the loop, so a
            // handler must copy what it wants to keep.
            BitStream payload = BitStream::view(reinterpret_cast<const uint8_t*>(item.bytes.data()), item.bits);
            handler(payload, item.from);
            continue;
        }
        auto* p = new OwnedPacket;
        p->storage.assign(item.bytes.begin(), item.bytes.end());
        p->playerId = item.from;
        p->length = static_cast<uint32_t>(p->storage.size());
        p->bitSize = p->length * 8;
        p->data = p->storage.data();
        impl_->outstanding.insert(p);
        return p;
    }
    return nullptr;
}

void NetInterface::deallocatePacket(Packet* packet) {
    if (!packet) return;
    // Looked up by address before anything is read or cast: membership is what shows that the
    // pointer is an OwnedPacket from this interface's `receive`.
    auto it = impl_->outstanding.find(packet);
    if (it == impl_->outstanding.end()) return;
    impl_->outstanding.erase(it);
    delete static_cast<OwnedPacket*>(packet);
}

bool NetInterface::registerRpc(const std::string& name, RpcHandler handler) {
    if (name.empty() || name.size() > 255 || !handler) return false;
    impl_->handlers[name] = std::move(handler);
    return true;
}

void NetInterface::unregisterRpc(const std::string& name) { impl_->handlers.erase(name); }

bool NetInterface::hasRpc(const std::string& name) const { return impl_->handlers.count(name) != 0; }

// Accept and full have no content, so they must be exactly one byte long. For calls and notices
// the first byte alone decides here; their decoders check the rest.
NetInterface::MessageKind NetInterface::classify(const uint8_t* data, size_t length) {
    if (!data || length == 0) return MessageKind::Malformed;
    switch (data[0]) {
    case wire::kCall: return MessageKind::Call;
    case wire::kAccept: return length == 1 ? MessageKind::Accept : MessageKind::Malformed;
    case wire::kFull: return length == 1 ? MessageKind::Full : MessageKind::Malformed;
    case wire::kNotice: return MessageKind::Notice;
    default: return MessageKind::Malformed;
    }
}

// Only calls and notices can be queued. Accept and full answers fall through to the end and count
// as dropped, so a backend that acts on them has to recognise them with `classify` first.
bool NetInterface::queueMessage(PlayerId from, const uint8_t* data, size_t length, uint32_t halfRoundTripMs) {
    const MessageKind kind = classify(data, length);
    if (kind == MessageKind::Call) {
        wire::Call call;
        if (!wire::decodeCall(data, length, &call)) {
            ++dropped_;
            return false;
        }
        Item item;
        item.isCall = true;
        item.from = from;
        item.name = std::move(call.name);
        // `call.payload` points into `data`, so the bytes are copied for the later dispatch. The
        // size rounds up to whole bytes: 13 bits take 2.
        item.bytes.assign(reinterpret_cast<const char*>(call.payload), (call.bits + 7) / 8);
        item.bits = call.bits;
        if (call.shifted && call.bits >= 32) {
            // The sender sent the time's age; on our clock the time lies that
            // long before the message left, which was about half a round trip
            // ago. It never lies before our clock's start: a young clock and an
            // unsettled round-trip estimate must not wrap it round to the
            // far future, which would make every later time look older.
            uint8_t* p = reinterpret_cast<uint8_t*>(&item.bytes[0]);
            const uint32_t at = now();
            // Added in 64 bits so that a huge age cannot wrap to a small one. With an age of 30
            // and half a round trip of 20, a clock at 5000 gives 4950, while a clock at 40 gives
            // 0.
            const uint64_t transit = uint64_t(wire::readLE32(p)) + halfRoundTripMs;
            wire::writeLE32(p, transit < at ? at - static_cast<uint32_t>(transit) : 0);
        }
        impl_->queue.push_back(std::move(item));
        return true;
    }
    if (kind == MessageKind::Notice) {
        uint8_t id;
        PlayerId other;
        if (!wire::decodeNotice(data, length, &id, &other)) {
            ++dropped_;
            return false;
        }
        queueNotice(from, id, other);
        return true;
    }
    ++dropped_;
    return false;
}

void NetInterface::queuePacket(PlayerId from, std::string bytes) {
    Item item;
    item.from = from;
    item.bytes = std::move(bytes);
    impl_->queue.push_back(std::move(item));
}

void NetInterface::queueSystemPacket(PlayerId from, uint8_t id) { queuePacket(from, std::string(1, static_cast<char>(id))); }

// Builds the packet layout of id, address and port, without the leading message byte. The port
// goes low byte first, so 7777 (0x1E61) is stored as 0x61, 0x1E.
void NetInterface::queueNotice(PlayerId from, uint8_t id, PlayerId other) {
    std::string b(7, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(&b[0]);
    p[0] = id;
    wire::writeLE32(p + 1, other.address);
    p[5] = static_cast<uint8_t>(other.port);
    p[6] = static_cast<uint8_t>(other.port >> 8);
    queuePacket(from, std::move(b));
}

void NetInterface::queuePong(PlayerId from, uint32_t roundTripMs, const uint8_t* response, size_t length) {
    std::string b(5, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(&b[0]);
    p[0] = kPacketPong;
    wire::writeLE32(p + 1, roundTripMs);
    if (response && length) b.append(reinterpret_cast<const char*>(response), length);
    queuePacket(from, std::move(b));
}

void NetInterface::clearQueue() { impl_->queue.clear(); }

bool NetServer::rpc(const std::string& name, const BitStream& payload, PacketPriority priority,
                    PacketReliability reliability, unsigned orderingChannel, PlayerId target, bool broadcast,
                    bool shiftTimestamp) {
    return rpc(name, payload.data(), payload.bitsUsed(), priority, reliability, orderingChannel, target, broadcast,
               shiftTimestamp);
}

bool NetServer::rpc(const std::string& name, const void* data, uint32_t bitLength, PacketPriority priority,
                    PacketReliability reliability, unsigned orderingChannel, PlayerId target, bool broadcast,
                    bool shiftTimestamp) {
    if (orderingChannel >= kOrderingChannels || !isActive()) return false;
    // The age of a shifted time is fixed at this moment; a delay between here and the actual
    // sending is not part of it.
    std::string m = wire::encodeCall(name, static_cast<const uint8_t*>(data), bitLength, shiftTimestamp, now());
    if (m.empty()) return false;
    SendOptions o;
    o.priority = priority;
    o.reliability = reliability;
    o.channel = orderingChannel;
    o.target = target;
    o.broadcast = broadcast;
    o.shiftTimestamp = shiftTimestamp;
    return sendMessage(m, o);
}

bool NetClient::rpc(const std::string& name, const BitStream& payload, PacketPriority priority,
                    PacketReliability reliability, unsigned orderingChannel, bool shiftTimestamp) {
    return rpc(name, payload.data(), payload.bitsUsed(), priority, reliability, orderingChannel, shiftTimestamp);
}

bool NetClient::rpc(const std::string& name, const void* data, uint32_t bitLength, PacketPriority priority,
                    PacketReliability reliability, unsigned orderingChannel, bool shiftTimestamp) {
    if (orderingChannel >= kOrderingChannels || !isConnected()) return false;
    std::string m = wire::encodeCall(name, static_cast<const uint8_t*>(data), bitLength, shiftTimestamp, now());
    if (m.empty()) return false;
    SendOptions o;
    o.priority = priority;
    o.reliability = reliability;
    o.channel = orderingChannel;
    // A client has one possible recipient, so the target is filled in here and `broadcast` keeps
    // its default of false.
    o.target = serverId();
    o.shiftTimestamp = shiftTimestamp;
    return sendMessage(m, o);
}

} // namespace plat
