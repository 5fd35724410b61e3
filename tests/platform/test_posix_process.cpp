// Starting programs: the argument vector arrives unchanged, the working folder
// is honoured and no zombie stays behind; the document opener is watched.
#include "platform/process/process.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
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

// A stand-in for the desktop's opener: notes its arguments, waits until the
// test lets it go, then ends with the status the test wrote.
static std::string writeOpener(const std::string& dir) {
    std::string opener = dir + "/opener";
    std::ofstream out(opener);
    out << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"" << dir << "/open.tmp\" && mv \"" << dir
        << "/open.tmp\" \"" << dir << "/open.txt\"\n"
        << "while [ ! -f \"" << dir << "/status\" ]; do sleep 0.01; done\nexit $(cat \"" << dir << "/status\")\n";
    out.close();
    chmod(opener.c_str(), 0755);
    return opener;
}

static DocumentOpening::State settle(DocumentOpening& o) {
    for (int i = 0; i < 1000 && o.poll() == DocumentOpening::State::Running; ++i) usleep(10000);
    return o.poll();
}

TEST_F(SpawnTest, TheOpenerGetsTheTargetAndIsWatchedUntilItEnds) {
    auto o = openDocument("GAME_KVO_ENGLISH//readme file.txt", writeOpener(dir));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(waitForFile("open.txt"), "1|GAME_KVO_ENGLISH//readme file.txt\n");
    // The opener runs as long as its viewer: still running, and nobody waited.
    EXPECT_EQ(o->poll(), DocumentOpening::State::Running);
    std::ofstream(dir + "/status") << "0\n";
    EXPECT_EQ(settle(*o), DocumentOpening::State::Opened);
    EXPECT_EQ(o->reason(), "");
    EXPECT_TRUE(noChildLeft());
}

TEST_F(SpawnTest, TheOpenersFailuresAreToldInWords) {
    const struct {
        const char* status;
        const char* reason;
    } cases[] = {
        {"1", "opener did not understand the request"},
        {"2", "the file does not exist"},
        {"3", "no program that can show it is installed"},
        {"4", "the program that should show it failed"},
        {"127", "opener failed with exit status 127"},
    };
    const std::string opener = writeOpener(dir);
    for (const auto& c : cases) {
        unlink((dir + "/status").c_str());
        auto o = openDocument("https://site.test/", opener);
        std::ofstream(dir + "/status") << c.status << "\n";
        EXPECT_EQ(settle(*o), DocumentOpening::State::Failed) << c.status;
        EXPECT_NE(o->reason().find(c.reason), std::string::npos) << c.status << ": " << o->reason();
    }
    EXPECT_NE(openerFailure("xdg-open", SIGKILL).find("stopped by signal 9"), std::string::npos);
    EXPECT_TRUE(noChildLeft());
}

TEST_F(SpawnTest, AMissingOpenerFailsAtOnce) {
    // The desktop's opener is looked up in PATH; here PATH holds no opener.
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);
    auto o = openDocument("GAME_KVO_ENGLISH/readme.txt");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(o->poll(), DocumentOpening::State::Failed);
    EXPECT_NE(o->reason().find("xdg-open is not installed"), std::string::npos) << o->reason();
    EXPECT_EQ(openDocument("x", dir + "/no-such-opener")->poll(), DocumentOpening::State::Failed);
    EXPECT_EQ(openDocument("", writeOpener(dir))->poll(), DocumentOpening::State::Failed);
    EXPECT_TRUE(noChildLeft());
}
