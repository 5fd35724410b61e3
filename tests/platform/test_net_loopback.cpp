// The in-process network: what a session sees of connections (accept, refuse,
// close, loss), calls by name with their sender, delivery rules, shifted
// timestamps, offline pings, and the faults a test can inject.
#include "platform/net/loopback_net.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/net/wire.h"

using namespace plat;

namespace {

// Servers and clients here share one LoopbackNetwork on one thread: a message waits until the
// other side is drained, and the tests move time themselves with net.advance. The order of the
// drain calls therefore matters: after a connect or a call, the server drains first, then the
// client sees the answer. drain copies packets into plain records, and ids reduces those to a list
// of identifiers, so one comparison checks kind, order and count. The Loopback fixture supplies a
// listening server and a join helper that completes a connection. The last three tests need no
// fixture and check the ping rules, the clock and network sharing directly.
struct Got {
    uint8_t id;
    PlayerId from;
    std::vector<uint8_t> data;
};

// Takes every packet (running every call that came before them).
std::vector<Got> drain(NetInterface& n) {
    std::vector<Got> out;
    // Handlers run inside receive, so an empty result does not mean nothing happened: a drain can
    // run several calls and still return no packet.
    while (Packet* p = n.receive()) {
        // The bytes are copied before the packet goes back to its interface, since its memory must
        // not be read afterwards. A packet of length zero is recorded with identifier 0 instead of
        // reading a first byte it lacks.
        out.push_back({p->length ? p->data[0] : uint8_t(0), p->playerId, {p->data, p->data + p->length}});
        n.deallocatePacket(p);
    }
    return out;
}

std::vector<uint8_t> ids(const std::vector<Got>& got) {
    std::vector<uint8_t> v;
    for (const Got& g : got) v.push_back(g.id);
    return v;
}

// A notice about another client carries its identifier byte, four address bytes and two port
// bytes, the lowest byte first: 1, 0, 0, 127 gives 0x7F000001. The caller must pass a packet of at
// least seven bytes.
PlayerId noticeSubject(const Got& g) {
    PlayerId id;
    id.address = uint32_t(g.data[1]) | uint32_t(g.data[2]) << 8 | uint32_t(g.data[3]) << 16 | uint32_t(g.data[4]) << 24;
    id.port = static_cast<uint16_t>(g.data[5] | g.data[6] << 8);
    return id;
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        server = net.createServer();
        ASSERT_TRUE(server->start(15, 55100));
    }

    // Connects a client and lets both sides see the outcome.
    std::unique_ptr<NetClient> join(PlayerId* id = nullptr) {
        // The server must be drained before the client, which has no answer until then. The exact
        // list comparison also requires that no older packet is waiting at the server when join is
        // called. Because join returns a value, it uses EXPECT; the ASSERT macros work only in
        // functions returning void.
        auto c = net.createClient();
        EXPECT_TRUE(c->connect("127.0.0.1", 55100, 0));
        auto atServer = drain(*server);
        EXPECT_EQ(ids(atServer), std::vector<uint8_t>{kPacketNewIncomingConnection});
        // This is the client's identity as the server knows it, the value that tests pass to rpc
        // as a target or compare with a sender.
        if (id && !atServer.empty()) *id = atServer[0].from;
        auto atClient = drain(*c);
        EXPECT_EQ(ids(atClient), std::vector<uint8_t>{kPacketConnectionAccepted});
        return c;
    }

    // Members are destroyed in reverse order, so declaring the network first keeps it alive until
    // the server is gone.
    LoopbackNetwork net;
    std::unique_ptr<NetServer> server;
};

} // namespace

