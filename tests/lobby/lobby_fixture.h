/*
 * Builds a lobby window and its session on the headless backend and gives tests short calls to
 * drive them. A test adds servers or queues HTTP answers, calls start(), clicks controls by their
 * enum value, then uses serversAnswer() and loop() to carry the pongs into the session and onto
 * the list rows. Joins end in RecordingStarter, where the program, arguments and folder can be
 * read back. The backend is declared before the servers, session and lobby, so it is destroyed
 * after them.
 */
#pragma once
// A lobby in a scratch folder on the headless services: widgets, the loopback
// network (on the test clock) and the recording HTTP transport. Game servers
// are loopback servers on addresses of 127.0.0.0/8; nothing is ever started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "lobby/lobby.h"
#include "lobby/session.h"
#include "net/gameinfo.h"
#include "net/netsettings.h"
#include "platform/headless/headless_backend.h"
#include "support/test_support.h"

// Records what would be started.
struct RecordingStarter final : tarnlobbystarter {
    struct Start {
        std::string program;
        std::vector<std::string> args;
        std::string workingDir;
    };
    bool startProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDir) override {
        starts.push_back({program, args, workingDir});
        return true;
    }
    std::vector<Start> starts;
};

class LobbyFixture : public ::testing::Test {
protected:
    using L = tarnlobby;

    void SetUp() override {
        folder = makeScratchFolder("tarnlobby");
        ASSERT_FALSE(folder.empty());
        // Covers the whole 127.x range, so one broadcast ping reaches servers that sit on
        // different loopback addresses.
        setLanBroadcastAddress("127.255.255.255");
        setListingHost("127.0.0.1:1");
    }
    void TearDown() override {
        // The lobby was built on the session, so it goes first; start() keeps the same order when
        // it replaces both.
        lobby.reset();
        session.reset();
        servers.clear();
        std::filesystem::remove_all(folder);
    }

    void writeFile(const std::string& rel, const std::string& text) { writeFileBelow(folder, rel, text); }
    std::string readFile(const std::string& rel) { return readFileBelow(folder, rel); }
    bool exists(const std::string& rel) { return existsBelow(folder, rel); }

    // May be called again within a test: session, lobby and window are new, while the servers, the
    // backend and the files in the folder stay.
    void start() {
        lobby.reset();
        session = std::make_unique<tarnlobbysession>();
        lobby = std::make_unique<tarnlobby>(backend.widgets, *session, starter, folder);
        ASSERT_TRUE(lobby->createLobbyWindow());
        win = backend.widgets.last();
        ASSERT_NE(win, nullptr);
    }

    plat::ControlRef ref(L::Control c) { return lobby->control(c); }
    bool click(L::Control c) { return win->click(ref(c)); }
    bool type(L::Control c, const std::string& text) { return win->type(ref(c), text); }
    bool checked(L::Control c) { return win->checked(ref(c)); }
    std::string text(L::Control c) { return win->text(ref(c)); }
    std::vector<std::string> items(L::Control c) { return win->control(ref(c))->items; }

    // A game server answering pings at `address` with `ping` ms.
    plat::NetServer& addServer(const std::string& address, const char* name, const char* type, int players,
                               int maxPlayers, uint32_t ping) {
        // The address counts for the server created next; afterwards it is put back so that later
        // peers start from 127.0.0.1.
        backend.net.setNextAddress(address);
        servers.push_back(backend.net.createServer());
        backend.net.setNextAddress("127.0.0.1");
        plat::NetServer& s = *servers.back();
        EXPECT_TRUE(s.start(15, kTarnGamePort));
        EXPECT_TRUE(applyOfflinePingResponse(s, makeOfflinePingRecord(name, type, players, maxPlayers)));
        backend.net.setPingOf(address, ping);
        return s;
    }
    // Every server answers the pings that reached it.
    void serversAnswer() {
        // The result is dropped because only the handling of the pings matters here; a test that
        // connects calls receive() itself and hands the packets back.
        for (auto& s : servers) s->receive();
    }
    // Loop passes until the quit message (false if it never came).
    void loop(int passes) {
        int code = 0;
        for (int i = 0; i < passes; ++i)
            if (lobby->loopStep(code)) return;
    }
    std::vector<std::string> column(L::Control list, size_t col, size_t width) {
        std::vector<std::string> out;
        for (const std::string& row : items(list)) {
            std::string cell = row.substr(col, width);
            // For an all-blank cell find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
            // whole cell is erased.
            cell.erase(cell.find_last_not_of(' ') + 1);
            out.push_back(cell);
        }
        return out;
    }

    std::string folder;
    plat::HeadlessBackend backend;
    RecordingStarter starter;
    std::vector<std::unique_ptr<plat::NetServer>> servers;
    std::unique_ptr<tarnlobbysession> session;
    std::unique_ptr<tarnlobby> lobby;
    plat::HeadlessToolWindow* win = nullptr;
};
