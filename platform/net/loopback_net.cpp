/*
 * Connects servers and clients within one process by passing events between inboxes, with no
 * sockets. A sender finds the receiver in a shared hub by address and port and appends to its
 * inbox; nothing is handled until the receiver pumps, so delivering never re-enters another
 * endpoint. Handling an event moves the connection state and queues packets through the base
 * classes. The hub also keeps the clock, ping times, loss switch and call log, so changing these
 * affects endpoints that already exist. Endpoints share ownership of the hub and may outlive the
 * network object.
 */
#include "platform/net/loopback_net.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/clock/clock.h"
#include "platform/net/wire.h"

namespace plat {

namespace {

constexpr uint32_t kLocalAddress = 0x7F000001u;  // 127.0.0.1

// `from` is the sender's identity on the hub. It is stored by value, so an event stays valid after
// its sender is gone; handlers look the sender up again before answering.
struct Event {
    // Forged: a call that the receiving interface takes as from `from`
    // whatever its transport would say.
    enum Kind { ConnectRequest, Message, Goodbye, Lost, AttemptFailed, Ping, Pong, Forged } kind;
    PlayerId from;
    std::string bytes;   // a message, or the datagram of a ping or pong
};

// A server or client on the hub: what is sent to it waits in its inbox until
// its next pump.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    void deliver(Event e) { inbox_.push_back(std::move(e)); }
    virtual bool isServer() const = 0;

protected:
    // Handling may deliver more; that is handled in the same pump.
    template <class Handle>
    void drainInbox(Handle handle) {
        while (!inbox_.empty()) {
            // The event is moved out and popped before it is handled, so the handler may append to
            // or clear this inbox without destroying the event it is working on.
            Event e = std::move(inbox_.front());
            inbox_.pop_front();
            handle(e);
        }
    }

    std::deque<Event> inbox_;
};

bool decodePing(const std::string& bytes, wire::Datagram* d) {
    return wire::decodeDatagram(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), d) && d->isPing;
}

bool isBroadcast(uint32_t a) { return a == 0xFFFFFFFFu || ((a >> 24) == 127 && (a & 0xFFu) == 0xFFu); }

} // namespace

// `bound` holds plain pointers that it does not own, so an endpoint has to unbind before it is
// destroyed; both endpoint destructors see to that.
struct LoopbackNetwork::Hub {
    std::map<std::pair<uint32_t, uint16_t>, Endpoint*> bound;
    uint16_t nextPort = 50000;
    Clock* clock = nullptr;
    uint32_t ownMs = 1000;
    bool dropUnreliable = false;
    uint32_t pingMs = 0;
    std::map<uint32_t, uint32_t> pingOf;  // per address
    uint32_t nextAddress = kLocalAddress;
    std::deque<SentCall> log;
    unsigned pings = 0;

    // An attached clock wins over ownMs, so advance() has no visible effect while one is set. The
    // clock is not owned and must live as long as it is attached.
    uint32_t now() const { return clock ? clock->tickCount() : ownMs; }

    uint32_t pingOfAddress(uint32_t a) const {
        auto it = pingOf.find(a);
        return it == pingOf.end() ? pingMs : it->second;
    }
    // The slower end decides: with 40 ms set for one address and 100 ms for the other, the link
    // ping is 100.
    uint32_t linkPing(PlayerId a, PlayerId b) const { return std::max(pingOfAddress(a.address), pingOfAddress(b.address)); }

    // Returns the bound port, or 0 when the port is out of range, already taken at this address,
    // or none is free. The same port may be bound at two different addresses, as the key is the
    // pair.
    uint16_t bind(Endpoint* e, uint32_t address, unsigned port) {
        if (port > 65535) return 0;
        if (port == 0) {
            for (int tries = 0; tries < 65536; ++tries) {
                uint16_t p = nextPort++;
                // The 16-bit counter wraps from 65535 to 0, and this sends it back to 50000, so
                // automatic ports stay within 50000 to 65535.
                if (nextPort < 50000) nextPort = 50000;
                if (!bound.count({address, p})) {
                    bound[{address, p}] = e;
                    return p;
                }
            }
            return 0;
        }
        auto key = std::make_pair(address, static_cast<uint16_t>(port));
        if (bound.count(key)) return 0;
        bound[key] = e;
        return static_cast<uint16_t>(port);
    }

