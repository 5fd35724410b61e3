// Script functions of the multiplayer session and the console's test commands.
#include <optional>
#include <string>

#include "engine/game.h"
#include "engine/util.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
constexpr int kSpeedSteps = 99;

void desetClients(tarngame& g) { g.getNetSession().desetClients(); }

void speedTest(tarngame&, float position, float target, float speed, float maxSpeed, float acceleration,
               float deceleration) {
    for (int i = 0; i < kSpeedSteps && position + 0.0001f < target; ++i) {
        position += speed;
        speed = benchSpeed(position, target, speed, maxSpeed, acceleration, deceleration);
    }
}
} // namespace

const std::vector<tarnscriptrow>& netScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        // Session.
        {"netStartServer", bind([](tarngame& g) { g.getNetSession().startServer(false); })},
        {"netStartClient", bind([](tarngame& g, const std::optional<std::string>& address) {
             if (address) g.getNetSession().startClient(address->c_str());
         }, OS())},
        {"netClientRegister", bind([](tarngame& g) { g.getNetSession().clientRegister(); })},
        {"netDesetClients", bind(desetClients)},
        {"ndc", bind(desetClients)},
        {"netPrint", bind([](tarngame& g, const std::optional<std::string>& text) {
             if (text) g.getNetSession().netPrint(text->c_str());
         }, OS(83))},
        {"netDelist", bind([](tarngame& g) { g.getNetSession().delist(); })},
        {"netRelist", bind([](tarngame& g) { g.getNetSession().relist(); })},
        {"netGetStartMode", bind([](tarngame& g) { return g.netGetStartMode(); })},
        {"netSetMaxPlayers", bind([](tarngame& g, int32_t n) { g.getNetSession().setMaxPlayers(n); }, I(0))},

        // The scoreboard's textures (listed with the menu appearance).
        {"setScoreBack", bind([](tarngame& g, int32_t texture) { g.getNetSession().setScoreBack(texture); }, I(1))},
        {"setScoreEntry", bind([](tarngame& g, int32_t texture) { g.getNetSession().setScoreEntry(texture); }, I(1))},

        // Requests, teams and the game type.
        {"netChangeTeam", bind([](tarngame& g) { g.getNetSession().changeTeam(); })},
        {"netIsSoccer", bind([](tarngame& g) { return g.getNetSession().getGameType() == 3; })},
        {"netIsTeams", bind([](tarngame& g) {
             const int type = g.getNetSession().getGameType();
             return type == 3 || type == 4;
         })},

        // Test commands.
        {"primes", bind([](tarngame&) { benchPrimes(); })},
        {"primes2", bind([](tarngame&) { benchPrimes2(); })},
        {"primesuck", bind([](tarngame&) { benchPrimesuck(); })},
        {"primesuck2", bind([](tarngame&) { benchPrimesuck2(); })},
        {"pi", bind([](tarngame&, int32_t count) { return benchPi(count); }, I(0))},
        {"plot", bind([](tarngame&) { benchPlot(); })},
        {"speed", bind(speedTest, F(0.0f), F(5.0f), F(0.0f), F(5.0f), F(0.1f), F(0.1f))},
    };
    return rows;
}
