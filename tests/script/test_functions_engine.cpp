// Script functions of the engine, the game flow, the camera and the test
// commands: calls and the engine state they leave.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>

#include "support/test_support.h"

namespace {

// The game is a member, so each test starts with a new one. SetUp clears the runner so that script
// text is executed, not just recorded. ok() runs statements for their effect on the game, while
// results() gives a call's return values as one comma-separated text, such as "2,2,2".
class EngineFunctions : public ::testing::Test {
protected:
    void SetUp() override { lua().setRunner(nullptr); }
    tarngame& game() { return *headless; }
    tarnlua& lua() { return headless->getLua(); }
    void ok(const std::string& text) { luaOk(lua(), text); }
    // The values a call returns, as Lua sees them.
    std::string results(const std::string& call) { return luaResults(lua(), call); }
    HeadlessGame headless;
};

TEST_F(EngineFunctions, DebugFlagTakesOnlyBooleans) {
    // Where a call is expected to give false through a refused value, debug is first switched on.
    // That shows a non-boolean such as 1 or 'true' writes false and does not leave the old value.
    struct { const char* call; bool on; } cases[] = {
        {"setDebug(true)", true}, {"setDebug()", false}, {"setDebug(true); setDebug(1)", false},
        {"setDebug(true); setDebug('true')", false}, {"setDebug(false, true)", false},
    };
    for (const auto& c : cases) {
        ok(c.call);
        EXPECT_EQ(c.on, game().getDebug()) << c.call;
    }
    ok("setDebug(true)");
    EXPECT_EQ("true", results("getDebug()"));
}

TEST_F(EngineFunctions, NumberHelpers) {
    EXPECT_EQ("-2", results("intCast(-2.7)"));
    EXPECT_EQ("0", results("intCast()"));
    EXPECT_EQ("0", results("intCast('0x10')"));
    EXPECT_EQ("12", results("intCast(' 12 ')"));
    EXPECT_EQ("2,2,2", results("threetwos('ignored')"));
    EXPECT_EQ("0", results("mysin()"));
    EXPECT_EQ("0", results("mysin('x')"));
    EXPECT_EQ("1", results("mysin(math.pi / 2)"));
    EXPECT_EQ("1", results("mysin('1.5707963267949')"));
}

TEST_F(EngineFunctions, DeviceResolutionAndReset) {
    // A refused first argument stays in front and blocks the second as well: with ('x', 800)
    // neither width nor height is read, so both take their defaults, 1024 and 768.
    struct { const char* call; int w, h; } cases[] = {
        {"setDeviceRes('x', 800)", 1024, 768},
        {"setDeviceRes(800)", 800, 768},
        {"setDeviceRes('640', 480)", 640, 480},
        {"setDeviceRes(nil, 600)", 1024, 768},
    };
    for (const auto& c : cases) {
        // Starts every case from a size that is no default, so 1024x768 can only come from the
        // call under test.
        ok("setDeviceRes(320, 200)");
        ok(c.call);
        EXPECT_EQ(c.w, game().getScreenWidth()) << c.call;
        EXPECT_EQ(c.h, game().getScreenHeight()) << c.call;
        EXPECT_TRUE(game().isDeviceLost()) << c.call << ": the next frame resets the device";
    }
}

TEST_F(EngineFunctions, StageCommandsAndGameMode) {
    ok("setVictoryCommand(); setFailureCommand()");
    EXPECT_STREQ("print(\"Victory\")", game().getVictoryCommand());
    EXPECT_STREQ("print(\"Failure\")", game().getFailureCommand());
    // A number is accepted where a text is wanted, so 7 is stored as "7".
    ok("setVictoryCommand('message(\"won\")'); setFailureCommand(7)");
    EXPECT_STREQ("message(\"won\")", game().getVictoryCommand());
    EXPECT_STREQ("7", game().getFailureCommand());
    // The command is cut to 255 characters, not refused.
    ok("setVictoryCommand(string.rep('v', 400))");
    EXPECT_EQ(std::string(255, 'v'), game().getVictoryCommand());

    ok("setGameMode(1)");
    EXPECT_EQ(1, game().getGameMode());
    EXPECT_EQ("1", results("getGameMode()"));
    // A refused value sets the default mode 0; the mode 1 set before is not kept.
    ok("setGameMode('x')");
    EXPECT_EQ(0, game().getGameMode());
    EXPECT_EQ("0", results("netGetStartMode()"));
}

TEST_F(EngineFunctions, ClearResetsTheLevelState) {
    // Set first so that clear has something to undo.
    game().setStageEnded(true);
    ok("clear('ignored')");
    EXPECT_FALSE(game().isStageEnded());
    EXPECT_FALSE(game().isLevelCleared()) << "clear is followed by the level-state reset";
}

// Comparing the number of used slots before and after shows that a refused name claims none. In
// the nil case the later 'x.dds' must not be taken as the name.
TEST_F(EngineFunctions, AddTextureWithoutNameLoadsNothing) {
    int used = 0;
    for (int i = 0; i < tarngame::kTextures; ++i) used += game().isTextureUsed(i);
    for (const char* call : {"addTexture()", "addTexture(nil, 'x.dds')", "addTexture({})"})
        EXPECT_EQ("-1", results(call)) << call;
    int after = 0;
    for (int i = 0; i < tarngame::kTextures; ++i) after += game().isTextureUsed(i);
    EXPECT_EQ(used, after);
}

TEST_F(EngineFunctions, DisplayTexts) {
    ok("putString('greeting', 'Hello')");
    EXPECT_EQ("Hello", results("getString('greeting')"));
    // An unknown key reads as "*", the same text that a key without a text stores, so a script
    // can't tell the two apart.
    EXPECT_EQ("*", results("getString('no such key')"));
    ok("putString('n', 5)");
    EXPECT_EQ("5", results("getString('n')"));
    // Without a text the key stores "*".
    ok("putString('greeting')");
    EXPECT_EQ("*", results("getString('greeting')"));
}

TEST_F(EngineFunctions, MessagesAndTheirDefaults) {
    ok("message()");
    EXPECT_STREQ("print(\"Message\")", game().getMessageLine().getDirectText());
    EXPECT_FLOAT_EQ(10.0f, game().getMessageLine().getDirectTimer());
    ok("message(5)");
    EXPECT_STREQ("5", game().getMessageLine().getDirectText());
    EXPECT_FLOAT_EQ(10.0f, game().getMessageLine().getDirectTimer());
    ok("message('Go', 2.5)");
    EXPECT_STREQ("Go", game().getMessageLine().getDirectText());
    EXPECT_FLOAT_EQ(2.5f, game().getMessageLine().getDirectTimer());
    tarnmessageline& line = game().getMessageLine();
    // Counts the text on show as well as those waiting, since a queued text may move straight to
    // an idle line. One shown and one waiting still make two.
    const int before = line.waiting() + (line.isIdle() ? 0 : 1);
    ok("messageQ('one'); messageQ('two', 3)");
    EXPECT_EQ(before + 2, line.waiting() + (line.isIdle() ? 0 : 1)) << "both texts queued";
}

TEST_F(EngineFunctions, HeadingScaleReadsStringsAsNumbers) {
    ok("headingScale('2')");
    EXPECT_FLOAT_EQ(2.0f, game().getText().getHeadingScale());
    ok("headingScale()");
    EXPECT_FLOAT_EQ(1.0f, game().getText().getHeadingScale());
    // The unreadable string counts as 0, unlike a missing argument, which gives 1. The check only
    // asks that the old 3 is gone, leaving open what a scale of 0 turns into.
    ok("headingScale(3); headingScale('abc')");
    EXPECT_NE(3.0f, game().getText().getHeadingScale()) << "a string that is no number reads as 0";
    ok("setTextColor(0.5, 0.25); setTextColor(); setTextColor('x')");
}

TEST_F(EngineFunctions, SoundAndMusicWithoutNames) {
    tarnsound& sound = game().getSound();
    for (const char* call : {"addSoundFX()", "addSoundLoop()", "addSoundFX(nil, 'a.wav')", "addSong()",
                             "addSong(nil, 'title')"})
        EXPECT_EQ("-1", results(call)) << call;
    const int songs = sound.getSongCount();
    // addSong returns the new song's index, which equals the count before the call: with 3 songs
    // loaded it returns 3.
    EXPECT_EQ(std::to_string(songs), results("addSong('tarn_theme.ogg', 'Theme', 1, 2)"));
    ASSERT_EQ(songs + 1, sound.getSongCount());
    EXPECT_STREQ("Theme", sound.getSong(songs)->title);
    EXPECT_EQ(1, sound.getSong(songs)->first);
    EXPECT_EQ(2, sound.getSong(songs)->second);
    EXPECT_EQ(std::to_string(songs + 1), results("addSong('x.ogg')"));
    EXPECT_STREQ("", sound.getSong(songs + 1)->title);
    EXPECT_EQ(255, sound.getSong(songs + 1)->second);
    // These calls only have to run without a script error, with the track missing or of the wrong
    // type.
    ok("playSong(); playTrack(); playTrack({}); stopMusic(); playRandTrack(); stopMusic()");
    ok("musicScore(true)");
    EXPECT_EQ("true", results("musicPlaying()"));
    // 1 is no boolean, so it reads as false and switches the state off again.
    ok("musicScore(1)");
    EXPECT_EQ("false", results("musicPlaying()"));
    ok("setMusicVol(0.5)");
    EXPECT_EQ("0.5", results("getMusicVol()"));
    ok("setMusicVol()");
    EXPECT_EQ("1", results("getMusicVol()"));
    ok("QFX(); QFX(0, 0.5)");
    EXPECT_FALSE(sound.isQueueEmpty());
}

TEST_F(EngineFunctions, CameraCalls) {
    ok("setCameraHeight(80)");
    EXPECT_FLOAT_EQ(80.0f, game().getCameraHeight());
    ok("setCameraPos(10, 20); setCameraExtentMode(); setCameraExtents(1, 2, 3, 4); autoCameraExtents()");
    ok("setCameraTrackMob(); setCameraTrackMob(-1); setPlayerBeing(3)");
    EXPECT_EQ(-1, game().getPlayerMob()) << "no mob in slot 3";
}

TEST_F(EngineFunctions, QuitAndExitBehaveAlike) {
    for (const char* name : {"quit", "exit"}) {
        // A new game for each name, since the first call would leave the countdown already at 0.
        // Before the call it lies below -9, and quitting sets it to 0.
        HeadlessGame fresh;
        fresh->getLua().setRunner(nullptr);
        EXPECT_LT(fresh->getQuitCountdown(), -9.0f);
        std::string error;
        EXPECT_FALSE(fresh->getLua().doStringGetError((std::string(name) + "(5)").c_str(), &error)) << error;
        EXPECT_FLOAT_EQ(0.0f, fresh->getQuitCountdown()) << name;
    }
}

TEST_F(EngineFunctions, MouseSensitivity) {
    ok("mouseSense(0.25)");
    EXPECT_EQ("0.25", results("getMouseSense()"));
    ok("mouseSense()");
    EXPECT_EQ("1", results("getMouseSense()"));
}

TEST_F(EngineFunctions, TestCommands) {
    // pi over no points divides 0 by 0 without failing.
    ok("p = pi()");
    // Only NaN differs from itself, so this holds just when p is NaN.
    EXPECT_EQ("true", results("p ~= p"));
    const int before = game().getConsole().head();
    ok("speed()");
    // The console's head wraps at kLines, so the difference is taken modulo that size. If head
    // goes from kLines - 2 to 3, the result is 5. This is right only for less than one full turn.
    const int printed = (game().getConsole().head() - before + tarnconsole::kLines) % tarnconsole::kLines;
    EXPECT_GT(printed, 0);
    EXPECT_LE(printed, 99);
    const int again = game().getConsole().head();
    ok("speed(5, 5)");
    EXPECT_EQ(again, game().getConsole().head()) << "a target already reached runs no step";
}

} // namespace
