// The ENet backend on real sockets, on 127.0.0.1 only: a server on a free
// port, clients that connect, calls both ways, ordered delivery, the full
// server's refusal, goodbyes, and offline pings answered on the game port.
// Waits are bounded; nothing measures speed. One thread serves both ends, so
// a blocking disconnect cannot hear its goodbye acknowledged: tests wait briefly.
#include "platform/net/enet_net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/wire.h"

using namespace plat;

namespace {

struct Got {
    uint8_t id;
    PlayerId from;
    std::vector<uint8_t> data;
};

// Receives on every interface until `done` holds or 5 s have passed.
bool pumpUntil(std::vector<NetInterface*> sides, std::vector<std::vector<Got>*> into, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (size_t i = 0; i < sides.size(); ++i) {
            while (Packet* p = sides[i]->receive()) {
                into[i]->push_back({p->data[0], p->playerId, {p->data, p->data + p->length}});
                sides[i]->deallocatePacket(p);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool has(const std::vector<Got>& got, uint8_t id, Got* found = nullptr) {
    for (const Got& g : got)
        if (g.id == id) {
            if (found) *found = g;
            return true;
        }
    return false;
}

// A bare UDP socket on a loopback address: what anyone on the network, or a
// forged source, can send the server outside our own client.
class RawUdp {
public:
    explicit RawUdp(const char* address) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawUdp() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    bool send(unsigned port, const std::string& bytes) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
               static_cast<ssize_t>(bytes.size());
    }
    // The datagrams waiting now.
    std::vector<std::string> take() {
        std::vector<std::string> got;
        char buffer[2048];
        ssize_t n;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) >= 0) got.emplace_back(buffer, static_cast<size_t>(n));
        return got;
    }

private:
    int fd_ = -1;
};

class Enet : public ::testing::Test {
protected:
    void SetUp() override {
        server = net.createServer();
        ASSERT_TRUE(server->start(15, 0));
        port = server->localPort();
        ASSERT_NE(port, 0u);
    }

    // Connects a client; returns its identifier as the server sees it.
    PlayerId join(NetClient& c) {
        EXPECT_TRUE(c.connect("127.0.0.1", port, 0));
        std::vector<Got> atServer, atClient;
        Got g{};
        EXPECT_TRUE(pumpUntil({server.get(), &c}, {&atServer, &atClient}, [&] {
            return has(atServer, kPacketNewIncomingConnection) && has(atClient, kPacketConnectionAccepted);
        }));
        has(atServer, kPacketNewIncomingConnection, &g);
        return g.from;
    }

    EnetNetSystem net;
    std::unique_ptr<NetServer> server;
    unsigned port = 0;
    std::vector<Got> serverGot, clientGot;
};

} // namespace

TEST_F(Enet, CallsTravelBothWaysInOrderAndGoodbyesArrive) {
    auto client = net.createClient();
    const PlayerId clientId = join(*client);
    EXPECT_EQ(clientId.addressText(), "127.0.0.1");
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->serverId(), (PlayerId{0x7F000001u, static_cast<uint16_t>(port)}));

    std::string heard;
    PlayerId sender;
    server->registerRpc("netServerReceiveChat", [&](BitStream& in, PlayerId from) {
        in.readString(heard, 79);
        sender = from;
    });
    std::vector<int32_t> order;
    int unreliable = 0;
    client->registerRpc("netClientReceiveTeamUpdate", [&](BitStream& in, PlayerId) {
        int32_t v = -1;
        in.readInt32(v);
        order.push_back(v);
    });
    client->registerRpc("netClientReceiveStats", [&](BitStream&, PlayerId) { ++unreliable; });

    BitStream chat;
    chat.writeString("hi");
    ASSERT_TRUE(client->rpc("netServerReceiveChat", chat, kHighPriority, kReliable, 0, false));
    for (int32_t i = 0; i < 200; ++i) {
        BitStream s;
        s.writeInt32(i);
        ASSERT_TRUE(server->rpc("netClientReceiveTeamUpdate", s, kHighPriority, i % 3 ? kReliableOrdered : kReliable,
                                i % 3 ? 21 : 0, clientId, false, false));
    }
    BitStream stats;
    stats.writeInt32(0);
    ASSERT_TRUE(server->rpc("netClientReceiveStats", stats, kMediumPriority, kUnreliable, 0, kUnassignedPlayerId,
                            true, false));
    ASSERT_TRUE(pumpUntil({server.get(), client.get()}, {&serverGot, &clientGot},
                          [&] { return !heard.empty() && order.size() == 200 && unreliable == 1; }));
    EXPECT_EQ(heard, "hi");
    EXPECT_EQ(sender, clientId);
    for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(order[i], i);
    EXPECT_GE(server->averagePing(clientId), 0);
    EXPECT_GE(server->lastPing(clientId), 0);
    EXPECT_EQ(server->averagePing(PlayerId{0x7F000001u, 1}), -1);

    client->disconnect(50);
    Got bye{};
    ASSERT_TRUE(pumpUntil({server.get()}, {&serverGot}, [&] { return has(serverGot, kPacketDisconnection, &bye); }));
    EXPECT_EQ(bye.from, clientId);
    EXPECT_EQ(server->connectionCount(), 0u);

    // The server closes: the client hears it was closed, not lost.
    auto second = net.createClient();
    join(*second);
    server->disconnect(50);
    std::vector<Got> secondGot;
    ASSERT_TRUE(pumpUntil({second.get()}, {&secondGot}, [&] { return has(secondGot, kPacketDisconnection); }));
    EXPECT_FALSE(has(secondGot, kPacketConnectionLost));
    EXPECT_FALSE(second->isConnected());
}

