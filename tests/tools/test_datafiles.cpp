// Every file that the engine or a bundled script names must exist in the game
// folder with exactly that case: Linux file names are case-sensitive.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where a named file lives, by its kind. Comic pages are named without their
// folder (the comic adds it), so an image on a line that speaks of the comic
// is a page.
fs::path resolve(std::string name, bool comicLine) {
    for (auto& c : name)
        if (c == '\\') c = '/';
    auto strip = [&](const std::string& prefix) {
        if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
    };
    fs::path ext = fs::path(name).extension();
    fs::path root = fs::path(sourceDir()) / "data";
    if (name.rfind("comic/", 0) == 0) return root / name;
    const bool image = ext == ".dds" || ext == ".tga" || ext == ".png" || ext == ".jpg" || ext == ".bmp";
    if (image && comicLine) return root / "comic" / name;
    if (ext == ".dds" || ext == ".tga" || ext == ".png" || ext == ".jpg" || ext == ".bmp") {
        strip("textures/");
        return root / "textures" / name;
    }
    if (ext == ".wav") {
        strip("sounds/");
        return root / "sounds" / name;
    }
    if (ext == ".ogg" || ext == ".mp3") {
        strip("music/");
        return root / "music" / name;
    }
    return root / "GAME_KVO_ENGLISH" / name;
}

TEST(DataFiles, EveryNamedFileExistsWithItsCase) {
    const std::regex named(R"(([A-Za-z0-9_./\\]+\.(dds|tga|png|jpg|bmp|wav|ogg|mp3|lua))\b)");
    std::vector<fs::path> sources;
    for (const char* dir : {"engine", "world", "script", "ui", "net"}) {
        fs::path d = fs::path(sourceDir()) / dir;
        if (!fs::exists(d)) continue;
        for (auto& e : fs::recursive_directory_iterator(d))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h") sources.push_back(e.path());
    }
    fs::path scripts = fs::path(sourceDir()) / "data" / "GAME_KVO_ENGLISH";
    for (auto& e : fs::recursive_directory_iterator(scripts))
        if (e.path().extension() == ".lua") sources.push_back(e.path());
    ASSERT_FALSE(sources.empty());

    int checked = 0;
    for (const auto& src : sources) {
        const std::string text = readAll(src);
        // Only names inside string literals: between quotes on one line.
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find('"') == std::string::npos) continue;
            std::string lower = line;
            for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            const bool comicLine = lower.find("comic") != std::string::npos;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), named); it != std::sregex_iterator(); ++it) {
                std::string name = (*it)[1];
                if (name.find('/') == 0 || name.find("..") != std::string::npos) continue;
                // The maps of the rotation are named without their folder (the
                // engine runs "multiplayer/%s").
                if (line.find("netAddMap") != std::string::npos) name = "multiplayer/" + name;
                fs::path where = resolve(name, comicLine);
                EXPECT_TRUE(fs::exists(where)) << src.filename() << " names \"" << name << "\": no " << where;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// The bundled scripts also name files by parts: a scene by its name
// (buildScene("career") runs scenes/career.lua) and a mission's level by its
// level field (missions/<level>.lua).
TEST(DataFiles, ScenesAndMissionLevelsNamedByScriptsExist) {
    const fs::path data = fs::path(sourceDir()) / "data" / "GAME_KVO_ENGLISH";
    const std::regex scene(R"re(buildScene\(\s*["']([A-Za-z0-9_]+)["']\s*\))re");
    const std::regex level(R"re(\blevel\s*=\s*"([A-Za-z0-9_]+)")re");
    int checked = 0;
    for (auto& e : fs::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".lua") continue;
        const std::string text = readAll(e.path());
        for (auto [re, folder] : {std::pair{&scene, "scenes"}, std::pair{&level, "missions"}}) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it) {
                const fs::path where = data / folder / ((*it)[1].str() + ".lua");
                EXPECT_TRUE(fs::exists(where)) << e.path().filename() << " names " << (*it)[0] << ": no " << where;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5);
}

} // namespace
