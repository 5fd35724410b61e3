// Save games: the file a career writes, reading it back, damaged files, the
// slots and their labels, and the save script functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "world/mob.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnmissionstate;

// A mob whose template number is whatever the test gives it, so no car has to be loaded from data.
// The save writes that number first on the !CarInfo line, and loading hands it to the scripts as
// playerCar.
class TypedCar : public tarnmob {
public:
    explicit TypedCar(int carType) : carType_(carType) {}
    int getTemplate() override { return carType_; }

private:
    int carType_;
};

// Prints a number with six decimals, the way the save file holds its fractions: 0.75 becomes
// 0.750000.
std::string fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%f", v);
    return buf;
}

// Gives each test a headless game in career mode with a car, and a temporary folder of its own as
// working directory. The scripts the game runs are recorded in headless.scripts and not executed,
// so a load can be judged by the commands it gives.
class Saves : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X letters, so this must be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/tarn_saves_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        dir = folder;
        ASSERT_TRUE(game().getLua().setWorkingDirectory((dir + "/").c_str()));
        // Saving is refused outside the career modes and without a player car, so both are set up
        // here for the tests that save.
        game().setGameMode(0);
        car = game().putMob(new TypedCar(3));
        game().setPlayerBeing(car);
    }
    void TearDown() override { fs::remove_all(dir); }

    tarngame& game() { return *headless; }
    tarnsavemanager& saves() { return game().getSaveManager(); }
    // Where a save of this name lies. The name is used as given, so a test whose name gets altered
    // on saving has to pass the altered form.
    std::string file(const std::string& name) { return dir + "/saves/" + name + ".fsv"; }
    // Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
    // empty string, not an error.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Makes the saves folder when it is not there yet, since a test may write a file before the
    // game has saved anything. The stream is a temporary, so the file is flushed and closed before
    // the next statement loads it.
    static void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Looks for a recorded script that equals the whole text; a part of a longer script does not
    // count.
    bool ran(const std::string& text) {
        for (const std::string& s : headless.scripts)
            if (s == text) return true;
        return false;
    }

    // A career with every saved value set.
    void buildCareer() {
        // The profile is read from the game first, so fields not set below keep the game's own
        // values and are not handed back undefined.
        tarnprofile p;
        game().getPlayerInfo(p);
        // The blank in the name is there on purpose: the file separates words by white space, so
        // it has to be written as Ann_Lee and turned back on loading.
        p.setName("Ann Lee");
        p.cash = 1234;
        p.health = 0.75f;
        p.mapX = -17.5f;
        p.mapY = 48.25f;
        p.mapAngle = 2.75f;
        p.ticks = 300;
        p.difficulty = 2;
        p.stage = 3;
        p.repairs = 1;
        p.scouting = 2;
        p.weapons = 3;
        // Five different values, so that two goods swapped in the file would show. They appear in
        // careerText as CarParts 4 through Pills 8.
        p.setCargo({4, 5, 6, 7, 8});
        game().setPlayerInfo(p);
        game().mouseSense(0.25f);

        tarntown t{};
        t.setName("Old Town");
        t.storeCash = 900;
        // Stock and price differ in every slot because the file interleaves them: 1 10 2 20 and so
        // on up to 5 50.
        for (int k = 0; k < 5; ++k) {
            t.stock[k] = k + 1;
            t.price[k] = 10 * (k + 1);
        }
        for (int k = 0; k < 8; ++k) t.dealerCar[k] = k + 1;
        game().getTownTable().addTown(t);
        // A town without a name. Its line still needs a word in the name's place, and the file
        // uses a single underscore.
        game().getTownTable().addTown(tarntown{});

        tarnmissiondef d{};
        std::snprintf(d.name, sizeof(d.name), "%s", "Find the Dog");
        d.state = kAccepted;
        d.prerequisite1 = d.prerequisite2 = -1;
        d.group = -1;
        game().getMissionBoard().addMission(-1, d);
        std::snprintf(d.name, sizeof(d.name), "%s", "X");
        // The same struct is used again, so only the name, countdown and state differ from the
        // first mission. The nonzero countdown shows that the second number of a !Mission line is
        // really written.
        d.countdown = 3;
        d.state = kWaiting;
        game().getMissionBoard().addMission(-1, d);
    }
    // The file expected for buildCareer, including the blanks that some lines end with. The mouse
    // value is asked from the game, while the music values are those of a game whose sound
    // settings were left alone. No line break follows End_of_File, so a file short by its last
    // byte already lacks the marker.
    std::string careerText() {
        return "SaveFile\n"
               "!Player Ann_Lee 1234\n"
               "!CarInfo 3 -1 -1 \n"
               "!Health 0.750000 \n"
               "!MapLocation -17.500000 48.250000 2.750000\n"
               "!Time 300\n"
               "!Difficulty 2\n"
               "!Mouse " + fixed(game().getMouseSense()) + "\n"
               "!MusicOn 0\n"
               "!MusicVol 0.650000\n"
               "!Stage 3\n!Repairs 1\n!Scouting 2\n!Weapons 3\n"
               "!CarParts 4\n!Tequila 5\n!Fireworks 6\n!Swag 7\n!Pills 8\n"
               "TownCount 2\n"
               "!Town 0 900 Old_Town \n"
               "Trader 1 10 2 20 3 30 4 40 5 50 \n"
               "Cars 1 2 3 4 5 6 7 8 \n"
               "!Town 1 0 _ \n"
               "Trader 0 0 0 0 0 0 0 0 0 0 \n"
               "Cars 0 0 0 0 0 0 0 0 \n"
               "MissionCount 2 \n"
               "!Mission Find_the_Dog 2 0\n"
               "!Mission X 7 3\n"
               "End_of_File";
    }
    // Everything a load may change, to see that a refused file changed nothing.
    struct Snapshot {
        // Town names are part of this, and so are states and countdowns. The music volume is kept
        // separately because it is read from the sound object.
        tarnprofile profile;
        std::vector<tarntown> towns;
        std::vector<std::pair<int, int>> missions;
        float musicVolume;
        // The profiles and towns are compared as raw bytes, so a field added to either is covered
        // without a change here. That holds only as long as both stay plain data without pointers
        // to memory of their own.
        bool operator==(const Snapshot& o) const {
            if (std::memcmp(&profile, &o.profile, sizeof(profile)) != 0 || musicVolume != o.musicVolume ||
                missions != o.missions || towns.size() != o.towns.size())
                return false;
            for (size_t i = 0; i < towns.size(); ++i)
                if (std::memcmp(&towns[i], &o.towns[i], sizeof(tarntown)) != 0) return false;
            return true;
        }
    };
    // Copies the values out, so later changes in the game do not reach a snapshot already taken.
    Snapshot snapshot() {
        Snapshot s;
        game().getPlayerInfo(s.profile);
        for (int i = 0; i < game().getTownTable().getTownCount(); ++i) s.towns.push_back(game().getTownTable().getTown(i));
        for (int i = 0; i < game().getMissionBoard().getMissionCount(); ++i)
            s.missions.emplace_back(game().getMissionBoard().getMission(i).getState(),
                                    game().getMissionBoard().getMission(i).getCountdown());
        s.musicVolume = game().getSound().getMusicVol();
        return s;
    }

    HeadlessGame headless;
    std::string dir;
    int car = -1;
};

