// Game paths and wildcard listings on a real folder.
#include "platform/files/files.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarn_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        for (const char* name : {"a.lua", "b.lua", "B.LUA", "slot1.fsv", "slot12.fsv", ".hidden", "readme"}) {
            FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
        ASSERT_EQ(mkdir((dir + "/GAME_X").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir + "/GAME_X/saves").c_str(), 0755), 0);
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir;
};

using Names = std::vector<std::string>;

} // namespace

TEST(MapPath, TurnsBackslashesIntoSlashes) {
    EXPECT_EQ(mapPath("textures\\default.dds"), "textures/default.dds");
    EXPECT_EQ(mapPath("GAME_KVO_ENGLISH//saves//slot0.fsv"), "GAME_KVO_ENGLISH//saves//slot0.fsv");
    EXPECT_EQ(mapPath("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(mapPath(""), "");
}

TEST_F(TempFolder, FindFilesMatchesNamesCaseSensitivelyAndSorted) {
    struct Case {
        std::string pattern;
        Names expected;
    } cases[] = {
        {dir + "/*.lua", {"a.lua", "b.lua"}},
        {dir + "\\*.LUA", {"B.LUA"}},
        {dir + "/slot?.fsv", {"slot1.fsv"}},
        {dir + "/slot*.fsv", {"slot1.fsv", "slot12.fsv"}},
        {dir + "/GAME_*", {"GAME_X"}},
        {dir + "/*", {".hidden", "B.LUA", "GAME_X", "a.lua", "b.lua", "readme", "slot1.fsv", "slot12.fsv"}},
        {dir + "/GAME_X/*", {"saves"}},
        {dir + "/*.txt", {}},
        {dir + "/missing/*", {}},
        {dir + "/", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(findFiles(c.pattern), c.expected);
    }
}

TEST_F(TempFolder, FindFilesWithoutFolderLooksInTheCurrentOne) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Names found = findFiles("GAME_*");
    Names inside = findFiles("GAME_X\\s*");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(found, Names{"GAME_X"});
    EXPECT_EQ(inside, Names{"saves"});
}

TEST_F(TempFolder, ExistenceAndFolders) {
    struct Case {
        std::string path;
        bool exists, folder;
    } cases[] = {
        {dir + "\\a.lua", true, false},
        {dir + "/A.lua", false, false},
        {dir + "\\GAME_X\\saves", true, true},
        {dir + "/GAME_X/saves/slot0.fsv", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileExists(c.path), c.exists);
        EXPECT_EQ(isDirectory(c.path), c.folder);
    }
}
