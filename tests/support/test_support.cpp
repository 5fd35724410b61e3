#include "support/test_support.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/window/window.h"

HeadlessGame::HeadlessGame() : HeadlessGame(Options{}) {}

HeadlessGame::HeadlessGame(const Options& o) {
    game = std::make_unique<tarngame>();
    window = backend.windows.createWindow("Tarnwicket", 0, 0, o.width, o.height, !o.windowed);
    plat::PresentParams p;
    p.width = o.width;
    p.height = o.height;
    p.windowed = o.windowed;
    p.vsync = o.vsync;
    device = static_cast<plat::HeadlessDevice*>(backend.graphics.createDevice(window, p));
    if (o.recordScripts) {
        game->getLua().setRunner([this](const char* text, std::string*) {
            scripts.emplace_back(text);
            return false;  // no error
        });
    }
    game->setup(device, window, o.height, o.width, o.windowed, o.vsync, o.details, o.dataDirectory, o.netStartMode,
                o.serverAddress, o.playerName, o.serverName, o.gameType, o.number);
}

HeadlessGame::~HeadlessGame() {
    if (game) game->releaseDeviceResources();
    game.reset();
    backend.windows.destroyWindow(window);
}

std::vector<std::string> HeadlessGame::consoleTail(int n) {
    std::vector<std::string> out;
    for (int i = n - 1; i >= 0; --i) out.emplace_back(game->getConsole().recentLine(i));
    return out;
}

std::string sourceDir() {
    const char* s = std::getenv("TARN_SOURCE_DIR");
    return s ? s : TARN_DEFAULT_SOURCE_DIR;
}

std::string gameDir() {
    const char* s = std::getenv("TARN_GAME_DIR");
    return s ? s : TARN_DEFAULT_GAME_DIR;
}

void luaOk(tarnlua& lua, const std::string& text) {
    std::string error;
    ASSERT_FALSE(lua.doStringGetError(text.c_str(), &error)) << text << ": " << error;
}

void runBundledInit(tarnlua& lua) { luaOk(lua, "dofile(\"GAME_KVO_ENGLISH/init.lua\")"); }

std::string luaResults(tarnlua& lua, const std::string& call) {
    luaOk(lua, "__r = {" + call + "}");
    luaOk(lua, "__s = '' for i, v in ipairs(__r) do __s = __s .. (i > 1 and ',' or '') .. tostring(v) end");
    lua_State* L = lua.getState();
    lua_getglobal(L, "__s");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
}

std::string makeScratchFolder(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "XXXXXX";
    return mkdtemp(&tmpl[0]) ? tmpl : std::string();
}

void writeFileBelow(const std::string& folder, const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + rel).parent_path());
    std::ofstream(folder + "/" + rel, std::ios::binary) << text;
}

std::string readFileBelow(const std::string& folder, const std::string& rel) {
    std::ifstream in(folder + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool existsBelow(const std::string& folder, const std::string& rel) {
    return std::filesystem::exists(folder + "/" + rel);
}

namespace {
// Tests never need a sound card, and find the project's folders without help.
// Mesa's software renderer draws on the calling thread and keeps no shader
// cache in the home folder: fewer threads alive at exit, when LeakSanitizer
// stops them all to scan (its tracer has crashed on a loaded machine while
// the renderer's threads came and went), and nothing written outside the test.
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        setenv("TARN_SOURCE_DIR", TARN_DEFAULT_SOURCE_DIR, 0);
        setenv("TARN_GAME_DIR", TARN_DEFAULT_GAME_DIR, 0);
    }
} gTestEnvironment;
} // namespace

// Sanitizer defaults for every test program; system graphics and audio
// libraries leak a little at exit, the project's own code must not. The
// dynamic TLS that LeakSanitizer would scan is not tracked: it records a bogus
// block for Mesa's renderer (a range from 0x1518 over gigabytes) now and then,
// and its tracer dies reading it at exit. The project keeps nothing in TLS.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TARN_LSAN_SUPPRESSIONS; }