TEST_F(Loopback, ConnectIsAcceptedOnceTheServerHasSeenIt) {
    auto c = net.createClient();
    ASSERT_TRUE(c->connect("127.0.0.1", 55100, 0));
    EXPECT_FALSE(c->isConnected());
    EXPECT_TRUE(drain(*c).empty());  // the server has not answered yet
    EXPECT_FALSE(c->connect("127.0.0.1", 55100, 0)) << "a second attempt while connecting";

    auto atServer = drain(*server);
    ASSERT_EQ(ids(atServer), std::vector<uint8_t>{kPacketNewIncomingConnection});
    EXPECT_EQ(atServer[0].from.addressText(), "127.0.0.1");
    // The client gets a port of its own, so two ends on the same address still have different
    // identifiers.
    EXPECT_NE(atServer[0].from.port, 55100);
    EXPECT_EQ(server->connectionCount(), 1u);

    auto atClient = drain(*c);
    ASSERT_EQ(ids(atClient), std::vector<uint8_t>{kPacketConnectionAccepted});
    EXPECT_EQ(atClient[0].from, (PlayerId{0x7F000001u, 55100}));
    EXPECT_TRUE(c->isConnected());
    EXPECT_EQ(c->serverId(), atClient[0].from);
}

TEST_F(Loopback, AFullServerRefusesAndTellsWhy) {
    auto small = net.createServer();
    ASSERT_TRUE(small->start(1, 4000));
    auto first = net.createClient();
    auto second = net.createClient();
    ASSERT_TRUE(first->connect("localhost", 4000, 0));
    ASSERT_TRUE(second->connect("127.0.0.1", 4000, 0));
    // Both attempts are waiting by now, but the server reports only the one it took. A refusal
    // leaves no packet on the server's side.
    EXPECT_EQ(ids(drain(*small)), std::vector<uint8_t>{kPacketNewIncomingConnection});
    EXPECT_EQ(ids(drain(*first)), std::vector<uint8_t>{kPacketConnectionAccepted});
    EXPECT_EQ(ids(drain(*second)), std::vector<uint8_t>{kPacketNoFreeIncomingConnections});
    EXPECT_FALSE(second->isConnected());
    EXPECT_EQ(small->connectionCount(), 1u);
    // The refused client may try again later.
    first->disconnect(0);
    // The server has to take in the goodbye first: that frees its single place before the second
    // client asks again.
    drain(*small);
    ASSERT_TRUE(second->connect("127.0.0.1", 4000, 0));
    drain(*small);
    EXPECT_EQ(ids(drain(*second)), std::vector<uint8_t>{kPacketConnectionAccepted});
}

TEST_F(Loopback, NothingListeningOrAnUnknownHostFails) {
    auto c = net.createClient();
    // connect returns true once the attempt has begun, and the failure follows as a packet. An
    // unknown host or port 0, below, is turned down at once by the return value.
    ASSERT_TRUE(c->connect("127.0.0.1", 4444, 0));
    EXPECT_EQ(ids(drain(*c)), std::vector<uint8_t>{kPacketConnectionAttemptFailed});
    EXPECT_FALSE(c->connect("no.such.host", 55100, 0));
    EXPECT_FALSE(c->connect("127.0.0.1", 0, 0));
    // The address word may carry blanks behind it.
    EXPECT_TRUE(c->connect("127.0.0.1      ", 55100, 0));
}

