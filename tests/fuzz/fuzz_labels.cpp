// The label files of the data directory: local_multiplayer.txt as the lobby
// reads it (captions, the header row of the game list, the port message) and
// local_launch.txt as the launcher reads it (captions). Whatever they hold,
// the header row keeps its 68 characters and the port message its field.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "launcher/launcher.h"
#include "lobby/lobby.h"
#include "lobby/session.h"
#include "platform/gfx/headless_display_modes.h"
#include "platform/headless/headless_backend.h"

namespace {

struct NoLobbyStarter final : tarnlobbystarter {
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override {
        return true;
    }
};

struct NoLauncherStarter final : tarnlauncherstarter {
    bool startProgram(const std::string&) override { return true; }
    std::unique_ptr<plat::DocumentOpening> openDocument(const std::string&) override {
        struct Opened final : plat::DocumentOpening {
            State poll() override { return State::Opened; }
            std::string reason() const override { return ""; }
        };
        return std::make_unique<Opened>();
    }
};

void lobbyReads(const std::string& text) {
    fuzz::writeScratch("GAME_KVO_ENGLISH/local_multiplayer.txt", text);
    plat::HeadlessBackend backend;
    tarnlobbysession session;
    NoLobbyStarter starter;
    tarnlobby lobby(backend.widgets, session, starter, fuzz::scratchFolder());
    if (!lobby.createLobbyWindow()) fuzz::fail("no lobby window");
    plat::HeadlessToolWindow* win = backend.widgets.last();
    const tarnlobbystate& s = lobby.state();
    FUZZ_CHECK(fuzz::terminated(s.headerRow) && fuzz::terminated(s.portMessage), "a text without terminator");
    // A value may hold a zero byte, which ends the row early; it never grows.
    FUZZ_CHECK(std::strlen(s.headerRow) <= 68, "header row of %zu characters", std::strlen(s.headerRow));
    const plat::ControlRef header = lobby.control(tarnlobby::HeaderList);
    FUZZ_CHECK(win->itemCount(header) <= 1, "%d header lines", win->itemCount(header));
    // The "?" button shows the port message.
    win->click(lobby.control(tarnlobby::ServerInfo));
}

void launcherReads(const std::string& text) {
    fuzz::writeScratch("GAME_KVO_ENGLISH/local_launch.txt", text);
    plat::HeadlessBackend backend;
    plat::HeadlessDisplayModes modes;
    NoLauncherStarter starter;
    tarnlauncher launcher(backend.widgets, modes, starter, tarnlauncherlinks{}, fuzz::scratchFolder());
    if (!launcher.createLauncherWindow()) fuzz::fail("no launcher window");
    plat::HeadlessToolWindow* win = backend.widgets.last();
    FUZZ_CHECK(win->controlCount() == tarnlauncher::ControlCount, "%d controls", win->controlCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lobbyReads(text);
    launcherReads(text);
    return 0;
}
