#include "lobby/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// A whole word as a decimal int in range.
bool readInt(const std::string& word, int& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool isNetConfigKey(const std::string& word) { return word == "PLAYER" || word == "SERVER" || word == "POST"; }

} // namespace

void copyLobbyText(char* dst, size_t size, const std::string& text) {
    if (size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n < text.size()) {
        // Back over continuation bytes to the start of the character that was cut.
        size_t k = n;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
        if ((static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n = k;
    }
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

void spacesToUnderscores(char* text) {
    // Every blank the file's reader splits words at: a pasted tab or line
    // break would otherwise end the name early and start a key of its own.
    for (; text && *text; ++text)
        if (std::strchr(" \t\n\v\f\r", *text)) *text = '_';
}

void underscoresToSpaces(char* text) {
    for (; text && *text; ++text)
        if (*text == '_') *text = ' ';
}

bool readNetConfig(char (&player)[20], char (&server)[20], int& post, const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string word;
    bool pending = false;  // `word` already holds the next key
    while (pending || (in >> word)) {
        pending = false;
        char* name = word == "PLAYER" ? player : word == "SERVER" ? server : nullptr;
        if (!name && word != "POST") continue;
        std::string value;
        if (!(in >> value)) break;
        // A name saved empty leaves the next key right behind its own: that key
        // is no name, and reading it as one would lose the value after it.
        if (isNetConfigKey(value)) {
            word = value;
            pending = true;
            continue;
        }
        if (name) {
            // A zero byte would end the name early: such a word is no name.
            if (value.size() <= 19 && value.find('\0') == std::string::npos) copyLobbyText(name, 20, value);
        } else {
            int v = 0;
            if (readInt(value, v)) post = v;
        }
    }
    return true;
}

bool writeNetConfig(const char* player, const char* server, int post, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fprintf(f, "PLAYER %s\nSERVER %s\nPOST %d\n", player ? player : "", server ? server : "", post) > 0;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::string readLobbyDirectory(const std::string& path) {
    std::string directory = "GAME_KVO_ENGLISH";
    std::ifstream in(path);
    if (!in) return directory;
    std::string word;
    while (in >> word) {
        if (word != "DIRECTORY") continue;
        std::string value;
        if (!(in >> value)) break;
        // A cut name would name another directory than the game's; so would a
        // zero byte, which ends the name early.
        if (value.size() <= 79 && value.find('\0') == std::string::npos) directory = value;
    }
    return directory;
}
