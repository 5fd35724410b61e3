// config.txt as its three readers take it: the game (the start-up settings),
// the launcher (which writes it back) and the lobby (its DIRECTORY only). No
// reader may keep a directory the game could not use, the game keeps its
// sizes in range, and what the launcher writes the game reads back unchanged.
#include <cstring>
#include <sstream>
#include <string>

#include "engine/startup.h"
#include "fuzz/fuzz_support.h"
#include "launcher/config.h"
#include "lobby/settings.h"

namespace {

// A data directory as a reader may keep it: one word of 1 to 79 characters.
bool usableDirectory(const std::string& d) {
    if (d.empty() || d.size() > 79) return false;
    for (char c : d)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0') return false;
    return true;
}

void checkGame(const tarngameconfig& c, const char* what) {
    FUZZ_CHECK(fuzz::terminated(c.directory), "%s: directory without terminator", what);
    FUZZ_CHECK(usableDirectory(c.directory), "%s: directory \"%s\"", what, c.directory);
    FUZZ_CHECK(c.width >= 320 && c.width <= 16384, "%s: width %d", what, c.width);
    FUZZ_CHECK(c.height >= 200 && c.height <= 16384, "%s: height %d", what, c.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    tarngameconfig game;
    std::istringstream in(text);
    parseGameConfig(in, game);
    checkGame(game, "game");

    const std::string path = fuzz::writeScratch("config.txt", data, size);
    FUZZ_CHECK(usableDirectory(readLobbyDirectory(path)), "lobby: directory \"%s\"", readLobbyDirectory(path).c_str());

    int width = 1024, height = 768, windowed = 1, vsync = 1, details = 1;
    char directory[80];
    FUZZ_CHECK(readConfig(width, height, windowed, vsync, details, directory, path), "launcher: file not read");
    FUZZ_CHECK(fuzz::terminated(directory) && usableDirectory(directory), "launcher: directory \"%.80s\"", directory);

    // The launcher writes what it holds; the game and the lobby read it back.
    FUZZ_CHECK(writeConfig(width, height, windowed, vsync, details, directory, path), "launcher: not written");
    tarngameconfig back;
    std::istringstream written(fuzz::readScratch("config.txt"));
    parseGameConfig(written, back);
    checkGame(back, "game after the launcher");
    const auto sizeOrDefault = [](int v, int minimum, int fallback) { return v >= minimum && v <= 16384 ? v : fallback; };
    FUZZ_CHECK(back.width == sizeOrDefault(width, 320, 1024) && back.height == sizeOrDefault(height, 200, 768),
               "written %d x %d, read back %d x %d", width, height, back.width, back.height);
    FUZZ_CHECK(back.windowed == windowed && back.vsync == vsync && back.details == details,
               "written flags %d %d %d, read back %d %d %d", windowed, vsync, details, back.windowed, back.vsync,
               back.details);
    FUZZ_CHECK(std::strcmp(back.directory, directory) == 0, "written directory \"%s\", read back \"%s\"", directory,
               back.directory);
    FUZZ_CHECK(readLobbyDirectory(path) == directory, "lobby reads \"%s\" of \"%s\"", readLobbyDirectory(path).c_str(),
               directory);
    return 0;
}
