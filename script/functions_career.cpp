// Script functions of the career (profile, cash, cargo, towns and trade,
// dealer garage, missions, save games) and the menus.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/game.h"
#include "script/args.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
// readField copies raw bytes to these offsets, so the builder used with each one (fi, ff, fb or
// fs) must match the member's real type and size. The compiler does not check that match.
#define AT(rec, field) offsetof(rec, field)

tarnscriptfn quitGame() {
    return bind([](tarngame& g) { g.quit(0.0f); });
}

// Read-modify-write of the profile: every field whose argument fits takes it,
// the others keep their value, and the whole profile is stored back.
template <class Edit>
tarnscriptfn profileEdit(Edit edit) {
    tarnscriptfn f;
    f.run = [edit](lua_State* L, tarngame& g) -> int {
        tarnargs a(L);
        tarnprofile p;
        // Works on a copy: the edit changes p only, and the game gets the result in one step at
        // setPlayerInfo. If no argument fits, the same profile is stored back.
        g.getPlayerInfo(p);
        edit(a, p);
        a.clear();
        g.setPlayerInfo(p);
        return 0;
    };
    return f;
}

// The member's type picks the int32_t overload of take, so setStage(2.9) stores 2 and
// setStage("3") stores 3.
tarnscriptfn profileInt(int32_t tarnprofile::*field) {
    return profileEdit([field](tarnargs& a, tarnprofile& p) { a.take(p.*field); });
}

tarnscriptfn profileGet(int32_t tarnprofile::*field) {
    return bind([field](tarngame& g) { return g.getProfile().*field; });
}

tarnscriptfn cargoGet(int kind) {
    return bind([kind](tarngame& g) { return g.getPlayerCargo()[kind]; });
}

// The engine call takes all five counts at once, so the current ones are read first and one is
// replaced. With counts 1, 2, 3, 4, 5 and kind 2, an argument of 9 sends 1, 2, 9, 4, 5; without a
// number the old counts are sent again.
tarnscriptfn cargoSet(int kind) {
    return bind([kind](tarngame& g, std::optional<int32_t> count) {
        tarngoodscounts c = g.getPlayerCargo();
        if (count) c[kind] = *count;
        g.setPlayerCargo(c[0], c[1], c[2], c[3], c[4]);
    }, OI());
}

// "addTown": name, store cash, then stock and price of each goods kind in
// pairs, then the first four dealer cars; the rest of the record stays zero.
tarntown townDefaults() { return tarntown{}; }
// The list order is the order of the script's arguments. After name and cash, the values 10, 5,
// 20, 7 give stock[0] = 10, price[0] = 5, stock[1] = 20 and price[1] = 7. Changing the order here
// changes what a script's call means.
std::vector<Field> townFields() {
    std::vector<Field> f = {fs(AT(tarntown, name), sizeof(tarntown::name)), fi(AT(tarntown, storeCash))};
    for (int k = 0; k < tarngoods::kKinds; ++k) {
        // Elements are addressed by byte offset, so stock, price and dealerCar have to stay plain
        // int32_t arrays; element 2 lies 8 bytes after element 0.
        f.push_back(fi(AT(tarntown, stock) + k * sizeof(int32_t)));
        f.push_back(fi(AT(tarntown, price) + k * sizeof(int32_t)));
    }
    for (int k = 0; k < 4; ++k) f.push_back(fi(AT(tarntown, dealerCar) + k * sizeof(int32_t)));
    return f;
}

// "addMission": the icon texture, then the definition.
struct tarnmissionargs {
    // Held beside the definition so that one record can read all the arguments; the addMission row
    // then passes the two parts separately.
    int32_t textureSlot;
    tarnmissiondef def;
};
// Arguments are matched by type as well as by order. A flag accepts only a boolean: if a script
// passes 1 for slowOnly, the three flags in a row refuse it and countdown takes it.
tarnmissionargs missionDefaults() {
    tarnmissionargs m{};
    // Stays -1 when the first argument is not a number. addMission("Raid") leaves the slot alone
    // and uses the text as the name, but addMission("42") takes 42 as the slot.
    m.textureSlot = -1;
    std::snprintf(m.def.name, sizeof(m.def.name), "%s", "Mission");
    std::snprintf(m.def.script, sizeof(m.def.script), "%s", "print(\"Mission\")");
    std::snprintf(m.def.description, sizeof(m.def.description), "%s", "About this");
    m.def.prerequisite1 = -2;
    m.def.prerequisite2 = -1;
    m.def.group = -1;
    return m;
}
using MA = tarnmissionargs;

std::string playerName(const tarngame& g) { return g.getProfile().name; }

// Without a number the board method is still called, with mission -1; the call is not skipped as
// it is for loadSlot.
tarnscriptfn boardCall(void (tarnmissionboard::*op)(int)) {
    return bind([op](tarngame& g, int32_t mission) { (g.getMissionBoard().*op)(mission); }, I(-1));
}
} // namespace