TEST_F(Loopback, ClosingAndLosingAreToldApartOnBothSides) {
    PlayerId aId, bId, cId;
    auto a = join(&aId);
    auto b = join(&bId);
    auto c = join(&cId);
    // The acceptance was already taken by join, so what is left at the first client is one notice
    // for each later arrival, in joining order.
    auto atA = drain(*a);  // b and c came
    ASSERT_EQ(ids(atA), (std::vector<uint8_t>{kPacketRemoteNewConnection, kPacketRemoteNewConnection}));
    EXPECT_EQ(noticeSubject(atA[0]), bId);
    EXPECT_EQ(noticeSubject(atA[1]), cId);

    b->disconnect(1500);
    auto atServer = drain(*server);
    ASSERT_EQ(ids(atServer), std::vector<uint8_t>{kPacketDisconnection});
    EXPECT_EQ(atServer[0].from, bId);

    // Takes away the notice that b left, so that the list compared after the loss holds the loss
    // alone.
    drain(*c);
    ASSERT_TRUE(net.loseConnection(cId));
    atServer = drain(*server);
    ASSERT_EQ(ids(atServer), std::vector<uint8_t>{kPacketConnectionLost});
    EXPECT_EQ(atServer[0].from, cId);
    EXPECT_EQ(ids(drain(*c)), std::vector<uint8_t>{kPacketConnectionLost});
    EXPECT_FALSE(c->isConnected());

    // This client was not drained while the other two left, so both notices have queued up. They
    // keep their order, and their identifiers differ between a goodbye and a loss.
    atA = drain(*a);
    ASSERT_EQ(ids(atA), (std::vector<uint8_t>{kPacketRemoteDisconnection, kPacketRemoteConnectionLost}));
    EXPECT_EQ(noticeSubject(atA[0]), bId);
    EXPECT_EQ(noticeSubject(atA[1]), cId);

    server->disconnect(1500);
    EXPECT_EQ(ids(drain(*a)), std::vector<uint8_t>{kPacketDisconnection});
    EXPECT_FALSE(server->isActive());
    EXPECT_FALSE(a->isConnected());
    // The port is free again.
    EXPECT_TRUE(server->start(15, 55100));
}