    // Removes the entry only if it still belongs to this endpoint, so one endpoint cannot unbind
    // another that holds the same key.
    void unbind(Endpoint* e, PlayerId id) {
        auto it = bound.find({id.address, id.port});
        if (it != bound.end() && it->second == e) bound.erase(it);
    }

    Endpoint* at(PlayerId id) const {
        auto it = bound.find({id.address, id.port});
        return it == bound.end() ? nullptr : it->second;
    }

    // Logs a call with the number of endpoints it was addressed to, including those from which
    // setDropUnreliable withheld it. Messages that do not decode as a call are not logged, and the
    // oldest entry goes once more than kSentCallsKept are held.
    void record(PlayerId from, const std::string& message, const SendOptions& o, int recipients) {
        wire::Call call;
        if (!wire::decodeCall(reinterpret_cast<const uint8_t*>(message.data()), message.size(), &call)) return;
        SentCall s;
        s.from = from;
        s.target = o.target;
        s.broadcast = o.broadcast;
        s.name = call.name;
        // Rounds bits up to whole bytes: 9 bits give (9 + 7) / 8 = 2 bytes.
        s.payload.assign(call.payload, call.payload + (call.bits + 7) / 8);
        s.bits = call.bits;
        s.priority = o.priority;
        s.reliability = o.reliability;
        s.channel = o.channel;
        s.shiftTimestamp = o.shiftTimestamp;
        s.recipients = recipients;
        log.push_back(std::move(s));
        if (log.size() > kSentCallsKept) log.pop_front();
    }

    // Only plain kUnreliable calls are dropped; every other reliability still gets through.
    bool lost(const SendOptions& o) const { return dropUnreliable && o.reliability == kUnreliable; }
};

namespace {

using Hub = LoopbackNetwork::Hub;

class LoopServer final : public NetServer, public Endpoint {
public:
    // The address is read once here, so a later setNextAddress affects only endpoints created
    // after it. The port stays unset until start binds one.
    explicit LoopServer(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) { self_.address = hub_->nextAddress; }
    // Destruction without disconnect looks like a crash to the clients: they get Lost where
    // disconnect would give them Goodbye. After disconnect there is nothing left to do.
    ~LoopServer() override {
        if (!active_) return;
        for (const PlayerId& c : clients_)
            if (Endpoint* e = hub_->at(c)) e->deliver({Event::Lost, self_, {}});
        hub_->unbind(this, self_);
    }

    bool start(unsigned allowedConnections, unsigned port) override {
        if (active_) return false;
        // Port 0 asks the hub for a free one, which localPort then reports. If binding fails, the
        // server stays inactive and start may be tried again.
        uint16_t p = hub_->bind(this, self_.address, port);
        if (p == 0) return false;
        self_.port = p;
        allowed_ = allowedConnections;
        active_ = true;
        return true;
    }

    void disconnect(unsigned) override {
        if (!active_) return;
        for (const PlayerId& c : clients_)
            if (Endpoint* e = hub_->at(c)) e->deliver({Event::Goodbye, self_, {}});
        clients_.clear();
        hub_->unbind(this, self_);
        active_ = false;
        // Events and packets not yet handled are discarded, so nothing from this session shows up
        // after a later start.
        inbox_.clear();
        clearQueue();
    }

    bool isActive() const override { return active_; }
    unsigned localPort() const override { return active_ ? self_.port : 0; }
    unsigned connectionCount() const override { return static_cast<unsigned>(clients_.size()); }
    int averagePing(PlayerId player) const override {
        return isClient(player) ? static_cast<int>(hub_->linkPing(self_, player)) : -1;
    }
    int lastPing(PlayerId player) const override { return averagePing(player); }
    void startOccasionalPing() override {}

