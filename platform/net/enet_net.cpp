/*
 * Carries the server and client connections over ENet, one host per object. pump() services the
 * host and hands its events to handle(), which queues messages and system packets for the base
 * class; sendMessage goes out through sendOn. A client counts as connected only once the server's
 * accept message arrives, not when ENet reports the link. Pings and pongs need no connection: they
 * share the host's socket and are caught by the intercept hook while the host is being serviced.
 */
#include "platform/net/enet_net.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <unordered_map>

#include "platform/net/wire.h"

namespace plat {

namespace {

constexpr size_t kChannels = 2;           // 0: every reliable call, 1: unreliable calls
// These values travel as the data word of ENet's connect and disconnect calls, so both ends must
// agree on them.
constexpr enet_uint32 kConnectMagic = 0x54524E31u;  // asks for a game connection
constexpr enet_uint32 kGoodbye = 0x42594531u;       // a closed connection, not a lost one
constexpr enet_uint32 kRefusedFull = 0x46554C4Cu;
constexpr unsigned kMaxConnections = 1024;
// How long a silent peer is kept: at least 5 s, at most 10 s.
constexpr enet_uint32 kTimeoutMin = 5000;
constexpr enet_uint32 kTimeoutMax = 10000;

// The library clock starts at an hour rather than at 0, so that a time restated
// as "now minus its transit" early in a process still lies after the clock's
// start (net.cpp keeps it there in any case).
constexpr uint32_t kClockStartMs = 3600u * 1000u;

uint32_t clockMs() {
    using namespace std::chrono;
    // The start is fixed at the first call. The 32-bit count wraps after about 49.7 days, so
    // elapsed times must be taken as unsigned differences.
    static const steady_clock::time_point start = steady_clock::now();
    return kClockStartMs + static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool ensureEnet() {
    // Runs once per process; a failure is remembered and not tried again.
    static const bool ok = enet_initialize() == 0;
    return ok;
}

// ENet keeps the host in network byte order but the port in the machine's order, so only the host
// is converted, here and in addressOf.
PlayerId idOf(const ENetAddress& a) { return PlayerId{ntohl(a.host), a.port}; }

ENetAddress addressOf(uint32_t address, unsigned port) {
    ENetAddress a;
    a.host = htonl(address);
    a.port = static_cast<enet_uint16>(port);
    return a;
}

// Offline datagrams arrive through ENet's intercept hook, which knows only the
// host; this maps hosts to their interfaces (all on the one network thread).
class RawReceiver {
public:
    virtual ~RawReceiver() = default;
    // Returns true when the datagram was consumed; false leaves it to ENet as possible protocol
    // traffic.
    virtual bool onDatagram(const ENetAddress& from, const uint8_t* data, size_t length) = 0;
};

std::unordered_map<ENetHost*, RawReceiver*>& receivers() {
    // Never destroyed: the game's static session closes its host while the
    // program's statics are being destroyed.
    static auto* map = new std::unordered_map<ENetHost*, RawReceiver*>;
    return *map;
}

// ENet calls this for each datagram before parsing it: 1 means handled, 0 lets ENet go on.
int ENET_CALLBACK interceptRaw(ENetHost* host, ENetEvent*) {
    auto it = receivers().find(host);
    if (it == receivers().end()) return 0;
    return it->second->onDatagram(host->receivedAddress, host->receivedData, host->receivedDataLength) ? 1 : 0;
}

ENetHost* openHost(unsigned port, size_t peers, RawReceiver* receiver) {
    // The port is checked before addressOf narrows it to 16 bits, where 65536 would turn into 0,
    // meaning a port of the system's choice.
    if (!ensureEnet() || port > 65535) return nullptr;
    ENetAddress a = addressOf(0, port);
    a.host = ENET_HOST_ANY;
    ENetHost* host = enet_host_create(&a, peers, kChannels, 0, 0);
    if (!host) return nullptr;
    // ENet refuses to send a packet above this size, so sendOn returns false for it.
    host->maximumPacketSize = wire::kMaxPayloadBytes + 512;
    host->intercept = interceptRaw;
    receivers()[host] = receiver;
    return host;
}

void closeHost(ENetHost*& host) {
    if (!host) return;
    // Unregistered before it is destroyed, so a later host at the same address can't find an old
    // receiver. Clearing the caller's pointer makes a second close do nothing, as when the
    // destructor follows disconnect.
    receivers().erase(host);
    enet_host_destroy(host);
    host = nullptr;
}

// Bypasses ENet's protocol but uses the host's socket, so an answer comes back to the same port
// and reaches the intercept hook. The const_cast is needed because ENetBuffer holds a plain
// pointer; sending only reads from it.
bool sendDatagram(ENetHost* host, const ENetAddress& to, const std::string& bytes) {
    ENetBuffer buffer;
    buffer.data = const_cast<char*>(bytes.data());
    buffer.dataLength = bytes.size();
    return enet_socket_send(host->socket, &to, &buffer, 1) > 0;
}

bool sendOn(ENetPeer* peer, const std::string& message, PacketReliability reliability) {
    // Everything other than kUnreliable shares channel 0 and so arrives in the order sent.
    // Unreliable messages may overtake it and each other.
    const bool reliable = reliability != kUnreliable;
    ENetPacket* packet = enet_packet_create(message.data(), message.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!packet) return false;
    if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) {
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to free.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Services until `done` or the time is up.
template <class Done>
void serviceUntil(ENetHost* host, uint32_t blockMs, Done done) {
    const uint32_t start = clockMs();
    // Each service call waits at most 5 ms, so the time limit is checked often. With blockMs 0
    // nothing is serviced, which is why callers flush first.
    while (!done() && clockMs() - start < blockMs) {
        ENetEvent e;
        int r = enet_host_service(host, &e, 5);
        if (r < 0) break;
        // Events don't reach handle() here, so callers must reset their own state afterwards;
        // received packets still have to be freed.
        if (r > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
}

// Keeps the standing of each peer in ENet's own data pointer, so no separate table has to follow
// ENet's reuse of peer slots. Clients are known to the outside by address and port.
class EnetServer final : public NetServer, RawReceiver {
public:
    // Destroying the host tells the clients nothing; without a disconnect() before it they notice
    // only by timeout.
    ~EnetServer() override { closeHost(host_); }

    bool start(unsigned allowedConnections, unsigned port) override {
        if (host_ || allowedConnections > kMaxConnections) return false;
        // One peer more than allowed, so a client beyond the limit hears why.
        host_ = openHost(port, allowedConnections + 1, this);
        if (!host_) return false;
        allowed_ = allowedConnections;
        accepted_ = 0;
        return true;
    }

    void disconnect(unsigned blockMs) override {
        if (!host_) return;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            // Accepted clients get the goodbye and must confirm it. The others are reset at once,
            // which puts them in the disconnected state, so the wait below doesn't hang on them.
            if (state(p) == kAccepted && p->state == ENET_PEER_STATE_CONNECTED)
                enet_peer_disconnect(p, kGoodbye);
            else if (p->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_reset(p);
        }
        enet_host_flush(host_);
        serviceUntil(host_, blockMs, [this] {
            for (size_t i = 0; i < host_->peerCount; ++i)
                if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) return false;
            return true;
        });
        closeHost(host_);
        accepted_ = 0;
        clearQueue();
    }

    bool isActive() const override { return host_ != nullptr; }

    unsigned localPort() const override {
        ENetAddress a;
        // Asks the socket rather than remembering the argument of start, since port 0 lets the
        // system choose.
        if (!host_ || enet_socket_get_address(host_->socket, &a) != 0) return 0;
        return a.port;
    }

    unsigned connectionCount() const override { return accepted_; }

    int averagePing(PlayerId player) const override {
        const ENetPeer* p = find(player);
        return p ? static_cast<int>(p->roundTripTime) : -1;
    }

    int lastPing(PlayerId player) const override {
        const ENetPeer* p = find(player);
        return p ? static_cast<int>(p->lastRoundTripTime) : -1;
    }

    // ENet pings every connected peer on its own.
    void startOccasionalPing() override {}

    bool setOfflinePingResponse(const void* data, unsigned length) override {
        // A refused response leaves the former one in place.
        if (length > kMaxPingResponse || (length > 0 && !data)) return false;
        response_.assign(static_cast<const char*>(data), length);
        return true;
    }

protected:
    uint32_t now() const override { return clockMs(); }

    void pump() override {
        ENetEvent e;
        while (host_ && enet_host_service(host_, &e, 0) > 0) handle(e);
    }

    bool sendMessage(const std::string& message, const SendOptions& o) override {
        if (!host_) return false;
        int sent = 0;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            if (state(p) != kAccepted || p->state != ENET_PEER_STATE_CONNECTED) continue;
            const bool isTarget = idOf(p->address) == o.target;
            // The target has two meanings: with broadcast it is the one client left out, otherwise
            // the only one served. A broadcast whose sole connected client is the target therefore
            // sends nothing and returns false.
            if (o.broadcast ? isTarget : !isTarget) continue;
            if (sendOn(p, message, o.reliability)) ++sent;
        }
        // Sends now instead of at the next pump.
        enet_host_flush(host_);
        return sent > 0;
    }

private:
    // kPending must be 0, because ENet zeroes its peers when it creates the host.
    enum PeerState : uintptr_t { kPending = 0, kAccepted = 1, kRefused = 2 };
    static PeerState state(const ENetPeer* p) { return static_cast<PeerState>(reinterpret_cast<uintptr_t>(p->data)); }
    static void setState(ENetPeer* p, PeerState s) { p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(s)); }

    const ENetPeer* find(PlayerId player) const {
        if (!host_) return nullptr;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            const ENetPeer* p = &host_->peers[i];
            // Both states are needed: ours stays kAccepted until the disconnect event is handled,
            // while ENet's may already have left the connected state.
            if (state(p) == kAccepted && p->state == ENET_PEER_STATE_CONNECTED && idOf(p->address) == player) return p;
        }
        return nullptr;
    }

    void notifyOthers(ENetPeer* except, uint8_t packetId, PlayerId who) {
        const std::string notice = wire::encodeNotice(packetId, who);
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            if (p != except && state(p) == kAccepted && p->state == ENET_PEER_STATE_CONNECTED)
                sendOn(p, notice, kReliable);
        }
    }

