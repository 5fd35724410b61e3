// World objects: the terrain-info map reader and lookup, obstacles, borders,
// waypoints, link points, the sun and the background, also through real Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A colour-mapped TGA as the map reader expects it; `pixel` gives the stored
// index of column c in stored row s (s = 0 is the bottom row).
template <class Pixel>
std::vector<unsigned char> makeTga(Pixel pixel, int width = 256, int height = 256) {
    std::vector<unsigned char> d(18, 0);
    d[1] = 1;      // colour map present
    d[2] = 1;      // uncompressed, colour-mapped
    d[5] = 0;      // 256 entries
    d[6] = 1;
    d[7] = 24;     // of 24 bits
    // Sizes are stored low byte first. They go into the header alone: the pixels below are always
    // 256 by 256, so a different width makes a file whose header alone is wrong.
    d[12] = static_cast<unsigned char>(width & 255);
    d[13] = static_cast<unsigned char>(width >> 8);
    d[14] = static_cast<unsigned char>(height & 255);
    d[15] = static_cast<unsigned char>(height >> 8);
    d[16] = 8;
    // The three channels follow different formulas, so a colour map read in the wrong order can't
    // pass by chance.
    for (int i = 0; i < 256; ++i) {   // blue, green, red
        d.push_back(static_cast<unsigned char>(i));
        d.push_back(static_cast<unsigned char>(255 - i));
        d.push_back(static_cast<unsigned char>(i / 2));
    }
    for (int s = 0; s < 256; ++s)
        for (int c = 0; c < 256; ++c) d.push_back(static_cast<unsigned char>(pixel(c, s)));
    return d;
}

std::vector<unsigned char> gradientTga() {
    // The row counts three times as much as the column, so swapped axes or rows read upside down
    // give other values.
    return makeTga([](int c, int s) { return (c + 3 * s) & 255; });
}