// The table is built on the first call and lives until exit, which allScriptRows relies on as it
// keeps pointers to the rows. In a bind row the trailing kinds are matched by position to the
// parameters after the game.
const std::vector<tarnscriptrow>& careerScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        {"setTextColor", bind([](tarngame& g, float r, float g2, float b) { g.getText().setTextColor(r, g2, b); },
                              F(1.0f), F(1.0f), F(1.0f))},
        {"setChatMap", bind([](tarngame& g, int32_t texture) { g.getChatBox().setChatMap(texture); }, I(1))},
        {"mouseSense", bind([](tarngame& g, float v) { g.mouseSense(v); }, F(1.0f))},
        {"getMouseSense", bind([](tarngame& g) { return g.getMouseSense(); })},
        // Two names, one function.
        {"quit", quitGame()},
        {"exit", quitGame()},

        // Dealer garage.
        {"addToDealer", bind([](tarngame& g, int32_t mob) { g.addToDealer(mob); }, I(0))},
        {"removeFromDealer", bind([](tarngame& g, int32_t mob) { g.removeFromDealer(mob); }, I(0))},
        {"dealerSwap", bind([](tarngame& g, int32_t next, int32_t old) { g.dealerSwap(next, old); }, I(0), I(0))},

        // Save games; the name defaults to the player's. Without a slot nothing happens.
        {"saveGame", bind([](tarngame& g, std::optional<std::string> name) {
             // The temporary string lives until the end of this statement, so the pointer is good
             // only during the call. An empty string counts as a given name, and a number is taken
             // as its text: saveGame(5) uses "5".
             g.getSaveManager().saveGame(name.value_or(playerName(g)).c_str());
         }, OS())},
        {"newGame", bind([](tarngame& g, std::optional<std::string> name) {
             g.getSaveManager().newGame(name.value_or(playerName(g)).c_str());
         }, OS())},
        {"loadGame", bind([](tarngame& g, std::optional<std::string> name) {
             g.getSaveManager().loadGame(name.value_or(playerName(g)).c_str());
         }, OS())},
        {"loadSlot", bind([](tarngame& g, std::optional<int32_t> slot) {
             // Whatever number is given is passed on, 0 and negatives included; text that is no
             // number counts as no slot.
             if (slot) g.getSaveManager().loadSlot(*slot);
         }, OI())},
        {"saveSlot", bind([](tarngame& g) { g.getSaveManager().saveSlot(); })},
        {"setSlot", bind([](tarngame& g, std::optional<int32_t> slot) {
             if (slot) g.getSaveManager().setSlot(*slot);
         }, OI())},
        {"listSaves", bind([](tarngame& g) { g.getSaveManager().listSaves(); })},

        // Player profile.
        {"getPlayerName", bind([](tarngame& g) { return playerName(g); })},
        {"setPlayerName", profileEdit([](tarnargs& a, tarnprofile& p) {
             std::string name;
             if (a.take(name, tarnprofile::kNameLength)) p.setName(name.c_str());
         })},
        {"getPlayerPosX", bind([](tarngame& g) { return g.getProfile().mapX; })},
        {"getPlayerPosY", bind([](tarngame& g) { return g.getProfile().mapY; })},
        {"getPlayerRot", bind([](tarngame& g) { return g.getProfile().mapAngle; })},
        {"setMapPos", profileEdit([](tarnargs& a, tarnprofile& p) {
             // A refused value is not skipped. setMapPos(nil, 5, 6) changes nothing, since nil
             // stays at index 1 for all three reads, so a script cannot set mapY without giving
             // mapX.
             a.take(p.mapX);
             a.take(p.mapY);
             a.take(p.mapAngle);
         })},
        {"getPlayerHealth", bind([](tarngame& g) { return g.getProfile().health; })},
        {"setPlayerHealth", profileEdit([](tarnargs& a, tarnprofile& p) { a.take(p.health); })},
        {"getDifficulty", profileGet(&tarnprofile::difficulty)},
        {"setDifficulty", profileInt(&tarnprofile::difficulty)},
        {"getStage", profileGet(&tarnprofile::stage)},
        {"setStage", profileInt(&tarnprofile::stage)},
        {"getRepairs", profileGet(&tarnprofile::repairs)},
        {"setRepairs", profileInt(&tarnprofile::repairs)},
        {"getScouting", profileGet(&tarnprofile::scouting)},
        {"setScouting", profileInt(&tarnprofile::scouting)},
        {"getWeapons", profileGet(&tarnprofile::weapons)},
        {"setWeapons", profileInt(&tarnprofile::weapons)},
        {"getPlayerCash", bind([](tarngame& g) { return int32_t(g.getPlayerCash()); })},
        {"setPlayerCash", bind([](tarngame& g, std::optional<int32_t> cash) {
             // With no number the current cash is written back, so the setter runs in either case.
             g.setPlayerCash(cash.value_or(g.getPlayerCash()));
         }, OI())},

        // Cargo carried.
        {"getPlayerCarParts", cargoGet(tarngoods::kCarParts)},
        {"setPlayerCarParts", cargoSet(tarngoods::kCarParts)},
        {"getPlayerTequlia", cargoGet(tarngoods::kTequila)},
        {"setPlayerTequlia", cargoSet(tarngoods::kTequila)},
        {"getPlayerFireWorks", cargoGet(tarngoods::kFireworks)},
        {"setPlayerFireWorks", cargoSet(tarngoods::kFireworks)},
        {"getPlayerSwag", cargoGet(tarngoods::kSwag)},
        {"setPlayerSwag", cargoSet(tarngoods::kSwag)},
        {"getPlayerPills", cargoGet(tarngoods::kPills)},
        {"setPlayerPills", cargoSet(tarngoods::kPills)},

        // Towns, trader and cargo trade.
        {"addTown", record(townDefaults, townFields(),
                           [](tarngame& g, const tarntown& t) { return int32_t(g.getTownTable().addTown(t)); })},
        {"restartTowns", bind([](tarngame& g) { g.getTownTable().restartTowns(); })},
        {"loadTown", bind([](tarngame& g, int32_t town) { g.loadTown(town); }, I(0))},
        {"saveTown", bind([](tarngame& g) { g.saveTown(); })},
        {"getStoreName", bind([](tarngame& g) { return std::string(g.getStoreName()); })},
        {"setStoreName", bind([](tarngame& g, std::optional<std::string> name) {
             if (name) g.setStoreName(name->c_str());
         }, OS(tarntown::kNameLength))},
        {"getStoreCash", bind([](tarngame& g) { return int32_t(g.getStoreCash()); })},
        {"setStoreCash", bind([](tarngame& g, std::optional<int32_t> cash) {
             g.setStoreCash(cash.value_or(g.getStoreCash()));
         }, OI())},
        {"setStoreRate", [] {
             // Written out by hand because F fixes its default when the table is built, while the
             // fallback here has to be the rate at the time of the call.
             tarnscriptfn f;
             f.run = [](lua_State* L, tarngame& g) -> int {
                 tarnargs a(L);
                 float rate = g.getStoreRate();
                 a.take(rate);
                 a.clear();
                 g.setStoreRate(rate);
                 return 0;
             };
             return f;
         }()},
        {"setStoreCargo", bind([](tarngame& g, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
             // Missing amounts become 0 instead of keeping the old ones, unlike the player's cargo
             // setters: setStoreCargo(5) sends 5, 0, 0, 0, 0.
             g.setStoreCargo(a, b, c, d, e);
         }, I(0), I(0), I(0), I(0), I(0))},
        {"setCargoPrices", bind([](tarngame& g, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
             // A nil in the middle stops the rest: setCargoPrices(10, nil, 30) sends 10, 0, 0, 0,
             // 0, because nil is not removed and blocks 30.
             g.setCargoPrices(a, b, c, d, e);
         }, I(0), I(0), I(0), I(0), I(0))},
        {"sellCargo", bind([](tarngame& g, int32_t kind) { g.sellCargo(tarngame::toCargoKind(kind)); }, I(0))},
        {"buyCargo", bind([](tarngame& g, int32_t kind) { g.buyCargo(tarngame::toCargoKind(kind)); }, I(0))},
        {"sellAllCargo", bind([](tarngame& g) { g.sellAllCargo(); })},
        {"buyAllCargo", bind([](tarngame& g) { g.buyAllCargo(); })},

        // Missions.
        {"addMission", record(missionDefaults, {
             fi(AT(MA, textureSlot)), fs(AT(MA, def.name), sizeof(tarnmissiondef::name)),
             fs(AT(MA, def.script), sizeof(tarnmissiondef::script)),
             fs(AT(MA, def.description), sizeof(tarnmissiondef::description)),
             ff(AT(MA, def.x)), ff(AT(MA, def.y)), ff(AT(MA, def.radius)), fi(AT(MA, def.state)),
             fi(AT(MA, def.town)), fi(AT(MA, def.prerequisite1)), fi(AT(MA, def.prerequisite2)),
             fb(AT(MA, def.slowOnly)), fb(AT(MA, def.finalOnComplete)), fb(AT(MA, def.repeatOnComplete)),
             fi(AT(MA, def.countdown)), fi(AT(MA, def.group)), fb(AT(MA, def.completeOnAccept)),
         }, [](tarngame& g, const MA& m) { return int32_t(g.getMissionBoard().addMission(m.textureSlot, m.def)); })},
        {"setMissionState", bind([](tarngame& g, int32_t mission, int32_t state) {
             // A state left out is not kept but defaulted: setMissionState(3) sends state 0 for
             // mission 3.
             g.getMissionBoard().setMissionState(mission, state);
         }, I(-1), I(0))},
        {"completeMission", boardCall(&tarnmissionboard::completeMission)},
        {"completeInMission", bind([](tarngame& g) { g.getMissionBoard().completeInMission(); })},
        {"setInMission", boardCall(&tarnmissionboard::setInMission)},
        {"releaseMission", boardCall(&tarnmissionboard::releaseMission)},
        {"acceptMission", boardCall(&tarnmissionboard::acceptMission)},
    };
    return rows;
}
