#pragma once
// The game's network library: a server interface and a client interface made by
// a factory (`NetSystem`), packets with one id byte, remote procedure calls
// registered by name, offline pings answered with a settable response, and the
// library clock. Backends: ENet over UDP (enet_net.h) and an in-process
// loopback for tests (loopback_net.h).
//
// Everything runs on the calling thread: `receive` moves what has arrived into
// the interface, runs every remote procedure call that came (handlers run
// inside `receive`) and returns the next packet, or null.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/bitstream.h"

namespace plat {

// A peer's IPv4 address (a.b.c.d as a << 24 | b << 16 | c << 8 | d) and port.
struct PlayerId {
    uint32_t address = 0xFFFFFFFFu;
    uint16_t port = 0xFFFFu;

    bool operator==(const PlayerId& o) const { return address == o.address && port == o.port; }
    bool operator!=(const PlayerId& o) const { return !(*this == o); }
    bool isUnassigned() const;
    std::string addressText() const;  // "a.b.c.d"
    std::string toString() const;     // "a.b.c.d:port"
};
// Marks free slots and bots; as the target of a broadcast it addresses everyone.
constexpr PlayerId kUnassignedPlayerId{0xFFFFFFFFu, 0xFFFFu};
inline bool PlayerId::isUnassigned() const { return *this == kUnassignedPlayerId; }

// Parses a strict dotted quad ("127.0.0.1"); blanks around it are allowed.
bool parseIPv4(const std::string& text, uint32_t* address);
std::string formatIPv4(uint32_t address);

// Packet ids: the first byte of every packet that `receive` returns.
enum PacketId : uint8_t {
    kPacketPong = 10,                    // bytes 1-4: round trip ms (LE); then the server's ping response
    kPacketRemoteDisconnection = 12,     // client: another client disconnected
    kPacketRemoteConnectionLost = 13,    // client: another client lost its connection
    kPacketRemoteNewConnection = 14,     // client: another client connected
    kPacketConnectionAttemptFailed = 17, // client: the server never answered the connection request
    kPacketConnectionAccepted = 18,      // client: our connection request was accepted
    kPacketNewIncomingConnection = 19,   // server: a client connected
    kPacketNoFreeIncomingConnections = 20, // client: the server is full
    kPacketDisconnection = 21,           // the other side closed the connection
    kPacketConnectionLost = 22,          // the other side stopped answering
};
// Packets 12-14 carry the other client's address (u32 LE) and port (u16 LE) behind the id.

enum PacketPriority { kHighPriority, kMediumPriority };
enum PacketReliability { kUnreliable, kReliable, kReliableOrdered };
constexpr unsigned kOrderingChannels = 32;  // ordering channels 0..31

struct Packet {
    PlayerId playerId;       // the sender
    uint32_t length = 0;     // bytes
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// A remote procedure call as it reaches its handler: the payload (a stream laid
// over the received bits) and the sender.
using RpcHandler = std::function<void(BitStream& payload, PlayerId sender)>;

// What the server and the client share: the packet queue, the remote procedure
// call registry and the dispatch inside `receive`.
class NetInterface {
public:
    NetInterface();
    virtual ~NetInterface();
    NetInterface(const NetInterface&) = delete;
    NetInterface& operator=(const NetInterface&) = delete;

    // One packet or null. Remote procedure calls that arrived before it run
    // first, on this thread, and yield no packet. A packet stays valid until it
    // is handed back with `deallocatePacket` or the interface is destroyed.
    Packet* receive();
    // Null and packets of another interface are ignored.
    void deallocatePacket(Packet* packet);

    // Registers (or replaces) the handler of a call name (1 to 255 characters).
    // A call whose name has no handler is dropped on arrival.
    bool registerRpc(const std::string& name, RpcHandler handler);
    void unregisterRpc(const std::string& name);
    bool hasRpc(const std::string& name) const;

