/*
 * Reads and writes the settings file as blank-separated words, each key followed by its value.
 * readConfig() leaves a number alone unless its key comes with a valid value, so the caller's
 * earlier values serve as defaults; the directory is instead preset before the file is opened.
 */
#include "launcher/config.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// A whole word as a decimal int in range; false otherwise.
bool readInt(const std::string& word, int& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // The whole word must be used up, so "800x" fails. The int bounds are needed where long has 64
    // bits, since 3000000000 raises no ERANGE there.
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

bool readConfig(int& width, int& height, int& windowed, int& vsync, int& details, char directory[80],
                const std::string& path) {
    std::snprintf(directory, 80, "%s", "GAME_KVO_ENGLISH");
    std::ifstream in(path);
    if (!in) return false;
    std::string word;
    while (in >> word) {
        int* target = nullptr;
        if (word == "WIDTH") target = &width;
        else if (word == "HEIGHT") target = &height;
        else if (word == "WINDOWED") target = &windowed;
        else if (word == "VSYNC") target = &vsync;
        else if (word == "DETAILS") target = &details;
        else if (word == "DIRECTORY") {
            std::string dir;
            if (!(in >> dir)) break;
            // A cut name would name another directory: keep the one before. A
            // zero byte would cut it too.
            if (dir.size() <= 79 && dir.find('\0') == std::string::npos) std::snprintf(directory, 80, "%s", dir.c_str());
            continue;
        } else {
            continue;
        }
        std::string value;
        if (!(in >> value)) break;
        int v = 0;
        // A bad value is consumed all the same: in "WIDTH HEIGHT 600" neither size changes.
        if (readInt(value, v)) *target = v;
    }
    return true;
}

bool writeConfig(int width, int height, int windowed, int vsync, int details, const char* directory,
                 const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fprintf(f, "WIDTH %d\nHEIGHT %d\nWINDOWED %d\nVSYNC %d\nDETAILS %d\nDIRECTORY %s\n", width, height,
                           windowed, vsync, details, directory ? directory : "") > 0;
    // fclose() stands first so that it runs even after a failed write; it also reports buffered
    // data that could not be flushed.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

void underscoresToSpaces(std::string& text) {
    for (char& c : text)
        if (c == '_') c = ' ';
}
