// The lobby's netconfig.txt: whatever the file holds, the lobby shows names it
// can keep, and what it saves it shows again the next time it starts; names
// the player types come back the same way.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lobby/lobby.h"
#include "lobby/session.h"
#include "lobby/settings.h"
#include "platform/headless/headless_backend.h"

namespace {

struct NoStarter final : tarnlobbystarter {
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override {
        return true;
    }
};

// A lobby started in the scratch folder, and what its fields show.
struct Lobby {
    plat::HeadlessBackend backend;
    tarnlobbysession session;
    NoStarter starter;
    tarnlobby lobby{backend.widgets, session, starter, fuzz::scratchFolder()};
    plat::HeadlessToolWindow* win = nullptr;

    Lobby() {
        if (!lobby.createLobbyWindow()) fuzz::fail("no lobby window");
        win = backend.widgets.last();
    }
    std::string text(tarnlobby::Control c) const { return win->text(lobby.control(c)); }
    bool post() const { return win->checked(lobby.control(tarnlobby::PostCheck)); }
};

void checkKept(const tarnlobbystate& s) {
    FUZZ_CHECK(fuzz::terminated(s.playerName) && fuzz::terminated(s.serverName), "a name without terminator");
}

bool isKey(const std::string& s) { return s == "PLAYER" || s == "SERVER" || s == "POST"; }

// A typed name that the file carries as one word and gives back unchanged
// ('_' in the file stands for a blank, so a typed '_' comes back as one).
bool storable(const std::string& typed) {
    if (typed.empty() || typed.size() > 19) return false;
    for (unsigned char c : typed)
        if (c < 0x20 || c == 0x7F || c >= 0x80 || c == '_') return false;
    std::string word = typed;
    for (char& c : word)
        if (c == ' ') c = '_';
    return !isKey(word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool typing = in.ConsumeBool();
    const std::string player = in.ConsumeRandomLengthString(30);
    const std::string server = in.ConsumeRandomLengthString(30);
    const std::string file = in.ConsumeRemainingBytesAsString();
    fuzz::writeScratch("netconfig.txt", file);

    std::string shownPlayer, shownServer;
    bool shownPost = false;
    {
        Lobby first;
        checkKept(first.lobby.state());
        if (typing) {
            first.win->type(first.lobby.control(tarnlobby::PlayerEdit), player);
            first.win->type(first.lobby.control(tarnlobby::ServerEdit), server);
        }
        shownPlayer = first.text(tarnlobby::PlayerEdit);
        shownServer = first.text(tarnlobby::ServerEdit);
        shownPost = first.post();
        first.win->click(first.lobby.control(tarnlobby::SaveExit));
        checkKept(first.lobby.state());
    }
    Lobby second;
    checkKept(second.lobby.state());
    FUZZ_CHECK(second.post() == shownPost, "post flag %d saved, %d read back", shownPost, second.post());
    if (!typing) {
        // Names read from a file are shown again exactly.
        FUZZ_CHECK(second.text(tarnlobby::PlayerEdit) == shownPlayer && second.text(tarnlobby::ServerEdit) == shownServer,
                   "saved \"%s\" \"%s\", read back \"%s\" \"%s\"", shownPlayer.c_str(), shownServer.c_str(),
                   second.text(tarnlobby::PlayerEdit).c_str(), second.text(tarnlobby::ServerEdit).c_str());
    } else {
        if (storable(player))
            FUZZ_CHECK(second.text(tarnlobby::PlayerEdit) == player, "typed \"%s\", read back \"%s\"", player.c_str(),
                       second.text(tarnlobby::PlayerEdit).c_str());
        if (storable(server))
            FUZZ_CHECK(second.text(tarnlobby::ServerEdit) == server, "typed \"%s\", read back \"%s\"", server.c_str(),
                       second.text(tarnlobby::ServerEdit).c_str());
    }

    // The reader alone: the last value of each key wins, names of at most 19 characters.
    char p[20] = "Newb", s[20] = "NewbLand";
    int post = 0;
    FUZZ_CHECK(readNetConfig(p, s, post, fuzz::writeScratch("netconfig.txt", file)), "netconfig.txt not read");
    FUZZ_CHECK(fuzz::terminated(p) && fuzz::terminated(s), "a name without terminator");
    std::remove((fuzz::scratchFolder() + "/netconfig.txt").c_str());
    return 0;
}
