// "config.txt" as the launcher reads and writes it, checked against the game's
// own reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/startup.h"
#include "launcher/config.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder in which "config.txt" does not exist until the test writes it, so
// no test sees another's settings.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this buffer, which is why it is an array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tarnconfigXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        file = folder + "/config.txt";
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before readConfig opens it.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string read() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string folder, file;
};

// The defaults equal the numbers the reading test starts from, plus the fallback directory, so a
// case written as {} means that no key took effect.
struct Values {
    int width = 800, height = 600, windowed = 0, vsync = 0, details = 1;
    std::string directory = "GAME_KVO_ENGLISH";
};

struct ReadCase {
    const char* name;
    std::string text;
    Values expected;
};

} // namespace

TEST_F(ConfigFile, MissingFileKeepsValuesAndSetsTheDefaultDirectory) {
    int w = 800, h = 600, win = 0, vs = 0, det = 1;
    // Room for 79 characters and the terminator. The blank is a marker: it must be replaced by the
    // default directory although the call returns false.
    char dir[80] = " ";
    EXPECT_FALSE(readConfig(w, h, win, vs, det, dir, file));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(win, 0);
    EXPECT_EQ(vs, 0);
    EXPECT_EQ(det, 1);
    EXPECT_STREQ(dir, "GAME_KVO_ENGLISH");
}

