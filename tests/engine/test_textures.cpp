// The texture table and the built-in textures on the headless device.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/gfx/headless_device.h"
#include "support/test_support.h"

namespace {

using plat::DeviceCall;
using plat::HeadlessTexture;
using plat::Result;

int freeSlots(tarngame& g) {
    int n = 0;
    for (int i = 0; i < tarngame::kTextures; ++i)
        if (!g.isTextureUsed(i)) ++n;
    return n;
}

// Predicts the slot that the next addTexture will take, since the table fills from the lowest free
// slot. Gives -1 when the table is full.
int firstFreeSlot(tarngame& g) {
    for (int i = 0; i < tarngame::kTextures; ++i)
        if (!g.isTextureUsed(i)) return i;
    return -1;
}

// Keeps only the file loads from the device log, oldest first. Built-in textures are loaded
// through the same device, so a test must clear the log or look at the end of the list.
std::vector<std::string> loadedPaths(const plat::HeadlessDevice& d) {
    std::vector<std::string> out;
    for (const auto& c : d.log)
        if (c.kind == DeviceCall::TextureFromFile) out.push_back(c.text);
    return out;
}

TEST(TextureTable, FillsUpThenReportsFull) {
    HeadlessGame game;
    // Counted at run time, because a new game may already have slots in use.
    const int free = freeSlots(*game);
    ASSERT_GT(free, 0);
    int expected = firstFreeSlot(*game);
    for (int i = 0; i < free; ++i) {
        const int slot = game->addTexture("crate.dds");
        ASSERT_EQ(slot, expected);
        EXPECT_NE(game->getTexture(slot), nullptr);
        // Moves on to the next free slot, stepping over those in use. The bound is tested first,
        // so isTextureUsed is never asked about an index past the table.
        while (++expected < tarngame::kTextures && game->isTextureUsed(expected)) {}
    }
    EXPECT_EQ(freeSlots(*game), 0);
    EXPECT_EQ(game->addTexture("crate.dds"), -1);
    // Full comes before any other check of the name.
    EXPECT_EQ(game->addTexture(nullptr), -1);
    // With a free slot, a null name gives -2 and a name this long gives -10, so the -1 here shows
    // which check runs first.
    EXPECT_EQ(game->addTexture(std::string(200, 'x').c_str()), -1);
}

// A failed load returns a negative code instead of a slot number, yet uses up a slot. InvalidData
// and InvalidCall have codes of their own, and the other three failures share -10. Retrying a
// missing file again and again would therefore fill the table.
TEST(TextureTable, FailuresGiveTheirCodeAndStillTakeTheSlot) {
    HeadlessGame game;
    struct Case {
        Result device;
        int code;
    };
    const Case cases[] = {
        {Result::NotFound, -10}, {Result::InvalidData, -3}, {Result::InvalidCall, -2},
        {Result::OutOfMemory, -10}, {Result::Failed, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        game.device->fileResult = c.device;
        const int before = freeSlots(*game);
        // Must be read before the call, because a failing addTexture returns its code and not the
        // slot it took.
        const int slot = firstFreeSlot(*game);
        EXPECT_EQ(game->addTexture("broken.dds"), c.code);
        EXPECT_EQ(freeSlots(*game), before - 1);
        EXPECT_TRUE(game->isTextureUsed(slot));
        // The failed slot holds no texture; it is never handed out again.
        EXPECT_EQ(game->getTexture(slot), nullptr);
    }
    // With the device working again, the -2 below can only come from the missing name.
    game.device->fileResult = Result::Ok;
    const int before = freeSlots(*game);
    EXPECT_EQ(game->addTexture(nullptr), -2);
    EXPECT_EQ(freeSlots(*game), before - 1);
}

TEST(TextureTable, SameFileTwiceTakesTwoSlots) {
    HeadlessGame game;
    // Names are not looked up among the loaded textures, so each call loads the file again and
    // makes a separate texture.
    const int a = game->addTexture("road.dds");
    const int b = game->addTexture("road.dds");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(game->getTexture(a), game->getTexture(b));
    // The game path's '\' reaches the file system as '/'.
    const auto paths = loadedPaths(*game.device);
    ASSERT_GE(paths.size(), 2u);
    // The two newest loads stand at the end of the list, after any loads made while the game was
    // starting.
    EXPECT_EQ(paths[paths.size() - 1], "textures/road.dds");
    EXPECT_EQ(paths[paths.size() - 2], "textures/road.dds");
}

TEST(TextureTable, BadOrFreeSlotsGiveTheDefaultTexture) {
    HeadlessGame game;
    plat::Texture* def = game->getDefaultTexture();
    ASSERT_NE(def, nullptr);
    const int freeSlot = firstFreeSlot(*game);
    // The list includes -1 and -10, which addTexture returns on failure, so a caller may pass its
    // result on unchecked and still get a texture. A free slot lies inside the table but was never
    // filled. A slot whose load failed behaves differently and gives null.
    for (int slot : {-1, -10, tarngame::kTextures, 100000, freeSlot}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(game->getTexture(slot), def);
    }
}

TEST(TextureTable, NamesTooLongForThePathFailLikeAMissingFile) {
    HeadlessGame game;
    // "textures\" + 70 characters is the longest path (79 characters).
    const std::string longest(70, 'n');
    // Removes the loads made at start-up, so the list below must hold this one path and nothing
    // else.
    game.device->clearLog();
    const int slot = game->addTexture(longest.c_str());
    ASSERT_GE(slot, 0);
    ASSERT_EQ(loadedPaths(*game.device), std::vector<std::string>{"textures/" + longest});

    // One more, or a 79-character network name, is refused before any file is
    // touched, and still takes its slot.
    for (size_t length : {size_t(71), size_t(79), size_t(4000)}) {
        SCOPED_TRACE(length);
        game.device->clearLog();
        const int before = freeSlots(*game);
        // With the 9 characters of the folder, 71 makes 80, one over the limit. The code is the
        // one a missing file gives, so the caller can't tell the two apart.
        EXPECT_EQ(game->addTexture(std::string(length, 'n').c_str()), -10);
        EXPECT_EQ(freeSlots(*game), before - 1);
        EXPECT_TRUE(loadedPaths(*game.device).empty());
    }
}

// The digits in the aim file names are the state number in binary: state 2 is "10" and state 3 is
// "11".
TEST(BuiltinTextures, LoadedFromTheirFiles) {
    HeadlessGame game;
    struct Case {
        plat::Texture* texture;
        const char* path;
    };
    const Case cases[] = {
        {game->getDefaultTexture(), "textures/default.dds"},
        {game->getCursorTexture(), "textures/cursor.dds"},
        {game->getWhiteTexture(), "textures/white.dds"},
        {game->getAimTexture(0), "textures/aim_state00.dds"},
        {game->getAimTexture(1), "textures/aim_state01.dds"},
        {game->getAimTexture(2), "textures/aim_state10.dds"},
        {game->getAimTexture(3), "textures/aim_state11.dds"},
        {game->getAimShadowTexture(), "textures/aim_shadow.dds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The source path exists only on the headless type. The cast gives null for a missing
        // texture too, so the check after it covers both.
        auto* t = dynamic_cast<HeadlessTexture*>(c.texture);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->source, c.path);
    }
    // Any other aim state shows state 0.
    for (int state : {-1, 4, 99}) EXPECT_EQ(game->getAimTexture(state), game->getAimTexture(0));
    // The cursor sprites were given the cursor texture.
    EXPECT_EQ(game->getCursor().getTextureHandle(), game->getCursorTexture());
    // The shadow sprite shares the cursor's texture and has none of its own.
    EXPECT_EQ(game->getCursorShadow().getTextureHandle(), game->getCursorTexture());
}

TEST(BuiltinTextures, MissingFilesBecomeEmptyTextures) {
    HeadlessGame game;
    game.device->fileResult = Result::NotFound;
    // The game already loaded these while the device was working. Loading them again after the
    // change makes every one fail and be replaced.
    game->loadBuiltinTextures();
    game->loadAimTextures();
    plat::Texture* all[] = {game->getDefaultTexture(), game->getCursorTexture(), game->getWhiteTexture(),
                            game->getAimTexture(0),    game->getAimTexture(1),   game->getAimTexture(2),
                            game->getAimTexture(3),    game->getAimShadowTexture()};
    for (plat::Texture* t : all) {
        auto* h = dynamic_cast<HeadlessTexture*>(t);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->source, "");  // made empty, not from a file
        EXPECT_EQ(h->width(), 1);
        EXPECT_EQ(h->height(), 1);
        // One pixel with all its bits zero, so it is fully transparent and a missing built-in
        // shows up as nothing.
        EXPECT_EQ(h->pixels, std::vector<uint32_t>{0u});
    }
    // Bad slots now fall back to the empty default.
    EXPECT_EQ(game->getTexture(-1), game->getDefaultTexture());
}

// Runs a test in a scratch folder holding textures/ and goes back afterwards.
class TextureFiles : public ::testing::Test {
protected:
    // The starting folder is saved before anything else, as TearDown needs it. A failed assertion
    // here makes the framework skip the test body.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_ = cwd;
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char pattern[] = "/tmp/tarn_textures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(mkdir((dir_ + "/textures").c_str(), 0755), 0);
    }
    void TearDown() override {
        // Goes back first, so the scratch folder is not the current one when it is removed. The
        // files have to go before the folders, since rmdir removes only empty ones.
        ASSERT_EQ(chdir(saved_.c_str()), 0);
        for (const auto& f : files_) std::remove(f.c_str());
        rmdir((dir_ + "/textures").c_str());
        rmdir(dir_.c_str());
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/textures/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // Remembered for TearDown. A file missing from this list would keep its folder from being
        // removed.
        files_.push_back(path);
    }
    // The game opens its textures by relative path, so the current folder decides which files it
    // sees. write() uses full paths and works before or after this.
    void enter() { ASSERT_EQ(chdir(dir_.c_str()), 0); }