TEST_F(Saves, TheFileHoldsTheCareerLineByLine) {
    buildCareer();
    // The folder does not exist before the first save, so saveGame has to create it.
    EXPECT_FALSE(fs::exists(dir + "/saves"));
    ASSERT_TRUE(saves().saveGame("career"));
    EXPECT_EQ(careerText(), read(file("career")));
    // The save is written under this second name first. After a success nothing of it may remain.
    EXPECT_FALSE(fs::exists(file("career") + ".tmp"));
}

TEST_F(Saves, LoadingGivesBackWhatWasSaved) {
    buildCareer();
    ASSERT_TRUE(saves().saveGame("career"));
    const std::string text = read(file("career"));
    tarnprofile saved;
    game().getPlayerInfo(saved);
    // The file takes the mouse and music values from the live settings, and loading puts them in
    // the profile. The expected profile gets the same three values here so that the byte
    // comparison below can hold.
    saved.mouse = game().getMouseSense();
    saved.musicOn = 0;
    saved.musicVolume = game().getSound().getMusicVol();

    // Change everything the file holds.
    tarnprofile other = saved;
    // Each value is moved away from the saved one, so a line that loading skipped would leave a
    // visible difference.
    other.setName("Bob");
    other.cash = 1;
    other.health = 0.1f;
    other.mapX = other.mapY = other.mapAngle = 0;
    other.ticks = 5;
    other.difficulty = other.stage = other.repairs = other.scouting = other.weapons = 0;
    other.setCargo({0, 0, 0, 0, 0});
    other.mouse = other.musicVolume = 0;
    other.musicOn = 1;
    game().setPlayerInfo(other);
    tarntown renamed = game().getTownTable().getTown(0);
    renamed.setName("Renamed");
    renamed.storeCash = 1;
    // One entry near the end of each list is enough to show that the lists are restored: stock[3]
    // was saved as 4 and dealerCar[7] as 8.
    renamed.stock[3] = 99;
    renamed.dealerCar[7] = -4;
    game().getTownTable().setTown(renamed, 0);
    game().getMissionBoard().setMissionStateAndCountdown(0, kDone, 9);
    game().getMissionBoard().setMissionStateAndCountdown(1, kOffered, 0);
    game().getSound().setMusicVol(0.2f);
    // Emptied so that the exact list compared below holds only what loading ran.
    headless.scripts.clear();

    ASSERT_TRUE(saves().loadGame("career"));
    tarnprofile loaded;
    game().getPlayerInfo(loaded);
    EXPECT_EQ(0, std::memcmp(&saved, &loaded, sizeof(saved)));
    EXPECT_STREQ("Ann Lee", loaded.name);
    EXPECT_FLOAT_EQ(0.65f, game().getSound().getMusicVol());
    // Three ticks make an hour, and 100 = 4 x 24 + 4, which is hour 4 of day 4 with days counted
    // from 0.
    EXPECT_EQ(4, game().getDay());   // 300 ticks: hour 100
    EXPECT_EQ(4, game().getHour());
    const tarntown t = game().getTownTable().getTown(0);
    EXPECT_STREQ("Renamed", t.name);   // the table keeps its own name
    EXPECT_EQ(900, t.storeCash);
    EXPECT_EQ(4, t.stock[3]);
    EXPECT_EQ(8, t.dealerCar[7]);
    EXPECT_EQ(kAccepted, game().getMissionBoard().getMission(0).getState());
    EXPECT_EQ(0, game().getMissionBoard().getMission(0).getCountdown());
    EXPECT_EQ(kWaiting, game().getMissionBoard().getMission(1).getState());
    EXPECT_EQ(3, game().getMissionBoard().getMission(1).getCountdown());
    // The order is part of the check: the car and weapon globals have to be set before control.lua
    // runs. Both weapons are -1 because the car has none.
    EXPECT_EQ((std::vector<std::string>{"playerCar = 3", "playerWeapon1 = -1", "playerWeapon2 = -1",
                                        "gofile(\"control.lua\")"}),
              headless.scripts);

    // Saving again writes the same bytes (the table's own town name aside).
    game().getTownTable().setTown([&] {
        // Only the name is put back. Everything else stays as loaded, so a value that loading lost
        // would still show up in the bytes.
        tarntown back = game().getTownTable().getTown(0);
        back.setName("Old Town");
        return back;
    }(), 0);
    ASSERT_TRUE(saves().saveGame("again"));
    EXPECT_EQ(text, read(file("again")));
}