    bool setOfflinePingResponse(const void* data, unsigned length) override {
        if (length > kMaxPingResponse || (length > 0 && !data)) return false;
        response_.assign(static_cast<const char*>(data), length);
        return true;
    }

    bool isServer() const override { return true; }

protected:
    uint32_t now() const override { return hub_->now(); }

    void pump() override {
        drainInbox([this](const Event& e) { handle(e); });
    }

    // Returns whether anyone was addressed, not whether it arrived: a call dropped as unreliable
    // still counts its recipients, as a real sender could not tell either.
    bool sendMessage(const std::string& message, const SendOptions& o) override {
        int recipients = 0;
        for (const PlayerId& c : clients_) {
            const bool isTarget = c == o.target;
            // With clients A, B and C and target B, a broadcast reaches A and C, while a direct
            // send reaches B alone.
            if (o.broadcast ? isTarget : !isTarget) continue;
            Endpoint* e = hub_->at(c);
            if (!e) continue;
            ++recipients;
            if (!hub_->lost(o)) e->deliver({Event::Message, self_, message});
        }
        hub_->record(self_, message, o, recipients);
        return recipients > 0;
    }

private:
    bool isClient(PlayerId id) const { return std::find(clients_.begin(), clients_.end(), id) != clients_.end(); }

    void notifyOthers(PlayerId who, uint8_t packetId) {
        const std::string notice = wire::encodeNotice(packetId, who);
        for (const PlayerId& c : clients_)
            if (c != who)
                if (Endpoint* e = hub_->at(c)) e->deliver({Event::Message, self_, notice});
    }

    // The false result makes a repeated goodbye or loss harmless: the second one finds no client,
    // so the owner and the other clients are told only once.
    bool removeClient(PlayerId id) {
        auto it = std::find(clients_.begin(), clients_.end(), id);
        if (it == clients_.end()) return false;
        clients_.erase(it);
        return true;
    }

    void handle(const Event& e) {
        Endpoint* from = hub_->at(e.from);
        switch (e.kind) {
        case Event::ConnectRequest:
            // A sender no longer bound cannot be answered, and a repeated request from a connected
            // client must not add it twice.
            if (!from || isClient(e.from)) break;  // gone again before we answered
            if (clients_.size() >= allowed_) {
                // The refused client is not added to clients_, so no later broadcast reaches it;
                // it returns to idle when it handles this answer.
                from->deliver({Event::Message, self_, wire::encodeFull()});
                break;
            }
            clients_.push_back(e.from);
            notifyOthers(e.from, kPacketRemoteNewConnection);
            // Placed in the inbox before this server can send the client any call, which matters
            // because a client drops calls until it has handled the acceptance.
            from->deliver({Event::Message, self_, wire::encodeAccept()});
            queueSystemPacket(e.from, kPacketNewIncomingConnection);
            break;
        case Event::Message:
            // Only calls from connected clients are accepted. Other kinds, such as a notice, and
            // anything from an unknown sender are just counted as dropped.
            if (isClient(e.from) && classify(reinterpret_cast<const uint8_t*>(e.bytes.data()), e.bytes.size()) ==
                                        MessageKind::Call)
                queueMessage(e.from, reinterpret_cast<const uint8_t*>(e.bytes.data()), e.bytes.size(),
                             hub_->linkPing(self_, e.from) / 2);
            else
                countDropped();
            break;
        case Event::Goodbye:
        case Event::Lost: {
            const bool closed = e.kind == Event::Goodbye;
            if (!removeClient(e.from)) break;
            queueSystemPacket(e.from, closed ? kPacketDisconnection : kPacketConnectionLost);
            notifyOthers(e.from, closed ? kPacketRemoteDisconnection : kPacketRemoteConnectionLost);
            break;
        }
        case Event::Ping: {
            wire::Datagram d;
            // A ping needs no connection, only a sender still bound to receive the pong. A full
            // server stays silent if the ping asked for accepting servers only.
            if (!from || !decodePing(e.bytes, &d) || (d.onlyIfAccepting && clients_.size() >= allowed_)) break;
            std::string pong = wire::answerPing(d, response_, e.from.address, hub_->now(), pingGate_);
            // An empty result from answerPing means no reply is sent.
            if (!pong.empty()) from->deliver({Event::Pong, self_, std::move(pong)});
            break;
        }
        case Event::Forged:
            // Skips both the client check and classify, so it reaches the queue even from a sender
            // that never connected.
            queueMessage(e.from, reinterpret_cast<const uint8_t*>(e.bytes.data()), e.bytes.size(), 0);
            break;
        case Event::AttemptFailed:
        case Event::Pong: break;
        }
    }

