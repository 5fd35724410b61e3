#pragma once
// Shared helpers for the tests: a headless game with recorded script texts.
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/headless/headless_backend.h"

struct HeadlessGame {
    struct Options {
        int width = 1024;
        int height = 768;
        bool windowed = true;
        bool vsync = false;
        bool details = true;
        const char* dataDirectory = "GAME_KVO_ENGLISH";
        int netStartMode = 0;
        const char* serverAddress = " ";
        const char* playerName = "Player";
        const char* serverName = "Machine";
        const char* gameType = "shop";
        int number = 0;
        // Record script texts instead of running them.
        bool recordScripts = true;
    };

    HeadlessGame();
    explicit HeadlessGame(const Options& options);
    ~HeadlessGame();

    tarngame& operator*() { return *game; }
    tarngame* operator->() { return game.get(); }

    // The last `n` console lines, oldest first.
    std::vector<std::string> consoleTail(int n);

    plat::HeadlessBackend backend;
    std::unique_ptr<tarngame> game;
    plat::HeadlessDevice* device = nullptr;
    plat::Window* window = nullptr;
    std::vector<std::string> scripts;
};

// The folder of the project's sources, from the test environment.
std::string sourceDir();
// The assembled game folder, from the test environment.
std::string gameDir();

// A new empty folder "/tmp/<prefix>XXXXXX"; empty when none could be made.
std::string makeScratchFolder(const char* prefix);
// Files below a folder, by their path relative to it; writing makes the
// folders on the way.
void writeFileBelow(const std::string& folder, const std::string& rel, const std::string& text);
std::string readFileBelow(const std::string& folder, const std::string& rel);
bool existsBelow(const std::string& folder, const std::string& rel);

// Runs the bundled init.lua as setup does, from the game folder (the current
// directory): the art, the type templates and the helpers that the bundled
// menu and store scripts use.
void runBundledInit(tarnlua& lua);
// Runs script text; a Lua error fails the test with its message.
void luaOk(tarnlua& lua, const std::string& text);
// The values a call returns, as Lua sees them, joined with commas.
std::string luaResults(tarnlua& lua, const std::string& call);
