// Datagrams from anyone to the real UDP backend (ENet) on the loopback
// interface: offline pings and pongs, ENet's own traffic, and anything else.
// A server answers a ping with a pong no larger than the ping, at most a few
// times a second to one source, and otherwise sends nothing to a stranger but
// ENet's answers to its own protocol; a client takes only pongs as pongs.
//
// Seeds: TARN_FUZZ_DATAGRAM_SEEDS=FOLDER writes the datagrams that a real
// client sends when it pings and when it connects, then exits.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/gameinfo.h"
#include "platform/net/enet_net.h"
#include "platform/net/wire.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// A plain UDP socket on the loopback interface: the stranger.
class RawSocket {
public:
    RawSocket() {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a = address(0);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fuzz::fail("no UDP socket");
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~RawSocket() { close(fd_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    uint16_t port() const { return port_; }
    void sendTo(uint16_t port, const std::vector<uint8_t>& bytes) {
        sockaddr_in a = address(port);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // One waiting datagram and its sender's port; false when none waits.
    bool receive(std::vector<uint8_t>& out, uint16_t* fromPort = nullptr) {
        out.resize(65536);
        sockaddr_in a{};
        socklen_t n = sizeof a;
        const ssize_t got = recvfrom(fd_, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&a), &n);
        if (got < 0) return false;
        out.resize(static_cast<size_t>(got));
        if (fromPort) *fromPort = ntohs(a.sin_port);
        return true;
    }

private:
    static sockaddr_in address(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        a.sin_port = htons(port);
        return a;
    }
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Reads what arrived until nothing more does: loopback datagrams are there
// as soon as they are sent, so a few passes see them all.
void drain(plat::NetInterface& n) {
    for (int pass = 0; pass < 3; ++pass)
        while (plat::Packet* p = n.receive()) n.deallocatePacket(p);
}

std::vector<std::vector<uint8_t>> split(const uint8_t* data, size_t size, std::vector<uint8_t>* targets) {
    std::vector<std::vector<uint8_t>> out;
    size_t i = 0;
    while (i + 3 <= size && out.size() < 64) {
        targets->push_back(data[i]);
        const size_t n = std::min<size_t>(data[i + 1] | (data[i + 2] << 8), size - i - 3);
        out.emplace_back(data + i + 3, data + i + 3 + n);
        i += 3 + n;
    }
    return out;
}

void writeSeeds(const std::string& folder) {
    plat::EnetNetSystem net;
    RawSocket listener;
    std::unique_ptr<plat::NetClient> client = net.createClient();
    client->pingServer("127.0.0.1", listener.port(), 0, false);
    client->connect("127.0.0.1", listener.port(), 0);
    std::vector<uint8_t> d;
    int n = 0;
    for (int tries = 0; tries < 50 && n < 2; ++tries) {
        drain(*client);
        while (listener.receive(d)) {
            // As an input: to the server (0), its length, the bytes.
            std::vector<uint8_t> seed{0, static_cast<uint8_t>(d.size()), static_cast<uint8_t>(d.size() >> 8)};
            seed.insert(seed.end(), d.begin(), d.end());
            std::ofstream(folder + (n == 0 ? "/ping" : "/enet_connect"), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            ++n;
        }
        usleep(10000);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("TARN_FUZZ_DATAGRAM_SEEDS")) {
        writeSeeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> targets;
    const std::vector<std::vector<uint8_t>> datagrams = split(data, size, &targets);

    const auto began = std::chrono::steady_clock::now();
    plat::EnetNetSystem net;
    std::unique_ptr<plat::NetServer> server = net.createServer();
    if (!server->start(15, 0)) fuzz::fail("the server did not start");
    const tarngameinfo record = makeOfflinePingRecord("Machine", "Free4All", 1, 16);
    applyOfflinePingResponse(*server, record);
    const uint16_t serverPort = static_cast<uint16_t>(server->localPort());

    // A client whose port the stranger learns from the client's own ping.
    RawSocket stranger;
    std::unique_ptr<plat::NetClient> client = net.createClient();
    client->pingServer("127.0.0.1", stranger.port(), 0, false);
    std::vector<uint8_t> got;
    uint16_t clientPort = 0;
    for (int tries = 0; tries < 100 && !clientPort; ++tries)
        if (!stranger.receive(got, &clientPort)) usleep(1000);
    if (!clientPort) fuzz::fail("the client's ping never came");

    size_t largestPing = 0;
    unsigned pings = 0;
    for (size_t i = 0; i < datagrams.size(); ++i) {
        const std::vector<uint8_t>& d = datagrams[i];
        plat::wire::Datagram w;
        const bool ours = plat::wire::decodeDatagram(d.data(), d.size(), &w);
        if (targets[i] & 1) {
            stranger.sendTo(clientPort, d);
        } else {
            stranger.sendTo(serverPort, d);
            if (ours && w.isPing) {
                ++pings;
                largestPing = std::max(largestPing, d.size());
            }
        }
    }
    drain(*server);
    // The client: every packet it hands out for a datagram is a whole pong.
    for (int pass = 0; pass < 3; ++pass) {
        while (plat::Packet* p = client->receive()) {
            FUZZ_CHECK(p->length >= 5 && p->data[0] == plat::kPacketPong &&
                           p->length <= 5 + plat::NetServer::kMaxPingResponse,
                       "the client handed out a packet %u of %u bytes", p->length ? p->data[0] : 0, p->length);
            client->deallocatePacket(p);
        }
    }

    // What came back to the stranger from the server.
    unsigned pongs = 0;
    while (stranger.receive(got)) {
        plat::wire::Datagram w;
        if (!plat::wire::decodeDatagram(got.data(), got.size(), &w)) continue;  // ENet's own answers
        FUZZ_CHECK(!w.isPing, "the server sent a ping");
        ++pongs;
        FUZZ_CHECK(got.size() <= largestPing, "a %zu-byte pong to pings of at most %zu bytes", got.size(), largestPing);
    }
    FUZZ_CHECK(pongs <= pings, "%u pongs to %u pings", pongs, pings);
    // A fresh server's first second: a few answers to the one source.
    if (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(900))
        FUZZ_CHECK(pongs <= plat::wire::PingGate::kAnswersPerSecond, "%u pongs in a second", pongs);
    return 0;
}
