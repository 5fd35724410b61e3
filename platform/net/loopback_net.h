#pragma once
// In-process network for tests: servers and clients made here talk to each
// other without sockets, on the address 127.0.0.1 (or another one set with
// setNextAddress) with their own ports.
// Everything is delivered in send order when the receiver next calls
// `receive`; faults (lost unreliable messages, lost connections) are injected.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/net.h"

namespace plat {

class Clock;

class LoopbackNetwork final : public NetSystem {
public:
    LoopbackNetwork();
    ~LoopbackNetwork() override;

    std::unique_ptr<NetServer> createServer() override;
    std::unique_ptr<NetClient> createClient() override;
    // The library clock: the tick count of the clock given to useClock, or else
    // a count of its own (starting at 1000 ms) that `advance` moves.
    uint32_t time() override;
    void useClock(Clock* clock);
    void advance(uint32_t ms);

    // Makes this network the same virtual network as `other` (endpoints,
    // faults and the record are shared from now on); interfaces made before
    // stay on the old one.
    void shareWith(LoopbackNetwork& other);
    // The address of the interfaces made from now on (default 127.0.0.1), so
    // several servers can listen on one port. A dotted quad; broadcast
    // addresses are refused. Pings to 255.255.255.255 or to a 127.x.x.255
    // address reach every server on the port.
    bool setNextAddress(const std::string& address);

    // Faults. While dropping, every unreliable call is lost on its way.
    void setDropUnreliable(bool drop);
    // The round-trip time that pings and pongs report; shifted timestamps
    // arrive aged by half of it.
    void setPing(uint32_t ms);
    // The same for everything to and from one address; a link takes the
    // larger of its two ends' values.
    bool setPingOf(const std::string& address, uint32_t ms);
    // Cuts a client's connection: both ends see kPacketConnectionLost.
    bool loseConnection(PlayerId client);

    // Hands an offline datagram (a ping or a pong in the wire format) to the
    // interface at `to` as if `from` had sent it: a forged source.
    bool sendDatagram(PlayerId from, PlayerId to, const std::string& bytes);
    // Hands a call to the interface at `to` as from `from`, past the
    // transport's own check of who may send: what the handlers' sender checks
    // are for.
    bool forgeCall(PlayerId from, PlayerId to, const std::string& name, const BitStream& payload);

    // The calls that interfaces sent, in order: the most recent kSentCallsKept
    // (a long run keeps no more than that).
    static constexpr size_t kSentCallsKept = 10000;
    struct SentCall {
        PlayerId from;
        PlayerId target;
        bool broadcast = false;
        std::string name;
        std::vector<uint8_t> payload;
        uint32_t bits = 0;
        PacketPriority priority = kHighPriority;
        PacketReliability reliability = kReliable;
        unsigned channel = 0;
        bool shiftTimestamp = false;
        int recipients = 0;  // how many interfaces it was delivered to
    };
    const std::deque<SentCall>& sentCalls() const;
    void clearSentCalls();
    // Offline pings sent by clients.
    unsigned pingsSent() const;

    struct Hub;

private:
    std::shared_ptr<Hub> hub_;
};

} // namespace plat