// The missions from buildCareer take slots 0 and 1, so the tab name lands in slot 2, the long name
// in 3 and Job_1 in 4. Loading finds missions by name, which makes the way a name is written and
// read back decide whether its state returns.
TEST_F(Saves, NamesWithBlanksAndOddNamesSurvive) {
    buildCareer();
    tarnmissiondef d{};
    std::snprintf(d.name, sizeof(d.name), "%s", "Tab\tand\nnewline");
    d.prerequisite1 = d.prerequisite2 = -1;
    d.state = kAccepted;
    game().getMissionBoard().addMission(-1, d);
    // A word of 255 letters must still load. One of 300 letters is refused in
    // DamagedFilesChangeNothing.
    std::string longName(255, 'm');
    std::snprintf(d.name, sizeof(d.name), "%s", longName.c_str());
    d.state = kDone;
    game().getMissionBoard().addMission(-1, d);
    std::snprintf(d.name, sizeof(d.name), "%s", "Job_1");   // written as it is, read back as "Job 1"
    d.state = kAcceptedAgain;
    game().getMissionBoard().addMission(-1, d);
    ASSERT_TRUE(saves().saveGame("odd"));
    const std::string text = read(file("odd"));
    EXPECT_NE(std::string::npos, text.find("!Mission Tab_and_newline 2 0\n"));
    EXPECT_NE(std::string::npos, text.find("!Mission " + longName + " 4 0\n"));
    EXPECT_NE(std::string::npos, text.find("!Mission Job_1 6 0\n"));

    // Slot 2 is left out because loading will not find its name. It keeps the state it had, which
    // is what the last check expects.
    for (int slot : {0, 3, 4}) game().getMissionBoard().setMissionState(slot, kOffered);
    ASSERT_TRUE(saves().loadGame("odd"));
    EXPECT_EQ(kAccepted, game().getMissionBoard().getMission(0).getState());
    EXPECT_EQ(kDone, game().getMissionBoard().getMission(3).getState());
    // The file's Job_1 comes back as "Job 1" and still matches the mission named Job_1, so blanks
    // and underscores count as equal when missions are looked up.
    EXPECT_EQ(kAcceptedAgain, game().getMissionBoard().getMission(4).getState());
    // A name holding other white space than blanks is not found again; the rest loads.
    EXPECT_EQ(kAccepted, game().getMissionBoard().getMission(2).getState());
}