TEST_F(ConfigFile, ReadsWordsNotLines) {
    // Texts with a zero byte pass their length, since a plain literal would end at that byte: 26
    // counts all of "DIRECTORY GAME", the zero, "X" and " WIDTH 640". The over-long name has 5 +
    // 75 = 80 characters, one more than dir can hold with its terminator. In both refusals the
    // WIDTH behind the bad name must still be read.
    const ReadCase cases[] = {
        {"launcher's own file", "WIDTH 1280\nHEIGHT 1024\nWINDOWED 1\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_X\n",
         {1280, 1024, 1, 1, 0, "GAME_X"}},
        {"two keys on a line", "DIRECTORY GAME_Y WIDTH 640", {640, 600, 0, 0, 1, "GAME_Y"}},
        {"unknown word and its value skipped", "SOUND 7 WIDTH 1024", {1024, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"key given twice takes the last", "WIDTH 640 WIDTH 1024", {1024, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"keys are case-sensitive", "width 640", {800, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"a value that is no number keeps the field", "WIDTH big HEIGHT 768", {800, 768, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"a number with junk is no number", "WIDTH 1024x", {800, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"out of int range", "WIDTH 99999999999 HEIGHT -5", {800, -5, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"WINDOWED 2 is read as it stands", "WINDOWED 2", {800, 600, 2, 0, 1, "GAME_KVO_ENGLISH"}},
        {"DIRECTORY as the last word", "WIDTH 640 DIRECTORY", {640, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"a key without value at the end", "HEIGHT", {800, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"over-long directory refused", "DIRECTORY GAME_" + std::string(75, 'A') + " WIDTH 640",
         {640, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"a directory with a zero byte refused", std::string("DIRECTORY GAME\0X WIDTH 640", 26),
         {640, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
        {"empty file", "", {}},
        {"binary junk", std::string("\x01\xff\0 WIDTH 640", 13), {640, 600, 0, 0, 1, "GAME_KVO_ENGLISH"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        // Set anew for each case; otherwise a value left by the case before could pass for one
        // that was read or kept.
        int w = 800, h = 600, win = 0, vs = 0, det = 1;
        char dir[80] = " ";
        // True even for an empty file or junk: the result tells that there was a file to read, not
        // that a key was found in it.
        EXPECT_TRUE(readConfig(w, h, win, vs, det, dir, file));
        EXPECT_EQ(w, c.expected.width);
        EXPECT_EQ(h, c.expected.height);
        EXPECT_EQ(win, c.expected.windowed);
        EXPECT_EQ(vs, c.expected.vsync);
        EXPECT_EQ(det, c.expected.details);
        EXPECT_EQ(std::string(dir), c.expected.directory);
    }
}

// The longest name that fits: 5 + 74 = 79 characters, with the terminator filling the last of the
// 80 bytes.
TEST_F(ConfigFile, DirectoryOf79CharactersIsKept) {
    std::string name = "GAME_" + std::string(74, 'B');
    ASSERT_EQ(name.size(), 79u);
    write("DIRECTORY " + name);
    int w = 0, h = 0, win = 0, vs = 0, det = 0;
    char dir[80];
    ASSERT_TRUE(readConfig(w, h, win, vs, det, dir, file));
    EXPECT_EQ(std::string(dir), name);
}

TEST_F(ConfigFile, WritesExactlySixLines) {
    ASSERT_TRUE(writeConfig(1024, 768, 1, 0, 1, "GAME_KVO_ENGLISH", file));
    EXPECT_EQ(read(), "WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH\n");
    // Truncates what was there before.
    write(std::string(500, 'x'));
    // The new text is far shorter than the 500 bytes before it, so leftovers of the old content
    // would show up behind the last line.
    ASSERT_TRUE(writeConfig(640, 480, 0, 1, 0, "GAME_B", file));
    EXPECT_EQ(read(), "WIDTH 640\nHEIGHT 480\nWINDOWED 0\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_B\n");
}

// Neither obstacle is a matter of permissions, so the test holds for a privileged user too.
TEST_F(ConfigFile, WriteThatCannotCreateTheFileFails) {
    EXPECT_FALSE(writeConfig(800, 600, 0, 0, 1, "GAME_KVO_ENGLISH", folder + "/no/such/folder/config.txt"));
    // A folder in the file's place.
    fs::create_directory(file);
    EXPECT_FALSE(writeConfig(800, 600, 0, 0, 1, "GAME_KVO_ENGLISH", file));
}

// What the launcher writes, the game reads back with its own parser.
TEST_F(ConfigFile, GameReadsWhatTheLauncherWrites) {
    const Values cases[] = {
        {800, 600, 0, 0, 1, "GAME_KVO_ENGLISH"},
        {1280, 1024, 1, 1, 0, "GAME_Other"},
        {640, 480, 1, 0, 0, "GAME_" + std::string(74, 'z')},
    };
    for (const Values& v : cases) {
        SCOPED_TRACE(v.directory);
        ASSERT_TRUE(writeConfig(v.width, v.height, v.windowed, v.vsync, v.details, v.directory.c_str(), file));
        tarngameconfig game;
        // No case uses -1, so a field that the parser leaves untouched cannot match by chance.
        game.width = game.height = -1;
        game.windowed = game.vsync = game.details = -1;
        std::ifstream in(file);
        parseGameConfig(in, game);
        EXPECT_EQ(game.width, v.width);
        EXPECT_EQ(game.height, v.height);
        EXPECT_EQ(game.windowed, v.windowed);
        EXPECT_EQ(game.vsync, v.vsync);
        EXPECT_EQ(game.details, v.details);
        EXPECT_EQ(std::string(game.directory), v.directory);

        // And the launcher reads it back unchanged.
        int w = 0, h = 0, win = -1, vs = -1, det = -1;
        // Left unset because readConfig has to fill it; the ASSERT on its result ends the test
        // before dir is looked at if the read failed.
        char dir[80];
        ASSERT_TRUE(readConfig(w, h, win, vs, det, dir, file));
        EXPECT_EQ(w, v.width);
        EXPECT_EQ(h, v.height);
        EXPECT_EQ(win, v.windowed);
        EXPECT_EQ(vs, v.vsync);
        EXPECT_EQ(det, v.details);
        EXPECT_EQ(std::string(dir), v.directory);
    }
}

// One blank for each underscore: the double one gives two blanks and the last one a trailing
// blank, with nothing merged or trimmed.
TEST(LabelText, UnderscoresBecomeSpaces) {
    std::string s = "Run_in_a__Window_";
    underscoresToSpaces(s);
    EXPECT_EQ(s, "Run in a  Window ");
    std::string empty;
    underscoresToSpaces(empty);
    EXPECT_EQ(empty, "");
}