TEST_F(Enet, AFullServerRefusesTheNextClient) {
    auto small = net.createServer();
    ASSERT_TRUE(small->start(1, 0));
    const unsigned smallPort = small->localPort();
    auto first = net.createClient();
    auto second = net.createClient();
    ASSERT_TRUE(first->connect("127.0.0.1", smallPort, 0));
    std::vector<Got> atServer, atFirst, atSecond;
    ASSERT_TRUE(pumpUntil({small.get(), first.get()}, {&atServer, &atFirst},
                          [&] { return has(atFirst, kPacketConnectionAccepted); }));
    ASSERT_TRUE(second->connect("localhost", smallPort, 0));
    ASSERT_TRUE(pumpUntil({small.get(), first.get(), second.get()}, {&atServer, &atFirst, &atSecond},
                          [&] { return has(atSecond, kPacketNoFreeIncomingConnections); }));
    EXPECT_FALSE(has(atSecond, kPacketConnectionAccepted));
    EXPECT_FALSE(second->isConnected());
    EXPECT_EQ(small->connectionCount(), 1u);
}

TEST_F(Enet, ClientsHearOfEachOther) {
    auto a = net.createClient();
    auto b = net.createClient();
    join(*a);
    const PlayerId bId = join(*b);
    std::vector<Got> atA;
    Got notice{};
    ASSERT_TRUE(pumpUntil({server.get(), a.get()}, {&serverGot, &atA},
                          [&] { return has(atA, kPacketRemoteNewConnection, &notice); }));
    ASSERT_EQ(notice.data.size(), 7u);
    EXPECT_EQ(notice.data[5] | notice.data[6] << 8, bId.port);
    b->disconnect(50);
    ASSERT_TRUE(pumpUntil({server.get(), a.get()}, {&serverGot, &atA},
                          [&] { return has(atA, kPacketRemoteDisconnection); }));
}

TEST_F(Enet, OfflinePingsGetTheResponseOnTheGamePort) {
    std::string response(84, '\0');
    for (int i = 0; i < 84; ++i) response[i] = static_cast<char>(i);
    ASSERT_TRUE(server->setOfflinePingResponse(response.data(), 84));

    auto lobby = net.createClient();
    std::vector<Got> pongs;
    for (const char* to : {"127.0.0.1", "127.255.255.255"}) {
        pongs.clear();
        ASSERT_TRUE(lobby->pingServer(to, port, 0, true)) << to;
        ASSERT_TRUE(pumpUntil({server.get(), lobby.get()}, {&serverGot, &pongs}, [&] { return !pongs.empty(); })) << to;
        ASSERT_EQ(pongs[0].id, kPacketPong);
        ASSERT_EQ(pongs[0].data.size(), 89u);
        EXPECT_EQ(std::string(pongs[0].data.begin() + 5, pongs[0].data.end()), response);
        EXPECT_EQ(pongs[0].from.addressText(), "127.0.0.1");
        EXPECT_EQ(pongs[0].from.port, port);
        const uint32_t rtt = pongs[0].data[1] | pongs[0].data[2] << 8 | pongs[0].data[3] << 16 |
                             uint32_t(pongs[0].data[4]) << 24;
        EXPECT_LT(rtt, 5000u);
    }
    EXPECT_TRUE(serverGot.empty()) << "pings are not connections";
    EXPECT_FALSE(lobby->pingServer("localhost", port, 0, true)) << "pings take dotted quads only";

    // A full server answers only those who don't ask for a free connection. The
    // two pings arrive in order on the loopback device, so once the second's
    // answer is in, the first would have been too.
    auto full = net.createServer();
    ASSERT_TRUE(full->start(0, 0));
    full->setOfflinePingResponse("x", 1);
    pongs.clear();
    lobby->pingServer("127.0.0.1", full->localPort(), 0, true);
    lobby->pingServer("127.0.0.1", full->localPort(), 0, false);
    std::vector<Got> fullGot;
    ASSERT_TRUE(pumpUntil({full.get(), lobby.get()}, {&fullGot, &pongs}, [&] { return !pongs.empty(); }));
    for (int i = 0; i < 20; ++i) {
        full->receive();
        lobby->receive();
    }
    EXPECT_EQ(pongs.size(), 1u);
    EXPECT_EQ(pongs[0].data.size(), 6u);
}

