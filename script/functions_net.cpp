// Script functions of the multiplayer session and the console's test commands.
#include <optional>
#include <string>

#include "engine/game.h"
#include "engine/util.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
// Upper bound on the steps of speedTest, so the command ends even when the target is never
// reached.
constexpr int kSpeedSteps = 99;

// A named function so that netDesetClients and its short form ndc share one body and cannot drift
// apart.
void desetClients(tarngame& g) { g.getNetSession().desetClients(); }

// Serves both assignClientMob and its short form acm. The mob comes first and the client slot
// second; both are plain integers, so swapping them would still compile.
void assignMob(tarngame& g, int32_t mob, int32_t slot) {
    tarnnetsession& n = g.getNetSession();
    // Anywhere but on the server the command does nothing and gives no message. On the server a
    // call without arguments assigns mob 0 to slot 0.
    if (n.getMode() == tarnnetsession::kServer) n.assignClientMob(mob, slot);
}

// Team and spawn point are fixed at compile time, which leaves bind a plain function of x, y and
// heading. The digits in the script name follow the template arguments: netSetTeamSpawn10 is
// spawnSetter<1, 0> and calls setTeamSpawn(1, 0, x, y, heading).
template <int Team, int Which>
void spawnSetter(tarngame& g, float x, float y, float heading) {
    g.getNetSession().setTeamSpawn(Team, Which, x, y, heading);
}

// Steps a position towards a target, asking benchSpeed for the new speed after each step. All
// numbers are passed by value and nothing is returned, so the loop's position and speed are
// dropped at the end.
void speedTest(tarngame&, float position, float target, float speed, float maxSpeed, float acceleration,
               float deceleration) {
    // The run stops once the position is within about 0.0001 of the target or past it, so a
    // rounding remainder does not cost extra steps. With a target of 5, a position of 4.99995
    // already counts as there, while 4.999 does not. A start beyond the target runs no step.
    for (int i = 0; i < kSpeedSteps && position + 0.0001f < target; ++i) {
        // The position moves by the old speed before a new one is worked out. With the row's
        // defaults the speed starts at 0, so the first step leaves the position at 0 and
        // benchSpeed gives the first speed that moves it.
        position += speed;
        speed = benchSpeed(position, target, speed, maxSpeed, acceleration, deceleration);
    }
}
} // namespace