TEST_F(Saves, UnknownMissionsAndTownsLeaveTheRestLoading) {
    buildCareer();
    // The counts agree with the number of lines, so the file as a whole is accepted. Town 7 does
    // not exist in a table of two, and no mission is called Nobody; both entries are skipped and
    // the ones after them still apply.
    write(file("foreign"), "SaveFile\n!Player Zed 77\nTownCount 2\n"
                           "!Town 7 5 Far \nTrader 1 1 1 1 1 1 1 1 1 1 \nCars 0 0 0 0 0 0 0 0 \n"
                           "!Town 1 55 Near \nTrader 1 1 1 1 1 1 1 1 1 1 \nCars 0 0 0 0 0 0 0 0 \n"
                           "MissionCount 2 \n!Mission Nobody 2 0\n!Mission X 5 1\nEnd_of_File");
    ASSERT_TRUE(saves().loadGame("foreign"));
    EXPECT_STREQ("Zed", game().getProfile().name);
    EXPECT_EQ(77, game().getProfile().cash);
    EXPECT_EQ(55, game().getTownTable().getTown(1).storeCash);
    // Town 0 has no line in the file and so keeps the 900 from buildCareer.
    EXPECT_EQ(900, game().getTownTable().getTown(0).storeCash);
    EXPECT_EQ(kOfferedAgain, game().getMissionBoard().getMission(1).getState());
    EXPECT_EQ(1, game().getMissionBoard().getMission(1).getCountdown());
    bool outOfRange = false, placeholderLine = false;
    // The messages are searched for among the last 40 lines, so the test does not depend on where
    // exactly they were printed.
    for (const std::string& line : headless.consoleTail(40)) {
        outOfRange |= line == "town out of range";
        placeholderLine |= line == "-1 4 0";
    }
    EXPECT_TRUE(outOfRange);
    EXPECT_TRUE(placeholderLine);
}

TEST_F(Saves, MissingValuesKeepWhatTheFieldsHold) {
    buildCareer();
    // Lines break off at different points: no value at all, a word where a number belongs, nan in
    // the middle of a group. The counts still match and the end marker is there, so none of this
    // makes the file a damaged one.
    write(file("sparse"), "SaveFile\n!CarInfo\n!Player Kim\n!Health x\n!MapLocation 1 nan 3\n!Stage\n"
                          "TownCount 1\n!Town 0 12 Name\nTrader 7\nCars\n!Mission X\nMissionCount 1\nEnd_of_File");
    // This must be a copy. The profile read after the load is a reference to the live one, and a
    // second reference would compare it with itself.
    const tarnprofile before = game().getProfile();
    headless.scripts.clear();
    ASSERT_TRUE(saves().loadGame("sparse"));
    const tarnprofile& p = game().getProfile();
    EXPECT_STREQ("Kim", p.name);
    EXPECT_EQ(before.cash, p.cash);
    EXPECT_FLOAT_EQ(before.health, p.health);
    EXPECT_FLOAT_EQ(1.0f, p.mapX);
    EXPECT_FLOAT_EQ(before.mapY, p.mapY);
    EXPECT_FLOAT_EQ(before.mapAngle, p.mapAngle);   // the group stops at the first missing value
    EXPECT_EQ(before.stage, p.stage);
    EXPECT_EQ(12, game().getTownTable().getTown(0).storeCash);
    // The Trader line holds a single number, so the first stock becomes 7 and the price beside it
    // stays 10. The empty Cars line changes nothing.
    EXPECT_EQ(7, game().getTownTable().getTown(0).stock[0]);
    EXPECT_EQ(10, game().getTownTable().getTown(0).price[0]);
    EXPECT_EQ(1, game().getTownTable().getTown(0).dealerCar[0]);
    // Missions differ from the profile here: the missing state and countdown become -1 and do not
    // keep the kWaiting and 3 they had.
    EXPECT_EQ(-1, game().getMissionBoard().getMission(1).getState());
    EXPECT_EQ(-1, game().getMissionBoard().getMission(1).getCountdown());
    // The car and weapons are not kept either; an empty !CarInfo line gives -1 for each.
    EXPECT_TRUE(ran("playerCar = -1"));
    EXPECT_TRUE(ran("playerWeapon2 = -1"));
}

