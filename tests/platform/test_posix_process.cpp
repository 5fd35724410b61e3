// Starting programs: the argument vector arrives unchanged, the working folder
// is honoured and no zombie stays behind.
#include "platform/process/process.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarn_spawn_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    // The started program writes its result into a temporary name and renames it
    // when done, so the file appears complete.
    std::string waitForFile(const std::string& name) {
        std::string path = dir + "/" + name;
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(path);
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            usleep(10000);
        }
        ADD_FAILURE() << path << " never appeared";
        return "";
    }
    static bool noChildLeft() {
        int status = 0;
        return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }

    std::string dir;
};

} // namespace

TEST_F(SpawnTest, ArgumentsArriveUnchangedInTheWorkingFolder) {
    // /bin/sh is the program started here; its script prints the arguments it got.
    std::vector<std::string> args = {
        "-c", "printf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt; pwd > cwd.tmp && mv cwd.tmp cwd.txt",
        "sh", "two words", "\"quoted\"", "it's", "$HOME", "*", "semi;colon", ""};
    ASSERT_TRUE(spawnProgram("/bin/sh", args, dir));
    EXPECT_TRUE(noChildLeft());
    std::string expected;
    for (size_t i = 3; i < args.size(); ++i) expected += args[i] + "\n";
    EXPECT_EQ(waitForFile("args.txt"), expected);
    char real[4096];
    ASSERT_NE(realpath(dir.c_str(), real), nullptr);
    EXPECT_EQ(waitForFile("cwd.txt"), std::string(real) + "\n");
}

TEST_F(SpawnTest, ProgramsThatCannotStartReportFalse) {
    EXPECT_FALSE(spawnProgram(dir + "/no-such-program", {}));
    EXPECT_FALSE(spawnProgram("", {}));
    EXPECT_FALSE(spawnProgram("/bin/sh", {"-c", "true"}, dir + "/no-such-folder"));
    EXPECT_TRUE(noChildLeft());
}

TEST_F(SpawnTest, OpenDocumentHandsTheTargetToTheDesktopOpener) {
    std::string opener = dir + "/xdg-open";
    {
        std::ofstream out(opener);
        out << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"" << dir << "/open.tmp\" && mv \"" << dir
            << "/open.tmp\" \"" << dir << "/open.txt\"\n";
    }
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    bool ok = openDocument("GAME_KVO_ENGLISH//readme file.txt");
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(waitForFile("open.txt"), "1|GAME_KVO_ENGLISH//readme file.txt\n");
    EXPECT_TRUE(noChildLeft());
}