// The rows are built on the first call and kept. Many check the session mode before they act, so
// the same script line may send a request on a client, act at once on the server and do nothing
// elsewhere.
const std::vector<tarnscriptrow>& netScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        // Session.
        {"netStartServer", bind([](tarngame& g) { g.getNetSession().startServer(false); })},
        {"netStartClient", bind([](tarngame& g, const std::optional<std::string>& address) {
             // With no address no client is started and the session keeps its mode.
             if (address) g.getNetSession().startClient(address->c_str());
         }, OS())},
        {"netClientRegister", bind([](tarngame& g) { g.getNetSession().clientRegister(); })},
        {"netDesetClients", bind(desetClients)},
        {"ndc", bind(desetClients)},
        {"netPrint", bind([](tarngame& g, const std::optional<std::string>& text) {
             // A missing text prints nothing, not even an empty line.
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
             // Soccer counts as a team game: type 3 makes both netIsSoccer and netIsTeams true,
             // type 4 just netIsTeams, and other types neither.
             const int type = g.getNetSession().getGameType();
             return type == 3 || type == 4;
         })},

        // Purchases: a client asks the server; the server sells to its own slot 0.
        {"clientRequestMob", bind([](tarngame& g, int32_t mob) {
             // Outside the client and server modes neither branch runs, so the call has no effect.
             // The same holds for the two purchase rows that follow.
             tarnnetsession& n = g.getNetSession();
             if (n.getMode() == tarnnetsession::kClient) n.requestMob(mob);
             else if (n.getMode() == tarnnetsession::kServer) n.buyMob(mob);
         }, I(0))},
        {"clientRequestCarshopMob", bind([](tarngame& g, int32_t shopSlot) {
             tarnnetsession& n = g.getNetSession();
             // For shop slot 2 a client sends requestCarshopMob(2), while the server calls
             // sellCar(2, 0), where the 0 is the buyer.
             if (n.getMode() == tarnnetsession::kClient) n.requestCarshopMob(shopSlot);
             else if (n.getMode() == tarnnetsession::kServer) n.sellCar(shopSlot, 0);
         }, I(0))},
        {"clientRequestShopWeapon", bind([](tarngame& g, int32_t shopSlot, int32_t mount) {
             // Printed before the mode is looked at, so the line shows up even where no order
             // follows.
             g.getConsole().print("Ordering a weapon from the shop");
             tarnnetsession& n = g.getNetSession();
             // The server's call puts the buyer between the two script arguments. Shop slot 3 on
             // mount 1 is requestShopWeapon(3, 1) on a client and sellGun(3, 0, 1) on the server.
             // A missing shop slot goes out as -1, a missing mount as 0.
             if (n.getMode() == tarnnetsession::kClient) n.requestShopWeapon(shopSlot, mount);
             else if (n.getMode() == tarnnetsession::kServer) n.sellGun(shopSlot, 0, mount);
         }, I(-1), I(0))},
        {"requestActivation", bind([](tarngame& g) { g.getNetSession().requestActivation(); })},
        {"assignClientMob", bind(assignMob, I(0), I(0))},
        {"acm", bind(assignMob, I(0), I(0))},

        // Match rules and map rotation.
        {"netSetCashMin", bind([](tarngame& g, int32_t n) { g.getNetSession().setCashMin(n); }, I(0))},
        {"netSetCashKill", bind([](tarngame& g, int32_t n) { g.getNetSession().setCashKill(n); }, I(0))},
        {"netSetCashDeath", bind([](tarngame& g, int32_t n) { g.getNetSession().setCashDeath(n); }, I(0))},
        {"netSetKillLimit", bind([](tarngame& g, int32_t n) { g.getNetSession().setKillLimit(n); }, I(0))},
        {"netSetTeamLimit", bind([](tarngame& g, int32_t n) { g.getNetSession().setTeamLimit(n); }, I(0))},
        {"netAddBotType", bind([](tarngame& g, int32_t car, int32_t mode, int32_t gun1, int32_t gun2) {
             tarnnetsession& n = g.getNetSession();
             // The braces fill tarnbottype by position, so its members must stay in the order car,
             // mode, gun1, gun2; as all four values are integers, a changed order would still
             // compile. A gun left out is -1, while car and mode fall back to 0.
             if (n.getMode() == tarnnetsession::kServer) n.addBotType(tarnbottype{car, mode, gun1, gun2});
         }, I(0), I(0), I(-1), I(-1))},
        {"netSetTeamCar0", bind([](tarngame& g, int32_t type) { g.getNetSession().setTeamCar(0, type); }, I(0))},
        {"netSetTeamCar1", bind([](tarngame& g, int32_t type) { g.getNetSession().setTeamCar(1, type); }, I(0))},
        {"netAddMap", bind([](tarngame& g, const std::optional<std::string>& name) {
             // A missing name turns into an empty one and is still printed and added, unlike
             // netStartClient and netPrint, which skip the call.
             const std::string n = name ? *name : std::string();
             g.getConsole().print(n.c_str());
             g.getNetSession().addMap(n.c_str());
         }, OS(255))},
        {"netClearMaps", bind([](tarngame& g) { g.getNetSession().clearMaps(); })},
        {"netCycleMap", bind([](tarngame& g) { g.getNetSession().cycleMap(); })},

        // Soccer rules.
        {"netSetGoalValue", bind([](tarngame& g, int32_t n) { g.getNetSession().setGoalValue(n); }, I(0))},
        {"netSetSoundCrowd", bind([](tarngame& g, int32_t n) { g.getNetSession().setSoundCrowd(n); }, I(0))},
        {"netSetSoundLead", bind([](tarngame& g, int32_t n) { g.getNetSession().setSoundLead(n); }, I(0))},
        {"netSetSoundBuzzer", bind([](tarngame& g, int32_t n) { g.getNetSession().setSoundBuzzer(n); }, I(0))},
        {"netSetSoundYell", bind([](tarngame& g, int32_t n) { g.getNetSession().setSoundYell(n); }, I(0))},
        {"netSetTeamSpawn00", bind(spawnSetter<0, 0>, F(), F(), F())},
        {"netSetTeamSpawn01", bind(spawnSetter<0, 1>, F(), F(), F())},
        {"netSetTeamSpawn10", bind(spawnSetter<1, 0>, F(), F(), F())},
        {"netSetTeamSpawn11", bind(spawnSetter<1, 1>, F(), F(), F())},
        {"netSetGoal0", bind([](tarngame& g, float w, float h, float x, float y, float a) {
             // Scripts give the size first, the goal object takes the position first.
             // netSetGoal0(4, 2, 10, 20, 0) becomes setGoal0(10, 20, 4, 2, 0). A size left out is
             // 1 by 1.
             g.setGoal0(x, y, w, h, a);
         }, F(1.0f), F(1.0f), F(), F(), F())},
        {"netSetGoal1", bind([](tarngame& g, float w, float h, float x, float y, float a) {
             // Reorders its arguments in the same way as netSetGoal0; keep the two rows alike.
             g.setGoal1(x, y, w, h, a);
         }, F(1.0f), F(1.0f), F(), F(), F())},
        {"netSetGoalMap0", bind([](tarngame& g, int32_t texture) { g.setGoalMap0(texture); }, I(0))},
        {"netSetGoalMap1", bind([](tarngame& g, int32_t texture) { g.setGoalMap1(texture); }, I(0))},
        {"netSetKickOff", bind([](tarngame& g, float x, float y) { g.setKickOff(x, y); }, F(), F())},
        {"netSetBallMob", bind([](tarngame& g, int32_t mob) { g.setBallMob(mob); }, I(0))},

        // Shops.
        {"netClearCarShop", bind([](tarngame& g) { g.getNetSession().clearCarShop(); })},
        {"netClearGunShop", bind([](tarngame& g) { g.getNetSession().clearGunShop(); })},
        {"netAddShopCar", bind([](tarngame& g, int32_t type) { g.getNetSession().addShopCar(type); }, I(0))},
        {"netAddShopGun", bind([](tarngame& g, int32_t type) { g.getNetSession().addShopGun(type); }, I(0))},
        {"netOpenCarShop", bind([](tarngame& g) { g.getNetSession().openCarShop(); })},
        {"netOpenGunShop", bind([](tarngame& g) { g.getNetSession().openGunShop(); })},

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
