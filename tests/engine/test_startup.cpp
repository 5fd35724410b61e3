/*
 * Checks how the program starts and paces itself: reading the config text and the command line,
 * measuring frame time, creating the window and device, capping the frame rate and running the
 * message loop. The parsers are driven by tables of input and wanted fields. The other tests run
 * on a headless backend whose clock, failures and window events are set by hand, so results don't
 * depend on the machine's speed. The backend must exist before the timer or game that uses it. The
 * frame cap keeps its state outside the game, so tests that rely on it reset it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/startup.h"
#include "engine/timer.h"
#include "platform/headless/headless_backend.h"
#include "support/test_support.h"

namespace {

struct ConfigCase {
    const char* name;
    const char* text;
    int width, height, windowed, vsync, details;
    const char* directory;
};

// Words are read in pairs wherever the lines break. A bad number is handled in two ways: text such
// as abc ends the reading, so a later HEIGHT is lost, while digits too large for 32 bits leave the
// field alone and reading goes on. Sizes of 0 or below are refused, but a flag of 2 is stored as
// it is.
TEST(GameConfig, WordsAndKeys) {
    const std::string longKey(30, 'K');
    const std::string longDir(120, 'd');
    // The 30-letter key is passed over like any unknown word and the 120-letter directory is
    // refused, yet WIDTH and HEIGHT around them still count. The table keeps pointers into these
    // strings, so they must outlive it.
    const std::string overlong = longKey + " 5 WIDTH 800 DIRECTORY " + longDir + " HEIGHT 600";
    const std::string manyDigits = "HEIGHT " + std::string(100, '9') + " WIDTH 640";
    const ConfigCase cases[] = {
        {"empty", "", 1024, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"launcher file", "WIDTH 800\nHEIGHT 600\nWINDOWED 0\nVSYNC 0\nDETAILS 0\nDIRECTORY MYDATA\n", 800, 600, 0, 0, 0, "MYDATA"},
        {"flag two is false", "WINDOWED 2", 1024, 768, 2, 1, 1, "GAME_KVO_ENGLISH"},
        {"two keys on one line", "DIRECTORY OTHER WIDTH 800", 800, 768, 1, 1, 1, "OTHER"},
        {"unknown word and value skipped", "FOO 7 WIDTH 640", 640, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"non-number stops reading", "WIDTH abc HEIGHT 600", 1024, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"directory last word", "WIDTH 800 DIRECTORY", 800, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"duplicate key takes the last", "WIDTH 800 WIDTH 900", 900, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"keys are case-sensitive", "width 800", 1024, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"size out of range kept", "WIDTH 0 HEIGHT -5 VSYNC 0", 1024, 768, 1, 0, 1, "GAME_KVO_ENGLISH"},
        {"beyond 32 bits kept, reading goes on", "WIDTH 99999999999 HEIGHT 600 VSYNC 0 DIRECTORY OTHER", 1024, 600, 1, 0, 1, "OTHER"},
        {"flags beyond 32 bits kept", "WINDOWED -99999999999 DETAILS 4294967297 WIDTH 800", 800, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"a hundred digits", manyDigits.c_str(), 640, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"byte-order mark", "\xEF\xBB\xBFWIDTH 800", 800, 768, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"crlf line ends", "WIDTH 800\r\nHEIGHT 600\r\n", 800, 600, 1, 1, 1, "GAME_KVO_ENGLISH"},
        {"over-long key and directory", overlong.c_str(), 800, 600, 1, 1, 1, "GAME_KVO_ENGLISH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        // A new config for each row means that a key missing from the text shows its default, such
        // as 1024 by 768.
        tarngameconfig cfg;
        parseGameConfig(in, cfg);
        EXPECT_EQ(cfg.width, c.width);
        EXPECT_EQ(cfg.height, c.height);
        EXPECT_EQ(cfg.windowed, c.windowed);
        EXPECT_EQ(cfg.vsync, c.vsync);
        EXPECT_EQ(cfg.details, c.details);
        EXPECT_STREQ(cfg.directory, c.directory);
    }
}

TEST(GameConfig, DirectoryWithAZeroByteIsRefused) {
    // The length of 26 is needed to carry the text past the zero byte; without it the string would
    // end at MINE. The zero isn't white space, so the stream reads one word with a zero inside,
    // and WIDTH is still found after it.
    std::istringstream in(std::string("DIRECTORY MINE\0X WIDTH 800", 26));
    tarngameconfig cfg;
    parseGameConfig(in, cfg);
    EXPECT_STREQ(cfg.directory, "GAME_KVO_ENGLISH");
    EXPECT_EQ(cfg.width, 800);
}

struct CommandCase {
    const char* name;
    std::vector<std::string> words;
    int mode;
    const char* address;
    const char* player;
    const char* server;
    const char* type;
    int number;
};

// Seven words include the program's name; with six or eight all defaults stay. The mode word is
// case-sensitive: c, sl and si give 1, 2 and 3, and C gives 0 although the other fields are still
// filled in.
TEST(CommandLine, SevenWordsOnly) {
    const std::string longName(25, 'n');
    // Text fields keep 19 characters. A cut player name is harmless to the mode, but a cut address
    // would point to another host, so this one also drops the mode to 0.
    const std::string longHost = "a-very-long-host.example.internal";
    const CommandCase cases[] = {
        {"none", {"Tarnwicket"}, 0, " ", "Player", "Machine", "shop", 0},
        {"client", {"T", "c", "127.0.0.1", "Bob", "Srv", "Free4All", "0"}, 1, "127.0.0.1", "Bob", "Srv", "Free4All", 0},
        {"server unlisted", {"T", "sl", "127.0.0.1", "Bob", "Srv", "TeamFight", "5"}, 2, "127.0.0.1", "Bob", "Srv", "TeamFight", 5},
        {"server listed", {"T", "si", "x", "Bob", "Srv", "BarrelSoccer", "3"}, 3, "x", "Bob", "Srv", "BarrelSoccer", 3},
        {"six words", {"T", "c", "127.0.0.1", "Bob", "Srv", "Free4All"}, 0, " ", "Player", "Machine", "shop", 0},
        {"eight words", {"T", "c", "127.0.0.1", "Bob", "Srv", "Free4All", "0", "extra"}, 0, " ", "Player", "Machine", "shop", 0},
        {"capital C", {"T", "C", "h", "Bob", "Srv", "Free4All", "0"}, 0, "h", "Bob", "Srv", "Free4All", 0},
        {"long name cut to 19", {"T", "sl", "h", longName, "Srv", "Free4All", "0"}, 2, "h", "nnnnnnnnnnnnnnnnnnn", "Srv", "Free4All", 0},
        {"number x", {"T", "sl", "h", "Bob", "Srv", "Free4All", "x"}, 2, "h", "Bob", "Srv", "Free4All", 0},
        {"long host refused", {"T", "c", longHost, "Bob", "Srv", "Free4All", "0"}, 0, "a-very-long-host.ex", "Bob", "Srv", "Free4All", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarncommandline cl;
        parseCommandLine(c.words, cl);
        EXPECT_EQ(cl.netStartMode, c.mode);
        EXPECT_STREQ(cl.serverAddress, c.address);
        EXPECT_STREQ(cl.playerName, c.player);
        EXPECT_STREQ(cl.serverName, c.server);
        EXPECT_STREQ(cl.gameType, c.type);
        EXPECT_EQ(cl.number, c.number);
    }
}

TEST(Timer, ClampsFrameTime) {
    plat::HeadlessBackend b;
    tarntimer t;
    t.start();
    b.clock.advance(0.3);
    EXPECT_DOUBLE_EQ(t.getFrameTime(), 0.2);  // a long stall hands over 0.2 s
    // getFrameTime measures from the last mark and doesn't move it. Without this call the next
    // reading would span 0.316 s and be limited to 0.2 again.
    t.markFrame();
    b.clock.advance(0.016);
    EXPECT_NEAR(t.getFrameTime(), 0.016, 1e-9);
    t.markFrame();
    EXPECT_DOUBLE_EQ(t.getFrameTime(), 0.0);
}

// A counter that steps back (a machine's clock set back, a counter that
// isn't monotonic) gives one still frame, not a stall of 0.2 s, and the
// frames after it get their own time again, at full precision.
TEST(Timer, AClockThatStepsBackGivesAStillFrame) {
    plat::HeadlessBackend b;
    tarntimer t;
    t.start();
    b.clock.advance(0.5);
    const double before = t.update();
    t.markFrame();
    // The clock went 0.5 s forward and now goes 0.75 s back, so it stands 0.25 s before the moment
    // of start(). An unsigned difference would wrap to a huge time here.
    b.clock.stepBack(0.75);
    EXPECT_DOUBLE_EQ(t.getFrameTime(), 0.0);
    EXPECT_NEAR(t.update(), before - 0.75, 1e-9);  // the signed step, not 2^64 counts
    // The mark takes the lower reading as its new base, so the following frames measure 0.016 s
    // each.
    t.markFrame();
    for (int i = 0; i < 3; ++i) {
        b.clock.advance(0.016);
        EXPECT_NEAR(t.getFrameTime(), 0.016, 1e-9) << "frame " << i;
        t.markFrame();
    }
}

TEST(InitDevice, FallbackAndMessages) {
    {
        plat::HeadlessBackend b;
        // Only the first creation fails, which forces the second attempt: 16-bit colour and one
        // back buffer in place of 32-bit and two. A failure that is recovered from shows no
        // message box.
        b.graphics.failCreates = 1;
        plat::Device* d = nullptr;
        plat::Window* w = nullptr;
        ASSERT_TRUE(initDevice(800, 600, true, true, tarndevicetype::Hardware, &d, &w));
        ASSERT_EQ(b.graphics.attempts.size(), 2u);
        EXPECT_EQ(b.graphics.attempts[0].format, plat::BackBufferFormat::X8R8G8B8);
        EXPECT_EQ(b.graphics.attempts[0].backBufferCount, 2);
        EXPECT_EQ(b.graphics.attempts[1].format, plat::BackBufferFormat::R5G6B5);
        EXPECT_EQ(b.graphics.attempts[1].backBufferCount, 1);
        EXPECT_EQ(b.windows.title, "Tarnwicket");
        EXPECT_EQ(b.windows.registeredClass, "Tarnwicket");
        EXPECT_TRUE(b.windows.boxes.empty());
        releaseDevice(d, w);
    }
    struct FailCase {
        const char* name;
        bool failRegister, failCreate, unavailable;
        int failDevices;
        const char* box;
    };
    // Each row breaks one stage. The device row needs 2 failures, since with 1 the fallback format
    // would succeed.
    const FailCase fails[] = {
        {"register", true, false, false, 0, "RegisterClass() - FAILED"},
        {"window", false, true, false, 0, "CreateWindow() - FAILED"},
        {"graphics", false, false, true, 0, "Direct3DCreate9() - FAILED"},
        {"device", false, false, false, 2, "CreateDevice() - FAILED"},
    };
    for (const auto& f : fails) {
        SCOPED_TRACE(f.name);
        plat::HeadlessBackend b;
        b.windows.failRegister = f.failRegister;
        b.windows.failCreate = f.failCreate;
        b.graphics.unavailable = f.unavailable;
        b.graphics.failCreates = f.failDevices;
        tarngame game;
        std::vector<std::string> args{"Tarnwicket"};
        EXPECT_EQ(runGame(args), 1);
        // Two boxes appear in order: the stage that failed, then the general message from the
        // caller. runGame then returns 1.
        ASSERT_EQ(b.windows.boxes.size(), 2u);
        EXPECT_EQ(b.windows.boxes[0], f.box);
        EXPECT_EQ(b.windows.boxes[1], "InitD3D() - FAILED");
    }
}

class FrameCap : public ::testing::Test {
protected:
    // The cap's state outlives a test, so time carried over from an earlier one would shift the
    // first step here.
    void SetUp() override { frameCapState() = tarnframecap{}; }
    HeadlessGame game;
};

TEST_F(FrameCap, BurstSleepsAndLosesNoTime) {
    int steps = 0;
    double handed = 0;
    // The collide step marks a frame that really ran. The raw frame time is summed because it
    // shows what the cap handed over.
    game->setStepObserver([&](const char* s) {
        if (std::string(s) == "collide") {
            ++steps;
            handed += game->getLastRawFrameTime();
        }
    });
    game.backend.clock.resetSleeps();
    // 3000 calls inside one 0.1 s window: far above 2010 per second.
    const double dt = 0.1 / 3000.0;
    double total = 0;
    for (int i = 0; i < 3000; ++i) {
        frameCallback(dt);
        total += dt;
    }
    // A cap of 2010 per second allows 201 steps in 0.1 s, and 202 leaves room for one at the edge.
    // The lower bound catches a cap that holds back too much.
    EXPECT_LE(steps, 202);
    EXPECT_GE(steps, 190);
    // A call that runs no step sleeps exactly once, so steps and sleeps add up to 3000.
    EXPECT_EQ(game.backend.clock.sleeps(), 3000 - steps);
    // Time from skipped calls is either handed to a later step or still carried, so the two sums
    // must meet the total.
    EXPECT_NEAR(handed + frameCapState().carriedTime, total, 1e-9);
}

TEST_F(FrameCap, SkippedTimeGoesToTheNextStep) {
    std::vector<double> handed;
    game->setStepObserver([&](const char* s) {
        if (std::string(s) == "collide") handed.push_back(game->getLastRawFrameTime());
    });
    // At 0.1 ms per call the second to fourth calls are above the cap; the fifth
    // (2000 per second) runs with the 0.4 ms gathered since the first step.
    for (int i = 0; i < 5; ++i) frameCallback(0.0001);
    // One step over 0.2, 0.3 and 0.4 ms is 5000, 3333 and 2500 per second, all above 2010; over
    // 0.5 ms it is 2000, so the fifth call may run.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_NEAR(handed[0], 0.0001, 1e-12);
    EXPECT_NEAR(handed[1], 0.0004, 1e-12);
}

TEST(FrameCapNoDevice, DoesNothing) {
    plat::HeadlessBackend b;
    tarngame game;  // never set up: no device
    frameCapState() = tarnframecap{};
    // The callback still returns true without a device, and it saves none of the 0.01 s for a
    // later step.
    EXPECT_TRUE(frameCallback(0.01));
    EXPECT_EQ(frameCapState().carriedTime, 0.0);
}

TEST(MessageLoop, ClosingTheWindowWhileTheDeviceIsLostEndsTheProgram) {
    HeadlessGame game;
    frameCapState() = tarnframecap{};
    tarntimer timer;
    timer.start();
    game.device->loseDevice();
    game->onDeviceLost();
    // The lambda captures nothing and reaches the game and the counter through statics. They are
    // assigned again below because a static's initialiser runs only once, even if the test is
    // repeated.
    static HeadlessGame* g = nullptr;
    static int calls = 0;
    g = &game;
    calls = 0;
    auto callback = [](double dt) {
        g->backend.clock.advance(0.01);
        // The third call queues the window's end, and the loop must handle it before calling a
        // fourth time. The device stays lost throughout, so a loop that waited for it to come back
        // would never finish.
        if (++calls == 3) g->backend.windows.pushEvent(plat::Event{plat::EventKind::Destroyed, 0});
        return frameCallback(dt);
    };
    EXPECT_EQ(enterMessageLoop(callback), 0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(game->isDeviceLost());
}

TEST(MessageLoop, MessagesGoBeforeFrames) {
    HeadlessGame game;
    tarntimer timer;
    timer.start();
    static int frames = 0;
    frames = 0;
    // Both events are queued before the loop starts. It must work through them without a frame in
    // between and return the quit event's value, 7.
    game.backend.windows.pushEvent(plat::Event{plat::EventKind::FocusGained, 0});
    game.backend.windows.pushEvent(plat::Event{plat::EventKind::Quit, 7});
    EXPECT_EQ(enterMessageLoop([](double) { ++frames; return true; }), 7);
    EXPECT_EQ(frames, 0);
}

} // namespace