TEST_F(Loopback, AClientThatVanishesIsLostToTheServer) {
    PlayerId id;
    {
        // The client is destroyed at the end of this block without having called disconnect, which
        // the server must see as a loss and not as a goodbye.
        auto c = join(&id);
    }
    auto atServer = drain(*server);
    ASSERT_EQ(ids(atServer), std::vector<uint8_t>{kPacketConnectionLost});
    EXPECT_EQ(atServer[0].from, id);
    EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(Loopback, CallsReachTheirHandlerByNameWithTheSender) {
    PlayerId clientId;
    auto c = join(&clientId);
    std::vector<std::string> heard;
    PlayerId sender;
    ASSERT_TRUE(server->registerRpc("netServerReceiveChat", [&](BitStream& in, PlayerId from) {
        char text[80] = " ";
        // A failed ASSERT in a lambda leaves only the lambda, not the test, so the checks after
        // the drain still run.
        ASSERT_TRUE(in.readString(text, sizeof text));
        heard.emplace_back(text);
        sender = from;
    }));

    BitStream chat;
    chat.writeString("hi");
    ASSERT_TRUE(c->rpc("netServerReceiveChat", chat, kHighPriority, kReliable, 0, false));
    // No handler for this name on the server: dropped, nothing else happens.
    ASSERT_TRUE(c->rpc("netServerReceiveMobRequest", chat, kHighPriority, kReliable, 0, false));
    EXPECT_TRUE(drain(*server).empty()) << "calls yield no packet";
    EXPECT_EQ(heard, std::vector<std::string>{"hi"});
    EXPECT_EQ(sender, clientId);
    // The true from rpc speaks only for the sending. A call whose name has no handler shows up in
    // the receiver's count instead.
    EXPECT_EQ(server->unhandledCalls(), 1u);

    // An empty payload: the handler sees zero bits.
    uint32_t bits = 99;
    // Starting from 99 makes the zero below prove that the handler ran. A null payload is accepted
    // here because its length is zero; with a length of 8 it is refused.
    c->registerRpc("netClientReceiveClear", [&](BitStream& in, PlayerId) { bits = in.bitsUnread(); });
    ASSERT_TRUE(server->rpc("netClientReceiveClear", nullptr, 0, kHighPriority, kReliable, 0, clientId, false, false));
    drain(*c);
    EXPECT_EQ(bits, 0u);
}

TEST_F(Loopback, RecipientsFollowTargetAndBroadcast) {
    PlayerId ida, idb;
    auto a = join(&ida);
    auto b = join(&idb);
    drain(*a);
    int gotA = 0, gotB = 0;
    a->registerRpc("netPrint", [&](BitStream&, PlayerId) { ++gotA; });
    b->registerRpc("netPrint", [&](BitStream&, PlayerId) { ++gotB; });
    struct Case {
        PlayerId target;
        bool broadcast;
        int a, b;
        bool sent;
    };
    // The target changes meaning with the flag: with broadcast it is the one client left out,
    // without it the only one reached. An unassigned target thus leaves nobody out in the first
    // case and reaches nobody in the last.
    const Case cases[] = {
        {kUnassignedPlayerId, true, 1, 1, true},   // everyone
        {ida, true, 0, 1, true},                   // everyone but a
        {idb, false, 0, 1, true},                  // b alone
        {kUnassignedPlayerId, false, 0, 0, false}, // a bot's slot: nobody
    };
    for (const Case& c : cases) {
        gotA = gotB = 0;
        BitStream s;
        s.writeInt32(1);
        // The return value is false when the call has no recipient at all, even though name and
        // payload are valid.
        EXPECT_EQ(server->rpc("netPrint", s, kHighPriority, kReliableOrdered, 0, c.target, c.broadcast, false), c.sent);
        drain(*a);
        drain(*b);
        EXPECT_EQ(gotA, c.a) << c.target.toString() << " broadcast " << c.broadcast;
        EXPECT_EQ(gotB, c.b) << c.target.toString() << " broadcast " << c.broadcast;
    }
}

TEST_F(Loopback, HandlersMaySendAndDisconnectFromInside) {
    PlayerId id;
    auto c = join(&id);
    // The server relays what it hears, from inside the handler.
    server->registerRpc("netServerReceiveChat", [&](BitStream& in, PlayerId) {
        std::string text;
        in.readString(text, 79);
        BitStream out;
        out.writeString("Ann:" + text);
        // This sends while the server is still inside receive, so sending must work in the middle
        // of taking in other calls.
        server->rpc("netClientReceiveChat", out, kHighPriority, kReliable, 0, kUnassignedPlayerId, true, false);
    });
    std::string relayed;
    c->registerRpc("netClientReceiveChat", [&](BitStream& in, PlayerId) {
        in.readString(relayed, 79);
        // The client closes its connection from a handler that its own receive is running. The
        // second relay is already waiting at that moment and must not be delivered any more.
        c->disconnect(500);  // as the lobby does after reading its answer
    });
    BitStream s;
    s.writeString("hi");
    c->rpc("netServerReceiveChat", s, kHighPriority, kReliable, 0, false);
    c->rpc("netServerReceiveChat", s, kHighPriority, kReliable, 0, false);
    // One drain runs both chat calls, so two relays are waiting before the client takes the first.
    drain(*server);
    // A side that closes the connection itself gets no packet about it; only the other end does.
    EXPECT_TRUE(drain(*c).empty());
    EXPECT_EQ(relayed, "Ann:hi");  // the second relay died with the connection
    EXPECT_FALSE(c->isConnected());
    EXPECT_EQ(ids(drain(*server)), std::vector<uint8_t>{kPacketDisconnection});
}

TEST_F(Loopback, ShiftedTimestampsArriveOnTheReceiversClock) {
    PlayerId id;
    auto c = join(&id);
    net.setPing(100);
    uint32_t received = 0;
    uint32_t plain = 0;
    server->registerRpc("netServerReceiveUpdate", [&](BitStream& in, PlayerId) { in.readUInt32(received); });
    server->registerRpc("plain", [&](BitStream& in, PlayerId) { in.readUInt32(plain); });

    const uint32_t stamped = net.time();
    net.advance(30);  // the time was taken 30 ms before sending
    BitStream s;
    s.writeUInt32(stamped);
    s.writeInt32(5);
    ASSERT_TRUE(c->rpc("netServerReceiveUpdate", s, kMediumPriority, kUnreliable, 0, true));
    ASSERT_TRUE(c->rpc("plain", s, kMediumPriority, kUnreliable, 0, false));
    net.advance(1000);  // however long it waits in the queue, the age is what counts
    // With T as the stamp, the call leaves at T + 30 and is read at T + 1030. The handler must get
    // T + 950, which is 80 ms before its present; the 1000 ms in the queue add nothing to the age.
    drain(*server);
    // Age at sending (30) plus the transit (half the round trip: 50).
    EXPECT_EQ(net.time() - received, 80u);
    EXPECT_EQ(plain, stamped) << "without the flag the payload is untouched";

    // A transit longer than the clock has run restates the time as the clock's
    // start, never as a count wrapped round below it.
    net.setPing(60000);
    BitStream late;
    late.writeUInt32(net.time());
    ASSERT_TRUE(c->rpc("netServerReceiveUpdate", late, kMediumPriority, kUnreliable, 0, true));
    drain(*server);
    // Half of 60000 ms is a transit of 30000 ms, while this clock has run for only a few seconds.
    // A plain unsigned subtraction would give a huge time in the future, so the result stops at 0.
    EXPECT_EQ(received, 0u);
}

TEST_F(Loopback, DroppedUnreliableCallsLeaveReliableOnesInOrder) {
    PlayerId id;
    auto c = join(&id);
    std::vector<int> order;
    c->registerRpc("n", [&](BitStream& in, PlayerId) {
        int32_t v;
        in.readInt32(v);
        order.push_back(v);
    });
    net.setDropUnreliable(true);
    for (int i = 0; i < 6; ++i) {
        BitStream s;
        s.writeInt32(i);
        // Odd numbers go out unreliable and even ones reliable and ordered, so dropping the former
        // must leave 0, 2 and 4.
        server->rpc("n", s, kHighPriority, i % 2 ? kUnreliable : kReliableOrdered, 21, id, false, false);
    }
    // The fault is switched off before the client drains, so this relies on a call being dropped
    // when it is sent, not when it is received.
    net.setDropUnreliable(false);
    drain(*c);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4}));
    // The record notes what was sent, so the three dropped calls are in it too. Index 4 is
    // therefore the call with value 4, a reliable one.
    ASSERT_EQ(net.sentCalls().size(), 6u);
    const auto& last = net.sentCalls().back();
    EXPECT_EQ(last.name, "n");
    EXPECT_EQ(last.reliability, kUnreliable);
    EXPECT_EQ(net.sentCalls()[4].reliability, kReliableOrdered);
    EXPECT_EQ(net.sentCalls()[4].channel, 21u);
    EXPECT_EQ(net.sentCalls()[4].target, id);
    EXPECT_EQ(net.sentCalls()[4].recipients, 1);
    EXPECT_EQ(net.sentCalls()[4].bits, 32u);
}