    std::shared_ptr<Hub> hub_;
    PlayerId self_;
    bool active_ = false;
    unsigned allowed_ = 0;
    std::vector<PlayerId> clients_;
    std::string response_;
    wire::PingGate pingGate_;
};

class LoopClient final : public NetClient, public Endpoint {
public:
    explicit LoopClient(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) { self_ = PlayerId{hub_->nextAddress, 0}; }
    ~LoopClient() override {
        // The server is told even while connecting, since its inbox may already hold the request
        // and it would otherwise keep a client that no longer exists.
        if (state_ == kConnecting || state_ == kConnected)
            if (Endpoint* s = hub_->at(server_)) s->deliver({Event::Lost, self_, {}});
        if (self_.port) hub_->unbind(this, self_);
    }

    // True means only that the attempt has begun. Acceptance, refusal or failure comes as a system
    // packet from a later pump, so a missing server is reported the same way as on a real network.
    bool connect(const std::string& host, unsigned serverPort, unsigned clientPort) override {
        if (state_ != kIdle || serverPort == 0 || serverPort > 65535) return false;
        uint32_t address;
        if (!parseIPv4(host, &address)) {
            if (parseName(host) != "localhost") return false;
            address = kLocalAddress;
        }
        if (!bindIfNeeded(clientPort)) return false;
        server_ = PlayerId{address, static_cast<uint16_t>(serverPort)};
        state_ = kConnecting;
        Endpoint* s = hub_->at(server_);
        if (s && s->isServer())
            s->deliver({Event::ConnectRequest, self_, {}});
        else
            deliver({Event::AttemptFailed, server_, {}});
        return true;
    }

    void disconnect(unsigned) override {
        if (state_ == kConnecting || state_ == kConnected)
            if (Endpoint* s = hub_->at(server_)) s->deliver({Event::Goodbye, self_, {}});
        // Gives up the port as well, so the next connect or ping can bind another one. Losing the
        // connection or failing to connect keeps it bound.
        if (self_.port) hub_->unbind(this, self_);
        self_.port = 0;
        state_ = kIdle;
        inbox_.clear();
        clearQueue();
    }

    bool isConnected() const override { return state_ == kConnected; }
    PlayerId serverId() const override { return server_; }

    // Works in any state and leaves the connection alone. Unlike connect, it takes only a numeric
    // address, so "localhost" is refused. True does not mean a server was there, and the ping is
    // counted either way.
    bool pingServer(const std::string& host, unsigned serverPort, unsigned clientPort,
                    bool onlyReplyOnAcceptingConnections) override {
        uint32_t address;
        if (!parseIPv4(host, &address) || serverPort == 0 || serverPort > 65535) return false;
        if (!bindIfNeeded(clientPort)) return false;
        ++hub_->pings;
        Event ping{Event::Ping, self_, wire::encodePing(hub_->now(), onlyReplyOnAcceptingConnections)};
        if (isBroadcast(address)) {
            // A broadcast ignores addresses and reaches each server bound to this port; clients on
            // the same port are skipped.
            for (auto& [key, e] : hub_->bound)
                if (key.second == serverPort && e->isServer()) e->deliver(ping);
        } else if (Endpoint* e = hub_->at(PlayerId{address, static_cast<uint16_t>(serverPort)})) {
            if (e->isServer()) e->deliver(ping);
        }
        return true;
    }