    std::string saved_, dir_;
    std::vector<std::string> files_;
};

std::vector<uint8_t> tga2x1(uint8_t descriptor) {
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, descriptor,
            0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80};
}

TEST_F(TextureFiles, RealFilesThroughTheDecoder) {
    write("pair.tga", tga2x1(0x28));
    write("bad.dds", std::vector<uint8_t>(200, 'D'));
    write("Upper.tga", tga2x1(0x28));
    enter();
    HeadlessGame game;
    // Switched on only after the game is built, because the scratch folder has none of the
    // built-in files that start-up loads.
    game.device->useDecoder = true;

    const int slot = game->addTexture("pair.tga");
    ASSERT_GE(slot, 0);
    auto* t = dynamic_cast<HeadlessTexture*>(game->getTexture(slot));
    ASSERT_NE(t, nullptr);
    // The 0x80 in the second value's top byte shows that partial alpha survives decoding.
    EXPECT_EQ(t->pixels, (std::vector<uint32_t>{0xFFFF0000u, 0x800000FFu}));

    EXPECT_EQ(game->addTexture("missing.dds"), -10);
    // A file that exists but can't be decoded gives -3, which sets it apart from a missing one at
    // -10.
    EXPECT_EQ(game->addTexture("bad.dds"), -3);
    EXPECT_EQ(game->addTexture("upper.tga"), -10);  // names are case-sensitive
    EXPECT_GE(game->addTexture("Upper.tga"), 0);
}