TEST_F(Saves, DamagedFilesChangeNothing) {
    buildCareer();
    ASSERT_TRUE(saves().saveGame("good"));
    const std::string good = read(file("good"));
    // 11 is the length of End_of_File, so a megabyte of blanks goes in just before the marker. All
    // the content is still valid, which leaves the size as the only reason to refuse the file.
    const std::string oversized = std::string(good).insert(good.size() - 11, std::string(1 << 20, ' '));
    std::string withCount = good;
    // The replaced lengths 11 and 14 are those of the searched texts, so nothing after them is
    // lost. Three towns are announced and two follow.
    withCount.replace(withCount.find("TownCount 2"), 11, "TownCount 3");
    std::string missionCount = good;
    missionCount.replace(missionCount.find("MissionCount 2"), 14, "MissionCount 999");
    std::string noCount = good;
    noCount.replace(noCount.find("TownCount 2"), 11, "");
    std::string twoCounts = good;
    twoCounts.insert(twoCounts.find("TownCount"), "TownCount 2\n");
    // A label for the failure message and the bytes to load. The cases with bad numbers carry zero
    // counts and an end marker, so the number alone is at fault: too large for 32 bits, too large
    // for 64 bits, or beyond a float. The binary case states its length of 18 because the text
    // contains a zero byte that would otherwise end it.
    const struct { const char* what; std::string text; } cases[] = {
        {"empty", ""},
        {"not a save", "hello world"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"no end", good.substr(0, good.find("End_of_File"))},
        {"oversized", oversized},
        {"overlong word", "SaveFile\n!Player " + std::string(300, 'a') + " 5\nEnd_of_File"},
        {"huge number", "SaveFile\n!Player A 99999999999\nTownCount 0\nMissionCount 0\nEnd_of_File"},
        {"huger number", "SaveFile\n!Time -99999999999999999999999\nTownCount 0\nMissionCount 0\nEnd_of_File"},
        {"float out of range", "SaveFile\n!Health 1e60\nTownCount 0\nMissionCount 0\nEnd_of_File"},
        {"town count", withCount},
        {"mission count", missionCount},
        {"no town count", noCount},
        {"two town counts", twoCounts},
        {"binary", std::string("SaveFile\0\x01\xff!Player", 18) + "\nEnd_of_File"},
    };
    game().getTownTable().setTown(tarntown{}, 1);
    // The good file holds this mission as kAccepted. With kDone on the board, a refused file that
    // was applied as far as its missions would show in the snapshot.
    game().getMissionBoard().setMissionState(0, kDone);
    const Snapshot before = snapshot();
    for (const auto& c : cases) {
        write(file("bad"), c.text);
        headless.scripts.clear();
        EXPECT_FALSE(saves().loadGame("bad")) << c.what;
        EXPECT_TRUE(snapshot() == before) << c.what;
        EXPECT_TRUE(headless.scripts.empty()) << c.what;
        // rfind with position 0 returns 0 only when the line begins with the text, so this is a
        // test of the prefix. The reason that follows it is printed if the test fails.
        EXPECT_EQ(0u, headless.consoleTail(1)[0].rfind("save not loaded", 0)) << c.what << ": "
                                                                                << headless.consoleTail(1)[0];
    }
}

