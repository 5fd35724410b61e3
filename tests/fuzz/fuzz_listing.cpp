// The listing server's answer to "request=servers", as the lobby takes it:
// the HTTP answer cut at its head, the XML list parsed into entries, each
// entry a game-info row of the internet list and a ping to its address.
// Texts stay in their fields whatever the list holds, and one answer lists
// no more games than the lobby pings.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lobby/lobby.h"
#include "lobby/session.h"
#include "net/gameinfo.h"
#include "net/listing.h"
#include "net/netsettings.h"
#include "platform/headless/headless_backend.h"

namespace {

struct NoStarter final : tarnlobbystarter {
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override {
        return true;
    }
};

void checkEntries(const std::vector<tarnserverlistentry>& list) {
    for (const tarnserverlistentry& e : list) {
        for (const std::string* t : {&e.ip, &e.servername, &e.game, &e.map})
            FUZZ_CHECK(t->size() <= tarnmasterserverclient::kMaxListText, "a list text of %zu characters", t->size());
        const tarngameinfo info = makeListedGameInfo(e);
        FUZZ_CHECK(fuzz::terminated(info.serverName) && fuzz::terminated(info.address) &&
                       fuzz::terminated(info.gameType),
                   "a listed game's text without terminator");
        FUZZ_CHECK(info.port >= 0 && info.port <= 65535 && info.players >= 0 && info.maxPlayers >= 0,
                   "listed numbers %d %d %d", info.port, info.players, info.maxPlayers);
        FUZZ_CHECK(buildGameRow(info).size() == kGameRowLength, "a row of %zu characters", buildGameRow(info).size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    checkEntries(tarnmasterserverclient::parseServerList(answer));

    // The lobby's "Internet Games" button with this as the listing server's answer.
    plat::HeadlessBackend backend;
    setListingHost("127.0.0.1");
    backend.http.answers.push_back(answer);
    tarnlobbysession session;
    NoStarter starter;
    tarnlobby lobby(backend.widgets, session, starter, fuzz::scratchFolder());
    if (!lobby.createLobbyWindow()) fuzz::fail("no lobby window");
    backend.widgets.last()->click(lobby.control(tarnlobby::InternetGames));
    FUZZ_CHECK(backend.http.requests.size() == 1, "%zu listing requests", backend.http.requests.size());
    checkEntries(session.masterEntries());
    FUZZ_CHECK(session.masterList().size() <= session.masterEntries().size() &&
                   session.masterList().size() <= tarnlobbysession::kMaxListedGames,
               "%zu games of %zu entries", session.masterList().size(), session.masterEntries().size());
    for (const tarngameinfo& g : session.masterList())
        FUZZ_CHECK(fuzz::terminated(g.address), "an address without terminator");
    int code = 0;
    lobby.loopStep(code);
    return 0;
}
