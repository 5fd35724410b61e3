// Script functions of the engine core and the world: debugging, numbers, script
// files, screen size, level clearing, stage commands, game mode, textures,
// camera and the player's car.
#include <lua.hpp>

#include <cmath>
#include <optional>
#include <string>

#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
// Has to equal the mode that getMode reports on a client, because clear compares against it. If
// the two drift apart, a client would wipe the level it got from the server.
constexpr int kSessionClient = 2;

// Fills in the script function by hand instead of through bind, since it leaves three values on
// the Lua stack. The count stands in results and again as the return value of run, so change both
// together with the loop.
tarnscriptfn threeTwos() {
    tarnscriptfn f;
    f.results = 3;
    f.run = [](lua_State* L, tarngame&) -> int {
        // Drops whatever arguments the script passed, so the stack holds just the three numbers
        // pushed below.
        lua_settop(L, 0);
        for (int i = 0; i < 3; ++i) lua_pushnumber(L, 2);
        return 3;
    };
    return f;
}

// The 3-D listener follows the mob the camera follows.
void trackMob(tarngame& g, int32_t mob) {
    // Both calls get the same mob. The setPlayerBeing and setCameraTrackMob rows come through
    // here, so a script cannot move the camera to another mob and leave the listener behind.
    g.getSound().setListenerMob(mob);
    g.setCameraTrackMob(mob);
}
} // namespace