TEST_F(Loopback, TheRecordKeepsTheMostRecentCalls) {
    PlayerId id;
    auto c = join(&id);
    // Sending 25 more than the record holds pushes out values 0 to 24, which leaves 25 at the
    // front.
    const int sent = static_cast<int>(LoopbackNetwork::kSentCallsKept) + 25;
    for (int i = 0; i < sent; ++i) {
        BitStream s;
        s.writeInt32(i);
        c->rpc("n", s, kHighPriority, kReliable, 0, false);
    }
    drain(*server);
    ASSERT_EQ(net.sentCalls().size(), LoopbackNetwork::kSentCallsKept);
    auto value = [](const LoopbackNetwork::SentCall& call) {
        // The payload is read back with the recorded number of bits. A failed read would leave -1,
        // which no sent value equals.
        BitStream b(call.payload.data(), call.bits);
        int32_t v = -1;
        b.readInt32(v);
        return v;
    };
    EXPECT_EQ(value(net.sentCalls().front()), 25);
    EXPECT_EQ(value(net.sentCalls().back()), sent - 1);
    net.clearSentCalls();
    EXPECT_TRUE(net.sentCalls().empty());
}

TEST_F(Loopback, BadCallsAreRefusedBeforeSending) {
    PlayerId id;
    auto c = join(&id);
    BitStream s;
    EXPECT_FALSE(c->rpc("", s, kHighPriority, kReliable, 0, false));
    EXPECT_FALSE(c->rpc(std::string(256, 'n'), s, kHighPriority, kReliable, 0, false));
    // Channel numbers must stay below kOrderingChannels; the count itself is already out of range.
    EXPECT_FALSE(c->rpc("x", s, kHighPriority, kReliableOrdered, kOrderingChannels, false));
    EXPECT_FALSE(c->rpc("x", nullptr, 8, kHighPriority, kReliable, 0, false));
    EXPECT_FALSE(c->registerRpc("", [](BitStream&, PlayerId) {}));
    // An empty handler is refused at registration, so a later call never finds a name with nothing
    // to run.
    EXPECT_FALSE(c->registerRpc("x", nullptr));
    auto idle = net.createClient();
    EXPECT_FALSE(idle->rpc("x", s, kHighPriority, kReliable, 0, false)) << "not connected";
    auto stopped = net.createServer();
    EXPECT_FALSE(stopped->rpc("x", s, kHighPriority, kReliable, 0, id, false, false)) << "not started";
    EXPECT_FALSE(stopped->start(15, 55100)) << "the port is taken";
}

