// Network traffic of a full match, headless: a free-for-all server of the
// bundled game with 14 bots, its host and one client in the 16 slots, both
// with a car, run for a minute of match time on the in-process network.
// Prints what the server sends the client and what the client sends back,
// per call and in all, in bytes per second: the call messages as they leave
// the game (name, payload, the few bytes round them) and an estimate with the
// transport's headers (IPv4, UDP and ENet's command), one datagram per call.
// Runs from the assembled game folder (TARN_GAME_DIR, default the build's);
// TARN_BENCH_SECONDS sets the match time measured (default 60).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/game.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/window.h"

namespace {

// A headless game of the bundled data with the given command-line start.
struct NetGame {
    // A client (start mode 1) joins the network of `server` as the lobby's
    // command line has it: init.lua runs the network start, then it connects.
    NetGame(int startMode, const char* name, int bots, NetGame* server = nullptr) {
        if (server) backend.net.shareWith(server->backend.net);
        game = std::make_unique<tarngame>();
        window = backend.windows.createWindow("Tarnwicket", 0, 0, 640, 480, false);
        plat::PresentParams p;
        p.width = 640;
        p.height = 480;
        p.windowed = true;
        device = backend.graphics.createDevice(window, p);
        game->setup(device, window, 480, 640, true, false, true, "GAME_KVO_ENGLISH", startMode, "127.0.0.1", name,
                    "Bench", "Free4All", bots);
    }
    ~NetGame() {
        game->makeCurrent();
        game->releaseDeviceResources();
        game.reset();
        backend.windows.destroyWindow(window);
    }
    void run(const char* text) {
        game->makeCurrent();
        game->getLua().doString(text);
    }
    void frame(double dt) {
        game->makeCurrent();
        game->frameStep(dt);
    }

    plat::HeadlessBackend backend;
    std::unique_ptr<tarngame> game;
    plat::Window* window = nullptr;
    plat::Device* device = nullptr;
};

struct Traffic {
    double calls = 0, payload = 0, names = 0, messages = 0, datagrams = 0;
};

// The message of a call (platform/net/wire.cpp): kind, flags, the name's
// length and the name, the payload's bit count, the payload.
constexpr int kCallFraming = 1 + 1 + 1 + 4;
// Per datagram: IPv4 20, UDP 8, ENet's protocol header 4 and its command
// header with the sequence and length fields, 8 (the reliable ones also carry
// a sent time, and are acknowledged by 8 more bytes that the receiver sends).
constexpr int kDatagramHeaders = 20 + 8 + 4 + 8;

void BM_FullMatchTraffic(benchmark::State& state) {
    const char* dir = std::getenv("TARN_GAME_DIR");
    std::filesystem::current_path(dir ? dir : TARN_BENCH_GAME_DIR);
    const double seconds = std::getenv("TARN_BENCH_SECONDS") ? std::atof(std::getenv("TARN_BENCH_SECONDS")) : 60, dt = 1.0 / 60;
    std::map<std::string, Traffic> down, up;
    Traffic downAll, upAll;
    for (auto _ : state) {
        NetGame server(2, "Host", 14);
        NetGame client(1, "Ann", 0, &server);
        auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                server.backend.clock.advance(dt);
                server.frame(dt);
                client.frame(dt);
            }
        };
        play(120);
        // Both buy a car, as the shops sell them, and drive off: the client
        // once the shop it sees holds the host's refill of the first row.
        server.run("clientRequestCarshopMob(0); requestActivation()");
        play(60);
        client.run("clientRequestCarshopMob(0)");
        play(60);
        client.run("requestActivation()");
        play(60);
        // Figures of a client without a car would leave out its own updates.
        if (!client.game->isMobInUse(client.game->getPlayerMob())) {
            state.SkipWithError("the client bought no car");
            return;
        }
        // The client's slot: the one in use that is neither the host's nor a bot's.
        plat::PlayerId clientId = plat::kUnassignedPlayerId;
        const tarnnetsession& ss = server.game->getNetSession();
        for (int s = 1; s < tarnnetsession::kSlots; ++s)
            if (ss.getSlot(s).inUse && !ss.isBot(s)) clientId = ss.getSlot(s).id();
        server.backend.net.clearSentCalls();
        for (int i = 0; i < int(seconds / dt); ++i) {
            play(1);
            if (i % 60 == 0) {
                for (const auto& c : server.backend.net.sentCalls()) {
                    if (c.recipients == 0) continue;  // to a bot's slot: reaches nobody
                    const bool toClient = c.from != clientId;
                    Traffic& t = toClient ? down[c.name] : up[c.name];
                    Traffic& all = toClient ? downAll : upAll;
                    for (Traffic* x : {&t, &all}) {
                        x->calls += 1;
                        x->payload += (c.bits + 7) / 8;
                        x->names += c.name.size();
                        x->messages += kCallFraming + c.name.size() + (c.bits + 7) / 8;
                        x->datagrams += kCallFraming + c.name.size() + (c.bits + 7) / 8 + kDatagramHeaders;
                    }
                }
                server.backend.net.clearSentCalls();
            }
        }
        state.counters["slots"] = server.game->getNetSession().getNumPlayers();
        state.counters["mobs"] = server.game->getMobCount();
    }
    auto print = [&](const char* title, const std::map<std::string, Traffic>& calls, const Traffic& all) {
        std::printf("\n%s, per second of match time:\n", title);
        std::printf("  %-34s %8s %10s %10s %10s\n", "call", "calls", "payload B", "message B", "on wire B");
        for (const auto& [name, t] : calls)
            std::printf("  %-34s %8.1f %10.0f %10.0f %10.0f\n", name.c_str(), t.calls / seconds, t.payload / seconds,
                        t.messages / seconds, t.datagrams / seconds);
        std::printf("  %-34s %8.1f %10.0f %10.0f %10.0f   names %.0f B/s, %.1f%% of the messages\n", "all",
                    all.calls / seconds, all.payload / seconds, all.messages / seconds, all.datagrams / seconds,
                    all.names / seconds, all.messages > 0 ? 100.0 * all.names / all.messages : 0.0);
    };
    print("Server to the client", down, downAll);
    print("Client to the server", up, upAll);
    state.counters["downBytesPerSec"] = downAll.messages / seconds;
    state.counters["downWireBytesPerSec"] = downAll.datagrams / seconds;
    state.counters["namesShare"] = downAll.messages > 0 ? downAll.names / downAll.messages : 0;
    state.counters["upBytesPerSec"] = upAll.messages / seconds;
}
BENCHMARK(BM_FullMatchTraffic)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
