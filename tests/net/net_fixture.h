#pragma once
// A server game and client games on one in-process network. Each game is made
// current before it runs, so the world code it calls finds its own game.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/game.h"
#include "net/netsettings.h"
#include "net/session.h"
#include "platform/net/loopback_net.h"
#include "support/test_support.h"

inline HeadlessGame::Options serverOptions(const char* gameType = "shop") {
    HeadlessGame::Options o;
    o.playerName = "Host";
    o.serverName = "Machine";
    o.gameType = gameType;
    return o;
}

inline HeadlessGame::Options clientOptions(const char* name = "Ann") {
    HeadlessGame::Options o;
    o.playerName = name;
    return o;
}

// Starts a server on the real game port. The suite's other tests of real
// sockets may hold the port for a moment when run in parallel, so a taken
// port is tried again for a few seconds before the caller gives up.
inline bool startServerOnTheGamePort(tarnnetsession& session) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!session.startServer(false)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class NetFixture : public ::testing::Test {
protected:
    // The server game comes first; its network is the one everybody shares.
    void makeServer(const HeadlessGame::Options& o = serverOptions(), bool start = true) {
        server = std::make_unique<HeadlessGame>(o);
        if (start) {
            server->game->makeCurrent();
            ASSERT_TRUE(ss().startServer(false));
        }
    }
    // A client game on the server's network (not started).
    HeadlessGame& addClient(const HeadlessGame::Options& o = clientOptions()) {
        clients.push_back(std::make_unique<HeadlessGame>(o));
        clients.back()->backend.net.shareWith(server->backend.net);
        return *clients.back();
    }
    // A client game that has connected and passed the whole join.
    HeadlessGame& joinClient(const HeadlessGame::Options& o = clientOptions()) {
        HeadlessGame& c = addClient(o);
        c.game->makeCurrent();
        EXPECT_TRUE(c->getNetSession().startClient("127.0.0.1"));
        pump();
        return c;
    }

    static tarnnetsession& sessionOf(HeadlessGame& g) { return g->getNetSession(); }
    tarnnetsession& ss() { return server->game->getNetSession(); }
    tarnnetsession& cs(size_t i = 0) { return clients.at(i)->game->getNetSession(); }
    tarngame& sg() { return *server->game; }
    tarngame& cg(size_t i = 0) { return *clients.at(i)->game; }
    plat::LoopbackNetwork& net() { return server->backend.net; }

    // One session update of a game (its packet loop and joins).
    static void updateOf(HeadlessGame& g, double dt = 0.01) {
        g.game->makeCurrent();
        g->getNetSession().update(dt);
    }
    static void tickOf(HeadlessGame& g) {
        g.game->makeCurrent();
        g->getNetSession().tick();
    }
    void updateServer(double dt = 0.01) { updateOf(*server, dt); }
    void updateClients(double dt = 0.01) {
        for (auto& c : clients) updateOf(*c, dt);
    }
    // Rounds of server and client updates: everything sent gets handled.
    void pump(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            updateServer();
            updateClients();
        }
    }
    // Moves the library clock (the server's clock, which the network shares).
    void advanceMs(uint32_t ms) { server->backend.clock.advance(ms / 1000.0); }

    // Calls sent under a name since the last clearSentCalls.
    int sentCount(const std::string& name) {
        int n = 0;
        for (const auto& c : net().sentCalls()) n += c.name == name ? 1 : 0;
        return n;
    }
    const plat::LoopbackNetwork::SentCall* lastSent(const std::string& name) {
        const plat::LoopbackNetwork::SentCall* last = nullptr;
        for (const auto& c : net().sentCalls())
            if (c.name == name) last = &c;
        return last;
    }

    // A raw call from the server's interface to every client, bypassing the
    // session's own senders: how a broken or hostile server would send.
    void rawToClients(const std::string& name, const plat::BitStream& payload) {
        ss().getServer()->rpc(name, payload, plat::kHighPriority, plat::kReliable, 0, plat::kUnassignedPlayerId, true,
                              false);
    }
    void rawToClients(const std::string& name, const std::vector<uint8_t>& bytes) {
        ss().getServer()->rpc(name, bytes.data(), static_cast<uint32_t>(bytes.size() * 8), plat::kHighPriority,
                              plat::kReliable, 0, plat::kUnassignedPlayerId, true, false);
    }
    // A raw call from a client's interface to the server.
    void rawToServer(size_t client, const std::string& name, const plat::BitStream& payload, bool stamped = false) {
        cs(client).getClient()->rpc(name, payload, plat::kHighPriority, plat::kReliable, 0, stamped);
    }

    // The last message queued on a game's message line (the ones before it
    // are run out), and whether a recent console line reads `text`.
    static std::string lastMessage(tarngame& g, float* seconds = nullptr) {
        tarnmessageline& m = g.getMessageLine();
        for (int i = 0; i < 300 && m.waiting() > 0; ++i) m.update(m.getCurrentTimer() + 0.001);
        if (seconds) *seconds = m.getCurrentDuration();
        return m.getCurrentText();
    }
    static bool consoleHas(HeadlessGame& g, const std::string& text, int lines = 40) {
        for (const std::string& l : g.consoleTail(lines))
            if (l == text) return true;
        return false;
    }

    // A plain mob in the server's world.
    int addServerMob(float x = 0, float y = 0) {
        sg().makeCurrent();
        return sg().addMob(-1, 2, 2, x, y, 1.0f, 0.5f, 100.0f, false);
    }

    void TearDown() override {
        // Clients go first: each game's backend put back the one before it.
        while (!clients.empty()) {
            clients.back()->game->makeCurrent();
            clients.pop_back();
        }
        if (server) server->game->makeCurrent();
        server.reset();
    }

    std::unique_ptr<HeadlessGame> server;
    std::vector<std::unique_ptr<HeadlessGame>> clients;
};