// The table is built on the first call and the same vector is returned from then on. Each row
// pairs the name a script uses with a function whose trailing F, I, S and similar entries describe
// its arguments in order, so a lambda's parameters and those entries must be changed together.
const std::vector<tarnscriptrow>& engineScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        // Engine core.
        {"setDebug", bind([](tarngame& g, bool on) { g.setDebug(on); }, B())},
        {"getDebug", bind([](tarngame& g) { return g.getDebug(); })},
        {"setWorkingDir", bind([](tarngame& g, const std::optional<std::string>& dir) {
             // The slash is added here, so a script names the folder without one: "data" becomes
             // "data/". With no argument the current directory stays as it is.
             if (dir) g.getLua().setWorkingDirectory((*dir + "/").c_str());
         }, OS())},
        {"gofile", bind([](tarngame& g, const std::string& name) { g.getLua().gofile(name.c_str()); }, S(""))},
        {"putString", bind([](tarngame& g, const std::string& key, const std::string& text) {
             // A key stored without a text gets "*" as its text.
             g.getStringTable().putString(key.c_str(), text.c_str());
         }, S(""), S("*"))},
        // Copied out: the table's pointer is only good until the key is stored again.
        {"getString", bind([](tarngame& g, const std::string& key) {
             return std::string(g.getStringTable().getString(key.c_str()));
         }, S(""))},
        {"headingScale", bind([](tarngame& g, double scale) { g.getText().headingScale(scriptToFloat(scale)); },
                              Lenient{1.0})},
        {"mysin", bind([](tarngame&, double x) { return std::sin(x); }, Peek{})},
        // A missing number casts 0.
        {"intCast", bind([](tarngame&, int32_t x) { return x; }, I(0))},
        {"threetwos", threeTwos()},
        {"setDeviceRes", bind([](tarngame& g, int32_t width, int32_t height) {
             // The new size is handed over before the reset is requested, so the reset cannot be
             // asked for while the old size still stands.
             g.setDeviceRes(width, height);
             g.requestDeviceReset();
         }, I(1024), I(768))},
        // On a client the server supplies the level.
        {"clear", bind([](tarngame& g) {
             // Returning here skips both calls below, so clear does nothing on a client. In other
             // modes the world is cleared first and the level state reset after it.
             if (g.getNetSession().getMode() == kSessionClient) return;
             g.clear();
             g.resetLevelState();
         })},

        // Game flow.
        {"setVictoryCommand", bind([](tarngame& g, const std::string& text) { g.setVictoryCommand(text.c_str()); },
                                   S("print(\"Victory\")"))},
        {"setFailureCommand", bind([](tarngame& g, const std::string& text) { g.setFailureCommand(text.c_str()); },
                                   S("print(\"Failure\")"))},
        {"message", bind([](tarngame& g, const std::string& text, float seconds) {
             // A script that gives no time gets 10 seconds.
             g.getMessageLine().message(text.c_str(), seconds);
         }, S("print(\"Message\")"), F(10.0f))},
        {"messageQ", bind([](tarngame& g, const std::string& text, float seconds) {
             // Takes the same arguments and defaults as message; the two rows differ just in the
             // message line method they call.
             g.getMessageLine().messageQ(text.c_str(), seconds);
         }, S("print(\"Message\")"), F(10.0f))},
        {"setGameMode", bind([](tarngame& g, int32_t mode) { g.setGameMode(mode); }, I(0))},
        {"getGameMode", bind([](tarngame& g) { return g.getGameMode(); })},

        // Textures.
        {"addTexture", bind([](tarngame& g, const std::optional<std::string>& name) {
             // With no name the texture list is not touched and the script gets -1 in place of an
             // index.
             return name ? g.addTexture(name->c_str()) : -1;
         }, OS())},


        // Sound and music.
        {"addSoundFX", bind([](tarngame& g, const std::optional<std::string>& name) {
             // With no name the result is -1, which is also what QFX passes on when its sample is
             // left out.
             return name ? g.getSound().addSoundFX(name->c_str()) : -1;
         }, OS())},
        {"QFX", bind([](tarngame& g, int32_t sample, float delay) { g.getSound().queueFx(sample, delay); }, I(-1),
                     F(0.0f))},
        // Without a file nothing is added; a missing title is empty.
        {"addSong", bind([](tarngame& g, const std::optional<std::string>& file, const std::string& title,
                            int32_t first, int32_t second) {
             // Left out, the two numbers reach addSong as 0 and 255.
             return file ? g.getSound().addSong(file->c_str(), title.c_str(), first, second) : -1;
         }, OS(), S(""), I(0), I(255))},
        {"playSong", bind([](tarngame& g, const std::optional<std::string>& file) {
             // Without a file name no call is made, so the music that is playing carries on.
             if (file) g.getSound().playSong(file->c_str());
         }, OS())},
        {"playTrack", bind([](tarngame& g, const std::optional<double>& track) {
             // The track stays an optional double until it is known to be there, and is converted
             // to an integer after that. A missing track therefore leaves the music alone instead
             // of turning into track 0.
             if (track) g.getSound().playTrack(scriptToInt(*track));
         }, OptLenient{})},
        {"playRandTrack", bind([](tarngame& g) { g.getSound().playRandTrack(); })},
        {"musicScore", bind([](tarngame& g, bool on) { g.getSound().musicScore(on); }, B())},
        {"musicPlaying", bind([](tarngame& g) { return g.getSound().musicPlaying(); })},
        {"stopMusic", bind([](tarngame& g) { g.getSound().stopMusic(); })},
        {"getMusicVol", bind([](tarngame& g) { return g.getSound().getMusicVol(); })},
        {"setMusicVol", bind([](tarngame& g, float volume) { g.getSound().setMusicVol(volume); }, F(1.0f))},
        {"addSoundLoop", bind([](tarngame& g, const std::optional<std::string>& name) {
             // Follows addSoundFX: no name, no call, and -1 as the result.
             return name ? g.getSound().addSoundLoop(name->c_str()) : -1;
         }, OS())},

        // The player's car.
        {"setPlayerBeing", bind([](tarngame& g, int32_t mob) {
             // Choosing the player's car also moves the camera and the listener to it. A script
             // that wants them on another mob has to call setCameraTrackMob after this, since this
             // call overrides an earlier one.
             g.setPlayerBeing(mob);
             trackMob(g, mob);
         }, I(0))},

        // Camera.
        {"setCameraTrackMob", bind(trackMob, I(0))},
        {"setCameraHeight", bind([](tarngame& g, float h) { g.setCameraHeight(h); }, F(0.0f))},
        {"setCameraPos", bind([](tarngame& g, float x, float y) { g.setCameraPos(x, y); }, F(0.0f), F(0.0f))},
        {"setCameraExtentMode", bind([](tarngame& g, int32_t mode) { g.setCameraExtentMode(mode); }, I(0))},
        {"setCameraExtents", bind([](tarngame& g, float maxX, float minX, float maxY, float minY) {
             // The maximum comes before the minimum on both axes. setCameraExtents(100, -100, 50,
             // -50) stands for x from -100 to 100 and y from -50 to 50.
             g.setCameraExtents(maxX, minX, maxY, minY);
         }, F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        {"autoCameraExtents", bind([](tarngame& g) { g.autoCameraExtents(); })},
    };
    return rows;
}
