// The game's command line: as words the lobby hands over, as the lobby builds
// them from what the player typed, and as the game starts from them (setup and
// the first frames, with the network start that the words ask for).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "fuzz/fuzz_support.h"
#include "lobby/lobby.h"
#include "lobby/session.h"
#include "platform/widgets/headless_widgets.h"
#include "support/test_support.h"

namespace {

// Program arguments and the lobby's texts are C strings: nothing after a zero byte.
std::string cString(std::string s) { return s.substr(0, s.find('\0')); }

struct RecordingStarter final : tarnlobbystarter {
    bool startProgram(const std::string&, const std::vector<std::string>& args, const std::string&) override {
        starts.push_back(args);
        return true;
    }
    std::vector<std::vector<std::string>> starts;
};

void checkParsed(const std::vector<std::string>& words, const tarncommandline& c) {
    FUZZ_CHECK(fuzz::terminated(c.serverAddress) && fuzz::terminated(c.playerName) && fuzz::terminated(c.serverName) &&
                   fuzz::terminated(c.gameType) && fuzz::terminated(c.numberText),
               "a command-line field without terminator");
    FUZZ_CHECK(c.netStartMode >= 0 && c.netStartMode <= 3, "start mode %d", c.netStartMode);
    const tarncommandline initial;
    if (words.size() != 7) {
        FUZZ_CHECK(c.netStartMode == 0 && std::strcmp(c.playerName, initial.playerName) == 0 &&
                       std::strcmp(c.serverAddress, initial.serverAddress) == 0 && c.number == 0,
                   "%zu words changed the settings", words.size());
        return;
    }
    const auto kept = [](const std::string& word, const char* field) { return word.compare(0, 19, field) == 0; };
    FUZZ_CHECK(kept(words[3], c.playerName) && kept(words[4], c.serverName) && kept(words[5], c.gameType),
               "names not kept as their first 19 characters");
    const int expected = words[1] == "c" ? 1 : words[1] == "sl" ? 2 : words[1] == "si" ? 3 : 0;
    // A cut host name would reach another host: such a client starts without network.
    FUZZ_CHECK(c.netStartMode == expected || (expected == 1 && words[2].size() > 19 && c.netStartMode == 0),
               "mode word \"%s\" gave mode %d", words[1].c_str(), c.netStartMode);
}

std::vector<std::string> programLine(const std::vector<std::string>& args) {
    std::vector<std::string> words{"./Tarnwicket"};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// The lobby's server command line from typed fields, as the game takes it.
void lobbyStartsServer(FuzzedDataProvider& in) {
    plat::HeadlessBackend backend;
    tarnlobbysession session;
    RecordingStarter starter;
    tarnlobby lobby(backend.widgets, session, starter, fuzz::scratchFolder());
    if (!lobby.createLobbyWindow()) fuzz::fail("no lobby window");
    plat::HeadlessToolWindow* win = backend.widgets.last();
    win->type(lobby.control(tarnlobby::PlayerEdit), cString(in.ConsumeRandomLengthString(40)));
    win->type(lobby.control(tarnlobby::ServerEdit), cString(in.ConsumeRandomLengthString(40)));
    win->type(lobby.control(tarnlobby::BotsBox), cString(in.ConsumeRandomLengthString(8)));
    const int type = in.ConsumeIntegralInRange(-1, 2);
    if (type >= 0) win->choose(lobby.control(tarnlobby::GameTypeBox), type);
    if (in.ConsumeBool()) win->click(lobby.control(tarnlobby::PostCheck));
    win->click(lobby.control(tarnlobby::StartServer));
    FUZZ_CHECK(starter.starts.size() == 1, "Start Server started %zu programs", starter.starts.size());
    const std::vector<std::string> words = programLine(starter.starts.back());
    tarncommandline c;
    parseCommandLine(words, c);
    checkParsed(words, c);
    const tarnlobbystate& s = lobby.state();
    // Names without blanks of their own reach the game as the lobby holds them.
    const auto plain = [](const char* t) { return *t && std::strpbrk(t, " \t") == nullptr; };
    if (plain(s.playerName) && plain(s.serverName) && plain(s.gameType) && plain(s.botsText)) {
        FUZZ_CHECK(c.netStartMode == (s.post ? 3 : 2), "server mode %d", c.netStartMode);
        FUZZ_CHECK(std::strcmp(c.playerName, s.playerName) == 0 && std::strcmp(c.serverName, s.serverName) == 0 &&
                       std::strcmp(c.gameType, s.gameType) == 0,
                   "the game got \"%s\" \"%s\" \"%s\" of \"%s\" \"%s\" \"%s\"", c.playerName, c.serverName,
                   c.gameType, s.playerName, s.serverName, s.gameType);
    }
    std::remove((fuzz::scratchFolder() + "/netconfig.txt").c_str());
}

// The game started with the words: setup, its network start and a few frames.
void gameStarts(const tarncommandline& c) {
    HeadlessGame::Options o;
    o.dataDirectory = "GAME_KVO_ENGLISH";
    o.netStartMode = c.netStartMode;
    o.serverAddress = c.serverAddress;
    o.playerName = c.playerName;
    o.serverName = c.serverName;
    o.gameType = c.gameType;
    o.number = c.number;
    HeadlessGame g(o);
    for (int i = 0; i < 4; ++i) {
        g.backend.clock.advance(0.05);
        g->frameStep(0.05);
    }
    tarnprofile p;
    g->getPlayerInfo(p);
    FUZZ_CHECK(fuzz::terminated(p.name), "profile name without terminator");
    FUZZ_CHECK(std::strncmp(p.name, c.playerName, sizeof p.name - 1) == 0, "profile name \"%s\" of \"%s\"", p.name,
               c.playerName);
    FUZZ_CHECK(g->getNetSession().getBotCount() >= 0 && g->getNetSession().getBotCount() <= tarnnetsession::kMaxBots,
               "bot count %d", g->getNetSession().getBotCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::string> words{"./Tarnwicket"};
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) words.push_back(cString(in.ConsumeRandomLengthString(30)));
    tarncommandline c;
    parseCommandLine(words, c);
    checkParsed(words, c);

    // The same text split the lobby's way.
    const std::string text = cString(in.ConsumeRandomLengthString(120));
    const std::vector<std::string> split = programLine(splitParameterText(text));
    tarncommandline fromText;
    parseCommandLine(split, fromText);
    checkParsed(split, fromText);

    if (in.ConsumeBool()) lobbyStartsServer(in);
    gameStarts(in.ConsumeBool() ? c : fromText);
    return 0;
}