// The first calls of a connection arrive while ENet's round-trip estimate still
// starts from its default of 500 ms, in a process whose clock may have just
// begun: a restated time must still lie at or before the receiver's present,
// as a plain unsigned count (no wrap below the clock's start), and the
// estimated transit stays small.
TEST_F(Enet, ShiftedTimestampsComeBackOnTheReceiversClock) {
    // The server answers the connection slowly, as a loaded host does, so the
    // client's estimate is large when the first calls come.
    auto client = net.createClient();
    ASSERT_TRUE(client->connect("127.0.0.1", port, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!client->isConnected() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while (Packet* p = server->receive()) server->deallocatePacket(p);
        for (int i = 0; i < 30; ++i) {
            while (Packet* p = client->receive()) client->deallocatePacket(p);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(client->isConnected());
    std::vector<uint32_t> stamps, heardAt;
    server->registerRpc("netServerReceiveUpdate", [&](BitStream& in, PlayerId) {
        uint32_t t;
        if (in.readUInt32(t)) {
            stamps.push_back(t);
            heardAt.push_back(net.time());
        }
    });
    client->registerRpc("netClientReceiveUpdate", [&](BitStream& in, PlayerId) {
        uint32_t t;
        if (in.readUInt32(t)) {
            stamps.push_back(t);
            heardAt.push_back(net.time());
        }
    });
    for (int i = 0; i < 8; ++i) {
        BitStream up, down;
        up.writeUInt32(net.time());
        down.writeUInt32(net.time());
        ASSERT_TRUE(client->rpc("netServerReceiveUpdate", up, kMediumPriority, kUnreliable, 0, true));
        ASSERT_TRUE(server->rpc("netClientReceiveUpdate", down, kHighPriority, kReliable, 0, kUnassignedPlayerId,
                                true, true));
        const size_t want = 2 * (i + 1);
        ASSERT_TRUE(pumpUntil({server.get(), client.get()}, {&serverGot, &clientGot},
                              [&] { return stamps.size() >= want; }));
    }
    for (size_t i = 0; i < stamps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(stamps[i], heardAt[i]);
        EXPECT_LT(heardAt[i] - stamps[i], 2000u);
    }
}

TEST_F(Enet, PortsAreExclusiveAndFreedOnDisconnect) {
    auto other = net.createServer();
    EXPECT_FALSE(other->start(15, port));
    server->disconnect(0);
    EXPECT_FALSE(server->isActive());
    EXPECT_TRUE(other->start(15, port));
}

TEST_F(Enet, PingsFromAnySourceGetNoMoreThanTheySentAndOnlyAFew) {
    ASSERT_TRUE(server->setOfflinePingResponse(std::string(84, 'r').data(), 84));
    RawUdp stranger("127.0.0.1"), witness("127.0.0.2");
    if (!stranger.ok() || !witness.ok()) GTEST_SKIP() << "no UDP socket on 127.0.0.1 and 127.0.0.2";
    // The server answers in arrival order, so once the witness has its pong,
    // any answer to what the stranger sent before is in as well.
    auto witnessed = [&] {
        if (!witness.send(port, wire::encodePing(0, false))) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            while (Packet* p = server->receive()) server->deallocatePacket(p);
            if (!witness.take().empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };

    // An unpadded ping would draw a pong seven times its size.
    std::string bare = wire::encodePing(0, false);
    bare.resize(wire::kDatagramHeader + 1);
    ASSERT_TRUE(stranger.send(port, bare));
    ASSERT_TRUE(witnessed());
    EXPECT_TRUE(stranger.take().empty());

    // A burst of padded pings from one address draws a few pongs, none larger.
    const std::string ping = wire::encodePing(0, false);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(stranger.send(port, ping));
    ASSERT_TRUE(witnessed());
    const std::vector<std::string> pongs = stranger.take();
    EXPECT_GE(pongs.size(), 1u);
    EXPECT_LE(pongs.size(), wire::PingGate::kAnswersPerSecond);
    for (const std::string& p : pongs) {
        EXPECT_EQ(p.size(), wire::kDatagramHeader + 84);
        EXPECT_LE(p.size(), ping.size());
    }
}
