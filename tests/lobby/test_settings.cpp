// "netconfig.txt", the DIRECTORY key of "config.txt" and the name helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "lobby/settings.h"

namespace {

// Gives each test a new folder under /tmp and deletes it afterwards, so tests can't see each
// other's files.
class LobbyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp() replaces the X
        // characters in place with the name it made.
        char tmpl[] = "/tmp/tarnlobbyfilesXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string file(const std::string& name) { return folder + "/" + name; }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once. Binary mode and the string's own length carry zero
        // bytes through unchanged.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::string read(const std::string& name) {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string folder;
};

} // namespace

// The caller fills in its defaults first and the reader replaces only what it finds. A missing
// file returns false and leaves them as they were.
TEST_F(LobbyFiles, MissingNetConfigChangesNothing) {
    char player[20] = "Newb", server[20] = "NewbLand";
    int post = 0;
    EXPECT_FALSE(readNetConfig(player, server, post, file("netconfig.txt")));
    EXPECT_STREQ(player, "Newb");
    EXPECT_STREQ(server, "NewbLand");
    EXPECT_EQ(post, 0);
}

// Each case starts from the defaults Newb, NewbLand and 0, so an expected default means that the
// key was absent or its value refused. A refused value must not stop the keys after it from being
// read.
TEST_F(LobbyFiles, NetConfigReaderCases) {
    const std::string name19(19, 'p'), name20(20, 'q');
    const struct {
        const char* what;
        // The case with a zero byte passes its length, 19, because a string built from the bare
        // literal would end at that byte.
        std::string text;
        const char* player;
        const char* server;
        int post;
    } cases[] = {
        {"the writer's three lines", "PLAYER Big_Al\nSERVER Al's_Place\nPOST 1\n", "Big_Al", "Al's_Place", 1},
        {"keys in any order, one line", "POST 7 SERVER S PLAYER P", "P", "S", 7},
        {"MASTER and TYPE are skipped", "MASTER host.example TYPE Free4All PLAYER Bo", "Bo", "NewbLand", 0},
        {"unknown words one at a time", "junk PLAYER more PLAYER Cy", "Cy", "NewbLand", 0},
        {"a name with a zero byte is ignored", std::string("PLAYER A\0B SERVER S", 19), "Newb", "S", 0},
        {"19 characters are taken", "PLAYER " + name19, name19.c_str(), "NewbLand", 0},
        {"20 characters are ignored", "PLAYER " + name20 + " SERVER Ok", "Newb", "Ok", 0},
        {"POST not a number keeps the flag", "POST yes SERVER Ok", "Newb", "Ok", 0},
        {"POST out of range keeps the flag", "POST 99999999999", "Newb", "NewbLand", 0},
        {"a key without a value at the end", "SERVER Ok PLAYER", "Newb", "Ok", 0},
        {"an empty file", "", "Newb", "NewbLand", 0},
        // A name saved empty: the next key is no name, and what follows it stays.
        {"an empty name before the next key", "PLAYER \nSERVER Mine\nPOST 1\n", "Newb", "Mine", 1},
        {"an empty server name before POST", "PLAYER Me\nSERVER \nPOST 1\n", "Me", "NewbLand", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("netconfig.txt", c.text);
        char player[20] = "Newb", server[20] = "NewbLand";
        int post = 0;
        // True even for the empty file: the result tells whether the file could be read, not
        // whether a key was in it.
        EXPECT_TRUE(readNetConfig(player, server, post, file("netconfig.txt")));
        EXPECT_STREQ(player, c.player);
        EXPECT_STREQ(server, c.server);
        EXPECT_EQ(post, c.post);
    }
}

// The writer puts down the words as given, so names must already have underscores for blanks.
// Reading back starts from empty names to show that the values come from the file.
TEST_F(LobbyFiles, NetConfigIsWrittenAsThreeLinesAndReadsBack) {
    ASSERT_TRUE(writeNetConfig("Big_Al", "My_Land", 1, file("netconfig.txt")));
    EXPECT_EQ(read("netconfig.txt"), "PLAYER Big_Al\nSERVER My_Land\nPOST 1\n");
    char player[20] = "", server[20] = "";
    int post = 0;
    ASSERT_TRUE(readNetConfig(player, server, post, file("netconfig.txt")));
    EXPECT_STREQ(player, "Big_Al");
    EXPECT_STREQ(server, "My_Land");
    EXPECT_EQ(post, 1);
    // A file that can't be created.
    EXPECT_FALSE(writeNetConfig("a", "b", 0, file("no/such/folder/netconfig.txt")));
}

// The default holds until a valid DIRECTORY value is found, and each valid one replaces the last.
// An unusable value is skipped without a return to the default: after "A", a name of 80 characters
// leaves "A".
TEST_F(LobbyFiles, DirectoryFromConfig) {
    const std::string long80(80, 'd');
    const struct {
        const char* what;
        std::string text;  // empty: no file
        const char* directory;
    } cases[] = {
        {"no config.txt", "", "GAME_KVO_ENGLISH"},
        {"the launcher's lines", "WIDTH 800\nDIRECTORY GAME_MINE\n", "GAME_MINE"},
        {"the last one counts", "DIRECTORY A DIRECTORY B", "B"},
        {"over 79 characters is ignored", "DIRECTORY A DIRECTORY " + long80, "A"},
        {"no value at the end", "DIRECTORY", "GAME_KVO_ENGLISH"},
        {"a zero byte in it is ignored", std::string("DIRECTORY A DIRECTORY B\0C", 25), "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty text stands for no file, so one left by an earlier case has to go.
        std::filesystem::remove(file("config.txt"));
        if (!c.text.empty()) write("config.txt", c.text);
        EXPECT_EQ(readLobbyDirectory(file("config.txt")), c.directory);
    }
}

// Each character is swapped for one other, so the length stays the same and two blanks give two
// underscores. An underscore typed by the player also comes back as a blank.
TEST(LobbyText, BlanksAndUnderscoresTurnInPlace) {
    char a[20] = "Big Al  x";
    spacesToUnderscores(a);
    EXPECT_STREQ(a, "Big_Al__x");
    underscoresToSpaces(a);
    EXPECT_STREQ(a, "Big Al  x");
    // Only up to the terminator.
    char b[8] = {'a', ' ', '\0', ' ', '_', 0, 0, 0};
    spacesToUnderscores(b);
    // Compares five bytes, not strings, to see past the terminator at index 2: the blank and the
    // underscore behind it must be untouched.
    EXPECT_EQ(std::memcmp(b, "a_\0 _", 5), 0);
    // Every blank a word ends at, so the name stays one word in the file.
    char c[20] = "a\tb\nc\rd\ve\ff g";
    spacesToUnderscores(c);
    EXPECT_STREQ(c, "a_b_c_d_e_f_g");
}

// The size counts the terminator, so 20 leaves 19 bytes. A UTF-8 character that doesn't fit whole
// is dropped: 17 letters and a 2-byte one make 19 and stay, while 18 and the same one would need
// 20, so just the 18 letters remain.
TEST(LobbyText, CutsKeepWholeCharacters) {
    const struct {
        std::string in;
        size_t size;
        std::string out;
    } cases[] = {
        {"short", 20, "short"},
        {std::string(25, 'x'), 20, std::string(19, 'x')},
        {std::string(17, 'x') + "\xc3\xa9", 20, std::string(17, 'x') + "\xc3\xa9"},  // 19 bytes: fits
        {std::string(17, 'x') + "\xc3\xa9z", 20, std::string(17, 'x') + "\xc3\xa9"},
        {std::string(18, 'x') + "\xc3\xa9", 20, std::string(18, 'x')},       // its second byte would be cut
        {std::string(17, 'x') + "\xe2\x82\xac", 20, std::string(17, 'x')},  // a 3-byte character too
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        char buf[32];
        // The filler makes a missing terminator or a write past the given size visible. Sizes in
        // the table must stay below 32, as the byte at that index is read afterwards.
        std::memset(buf, '#', sizeof buf);
        copyLobbyText(buf, c.size, c.in);
        EXPECT_EQ(std::string(buf), c.out);
        EXPECT_EQ(buf[c.size], '#');  // nothing past the field
    }
}