    void handle(ENetEvent& e) {
        ENetPeer* p = e.peer;
        const PlayerId id = idOf(p->address);
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (e.data != kConnectMagic) {
                // Drops the peer at once without a disconnect event; its state is still kPending
                // and it was never counted.
                enet_peer_disconnect_now(p, 0);  // not one of our clients
                break;
            }
            // With 2 allowed there are 3 peers: the third client ends up here and is refused,
            // while a fourth finds no peer free until that one is gone.
            if (accepted_ >= allowed_) {
                setState(p, kRefused);
                sendOn(p, wire::encodeFull(), kReliable);
                // The later form lets the queued refusal go out before the link closes. accepted_
                // was not raised, and the kRefused state keeps the disconnect event from lowering
                // it.
                enet_peer_disconnect_later(p, kRefusedFull);
                break;
            }
            setState(p, kAccepted);
            ++accepted_;
            // Set for each connection, since ENet restores its defaults when a peer is reset. The
            // 0 keeps ENet's default retry limit.
            enet_peer_timeout(p, 0, kTimeoutMin, kTimeoutMax);
            notifyOthers(p, kPacketRemoteNewConnection, id);
            // The first reliable message to this client, so it arrives ahead of later reliable
            // calls and notices, which the client would drop while still connecting.
            sendOn(p, wire::encodeAccept(), kReliable);
            queueSystemPacket(id, kPacketNewIncomingConnection);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Half the round trip stands for the one-way transit: 80 ms gives 40. The packet is
            // destroyed right after, so the queue can't keep pointers into it.
            if (state(p) == kAccepted && classify(e.packet->data, e.packet->dataLength) == MessageKind::Call)
                queueMessage(id, e.packet->data, e.packet->dataLength, p->roundTripTime / 2);
            else
                countDropped();
            enet_packet_destroy(e.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (state(p) == kAccepted) {
                --accepted_;
                // Only a disconnect carrying kGoodbye counts as deliberate; a timeout or another
                // value is reported as a lost connection.
                const bool closed = e.data == kGoodbye;
                queueSystemPacket(id, closed ? kPacketDisconnection : kPacketConnectionLost);
                setState(p, kPending);
                notifyOthers(p, closed ? kPacketRemoteDisconnection : kPacketRemoteConnectionLost, id);
            }
            // ENet leaves the data pointer alone when it reuses a peer, so the state must be
            // cleared for the next client in this slot.
            setState(p, kPending);
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
    }

    bool onDatagram(const ENetAddress& from, const uint8_t* data, size_t length) override {
        wire::Datagram d;
        if (!wire::decodeDatagram(data, length, &d)) return false;
        // Every datagram that decodes is consumed from here on, even when it gets no answer: a
        // pong, or a ping that asks only for accepting servers while this one is full.
        if (!d.isPing) return true;
        if (d.onlyIfAccepting && accepted_ >= allowed_) return true;
        const std::string pong = wire::answerPing(d, response_, idOf(from).address, clockMs(), pingGate_);
        if (!pong.empty()) sendDatagram(host_, from, pong);
        return true;
    }

    ENetHost* host_ = nullptr;
    unsigned allowed_ = 0;
    // Equals the number of peers in state kAccepted; it goes up on accepting a connection and down
    // on its disconnect event.
    unsigned accepted_ = 0;
    std::string response_;
    wire::PingGate pingGate_;
};

// Goes from idle to connecting in connect(), then to connected or refused by the server's first
// answer, and back to idle on a disconnect event. The host may exist without a peer, because a
// ping opens it too, and it stays open after a lost connection for the next attempt.
class EnetClient final : public NetClient, RawReceiver {
public:
    ~EnetClient() override { closeHost(host_); }