void writeFile(const fs::path& path, const std::vector<unsigned char>& data) {
    // Binary mode matters: in text mode Windows would turn each byte of value 10 into two.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A scratch folder holding "textures/", made the current directory while it lives.
struct ScratchFolder {
    ScratchFolder() {
        // The test's name is part of the folder's name, so tests of this file do not share a
        // folder.
        dir = fs::temp_directory_path() / ("tarn_objects_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "textures");
        // Must be read before the switch on the next line, or there would be no way back.
        old = fs::current_path();
        fs::current_path(dir);
    }
    ~ScratchFolder() {
        // Leave the folder before deleting it, since Windows does not remove a current directory.
        fs::current_path(old);
        std::error_code ec;
        // The form with an error code is used because a destructor must not throw. A folder that
        // can't be removed is left behind.
        fs::remove_all(dir, ec);
    }
    fs::path dir, old;
};

TEST(TerrainMap, ReadsAValidMapAndSwapsTheColourMap) {
    tarntgamap map;
    const std::vector<unsigned char> data = gradientTga();
    std::string error;
    ASSERT_TRUE(map.parse(data.data(), data.size(), &error)) << error;
    EXPECT_TRUE(map.isLoaded());
    EXPECT_EQ(256, map.getWidth());
    EXPECT_EQ(256, map.getHeight());
    // Stored blue, green, red; kept as red, green, blue.
    EXPECT_EQ(10 / 2, map.getColour(10)[0]);
    EXPECT_EQ(255 - 10, map.getColour(10)[1]);
    EXPECT_EQ(10, map.getColour(10)[2]);
    // Row 0 is the top: the last row stored. The result is 255 minus the index.
    EXPECT_EQ(255 - ((5 + 3 * 255) & 255), map.getPixel(5, 0));
    // Row 255 is the bottom one, stored first, so s = 0 and the index is 5, which gives 250.
    EXPECT_EQ(255 - 5, map.getPixel(5, 255));
    // Row 155 from the top is stored row 100. 200 + 300 = 500, which is 244 in a byte, and 255 -
    // 244 = 11.
    EXPECT_EQ(255 - ((200 + 3 * 100) & 255), map.getPixel(200, 155));
    // Clamped to the edges.
    EXPECT_EQ(map.getPixel(0, 0), map.getPixel(-40, -1));
    EXPECT_EQ(map.getPixel(255, 255), map.getPixel(9999, 256));
    // The extreme values also check that clamping does no arithmetic that could overflow first.
    EXPECT_EQ(map.getPixel(0, 255), map.getPixel(INT32_MIN, INT32_MAX));
}

TEST(TerrainMap, RefusesFilesItWouldMisreadAndKeepsThePixels) {
    tarntgamap map;
    const std::vector<unsigned char> good = gradientTga();
    ASSERT_TRUE(map.parse(good.data(), good.size()));
    // This is 84: stored row 222 gives 17 + 666 = 683, or 171 in a byte, and 255 - 171 = 84. The
    // refused files hold other values, so an overwritten pixel would be noticed.
    const int before = map.getPixel(17, 33);

    struct Case { const char* name; std::vector<unsigned char> data; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", std::vector<unsigned char>(good.begin(), good.begin() + 18)});
    // One byte short is enough to refuse the file, so the length check has to be exact.
    cases.push_back({"pixels cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)});
    cases.push_back({"128 wide", makeTga([](int, int) { return 1; }, 128, 256)});
    cases.push_back({"512 high", makeTga([](int, int) { return 1; }, 256, 512)});
    auto patched = [&](int offset, unsigned char value) {
        // Starts from a good file full of 9s and changes one header byte, so a refusal can only
        // come from that byte.
        std::vector<unsigned char> d = makeTga([](int, int) { return 9; });
        d[size_t(offset)] = value;
        return d;
    };
    cases.push_back({"image ID", patched(0, 4)});
    cases.push_back({"no colour map", patched(1, 0)});
    cases.push_back({"run-length coded", patched(2, 9)});
    cases.push_back({"map from entry 1", patched(3, 1)});
    // The entry count takes two bytes, low then high. 256 is stored as 0 and 1, so 128 needs both
    // changed.
    cases.push_back({"128 map entries", [&] { auto d = patched(5, 128); d[6] = 0; return d; }()});
    cases.push_back({"16-bit map", patched(7, 16)});
    cases.push_back({"16-bit pixels", patched(16, 16)});
    cases.push_back({"top row first", patched(17, 0x20)});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(map.parse(c.data.data(), c.data.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // isLoaded() tells how the last read went, not whether there are pixels. After a refusal
        // it is false while the older pixels still answer.
        EXPECT_FALSE(map.isLoaded()) << c.name;
        EXPECT_EQ(before, map.getPixel(17, 33)) << c.name;
    }
    // Alpha bits in the descriptor and a footer after the pixels are harmless.
    std::vector<unsigned char> extra = patched(17, 0x08);
    // More bytes than needed are accepted; the parser stops after the pixels it needs.
    extra.insert(extra.end(), 26, 'x');
    EXPECT_TRUE(map.parse(extra.data(), extra.size()));
    EXPECT_EQ(255 - 9, map.getPixel(17, 33));
}

TEST(TerrainMap, FilesFromDisk) {
    ScratchFolder scratch;
    writeFile("textures/map.tga", gradientTga());
    writeFile("textures/small.tga", makeTga([](int, int) { return 0; }, 64, 64));

    tarnterraininfo info;
    EXPECT_EQ(0, info.getEntryIndexAt(0, 0));   // no map yet: entry 0
    // The name is given without its folder; load() looks in "textures/" below the current
    // directory, which is why the scratch folder has to be current.
    info.load("map.tga", 400, 200);
    EXPECT_TRUE(info.isLoaded());
    EXPECT_STREQ("map.tga", info.getInfo());
    // In a world of 400 by 200 the point (-200, 100) is the top left corner, which is pixel (0,
    // 0).
    EXPECT_EQ(info.getPixel(0, 0), info.getEntryIndexAt(-200, 100));

    // A map that can't be read still counts as loaded and keeps the old pixels.
    for (const char* bad : {"small.tga", "missing.tga"}) {
        info.load(bad, 400, 200);
        // The two flags part ways after a failed read: the terrain counts as loaded, but the map
        // does not.
        EXPECT_TRUE(info.isTerrainLoaded()) << bad;
        EXPECT_FALSE(info.isLoaded()) << bad;
        EXPECT_STREQ(bad, info.getInfo());
        EXPECT_EQ(255 - ((0 + 3 * 255) & 255), info.getEntryIndexAt(-200, 100)) << bad;
    }
    // Before any good read the pixels are 0: entry 255 everywhere.
    tarnterraininfo fresh;
    fresh.load("missing.tga", 400, 200);
    // The pixel value is 255 minus the stored index, and the blank store is 0, so an unread map
    // picks entry 255, not entry 0.
    EXPECT_EQ(255, fresh.getEntryIndexAt(0, 0));
    // Far beyond the range of an int, so the lookup has to clamp before it converts.
    EXPECT_EQ(255, fresh.getEntryIndexAt(-1e30f, 1e30f));
}

TEST(TerrainMap, WorldPointsMapOntoColumnsAndRows) {
    tarnterraininfo info;
    // Stored index = column + row from the top, so each point names its cell.
    const std::vector<unsigned char> data = makeTga([](int c, int s) { return (c + (255 - s)) & 255; });
    ASSERT_TRUE(info.parse(data.data(), data.size()));
    // parse() alone fills the pixels but does not mark the terrain as loaded, and without that
    // mark the lookup gives entry 0 everywhere.
    info.load("not there.tga", 400, 200);   // marks the terrain loaded; the pixels stay
    info.setWorldSize(400, 200);
    auto cell = [](int c, int r) { return 255 - ((c + r) & 255); };
    struct Case { float x, y; int column, row; };
    const Case cases[] = {
        {-200, 100, 0, 0},          // top left corner
        {199.9f, -99.9f, 254, 255}, // bottom right, just inside
        {0, 0, 127, 128},
        {-1000, 50, 0, 64},         // outside: clamped
        {1000, -1000, 255, 255},
        {-1000, 1000, 0, 0},
    };
    // Columns are cut off to whole numbers: x = 0 gives 200 / 400 x 255 = 127.5, so 127. Rows are
    // counted from the bottom in the same way and then turned over: y = 0 gives 127, and 255 - 127
    // = 128.
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.column, c.row), info.getEntryIndexAt(c.x, c.y)) << c.x << "," << c.y;

    // A world of no size (after the level clear) or a point at infinity reads an edge, never past it.
    info.setWorldSize(0, 0);
    for (float v : {0.0f, 5.0f, -5.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        const int i = info.getEntryIndexAt(v, v);
        EXPECT_GE(i, 0);
        EXPECT_LE(i, 255);
    }
}

TEST(TerrainMap, SurfaceEntries) {
    tarnterraininfo info;
    // The four surface flags are the bytes of one word, lowest first. 0x00000100 sets flag 1, and
    // 0x01000001 further down sets flags 0 and 3.
    EXPECT_TRUE(info.setEntry(7, 1, 0.5f, 0x00000100u));
    tarnterrainentry e = info.getEntry(7);
    EXPECT_EQ(1, e.flag);
    EXPECT_EQ(0.5f, e.friction);
    const uint8_t skidOnly[4] = {0, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(skidOnly, e.surface, 4));
    EXPECT_TRUE(info.setEntry(255, 1, 2.0f, 0x01000001u));
    EXPECT_EQ(1, info.getEntry(255).surface[0]);
    EXPECT_EQ(1, info.getEntry(255).surface[3]);
    for (int bad : {-1, 256, INT32_MIN}) {
        EXPECT_FALSE(info.setEntry(bad, 1, 1, 0)) << bad;
        // A bad index reads as an entry of zeros instead of failing, so callers need no check of
        // their own.
        EXPECT_EQ(0, info.getEntry(bad).flag) << bad;
    }
    // Lookup before a load gives entry 0; after a failed first load, entry 255.
    info.setEntry(0, 1, 0.25f, 0);
    EXPECT_EQ(0.25f, info.getEntryAt(10, 10).friction);
    info.load("missing.tga", 100, 100);
    // This is the 2.0 given to entry 255 above. The failed load left the pixels at 0, and those
    // pick entry 255.
    EXPECT_EQ(2.0f, info.getEntryAt(10, 10).friction);
}

TEST(TerrainMap, TheGameReadsItsBlankMapFromTheTexturesFolder) {
    // Run from the game folder, as the program is.
    const fs::path old = fs::current_path();
    // The game reads its blank map by relative path while it is being built, so the switch has to
    // come before the constructor. The folder can be restored straight afterwards because the map
    // is then in memory.
    fs::current_path(gameDir());
    HeadlessGame inGameFolder;
    fs::current_path(old);
    tarnterraininfo& t = inGameFolder->getTerrainInfo();
    EXPECT_TRUE(t.isLoaded());
    EXPECT_STREQ("terraininfo_blank.tga", t.getInfo());
    EXPECT_EQ(0, t.getEntryIndexAt(0, 0));   // every pixel of the blank map picks entry 0
    EXPECT_EQ(0, t.getEntryIndexAt(199, -99));
}

TEST(BundledLevel, InitBuildsTheTitleOnTheCareerMap) {
    const fs::path old = fs::current_path();
    fs::current_path(gameDir());
    HeadlessGame::Options o;
    o.recordScripts = false;
    {
        // The inner block destroys the game before the old folder is restored. The scripts run
        // below also open files by relative path.
        HeadlessGame game(o);
        EXPECT_EQ(4, game->getBorderCount());
        const int obstacles = game->getObstacleCount();
        EXPECT_GT(obstacles, 10);
        EXPECT_TRUE(game->getObstacle(0)->isSpriteVisible());
        EXPECT_EQ(1.5f, game->getSunDistX());
        EXPECT_EQ(1200.0f, game->getBackgroundWidth());
        EXPECT_TRUE(game->getTerrainInfo().isLoaded());
        // control.lua builds the same level again.
        std::string error;
        EXPECT_FALSE(game->getLua().doStringGetError("gofile(\"control.lua\")", &error)) << error;
        // The script has to clear the old level before it builds: adding to it would give 8
        // borders and twice the obstacles.
        EXPECT_EQ(4, game->getBorderCount());
        EXPECT_EQ(obstacles, game->getObstacleCount());
    }
    fs::current_path(old);
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override { lua().setRunner(nullptr); }
    tarnlua& lua() { return headless->getLua(); }
    void ok(const std::string& text) { luaOk(lua(), text); }
    std::string results(const std::string& call) { return luaResults(lua(), call); }
    HeadlessGame headless;
};

// The script function for the map takes a name and no size. The world size comes from the
// background, so setBackGround has to run first.
TEST_F(Objects, TerrainScriptFunctionsUseTheBackgroundsSize) {
    ScratchFolder scratch;
    // The index is the column alone, so the lookups below show the horizontal mapping without
    // regard to the row.
    writeFile("textures/level.tga", makeTga([](int c, int) { return c; }));
    ok("setBackGround('level.dds', 200, 100, 0, 0)");
    ok("setTerrainMap('level.tga')");
    tarnterraininfo& t = headless->getTerrainInfo();
    EXPECT_TRUE(t.isLoaded());
    EXPECT_EQ(200.0f, t.getWorldWidth());
    EXPECT_EQ(100.0f, t.getWorldHeight());
    EXPECT_EQ(255 - 0, t.getEntryIndexAt(-100, 0));
    // Half of the width: 100 / 200 x 255 = 127.5, cut to column 127.
    EXPECT_EQ(255 - 127, t.getEntryIndexAt(0, 0));
    ok("setTerrainMap()");   // no name: nothing changes
    EXPECT_STREQ("level.tga", t.getInfo());

    // The last four arguments are the surface flags in order, and those left out are false. Here
    // the flags become 0, 1, 0, 0.
    ok("setTerrainEntry(7, true, 0.5, false, true)");
    tarnterrainentry e = t.getEntry(7);
    EXPECT_EQ(1, e.flag);
    EXPECT_EQ(0.5f, e.friction);
    const uint8_t skidOnly[4] = {0, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(skidOnly, e.surface, 4));
    ok("setTerrainEntry(8, true, 1, true, false, true, true)");
    const uint8_t three[4] = {1, 0, 1, 1};
    EXPECT_EQ(0, std::memcmp(three, t.getEntry(8).surface, 4));
    ok("setTerrainEntry(300, true, 9) setTerrainEntry(-1, true, 9)");   // outside the table: nothing
    // An index of 300 must be dropped, not clamped: clamping would have written the 9 into entry
    // 255.
    EXPECT_EQ(0.0f, t.getEntry(255).friction);
}

TEST_F(Objects, ObstacleBoxesAndTheirTable) {
    const int o = headless->addObstacle(3, 4, 2, 10, 20, 0.5f);
    ASSERT_EQ(0, o);
    EXPECT_TRUE(headless->isObstacleInUse(o));
    tarnobstacle* ob = headless->getObstacle(o);
    EXPECT_EQ(0, ob->getIndex());
    EXPECT_EQ(3, ob->getTexture());
    EXPECT_EQ(4, ob->getSides());
    EXPECT_EQ(10.0f, ob->getX());
    EXPECT_EQ(20.0f, ob->getY());
    EXPECT_EQ(0.5f, ob->getAngle());
    // Half of the 4 by 2 box is 2 by 1, so the distance is sqrt(2 x 2 + 1 x 1).
    EXPECT_NEAR(std::sqrt(5.0f), ob->getRadius(), 1e-5f);   // centre to a corner
    // Restitution and friction are not arguments of addObstacle(); a new obstacle gets these fixed
    // values.
    EXPECT_EQ(0.5f, ob->getRestitution());
    EXPECT_EQ(0.1f, ob->getFriction());
    EXPECT_FALSE(ob->isSpriteVisible());
    EXPECT_EQ(4.0f, ob->getBox().getWidth());
    EXPECT_EQ(10.0f, ob->getSprite().getX());
    EXPECT_EQ(0.5f, ob->getSprite().getAngle());
    EXPECT_EQ(2.0f, ob->getSprite().getHeight());
    // Corners lie at the radius from the centre.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ob->getRadius(), getDistance(10, 20, ob->getCorners()[i].x, ob->getCorners()[i].y), 1e-4f);

    const tarnobstaclestate s = ob->getState();
    EXPECT_EQ(3, s.texture);
    EXPECT_EQ(4.0f, s.width);
    EXPECT_EQ(2.0f, s.height);
    EXPECT_EQ(10.0f, s.x);
    EXPECT_EQ(20.0f, s.y);
    EXPECT_EQ(0.5f, s.angle);

    // Slot 0 is taken, so this fills the rest of the table. x is set to the index, which lets
    // getNthObstacleState(5) be recognised by its x of 5.
    for (int i = 1; i < tarngame::kObstacles; ++i) ASSERT_EQ(i, headless->addObstacle(0, 1, 1, float(i), 0, 0));
    EXPECT_EQ(-1, headless->addObstacle(0, 1, 1, 0, 0, 0));
    EXPECT_EQ(32, headless->getObstacleCount());
    EXPECT_EQ(5.0f, headless->getNthObstacleState(5).x);
    // One past the last obstacle: the answer is a record of zeros, not an error.
    const tarnobstaclestate none = headless->getNthObstacleState(32);
    EXPECT_EQ(0, none.texture);
    EXPECT_EQ(0.0f, none.width);

    headless->clear();
    EXPECT_EQ(0, headless->getObstacleCount());
    headless->resetLevelState();
    // After the clear the numbering starts at 0 again instead of counting on.
    EXPECT_EQ(0, headless->addObstacle(0, 1, 1, 0, 0, 0));
}

TEST_F(Objects, EscapePointBeyondTheNearestCorner) {
    const int o = headless->addObstacle(0, 4, 4, 0, 0, 0);
    tarnobstacle* ob = headless->getObstacle(o);
    // The corner at (2, 2) is nearest to (3, 5); 10 units further out along the diagonal.
    const int c = ob->getNearestCorner(3, 5);
    EXPECT_NEAR(2.0f, ob->getCorners()[c].x, 1e-5f);
    EXPECT_NEAR(2.0f, ob->getCorners()[c].y, 1e-5f);
    float x = 0, y = 0;
    // The direction runs from the obstacle's centre through the corner, not towards the asking
    // point. Ten units along the diagonal add 7.07 to both 2s, about 9.07.
    ob->getEscapePoint(3, 5, x, y);
    EXPECT_NEAR(2.0f + 10.0f / std::sqrt(2.0f), x, 1e-3f);
    EXPECT_NEAR(2.0f + 10.0f / std::sqrt(2.0f), y, 1e-3f);
    ob->getEscapePoint(-3, -5, x, y);
    EXPECT_NEAR(-2.0f - 10.0f / std::sqrt(2.0f), x, 1e-3f);
    EXPECT_NEAR(-2.0f - 10.0f / std::sqrt(2.0f), y, 1e-3f);
}

TEST_F(Objects, MobsContactAnObstacleThroughTheCollisionPass) {
    const int o = headless->addObstacle(0, 4, 4, 10, 0, 0);
    // The mob counts as a circle of radius sqrt(2), about 1.414. Its centre is 0.5 to the left of
    // the edge at x = 8, so it reaches in by about 0.914.
    const int m = headless->addMob(0, 2, 2, 7.5f, 0, 1, 1, 0.1f, false);   // reaching into the left edge
    tarnmob* mob = headless->getMob(m);
    headless->collideMobs();
    ASSERT_EQ(1, headless->getHitEventCount());
    tarnhitevent e = headless->getHitEvent(0);
    EXPECT_EQ(tarnhit::kObstacleEdge, e.targetKind);
    EXPECT_EQ(o, e.targetIndex);
    EXPECT_EQ(3, e.featureIndex);   // the left edge
    EXPECT_NEAR(mob->getRadius() - 0.5f, e.penetration, 1e-5f);   // the centre is 0.5 from the edge
    EXPECT_EQ(o, mob->getLastObstacleTouched());
    // The collision pass only queues its events; this call handles them and empties the queue.
    // Otherwise the next count would include the old event.
    headless->dispatchHitEvents();
    EXPECT_EQ(0, headless->getHitEventCount());

    // A box mob over the top edge; the circle far away.
    const int q = headless->addMobq(0, 2, 2, 10, 2.5f, 1, 1, 0.1f, false);
    // The first mob still reaches into the obstacle. Moving it away leaves one event, the box
    // mob's.
    mob->setPosition(-50, 0);
    headless->collideMobs();
    ASSERT_EQ(1, headless->getHitEventCount());
    e = headless->getHitEvent(0);
    EXPECT_EQ(q, e.sourceSlot);
    EXPECT_EQ(o, e.targetIndex);
    headless->dispatchHitEvents();

    // A freed obstacle takes no part; the level clear frees them all.
    headless->clear();
    headless->resetLevelState();
    // Same place and size as the box mob that made contact before, so the missing event is due to
    // the freed obstacle.
    const int q2 = headless->addMobq(0, 2, 2, 10, 2.5f, 1, 1, 0.1f, false);
    ASSERT_GE(q2, 0);
    headless->collideMobs();
    EXPECT_EQ(0, headless->getHitEventCount());
}

TEST_F(Objects, ObstacleSpritesDrawOnlyWhenShown) {
    const int hidden = headless->addObstacle(0, 4, 4, 0, 0, 0);
    // The last two arguments size the sprite alone. The box that collides stays 2 by 2 while the
    // picture is 6 by 8.
    EXPECT_EQ("1", results("addObstacleSprite(0, 2, 2, 30, 0, 0, 6, 8)"));
    tarnobstacle* shown = headless->getObstacle(1);
    EXPECT_TRUE(shown->isSpriteVisible());
    EXPECT_EQ(6.0f, shown->getSprite().getWidth());
    EXPECT_EQ(8.0f, shown->getSprite().getHeight());
    EXPECT_EQ(2.0f, shown->getBox().getWidth());   // the box keeps its own size
    // Only the shown sprite draws (mobs, visuals and background aside, nothing else is in the world).
    headless.device->clearLog();
    headless->getObstacle(hidden)->draw();
    EXPECT_EQ(0, headless.device->count(plat::DeviceCall::Draw));
    shown->draw();
    EXPECT_EQ(1, headless.device->count(plat::DeviceCall::Draw));
    // The debug view shows hidden obstacles too.
    headless->setDrawAllObstacles(true);
    headless->getObstacle(hidden)->draw();
    // The log is not cleared in between, so 2 means one more draw after the one above.
    EXPECT_EQ(2, headless.device->count(plat::DeviceCall::Draw));
}

TEST_F(Objects, ObstacleScriptFunctions) {
    EXPECT_EQ("0", results("addObstacleBox(2, 6, 3, 1, 2, 0.25)"));
    tarnobstacle* o = headless->getObstacle(0);
    EXPECT_EQ(2, o->getTexture());
    EXPECT_EQ(6.0f, o->getBox().getWidth());
    EXPECT_EQ(0.25f, o->getAngle());
    EXPECT_FALSE(o->isSpriteVisible());
    // Arguments left out count as 0. The result is a box without size that still takes up a slot.
    EXPECT_EQ("1", results("addObstacleBox()"));
    EXPECT_EQ(0.0f, headless->getObstacle(1)->getBox().getWidth());
    // Two slots are used already, so this runs past the end of the table. The surplus calls must
    // fail quietly without raising a Lua error, which ok() would report.
    ok("for i = 1, 40 do addObstacleBox() end");
    EXPECT_EQ("-1", results("addObstacleBox()"));
    EXPECT_EQ("-1", results("addObstacleSprite(0, 1, 1, 0, 0, 0, 5, 5)"));
}

TEST_F(Objects, BordersFillTheirTable) {
    // Uses the table's own constant, so the loop still fills it if the size changes. The index
    // returned must follow the order of the calls.
    for (int i = 0; i < tarngame::kBorders; ++i) ASSERT_EQ(i, headless->addBorder(float(i), 0, 0, 0.7f, 0.1f));
    EXPECT_EQ(-1, headless->addBorder(0, 0, 0, 0.7f, 0.1f));
    EXPECT_EQ("-1", results("addBorder(1, 2)"));
    EXPECT_EQ(5, headless->getBorder(5).index);
    headless->clear();
    EXPECT_EQ(0, headless->getBorderCount());
}

TEST_F(Objects, WaypointLoopsAndExplicitLinks) {
    EXPECT_EQ("0", results("addWaypoint(1, 2)"));
    // A lone waypoint is its own neighbour on both sides, so the loop is closed from the start.
    EXPECT_EQ(0, headless->getWaypoint(0).next);
    EXPECT_EQ(0, headless->getWaypoint(0).previous);
    EXPECT_EQ("1", results("addWaypoint(3, 4)"));
    EXPECT_EQ("2", results("addWaypoint(5)"));
    // A new waypoint goes between the last one and the first: after three, 2 leads on to 0 and 0
    // leads back to 2.
    const int next[] = {1, 2, 0}, previous[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next[i], headless->getWaypoint(i).next) << i;
        EXPECT_EQ(previous[i], headless->getWaypoint(i).previous) << i;
    }
    EXPECT_EQ(5.0f, headless->getWaypoint(2).x);
    EXPECT_EQ(0.0f, headless->getWaypoint(2).y);
    EXPECT_EQ(3, headless->getWaypointCount());

    // Explicit links are stored as given, even when they lead nowhere.
    EXPECT_EQ("3", results("addWaypointEX(7, 8, 40, -3)"));
    // These links point at no waypoint, so code that follows them must be ready for indexes
    // outside the list.
    EXPECT_EQ(40, headless->getWaypoint(3).next);
    EXPECT_EQ(-3, headless->getWaypoint(3).previous);
    EXPECT_EQ(0.0f, headless->getWaypoint(40).x);   // lookups outside the list give zeros
    EXPECT_EQ(0.0f, headless->getWaypoint(-3).y);

    ok("for i = 1, 20 do addWaypoint(i, i) end");
    // The loop asks for 20 more, but the count stops at the table's size, and both ways of adding
    // then answer -1.
    EXPECT_EQ(tarngame::kWaypoints, headless->getWaypointCount());
    EXPECT_EQ("-1", results("addWaypointEX()"));
    EXPECT_EQ("-1", results("addWaypoint()"));

    headless->clear();
    EXPECT_EQ(0, headless->getWaypointCount());
}

TEST_F(Objects, VisibleWaypointIsTheHighestInReach) {
    // 0 is also a valid index, so this result alone does not tell an empty list from waypoint 0.
    EXPECT_EQ(0, headless->getVisibleWaypoint(0, 0));   // none at all
    headless->addWaypoint(10, 0);
    headless->addWaypoint(20, 0);
    headless->addWaypoint(20000, 0);   // beyond 10000
    // Waypoint 0 is nearer, but the highest index wins. Waypoint 2 is 20000 away and out of reach.
    EXPECT_EQ(1, headless->getVisibleWaypoint(0, 0));
    // From here waypoint 2 is 5000 away, and it has the highest index of the three.
    EXPECT_EQ(2, headless->getVisibleWaypoint(15000, 0));

    // An obstacle between hides waypoint 1; a mob in the way hides nothing.
    headless->addObstacle(0, 2, 10, 15, 0, 0);
    EXPECT_EQ(0, headless->getVisibleWaypoint(0, 0));
    headless->addMob(0, 2, 2, 5, 0, 1, 1, 0.1f, false);
    EXPECT_EQ(0, headless->getVisibleWaypoint(0, 0));
    EXPECT_EQ(1, headless->getVisibleWaypoint(25, 0));   // from beyond the obstacle
    headless->addWaypoint(-10, 0);
    // The new waypoint lies on the other side, clear of the obstacle, and its index of 3 beats 0.
    EXPECT_EQ(3, headless->getVisibleWaypoint(0, 0));
}

TEST_F(Objects, SpawnPlacementChangesNothingOffline) {
    const int m = headless->addMob(0, 1, 1, 3, 4, 1, 1, 0.1f, false);
    // No waypoints exist yet, so this also covers the empty list.
    headless->placeWaypointMob(m);
    EXPECT_EQ(3.0f, headless->getMob(m)->getX());
    headless->addWaypoint(50, 50);
    headless->addWaypoint(60, 60);
    headless->placeWaypointMob(m);
    EXPECT_EQ(3.0f, headless->getMob(m)->getX());
    EXPECT_EQ(4.0f, headless->getMob(m)->getY());
    headless->placeWaypointMob(-1);    // bad slots are ignored
    headless->placeWaypointMob(500);
    // Bad slots lead to the null mob, so this shows that it was not moved from its y of 10000.
    EXPECT_EQ(10000.0f, headless->getMob(-1)->getY());
}

TEST_F(Objects, LinkPointRecordsAndTheirScriptFunction) {
    EXPECT_EQ("0", results("addLinkPoint(1, 2, nil, true)"));   // nil blocks the rest
    tarnlinkpoint p = headless->getLinkPoint(0);
    EXPECT_EQ(1.0f, p.x);
    EXPECT_EQ(2.0f, p.y);
    // The nil gives the default radius of 10 and ends the reading of arguments, so the true behind
    // it is not taken as the clear flag.
    EXPECT_EQ(10.0f, p.radius);
    EXPECT_FALSE(p.clearFlag);
    EXPECT_STREQ("", p.script);

    EXPECT_EQ("1", results("addLinkPoint(3, 4, 6, true, true, 'gofile(\"town.lua\")')"));
    p = headless->getLinkPoint(1);
    EXPECT_EQ(6.0f, p.radius);
    EXPECT_TRUE(p.clearFlag);
    EXPECT_TRUE(p.slowOnly);
    EXPECT_STREQ("gofile(\"town.lua\")", p.script);

    // The record holds 81 characters of text.
    EXPECT_EQ("2", results("addLinkPoint(0, 0, 1, false, false, string.rep('a', 100))"));
    // 100 characters are cut to 81. The comparison also checks the closing zero, because a missing
    // one would let the text run on.
    EXPECT_EQ(std::string(81, 'a'), headless->getLinkPoint(2).script);
    EXPECT_STREQ("", headless->getLinkPoint(3).script);   // not added: empty

    ok("for i = 1, 40 do addLinkPoint(0, 0, 1, false, false, 'x()') end");
    EXPECT_EQ(tarngame::kLinkPoints, headless->getLinkPointCount());
    EXPECT_EQ("-1", results("addLinkPoint(0, 0, 1, false, false, 'x()')"));
}

TEST_F(Objects, LinkPointsRunTheirTextInTheFixedTick) {
    ok("fired = 0");
    ok("m = addMob(0, 2, 2, 0, 0) setPlayerBeing(m) setGameMode(1)");
    ok("addLinkPoint(0, 0, 5, false, false, 'fired = fired + 1')");
    headless->fixedTick();
    headless->fixedTick();
    // The player's mob stands on the point through both ticks, but the text runs once. Without a
    // memory of having fired, `fired` would be 2.
    ok("assert(fired == 1, fired)");
}

TEST_F(Objects, SunAndBackground) {
    ok("setSunDist(3, 4)");
    EXPECT_EQ(3.0f, headless->getSunDistX());
    EXPECT_EQ(4.0f, headless->getSunDistY());
    // The angle is that of the line from the origin to the given distances, so it has to be worked
    // out again whenever they change.
    EXPECT_EQ(getAngleTo(0, 0, 3, 4), headless->getSunAngle());
    ok("setSunDist()");
    EXPECT_EQ(0.0f, headless->getSunDistX());

    ok("setBackGround('level.dds', 300, 150, 5, 6)");
    EXPECT_EQ("level.dds", headless->getBackgroundInfo());
    EXPECT_EQ(300.0f, headless->getBackgroundWidth());
    EXPECT_EQ(150.0f, headless->getBackgroundHeight());
    EXPECT_EQ(5.0f, headless->getBackgroundX());
    EXPECT_EQ(6.0f, headless->getBackgroundY());
    // The background also sets the world size of the terrain, so the map lookup follows it without
    // a second call.
    EXPECT_EQ(300.0f, headless->getTerrainInfo().getWorldWidth());
    EXPECT_EQ(150.0f, headless->getTerrainInfo().getWorldHeight());
    ok("setBackGround()");               // the name is needed
    ok("setBackGround(nil, 10, 10)");
    EXPECT_EQ("level.dds", headless->getBackgroundInfo());
    EXPECT_EQ(300.0f, headless->getBackgroundWidth());

    // A picture that can't be read after one that could: the old one stays, the world size follows.
    headless.device->fileResult = plat::Result::InvalidData;
    ok("setBackGround('gone.dds', 80, 40)");
    EXPECT_EQ(300.0f, headless->getBackgroundWidth());
    // The two sizes now differ: the picture kept is still 300 wide while the terrain lookup works
    // with 80. Code must not take one for the other.
    EXPECT_EQ(80.0f, headless->getTerrainInfo().getWorldWidth());

    // The level clear goes back to the white picture of no size.
    headless->clear();
    EXPECT_EQ("color_white.dds", headless->getBackgroundInfo());
}

} // namespace
