// The lobby program. It runs with its folder as the working folder and
// ignores its command line.
#include <cstdio>

#include "lobby/lobby.h"
#include "lobby/session.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/net/enet_net.h"
#include "platform/net/http.h"
#include "platform/widgets/widgets.h"

namespace {

// The one lobby session, there before main runs and gone after it.
tarnlobbysession gLobbySession;

} // namespace

int main() {
    plat::installRealToolkit();
    plat::Backend& b = plat::backend();
    // Never destroyed: the static session's client interface goes after main.
    static plat::Clock* clock = new plat::PosixClock;
    static plat::NetSystem* net = new plat::EnetNetSystem;
    static plat::HttpTransport* http = new plat::PosixHttp;
    b.clock = clock;
    b.net = net;
    b.http = http;
    if (!b.widgets->open()) {
        std::fprintf(stderr, "Quillomber: no display to open a window on\n");
        return 1;
    }
    tarnspawnstarter starter;
    tarnlobby lobby(*b.widgets, gLobbySession, starter);
    int code = lobby.winMain();
    b.widgets->shutdown();
    return code;
}