TEST_F(Loopback, PacketsLiveUntilHandedBack) {
    auto c = net.createClient();
    c->connect("127.0.0.1", 55100, 0);
    // The packet is taken by hand because drain would give it back at once, and this test needs it
    // outstanding.
    Packet* p = server->receive();
    ASSERT_NE(p, nullptr);
    server->deallocatePacket(nullptr);
    // Only the interface that produced a packet may free it. Were this call to free it, the next
    // line would read released memory.
    c->deallocatePacket(p);  // not the client's: ignored
    EXPECT_EQ(p->data[0], kPacketNewIncomingConnection);
    server->deallocatePacket(p);
    // A packet never handed back is freed with its interface (the leak check sees it).
    EXPECT_NE(c->receive(), nullptr);
}

TEST_F(Loopback, OfflinePingsAreAnsweredWithTheResponse) {
    const std::string response(84, 'r');
    ASSERT_TRUE(server->setOfflinePingResponse(response.data(), 84));
    // The limit is 400 bytes. A refused response leaves the earlier one in place, as the 89-byte
    // pong below shows.
    EXPECT_FALSE(server->setOfflinePingResponse(std::string(401, 'x').data(), 401));
    // The address applies to interfaces created afterwards, so it is set before createServer. With
    // different addresses, both servers can hold port 55100.
    net.setNextAddress("10.0.0.2");
    auto silent = net.createServer();  // no response set
    ASSERT_TRUE(silent->start(15, 55100));
    net.setNextAddress("127.0.0.1");
    net.setPingOf("10.0.0.2", 40);

    auto lobby = net.createClient();
    ASSERT_TRUE(lobby->pingServer("255.255.255.255", 55100, 0, true));
    EXPECT_FALSE(lobby->pingServer("not.a.quad", 55100, 0, true));
    // Each server answers only when it is drained, so both come before the lobby.
    drain(*server);
    drain(*silent);
    auto pongs = drain(*lobby);
    ASSERT_EQ(pongs.size(), 2u);
    for (const Got& g : pongs) {
        ASSERT_GE(g.data.size(), 5u);
        EXPECT_EQ(g.id, kPacketPong);
        // A pong is one identifier byte, four time bytes with the lowest first, then the response:
        // 1 + 4 + 84 = 89. The top byte is widened to unsigned before the shift, since a value of
        // 128 or more would not fit a signed int.
        const uint32_t rtt = g.data[1] | g.data[2] << 8 | g.data[3] << 16 | uint32_t(g.data[4]) << 24;
        if (g.from.addressText() == "127.0.0.1") {
            EXPECT_EQ(g.data.size(), 89u);
            EXPECT_EQ(std::string(g.data.begin() + 5, g.data.end()), response);
            EXPECT_EQ(rtt, 0u);
        } else {
            EXPECT_EQ(g.from.addressText(), "10.0.0.2");
            EXPECT_EQ(g.data.size(), 5u) << "a server without a response answers with the time alone";
            EXPECT_EQ(rtt, 40u) << "a link takes the larger ping of its ends";
        }
        EXPECT_EQ(g.from.port, 55100);
    }

    // A direct ping reaches only that server; a full one keeps quiet when asked to.
    auto full = net.createServer();
    // With room for no one, this server counts as full from the start.
    ASSERT_TRUE(full->start(0, 6000));
    lobby->pingServer("127.0.0.1", 6000, 0, true);
    drain(*full);
    EXPECT_TRUE(drain(*lobby).empty());
    lobby->pingServer("127.0.0.1", 6000, 0, false);
    drain(*full);
    EXPECT_EQ(drain(*lobby).size(), 1u);
    // The broadcast counts as one ping although two servers heard it, the two direct pings make
    // three, and the refused address adds nothing.
    EXPECT_EQ(net.pingsSent(), 3u);
}

