// Every file in the bundled art folders is named by the engine or a script:
// a texture, sound, song or comic page that nothing loads is dead weight in
// the repository, and usually a sign of a name that changed on one side only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The engine's sources and the bundled scripts, as one text.
std::string everySource() {
    std::string all;
    for (const char* dir : {"engine", "world", "script", "ui", "net"}) {
        const fs::path d = fs::path(sourceDir()) / dir;
        if (!fs::exists(d)) continue;
        for (auto& e : fs::recursive_directory_iterator(d))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h") all += readAll(e.path());
    }
    for (auto& e : fs::recursive_directory_iterator(fs::path(sourceDir()) / "data" / "GAME_KVO_ENGLISH"))
        if (e.path().extension() == ".lua") all += readAll(e.path());
    return all;
}

// A file counts as named when its name stands in a string literal: after a
// quote or a folder separator and before a closing quote.
bool named(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const char before = at > 0 ? text[at - 1] : ' ';
        const char after = at + name.size() < text.size() ? text[at + name.size()] : ' ';
        if ((before == '"' || before == '\'' || before == '\\' || before == '/') && (after == '"' || after == '\''))
            return true;
    }
    return false;
}

TEST(ArtFiles, EveryBundledArtFileIsNamedByTheEngineOrAScript) {
    const std::string text = everySource();
    ASSERT_FALSE(text.empty());
    int checked = 0;
    for (const char* folder : {"textures", "sounds", "music", "comic"}) {
        for (auto& e : fs::directory_iterator(fs::path(sourceDir()) / "data" / folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(named(text, name)) << folder << "/" << name << " is named by no script and no engine source";
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

} // namespace