// A career with every town the table holds (and every mission the board
// holds) saves and loads back whole: the counts' limits are inclusive.
TEST_F(Saves, AFullTownTableAndMissionBoardComeBack) {
    // buildCareer is not used here, because its towns would take the first slots and addTown could
    // not return i. The values vary with i, so an entry loaded into the wrong slot would be
    // noticed.
    for (int i = 0; i < tarntowntable::kTowns; ++i) {
        tarntown t{};
        t.setName(("Town " + std::to_string(i)).c_str());
        t.storeCash = 10 * i;
        t.stock[2] = i;
        t.dealerCar[7] = i % 20;
        ASSERT_EQ(i, game().getTownTable().addTown(t));
    }
    for (int i = 0; i < tarnmissionboard::kMissions; ++i) {
        tarnmissiondef d{};
        // The names have to differ, since a loaded mission is matched by its name.
        std::snprintf(d.name, sizeof(d.name), "Job %d", i);
        d.state = kAccepted;
        d.countdown = i % 9;
        d.prerequisite1 = d.prerequisite2 = -1;
        d.group = -1;
        game().getMissionBoard().addMission(-1, d);
    }
    ASSERT_EQ(tarnmissionboard::kMissions, game().getMissionBoard().getMissionCount());
    ASSERT_TRUE(saves().saveGame("full"));
    const std::string text = read(file("full"));
    EXPECT_NE(std::string::npos, text.find("TownCount 128\n"));
    // The last town has index 127, so its store cash is 10 x 127 = 1270.
    EXPECT_NE(std::string::npos, text.find("\n!Town 127 1270 Town_127 \n"));

    // The last entries are changed, and the first mission too, because an error in a count's limit
    // would show at the ends of the lists.
    const int last = tarntowntable::kTowns - 1, lastJob = tarnmissionboard::kMissions - 1;
    tarntown changed = game().getTownTable().getTown(last);
    changed.storeCash = 1;
    changed.stock[2] = 0;
    changed.dealerCar[7] = -1;
    game().getTownTable().setTown(changed, last);
    game().getMissionBoard().setMissionStateAndCountdown(lastJob, kDone, 0);
    game().getMissionBoard().setMissionStateAndCountdown(0, kDone, 0);
    ASSERT_TRUE(saves().loadGame("full"));
    const tarntown back = game().getTownTable().getTown(last);
    EXPECT_EQ(10 * last, back.storeCash);
    EXPECT_EQ(last, back.stock[2]);
    // 127 % 20 = 7, which differs from the -1 set before loading.
    EXPECT_EQ(last % 20, back.dealerCar[7]);
    EXPECT_EQ(kAccepted, game().getMissionBoard().getMission(lastJob).getState());
    EXPECT_EQ(lastJob % 9, game().getMissionBoard().getMission(lastJob).getCountdown());
    EXPECT_EQ(kAccepted, game().getMissionBoard().getMission(0).getState());

    // One town more than the table holds is no file this game wrote.
    std::string over = text;
    // The count is raised and a matching town line is added below, so the two agree. What is left
    // to refuse is the number 129 itself.
    over.replace(over.find("TownCount 128"), 13, "TownCount 129");
    over.insert(over.find("MissionCount"), "!Town 128 5 Extra \nTrader 0 0 0 0 0 0 0 0 0 0 \nCars 0 0 0 0 0 0 0 0 \n");
    write(file("over"), over);
    EXPECT_FALSE(saves().loadGame("over"));
    EXPECT_EQ(0u, headless.consoleTail(1)[0].rfind("save not loaded, town count", 0)) << headless.consoleTail(1)[0];
}

TEST_F(Saves, EveryCutOfAGoodFileIsRefused) {
    buildCareer();
    ASSERT_TRUE(saves().saveGame("good"));
    const std::string good = read(file("good"));
    // Sets the board apart from the file, so that a cut file which was partly applied would change
    // the snapshot.
    game().getMissionBoard().setMissionState(0, kDone);
    const Snapshot before = snapshot();
    // Every 13th cut and each of the last 16 (the end marker).
    for (size_t n = 0; n < good.size(); n += (n + 16 < good.size() ? 13 : 1)) {
        // The first cut has length 0, an empty file. The assertions stop at the first cut that
        // loads, and n in the message tells where it was.
        write(file("cut"), good.substr(0, n));
        ASSERT_FALSE(saves().loadGame("cut")) << n;
        ASSERT_TRUE(snapshot() == before) << n;
    }
    // The uncut text loads under the same name, which shows that the refusals came from the cuts.
    write(file("cut"), good);
    EXPECT_TRUE(saves().loadGame("cut"));
}

TEST_F(Saves, LoadingAMissingFileChangesNothing) {
    buildCareer();
    const Snapshot before = snapshot();
    headless.scripts.clear();
    EXPECT_FALSE(saves().loadGame("nothing here"));
    EXPECT_TRUE(snapshot() == before);
    // A load that fails runs no script either, so control.lua does not start over with the old
    // state.
    EXPECT_TRUE(headless.scripts.empty());
}