TEST_F(Loopback, AForgedSourceGetsNoMoreThanItSentAndOnlyAFewAnswers) {
    ASSERT_TRUE(server->setOfflinePingResponse(std::string(84, 'r').data(), 84));
    const PlayerId at{0x7F000001u, 55100};
    // The victim: a peer at 10.0.0.9:7000 that never pinged this server.
    net.setNextAddress("10.0.0.9");
    auto victim = net.createClient();
    ASSERT_TRUE(victim->pingServer("10.0.0.1", 55100, 7000, false));
    net.setNextAddress("127.0.0.1");
    const PlayerId forged{0x0A000009u, 7000};
    // Each use empties the victim's queue, so every count covers only the datagrams sent since the
    // last one.
    auto answers = [&] {
        drain(*server);
        return drain(*victim).size();
    };

    // An unpadded ping would draw a pong seven times its size: no answer.
    std::string shortPing = wire::encodePing(net.time(), false);
    shortPing.resize(wire::kDatagramHeader + 1);
    ASSERT_TRUE(net.sendDatagram(forged, at, shortPing));
    EXPECT_EQ(answers(), 0u);

    // Padded pings are answered a few times a second per source address.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(net.sendDatagram(forged, at, wire::encodePing(net.time(), false)));
    // The clock stands still during the burst, so all twenty pings fall in one window and only the
    // allowed number is answered.
    EXPECT_EQ(answers(), wire::PingGate::kAnswersPerSecond);
    ASSERT_TRUE(net.sendDatagram(PlayerId{0x0A000009u, 7001}, at, wire::encodePing(net.time(), false)));
    EXPECT_EQ(answers(), 0u) << "the port is no new source";

    // Another address has its own share, and the next second brings more.
    auto lobby = net.createClient();
    ASSERT_TRUE(lobby->pingServer("127.0.0.1", 55100, 0, false));
    drain(*server);
    EXPECT_EQ(ids(drain(*lobby)), std::vector<uint8_t>{kPacketPong});
    // A whole window has to pass before the same address is answered again.
    net.advance(wire::PingGate::kWindowMs);
    ASSERT_TRUE(net.sendDatagram(forged, at, wire::encodePing(net.time(), false)));
    EXPECT_EQ(answers(), 1u);
}

