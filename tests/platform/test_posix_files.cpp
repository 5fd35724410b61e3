// Game paths and wildcard listings on a real folder.
#include "platform/files/files.h"
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

// Each test gets a fresh folder with seven empty files and the nested folders GAME_X/saves. The
// names differ in case, in length and by a leading dot so that the patterns can tell them apart.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarn_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // Set only once the folder exists. TearDown also runs after a failed SetUp, and an empty
        // `dir` keeps it from deleting anything.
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

// The "(missing)" text lets a test tell a file that cannot be opened from an empty one, which
// gives "".
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every fsync of this program is noted with what the descriptor names and
// what the watched file holds at that moment, so a test can tell whether the
// data was flushed before the rename and the folder after it.
struct SyncNote {
    std::string target;
    std::string watched;
};
// Globals, because the replaced fsync below receives nothing but a descriptor. An empty `gWatched`
// means that no contents are recorded.
std::vector<SyncNote> gSyncs;
std::string gWatched;

} // namespace

// Defined in the program itself, this takes precedence over the C library's fsync, and RTLD_NEXT
// finds the library's one to pass the call on to. The note is made before the real flush, so it
// shows the state at the moment of the call.
extern "C" int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    // readlink adds no terminating zero, so the name is built from the returned length. A failed
    // lookup is noted as "?".
    gSyncs.push_back({n > 0 ? std::string(target, size_t(n)) : std::string("?"),
                      gWatched.empty() ? std::string() : slurp(gWatched)});
    return real ? real(fd) : 0;
}

TEST(MapPath, TurnsBackslashesIntoSlashes) {
    EXPECT_EQ(mapPath("textures\\default.dds"), "textures/default.dds");
    // Doubled slashes are kept: only the kind of slash changes, not the number.
    EXPECT_EQ(mapPath("GAME_KVO_ENGLISH//saves//slot0.fsv"), "GAME_KVO_ENGLISH//saves//slot0.fsv");
    EXPECT_EQ(mapPath("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(mapPath(""), "");
}

// Results are bare names in byte order, so the dot comes first, then capitals, then small letters,
// and "slot1.fsv" precedes "slot12.fsv" because '.' sorts before '2'. `?` stands for exactly one
// character, `*` also matches hidden names but the listing leaves out "." and "..", and a missing
// folder gives an empty list.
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
    // The old folder is restored before the results are compared, since TearDown deletes the one
    // the process is standing in.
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

// The order is what makes the replacement survive a crash: flushing the data first means the name
// cannot come to point at unwritten contents, and flushing the folder afterwards makes the rename
// itself lasting.
TEST_F(TempFolder, AReplacedFileIsFlushedBeforeItsRenameAndItsFolderAfter) {
    const std::string folder = dir + "/GAME_X/saves";
    const std::string file = folder + "/slot0.fsv";
    std::ofstream(file) << "old";
    gWatched = file;
    // Cleared just before the call, so the count of two below covers this replacement alone.
    gSyncs.clear();
    std::string problem;
    ASSERT_TRUE(replaceFileDurably(file, "new text", problem)) << problem;
    gWatched.clear();
    EXPECT_EQ("new text", slurp(file));
    EXPECT_EQ("(missing)", slurp(file + ".tmp"));
    ASSERT_EQ(2u, gSyncs.size());
    EXPECT_EQ(file + ".tmp", gSyncs[0].target);
    EXPECT_EQ("old", gSyncs[0].watched) << "the data is flushed while the old file still has the name";
    EXPECT_EQ(folder, gSyncs[1].target);
    EXPECT_EQ("new text", gSyncs[1].watched) << "the folder is flushed once the new file has the name";
}

TEST_F(TempFolder, AStaleTemporaryIsRemovedNeverWrittenThrough) {
    const std::string folder = dir + "/GAME_X/saves";
    const std::string file = folder + "/slot1.fsv";
    const std::string victim = dir + "/readme";
    std::ofstream(victim) << "keep me";
    // A run killed before its rename leaves a temporary; a link there must
    // not carry the text elsewhere.
    ASSERT_EQ(0, symlink(victim.c_str(), (file + ".tmp").c_str()));
    std::string problem;
    ASSERT_TRUE(replaceFileDurably(file, "saved", problem)) << problem;
    EXPECT_EQ("keep me", slurp(victim));
    EXPECT_EQ("saved", slurp(file));
    struct stat st {};
    // lstat looks at the name itself, so a link that had been renamed into place would show up
    // here as not being a regular file.
    ASSERT_EQ(0, lstat(file.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(0, lstat((file + ".tmp").c_str(), &st));

    // A stale plain temporary goes the same way; a folder new to the path is made.
    std::ofstream(file + ".tmp") << "half a save";
    ASSERT_TRUE(replaceFileDurably(file, "again", problem)) << problem;
    EXPECT_EQ("again", slurp(file));
    ASSERT_TRUE(replaceFileDurably(dir + "/new/folder/x.fsv", "x", problem)) << problem;
    EXPECT_EQ("x", slurp(dir + "/new/folder/x.fsv"));

    // What is no temporary of ours stays, and the old file with it.
    ASSERT_EQ(0, mkdir((file + ".tmp").c_str(), 0755));
    // With a file inside, the folder at the temporary's name can be removed neither by unlink nor
    // by rmdir, so the replacement has to fail, name the obstacle and leave the old text in place.
    std::ofstream(file + ".tmp/inside") << "";
    EXPECT_FALSE(replaceFileDurably(file, "lost", problem));
    EXPECT_NE(std::string::npos, problem.find(file + ".tmp")) << problem;
    EXPECT_EQ("again", slurp(file));
}