    bool connect(const std::string& host, unsigned serverPort, unsigned clientPort) override {
        // A peer still held blocks a new attempt, even after a refusal, until its disconnect event
        // has been handled.
        if (peer_ || serverPort == 0 || serverPort > 65535) return false;
        ENetAddress a;
        if (!resolve(host, &a)) return false;
        a.port = static_cast<enet_uint16>(serverPort);
        // The client port matters only when this opens the host; after an earlier ping the host
        // keeps the port it has.
        if (!ensureHost(clientPort)) return false;
        peer_ = enet_host_connect(host_, &a, kChannels, kConnectMagic);
        if (!peer_) return false;
        enet_peer_timeout(peer_, 0, kTimeoutMin, kTimeoutMax);
        state_ = kConnecting;
        server_ = idOf(a);
        enet_host_flush(host_);
        // True means only that the attempt has begun; the outcome comes later as a system packet
        // through pump().
        return true;
    }

    void disconnect(unsigned blockMs) override {
        if (!host_) return;
        if (peer_) {
            enet_peer_disconnect(peer_, kGoodbye);
            enet_host_flush(host_);
            ENetPeer* peer = peer_;
            // Waits on a copy of the pointer. It must not be used after closeHost, which frees the
            // peers, so peer_ is cleared there as well.
            serviceUntil(host_, blockMs, [peer] { return peer->state == ENET_PEER_STATE_DISCONNECTED; });
        }
        closeHost(host_);
        peer_ = nullptr;
        state_ = kIdle;
        clearQueue();
    }