TEST(PingAnswers, NeverLargerThanThePingAndBoundedPerSource) {
    const std::string response(84, 'r');
    const struct {
        size_t pingLength;
        bool answered;
    } cases[] = {
        {wire::kDatagramHeader + 1, false},   // the bare header
        {wire::kDatagramHeader + 83, false},  // one byte short of the pong
        {wire::kDatagramHeader + 84, true},   // exactly the pong's size
        {wire::kPingLength, true},            // what our clients send
    };
    for (const auto& c : cases) {
        // Each case has a fresh gate, so only the length of the ping can decide whether it is
        // answered.
        wire::PingGate gate;
        std::string ping = wire::encodePing(5, false);
        ping.resize(c.pingLength, '\0');
        wire::Datagram d;
        ASSERT_TRUE(wire::decodeDatagram(reinterpret_cast<const uint8_t*>(ping.data()), ping.size(), &d));
        ASSERT_TRUE(d.isPing);
        // An empty string means no answer, which also satisfies the size check below.
        const std::string pong = wire::answerPing(d, response, 1, 0, gate);
        EXPECT_EQ(!pong.empty(), c.answered) << c.pingLength;
        EXPECT_LE(pong.size(), ping.size());
    }
    // The largest response still fits in our own ping.
    EXPECT_EQ(wire::encodePing(0, true).size(), wire::kPingLength);
    // With the largest response of 400 bytes, the pong is exactly as long as a padded ping.
    // Raising that limit without more padding would leave such responses unanswered.
    EXPECT_EQ(wire::encodePong(0, reinterpret_cast<const uint8_t*>(std::string(400, 'x').data()), 400).size(),
              wire::kPingLength);

    // A flood of forged sources fills the table, which then refuses newcomers
    // (sweeping out closed windows once a window); known sources keep their share.
    wire::PingGate gate;
    for (uint32_t a = 0; a < wire::PingGate::kMaxSources; ++a) ASSERT_TRUE(gate.admit(a, 100));
    EXPECT_FALSE(gate.admit(0xC0A80001u, 200));
    EXPECT_TRUE(gate.admit(7, 300));
    EXPECT_EQ(gate.sources(), wire::PingGate::kMaxSources);
    // All windows opened at 100 have closed by now, but the refusal at 200 already swept the
    // table, and a new sweep is due only a full window later. The newcomer is still 50 ms too
    // early.
    EXPECT_FALSE(gate.admit(0xC0A80001u, 150 + wire::PingGate::kWindowMs));
    // Now the sweep is due. It removes every source, including 7, whose window also began at 100,
    // so the newcomer is the only entry left.
    EXPECT_TRUE(gate.admit(0xC0A80001u, 200 + wire::PingGate::kWindowMs));
    EXPECT_EQ(gate.sources(), 1u);
    // Windows survive the clock's wrap.
    wire::PingGate wrap;
    for (unsigned i = 0; i < wire::PingGate::kAnswersPerSecond; ++i) EXPECT_TRUE(wrap.admit(9, 0xFFFFFF00u));
    // From 0xFFFFFF00 to 0x10 is 0x110, or 272 ms, in unsigned arithmetic, so the window is still
    // open and its share is spent. Comparing the two times directly would place the later one
    // before the start.
    EXPECT_FALSE(wrap.admit(9, 0x00000010u));
    EXPECT_TRUE(wrap.admit(9, 0xFFFFFF00u + wire::PingGate::kWindowMs));
}

TEST(LoopbackClock, FollowsTheGivenClock) {
    LoopbackNetwork net;
    EXPECT_EQ(net.time(), 1000u);
    net.advance(5);
    EXPECT_EQ(net.time(), 1005u);
    ManualClock clock;
    net.useClock(&clock);
    // The given clock has its own starting point, so only the difference is checked. It advances
    // in seconds while the network counts milliseconds: 0.25 becomes 250.
    const uint32_t t = net.time();
    clock.advance(0.25);
    EXPECT_EQ(net.time() - t, 250u);
}

TEST(LoopbackShare, TwoNetworksBecomeOne) {
    LoopbackNetwork a, b;
    // The networks are joined before either has created an interface. The client made by one then
    // reaches the server made by the other.
    b.shareWith(a);
    auto server = a.createServer();
    ASSERT_TRUE(server->start(15, 55100));
    auto client = b.createClient();
    ASSERT_TRUE(client->connect("127.0.0.1", 55100, 0));
    drain(*server);
    EXPECT_EQ(ids(drain(*client)), std::vector<uint8_t>{kPacketConnectionAccepted});
}