    // Counts of what arrived but could not be used (malformed messages, calls
    // without a handler), for tests and diagnostics.
    unsigned droppedMessages() const { return dropped_; }
    unsigned unhandledCalls() const { return unhandled_; }

protected:
    // Moves what the transport received into the queue (queueMessage and
    // queuePacket); called at the start of every `receive`.
    virtual void pump() = 0;
    // Messages of the internal wire format: calls, the server's accept and full
    // answers, and notices about other clients.
    enum class MessageKind { Call, Accept, Full, Notice, Malformed };
    static MessageKind classify(const uint8_t* data, size_t length);
    // Queues a call for dispatch (a shifted timestamp is moved to this clock,
    // `halfRoundTripMs` taken as the transit) or a notice as its packet; a
    // malformed message is counted and dropped. False when nothing was queued.
    bool queueMessage(PlayerId from, const uint8_t* data, size_t length, uint32_t halfRoundTripMs);
    void countDropped() { ++dropped_; }
    void queuePacket(PlayerId from, std::string bytes);
    void queueSystemPacket(PlayerId from, uint8_t id);
    void queueNotice(PlayerId from, uint8_t id, PlayerId other);
    void queuePong(PlayerId from, uint32_t roundTripMs, const uint8_t* response, size_t length);
    // Empties the queue (packets already handed out stay valid).
    void clearQueue();
    // Library clock, for stamping.
    virtual uint32_t now() const = 0;

private:
    struct Item;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    unsigned dropped_ = 0;
    unsigned unhandled_ = 0;
};

// How a call is to be delivered, as handed to a backend.
struct SendOptions {
    PacketPriority priority = kHighPriority;
    PacketReliability reliability = kReliable;
    unsigned channel = 0;
    PlayerId target = kUnassignedPlayerId;  // server only
    bool broadcast = false;                 // server only
    bool shiftTimestamp = false;
};

class NetServer : public NetInterface {
public:
    // Listens on `port` (0 takes a free port) for up to `allowedConnections`
    // clients; further ones are refused with kPacketNoFreeIncomingConnections.
    // True when listening.
    virtual bool start(unsigned allowedConnections, unsigned port) = 0;
    // Closes every connection (each client gets kPacketDisconnection), waiting up
    // to `blockMs` for the goodbyes to go out, and stops listening.
    virtual void disconnect(unsigned blockMs) = 0;
    virtual bool isActive() const = 0;
    virtual unsigned localPort() const = 0;
    virtual unsigned connectionCount() const = 0;

    // Round-trip times in ms of a connected client, -1 for an unknown player.
    virtual int averagePing(PlayerId player) const = 0;
    virtual int lastPing(PlayerId player) const = 0;
    // Keeps measuring pings without further calls.
    virtual void startOccasionalPing() = 0;
    // The bytes that answer every offline ping until replaced (at most
    // kMaxPingResponse; a longer response is refused and the old one kept).
    static constexpr unsigned kMaxPingResponse = 400;
    virtual bool setOfflinePingResponse(const void* data, unsigned length) = 0;

    // Sends a call to one client (broadcast false) or to every client but
    // `target` (broadcast true; kUnassignedPlayerId then means all). With
    // shiftTimestamp the payload's first 32 bits are a time of this library's
    // clock, which arrives rewritten to the receiver's clock. False when nothing
    // could be sent (not started, no such client, bad name or channel).
    bool rpc(const std::string& name, const BitStream& payload, PacketPriority priority, PacketReliability reliability,
             unsigned orderingChannel, PlayerId target, bool broadcast, bool shiftTimestamp);
    bool rpc(const std::string& name, const void* data, uint32_t bitLength, PacketPriority priority,
             PacketReliability reliability, unsigned orderingChannel, PlayerId target, bool broadcast,
             bool shiftTimestamp);

protected:
    // Sends an encoded call to the recipients that the options name.
    virtual bool sendMessage(const std::string& message, const SendOptions& options) = 0;
};

class NetClient : public NetInterface {
public:
    // Starts connecting to host:serverPort from local port clientPort (0: any).
    // The host is a dotted quad or a name. True when the attempt started; the
    // outcome arrives as kPacketConnectionAccepted, kPacketNoFreeIncomingConnections
    // or kPacketConnectionAttemptFailed. False while connected or connecting.
    virtual bool connect(const std::string& host, unsigned serverPort, unsigned clientPort) = 0;
    // Closes the connection, waiting up to `blockMs` for the goodbye to go out.
    virtual void disconnect(unsigned blockMs) = 0;
    virtual bool isConnected() const = 0;  // accepted and not closed
    virtual PlayerId serverId() const = 0;
    // Sends an offline ping to host:serverPort (a dotted quad, broadcast
    // addresses included) from local port clientPort; every server there
    // answers with kPacketPong. With onlyReplyOnAcceptingConnections only
    // servers with a free connection answer.
    virtual bool pingServer(const std::string& host, unsigned serverPort, unsigned clientPort,
                            bool onlyReplyOnAcceptingConnections) = 0;

    bool rpc(const std::string& name, const BitStream& payload, PacketPriority priority, PacketReliability reliability,
             unsigned orderingChannel, bool shiftTimestamp);
    bool rpc(const std::string& name, const void* data, uint32_t bitLength, PacketPriority priority,
             PacketReliability reliability, unsigned orderingChannel, bool shiftTimestamp);

protected:
    virtual bool sendMessage(const std::string& message, const SendOptions& options) = 0;
};

// The factory and the library clock.
class NetSystem {
public:
    virtual ~NetSystem() = default;
    virtual std::unique_ptr<NetServer> createServer() = 0;
    virtual std::unique_ptr<NetClient> createClient() = 0;
    // Milliseconds since an arbitrary start.
    virtual uint32_t time() = 0;
};

} // namespace plat