    bool isConnected() const override { return state_ == kConnected; }
    PlayerId serverId() const override { return server_; }

    bool pingServer(const std::string& host, unsigned serverPort, unsigned clientPort,
                    bool onlyReplyOnAcceptingConnections) override {
        uint32_t address;
        // Takes numeric addresses only, so unlike connect() it never waits for a name lookup.
        if (!parseIPv4(host, &address) || serverPort == 0 || serverPort > 65535) return false;
        if (!ensureHost(clientPort)) return false;
        return sendDatagram(host_, addressOf(address, serverPort),
                            wire::encodePing(clockMs(), onlyReplyOnAcceptingConnections));
    }

protected:
    uint32_t now() const override { return clockMs(); }

    void pump() override {
        ENetEvent e;
        while (host_ && enet_host_service(host_, &e, 0) > 0) handle(e);
    }

    bool sendMessage(const std::string& message, const SendOptions& o) override {
        // The server is the only peer, so target and broadcast in the options play no part.
        if (!peer_ || state_ != kConnected) return false;
        const bool ok = sendOn(peer_, message, o.reliability);
        enet_host_flush(host_);
        return ok;
    }

private:
    enum State { kIdle, kConnecting, kConnected, kRefused };

    static bool resolve(const std::string& host, ENetAddress* a) {
        uint32_t address;
        if (parseIPv4(host, &address)) {
            a->host = htonl(address);
            return true;
        }
        size_t b = host.find_first_not_of(" \t\r\n");
        size_t e = host.find_last_not_of(" \t\r\n");
        if (b == std::string::npos) return false;
        // Cuts surrounding blanks before the lookup: in "  lan " b is 2 and e is 4, which leaves
        // the 3 characters "lan". A blank host has already failed above.
        const std::string name = host.substr(b, e - b + 1);
        return ensureEnet() && enet_address_set_host(a, name.c_str()) == 0;
    }