    bool isServer() const override { return false; }

    // Queues the loss on both sides, so each learns of it in its own pump and handles what already
    // waited in its inbox first. The state here stays connected until then.
    bool cut() {
        if (state_ != kConnected) return false;
        if (Endpoint* s = hub_->at(server_)) s->deliver({Event::Lost, self_, {}});
        deliver({Event::Lost, server_, {}});
        return true;
    }

protected:
    uint32_t now() const override { return hub_->now(); }

    void pump() override {
        drainInbox([this](const Event& e) { handle(e); });
    }

    bool sendMessage(const std::string& message, const SendOptions& o) override {
        Endpoint* s = state_ == kConnected ? hub_->at(server_) : nullptr;
        // Recorded before the connection check, so a call made while not connected still appears
        // in the log, with 0 recipients.
        hub_->record(self_, message, o, s ? 1 : 0);
        if (!s) return false;
        if (!hub_->lost(o)) s->deliver({Event::Message, self_, message});
        return true;
    }

private:
    enum State { kIdle, kConnecting, kConnected };

    // Trims surrounding spaces, tabs and line ends; a blank string gives an empty one.
    static std::string parseName(const std::string& host) {
        size_t b = host.find_first_not_of(" \t\r\n");
        size_t e = host.find_last_not_of(" \t\r\n");
        return b == std::string::npos ? std::string() : host.substr(b, e - b + 1);
    }

    bool bindIfNeeded(unsigned clientPort) {
        // A port already held is kept and clientPort is ignored, so a ping followed by a connect
        // uses one port.
        if (self_.port) return true;
        self_.port = hub_->bind(this, self_.address, clientPort);
        return self_.port != 0;
    }

    void handle(const Event& e) {
        const uint8_t* d = reinterpret_cast<const uint8_t*>(e.bytes.data());
        switch (e.kind) {
        case Event::Message:
            switch (classify(d, e.bytes.size())) {
            case MessageKind::Accept:
                // The state check ignores an answer that comes when no attempt is under way, for
                // example one to an attempt that has already failed.
                if (state_ == kConnecting) {
                    state_ = kConnected;
                    queueSystemPacket(server_, kPacketConnectionAccepted);
                }
                break;
            case MessageKind::Full:
                if (state_ == kConnecting) {
                    state_ = kIdle;
                    queueSystemPacket(server_, kPacketNoFreeIncomingConnections);
                }
                break;
            case MessageKind::Call:
            case MessageKind::Notice:
                // Calls and notices count only once connected and only from the current server,
                // which shuts out leftovers from an earlier one.
                if (state_ == kConnected && e.from == server_) queueMessage(server_, d, e.bytes.size(), hub_->linkPing(self_, server_) / 2);
                else countDropped();
                break;
            case MessageKind::Malformed: countDropped(); break;
            }
            break;
        case Event::AttemptFailed:
            if (state_ == kConnecting) {
                state_ = kIdle;
                queueSystemPacket(server_, kPacketConnectionAttemptFailed);
            }
            break;
        case Event::Goodbye:
        case Event::Lost:
            if (state_ == kConnected && e.from == server_) {
                state_ = kIdle;
                queueSystemPacket(server_, e.kind == Event::Goodbye ? kPacketDisconnection : kPacketConnectionLost);
            } else if (state_ == kConnecting && e.from == server_) {
                state_ = kIdle;
                queueSystemPacket(server_, kPacketConnectionAttemptFailed);
            }
            break;
        case Event::Pong: {
            wire::Datagram pong;
            if (!wire::decodeDatagram(d, e.bytes.size(), &pong) || pong.isPing) break;
            // Delivery takes no simulated time, so the link ping is added to the measured
            // difference: now 1500, pong time 1450 and link ping 80 give 130. The unsigned
            // subtraction stays right when the clock wraps.
            queuePong(e.from, hub_->now() - pong.time + hub_->linkPing(self_, e.from), pong.response,
                      pong.responseLength);
            break;
        }
        case Event::Forged:
            queueMessage(e.from, d, e.bytes.size(), 0);
            break;
        case Event::ConnectRequest:
        case Event::Ping: break;
        }
    }