TEST_F(TextureFiles, BundledBuiltinsLoadFromTheGameFolder) {
    const std::string folder = gameDir();
    // Uses the fixture only for its return to the old folder; the textures come from the game's
    // own folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    HeadlessGame game;
    game.device->useDecoder = true;
    // Loads the built-ins a second time, since those from start-up did not go through the decoder.
    game->loadBuiltinTextures();
    game->loadAimTextures();
    struct Case {
        plat::Texture* texture;
        int size;
    };
    const Case cases[] = {
        {game->getDefaultTexture(), 64}, {game->getCursorTexture(), 32}, {game->getWhiteTexture(), 8},
        {game->getAimTexture(0), 32},    {game->getAimTexture(1), 32},   {game->getAimTexture(2), 32},
        {game->getAimTexture(3), 32},    {game->getAimShadowTexture(), 32},
    };
    for (const auto& c : cases) {
        auto* h = dynamic_cast<HeadlessTexture*>(c.texture);
        ASSERT_NE(h, nullptr);
        // An empty source marks the 1 x 1 replacement made when a load fails. Without this check,
        // a missing file would show up only as a wrong width.
        EXPECT_NE(h->source, "") << "fell back to an empty texture";
        EXPECT_EQ(h->width(), c.size);
    }
    EXPECT_GE(game->addTexture("color_white.dds"), 0);
}

} // namespace