    bool ensureHost(unsigned clientPort) {
        if (host_) return true;
        host_ = openHost(clientPort, 1, this);
        if (!host_) return false;
        // Without this option the system refuses datagrams to a broadcast address, which
        // pingServer may be given.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_BROADCAST, 1);
        return true;
    }

    void handle(ENetEvent& e) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: break;  // the server still has to take us
        case ENET_EVENT_TYPE_RECEIVE: {
            const uint8_t* d = e.packet->data;
            const size_t n = e.packet->dataLength;
            switch (classify(d, n)) {
            case MessageKind::Accept:
                // Acting only while connecting means the result is queued once, and a late or
                // repeated answer changes nothing.
                if (state_ == kConnecting) {
                    state_ = kConnected;
                    queueSystemPacket(server_, kPacketConnectionAccepted);
                }
                break;
            case MessageKind::Full:
                if (state_ == kConnecting) {
                    state_ = kRefused;
                    queueSystemPacket(server_, kPacketNoFreeIncomingConnections);
                }
                break;
            case MessageKind::Call:
            case MessageKind::Notice:
                if (state_ == kConnected) queueMessage(server_, d, n, e.peer->roundTripTime / 2);
                else countDropped();
                break;
            case MessageKind::Malformed: countDropped(); break;
            }
            enet_packet_destroy(e.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            // A disconnect after a refusal queues nothing, since the refusal was already reported.
            // While still connecting it means the attempt failed, for instance because the server
            // stayed silent until the timeout.
            if (state_ == kConnected)
                queueSystemPacket(server_, e.data == kGoodbye ? kPacketDisconnection : kPacketConnectionLost);
            else if (state_ == kConnecting)
                queueSystemPacket(server_, kPacketConnectionAttemptFailed);
            // Frees the way for another connect(); ENet may hand the same slot out again.
            peer_ = nullptr;
            state_ = kIdle;
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
    }

    bool onDatagram(const ENetAddress& from, const uint8_t* data, size_t length) override {
        wire::Datagram d;
        if (!wire::decodeDatagram(data, length, &d)) return false;
        // The pong brings back the time written into the ping, so the difference is the round trip
        // on this machine's clock: sent at 3600100 and answered at 3600145, it is 45 ms. Pings
        // reaching a client are consumed without an answer.
        if (!d.isPing) queuePong(idOf(from), clockMs() - d.time, d.response, d.responseLength);
        return true;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    State state_ = kIdle;
    // Keeps the last server's id after a disconnect, until the next connect() replaces it.
    PlayerId server_;
};

} // namespace

std::unique_ptr<NetServer> EnetNetSystem::createServer() { return std::make_unique<EnetServer>(); }
std::unique_ptr<NetClient> EnetNetSystem::createClient() { return std::make_unique<EnetClient>(); }
uint32_t EnetNetSystem::time() { return clockMs(); }

} // namespace plat