// Modes 0 and 3 allow saving; 1, 2 and 4 refuse it and leave an existing file as it was.
TEST_F(Saves, SavingOnlyInCareerModesWithACar) {
    write(file("kept"), "old");
    for (int mode : {1, 2, 4}) {
        game().setGameMode(mode);
        EXPECT_FALSE(saves().saveGame("kept")) << mode;
        EXPECT_EQ("old", read(file("kept"))) << mode;
    }
    game().setGameMode(3);
    EXPECT_TRUE(saves().saveGame("kept"));
    EXPECT_EQ(0u, read(file("kept")).rfind("SaveFile\n", 0));

    // Back in mode 0, so the missing car is the only thing that can stop this save.
    game().setGameMode(0);
    game().setPlayerBeing(-1);
    EXPECT_FALSE(saves().saveGame("nocar"));
    EXPECT_FALSE(fs::exists(file("nocar")));
}

TEST_F(Saves, AFailedWriteKeepsTheOldFile) {
    write(file("slot1"), "the old save");
    // A folder with the temporary file's name keeps that file from being opened. As the save goes
    // there first, slot1.fsv has not been touched when the failure shows.
    fs::create_directories(file("slot1") + ".tmp");   // the new file cannot be made
    EXPECT_FALSE(saves().saveGame("slot1"));
    EXPECT_EQ("the old save", read(file("slot1")));
    EXPECT_EQ(0u, headless.consoleTail(1)[0].rfind("save failed", 0));
}

TEST_F(Saves, SaveNamesStayInsideTheSavesFolder) {
    EXPECT_EQ(dir + "/saves/slot0.fsv", saves().getSavePath("slot0"));
    // Both kinds of slash become underscores, while the dots stay. Without a separator they are
    // ordinary letters of a file name, so the path does not climb out of the folder.
    EXPECT_EQ(dir + "/saves/.._.._escape.fsv", saves().getSavePath("../../escape"));
    EXPECT_EQ(dir + "/saves/a_b.fsv", saves().getSavePath("a\\b"));
    ASSERT_TRUE(saves().saveGame("../up"));
    EXPECT_TRUE(fs::exists(file(".._up")));
    // This is where "../up" would have led if the slash had been kept.
    EXPECT_FALSE(fs::exists(dir + "/up.fsv"));
    // Given without a closing slash, unlike in SetUp, so getSavePath has to add one.
    game().getLua().setWorkingDirectory("relative");
    EXPECT_EQ("relative/saves/x.fsv", saves().getSavePath("x"));
    game().getLua().setWorkingDirectory("");
    EXPECT_EQ("saves/x.fsv", saves().getSavePath("x"));
}

TEST_F(Saves, SlotsAndLabels) {
    for (int slot = 0; slot < tarnsavemanager::kSlots; ++slot) EXPECT_EQ("-empty-", saves().getSlotLabel(slot));
    buildCareer();
    saves().setSlot(-1);
    // The call is noted on the console even when the slot is out of range. The slot itself is not
    // taken, so saveSlot has nowhere to write and returns false.
    EXPECT_EQ("setSlot", headless.consoleTail(1)[0]);
    EXPECT_FALSE(saves().saveSlot());
    // Slots run from 0 to 4, so 5 is the first number past the end.
    saves().setSlot(5);
    EXPECT_FALSE(saves().saveSlot());
    EXPECT_FALSE(fs::exists(dir + "/saves"));

    saves().setSlot(2);
    EXPECT_TRUE(saves().saveSlot());
    EXPECT_EQ("saveSlot", headless.consoleTail(1)[0]);
    EXPECT_EQ(0u, read(file("slot2")).rfind("SaveFile\n!Player Ann_Lee 1234\n", 0));
    EXPECT_EQ("Ann Lee", saves().getSlotLabel(2));
    EXPECT_EQ("-empty-", saves().getSlotLabel(1));

    // Four kinds of unusable file: nothing in it, a header without a name, a name of 300 letters,
    // and a header after 10000 blanks. The empty one counts as a free slot, not as a damaged save.
    write(file("slot0"), "");
    write(file("slot1"), "SaveFile !Player");
    write(file("slot3"), "SaveFile !Player " + std::string(300, 'z') + " 5");
    write(file("slot4"), std::string(10000, ' ') + "SaveFile !Player far");
    // Files that loading refuses show as damaged, with the name when there is one.
    const std::string longLabel = "Damaged Save: " + std::string(241, 'z');
    EXPECT_EQ("-empty-", saves().getSlotLabel(0));
    EXPECT_EQ("Damaged Save", saves().getSlotLabel(1));
    EXPECT_EQ(longLabel, saves().getSlotLabel(3));
    EXPECT_EQ("Damaged Save: far", saves().getSlotLabel(4));
    EXPECT_EQ("-empty-", saves().getSlotLabel(-3));

    // Prints one line for each slot in order, and a console line is cut at 79 characters, which
    // only the long label reaches.
    saves().listSaves();
    EXPECT_EQ((std::vector<std::string>{"-empty-", "Damaged Save", "Ann Lee", longLabel.substr(0, 79),
                                        "Damaged Save: far"}),
              headless.consoleTail(5));

    // Loading one says why on the message line and changes nothing.
    game().profile().cash = 5;
    headless.scripts.clear();
    saves().loadSlot(4);
    // The slot becomes the current one even though its file was refused.
    EXPECT_EQ(4, saves().getCurrentSlot());
    EXPECT_EQ(5, game().getProfile().cash);
    EXPECT_FALSE(ran("gofile(\"control.lua\")"));
    EXPECT_STREQ("Save not loaded: cut short (no End_of_File)", game().getMessageLine().getDirectText());
    EXPECT_GT(game().getMessageLine().getDirectTimer(), 0.0f);

    saves().loadSlot(2);
    EXPECT_EQ(2, saves().getCurrentSlot());
    // The cash comes back from 5 to the saved 1234, and control.lua runs, which it did not do for
    // the refused file.
    EXPECT_EQ(1234, game().getProfile().cash);
    EXPECT_TRUE(ran("gofile(\"control.lua\")"));
}