    std::shared_ptr<Hub> hub_;
    PlayerId self_;
    State state_ = kIdle;
    PlayerId server_;
};

} // namespace

LoopbackNetwork::LoopbackNetwork() : hub_(std::make_shared<Hub>()) {}
LoopbackNetwork::~LoopbackNetwork() = default;

std::unique_ptr<NetServer> LoopbackNetwork::createServer() { return std::make_unique<LoopServer>(hub_); }
std::unique_ptr<NetClient> LoopbackNetwork::createClient() { return std::make_unique<LoopClient>(hub_); }
uint32_t LoopbackNetwork::time() { return hub_->now(); }
void LoopbackNetwork::useClock(Clock* clock) { hub_->clock = clock; }
void LoopbackNetwork::advance(uint32_t ms) { hub_->ownMs += ms; }
// Only endpoints created afterwards join the other hub; existing ones stay on the old one, which
// they keep alive. Settings made on the old hub do not carry over.
void LoopbackNetwork::shareWith(LoopbackNetwork& other) { hub_ = other.hub_; }
void LoopbackNetwork::setDropUnreliable(bool drop) { hub_->dropUnreliable = drop; }
// Sets the default for addresses without a value of their own; those given through setPingOf keep
// theirs.
void LoopbackNetwork::setPing(uint32_t ms) { hub_->pingMs = ms; }

bool LoopbackNetwork::setPingOf(const std::string& address, uint32_t ms) {
    uint32_t a;
    if (!parseIPv4(address, &a)) return false;
    hub_->pingOf[a] = ms;
    return true;
}

bool LoopbackNetwork::setNextAddress(const std::string& address) {
    uint32_t a;
    if (!parseIPv4(address, &a) || isBroadcast(a)) return false;
    hub_->nextAddress = a;
    return true;
}

bool LoopbackNetwork::loseConnection(PlayerId client) {
    Endpoint* e = hub_->at(client);
    if (!e || e->isServer()) return false;
    // The cast holds because LoopServer and LoopClient are the only endpoints and servers were
    // ruled out above. The result is false if the client was not connected.
    return static_cast<LoopClient*>(e)->cut();
}

// `from` need not be bound, but a server answers a ping only if it finds an endpoint there. Bytes
// that do not decode as a datagram are refused.
bool LoopbackNetwork::sendDatagram(PlayerId from, PlayerId to, const std::string& bytes) {
    Endpoint* e = hub_->at(to);
    wire::Datagram d;
    if (!e || !wire::decodeDatagram(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &d)) return false;
    e->deliver({d.isPing ? Event::Ping : Event::Pong, from, bytes});
    return true;
}

bool LoopbackNetwork::forgeCall(PlayerId from, PlayerId to, const std::string& name, const BitStream& payload) {
    Endpoint* e = hub_->at(to);
    std::string m = wire::encodeCall(name, payload.data(), payload.bitsUsed(), false, hub_->now());
    if (!e || m.empty()) return false;
    // Delivered under the name of `from` without checking that such an endpoint exists, and
    // without an entry in the call log.
    e->deliver({Event::Forged, from, std::move(m)});
    return true;
}

const std::deque<LoopbackNetwork::SentCall>& LoopbackNetwork::sentCalls() const { return hub_->log; }
void LoopbackNetwork::clearSentCalls() { hub_->log.clear(); }
unsigned LoopbackNetwork::pingsSent() const { return hub_->pings; }

} // namespace plat