TEST_F(Saves, NewGameNamesThePlayerAndLeavesTheMenu) {
    buildCareer();
    game().getMenu().activateMenu(true);
    // Emptied after the menu is opened, so scripts run by opening it do not count towards the list
    // below.
    headless.scripts.clear();
    saves().newGame("A name longer than fifteen");
    // The name is cut to 15 characters. The cash and the day still have the values from
    // buildCareer, so newGame itself resets neither; it names the player, closes the menu and runs
    // control.lua.
    EXPECT_STREQ("A name longer t", game().getProfile().name);
    EXPECT_EQ(1234, game().getProfile().cash);
    EXPECT_EQ((std::vector<std::string>{"gofile(\"control.lua\")"}), headless.scripts);
    EXPECT_FALSE(game().getMenu().isActive());
    EXPECT_EQ("startGame", headless.consoleTail(1)[0]);
    EXPECT_EQ(4, game().getDay());
}

// The save script functions, through the real Lua state.
class SaveFunctions : public Saves {
protected:
    // The base SetUp must come first, as it builds the folder and the car. Removing the runner
    // afterwards makes scripts execute in Lua, so these tests check results and not
    // headless.scripts.
    void SetUp() override {
        Saves::SetUp();
        game().getLua().setRunner(nullptr);
    }
    // doStringGetError returns true on an error, hence ASSERT_FALSE. The assertion leaves only
    // this helper, so a test goes on with its next line after a script has failed.
    void ok(const std::string& text) {
        std::string error;
        ASSERT_FALSE(game().getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
};

TEST_F(SaveFunctions, NamesDefaultToThePlayer) {
    // Without an argument the file is called Player, which is also the player's name here. The
    // cash is changed between saving and loading so that its return shows the load took place.
    ok("setPlayerCash(321) saveGame()");
    EXPECT_TRUE(fs::exists(file("Player")));
    ok("setPlayerCash(1) loadGame()");
    EXPECT_EQ(321, game().getProfile().cash);
    ok("saveGame('other') setPlayerCash(2) loadGame('other')");
    EXPECT_EQ(321, game().getProfile().cash);
    ok("newGame()");
    EXPECT_STREQ("Player", game().getProfile().name);
    ok("newGame('Zoe')");
    EXPECT_STREQ("Zoe", game().getProfile().name);
}

TEST_F(SaveFunctions, SlotFunctions) {
    saves().setSlot(3);
    // Called without a number, none of the three moves the slot away from 3, and saveSlot writes
    // to slot3.
    ok("setSlot() loadSlot() saveSlot()");
    EXPECT_EQ(3, saves().getCurrentSlot());
    EXPECT_TRUE(fs::exists(file("slot3")));
    // A text that is not a number is treated like a missing one, and the slot stays 3.
    ok("setSlot('x')");
    EXPECT_EQ(3, saves().getCurrentSlot());
    ok("setSlot(1) saveSlot() setPlayerCash(9) loadSlot(1)");
    // 50000 is the cash the game started with. It was saved before the 9 was set, and loading
    // brings it back.
    EXPECT_EQ(50000, game().getProfile().cash);
    ok("listSaves()");
    EXPECT_EQ((std::vector<std::string>{"-empty-", "Player", "-empty-", "Player", "-empty-"}),
              headless.consoleTail(5));
}

} // namespace
