// Type templates: byte images of the records, the append-only tables, the gun
// info lookup, hostile whole records and the empty records of bad indexes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/game.h"
#include "support/test_support.h"

namespace {

// A byte image written from the record tables: little-endian words at offsets.
struct Image {
    // The image starts as all zero bytes, so a comparison also demands that every byte a test
    // leaves unwritten, padding included, is zero in the record.
    explicit Image(size_t n) : bytes(n, 0) {}
    // The copy works at any offset and does no bounds check, so off + 4 must not pass the image
    // size. Returning the image lets the writes be chained.
    Image& i(size_t off, int32_t v) { std::memcpy(&bytes[off], &v, 4); return *this; }
    // The parameter type turns whole literals into floats: f(120, 8) stores the bytes of 8.0f, not
    // those of the integer 8.
    Image& f(size_t off, float v) { std::memcpy(&bytes[off], &v, 4); return *this; }
    Image& b(size_t off, uint8_t v) { bytes[off] = v; return *this; }
    // The terminating zero is not copied; the zero fill supplies it as long as nothing is written
    // right after the text.
    Image& s(size_t off, const char* text) { std::memcpy(&bytes[off], text, std::strlen(text)); return *this; }
    // The gun info at `off`: name, price 100, icon -1, size 1, free-fire 0, index.
    Image& info(size_t off, const char* name, int32_t index) {
        // The word at off + 92 is not written because free-fire is zero. With off 12 the price
        // lands at 92 and the index at 108; with off 8 they land at 88 and 104.
        return s(off, name).i(off + 80, 100).i(off + 84, -1).i(off + 88, 1).i(off + 96, index);
    }
    std::vector<unsigned char> bytes;
};

// Copies the raw bytes of a record, which is only valid for trivially copyable types. Comparing
// the result with an Image compares the lengths too, so each expectation also pins the size of the
// record.
template <class Rec>
std::vector<unsigned char> bytesOf(const Rec& r) {
    std::vector<unsigned char> v(sizeof(Rec));
    std::memcpy(v.data(), &r, sizeof(Rec));
    return v;
}

TEST(TemplateRecords, DefaultsAsByteImages) {
    EXPECT_EQ(Image(208).s(4, "Car").i(84, 3000).i(88, 2).i(92, 10).f(120, 8).f(124, 16).f(128, 3)
                  .i(132, 100).i(136, 100).f(140, 100).f(144, 50).f(148, 100).f(152, 200).f(156, 50)
                  .f(160, 1.570796f).f(164, 1.570796f).f(180, 40).bytes,
              bytesOf(carTypeDefaults()));
    // All four gun kinds are compared at the same 196 bytes and keep their kind in the first word.
    // What follows differs: here two words of -1 come before the info, which therefore starts at
    // 12.
    EXPECT_EQ(Image(196).i(0, 1).i(4, -1).i(8, -1).info(12, "SomeBullet Gun", 0).f(112, 50).f(116, 5).f(120, 1)
                  .f(124, 1).i(128, 10).i(132, 1).i(136, 1).i(156, -1).f(168, 3.141592f).f(184, 10).bytes,
              bytesOf(bulletGunTypeDefaults()));
    EXPECT_EQ(Image(196).i(0, 0).i(4, -1).i(8, -1).info(12, "SomeRay Gun", 0).f(112, 50).i(116, 1).f(120, 1)
                  .f(124, 0.5f).f(128, 1).i(132, 10).i(136, 1).i(140, 1).i(152, -1).f(180, 3.141592f)
                  .f(184, 3.141592f).bytes,
              bytesOf(rayGunTypeDefaults()));
    EXPECT_EQ(Image(196).i(0, 2).i(4, -1).i(8, -1).info(12, "SomeRC Gun", 0).f(112, 50).f(116, 1).f(120, 1)
                  .i(124, 10).i(128, 1).i(164, -1).f(168, 3.141592f).bytes,
              bytesOf(rcGunTypeDefaults()));
    // The oil kind has only one word of -1 before its info, so the info starts at 8 and its index
    // word falls at 104 instead of 108.
    EXPECT_EQ(Image(196).i(0, 3).i(4, -1).info(8, "SomeOil Gun", 0).f(108, 50).f(112, 1).f(116, 1).i(120, 10)
                  .i(124, 1).i(144, -1).bytes,
              bytesOf(oilGunTypeDefaults()));
    EXPECT_EQ(Image(80).f(4, 0.1f).f(8, 1).f(76, 1).bytes, bytesOf(bulletTypeDefaults()));
    EXPECT_EQ(Image(28).i(24, -1).bytes, bytesOf(oilTypeDefaults()));
    EXPECT_EQ(Image(32).f(8, 2).f(12, 2).f(16, 1).bytes, bytesOf(visualElementDefaults()));
}

TEST(TemplateRecords, FlagBytesSitInTheLowByteOfTheirWord) {
    tarnbulletgunfields g{};
    // Each flag takes one byte, and neighbours are packed: these three fill 180 to 182. Were they
    // 4-byte integers, the ones would lie four bytes apart and the images would not match.
    g.sideMount = g.freeFire = g.aimLimit = 1;
    tarnbullettype b{};
    b.lands = b.trail = b.shadow = b.glow = b.blast = 1;
    tarnvisualelement e{};
    e.fadeIn = e.fadeOut = e.additive = 1;
    EXPECT_EQ(Image(196).b(180, 1).b(181, 1).b(182, 1).bytes, bytesOf(g));
    EXPECT_EQ(Image(80).b(16, 1).b(44, 1).b(45, 1).b(68, 1).b(69, 1).bytes, bytesOf(b));
    EXPECT_EQ(Image(32).b(4, 1).b(20, 1).b(21, 1).bytes, bytesOf(e));
}

class TypeTables : public ::testing::Test {
protected:
    // Each test gets a new fixture and with it a new game, so the tables start empty and the first
    // add can be expected to return 0.
    std::unique_ptr<tarngame> game = std::make_unique<tarngame>();
};

TEST_F(TypeTables, AddsFillInKindAndOwnIndex) {
    tarncartype c = carTypeDefaults();
    // 7 and 42 differ from what the add should store, so the checks can tell an overwritten field
    // from one that was passed through.
    c.kind = 7;
    c.ownIndex = 42;
    EXPECT_EQ(0, game->addCarType(c));
    EXPECT_EQ(0, game->getCarType(0).kind);
    EXPECT_EQ(0, game->getCarType(0).ownIndex);
    // A whole record keeps what it carries.
    EXPECT_EQ(1, game->addCarTypeRecord(c));
    // The same c is added a second time and still carries 42 and 7, so the first add must not have
    // changed the caller's record.
    EXPECT_EQ(42, game->getCarType(1).ownIndex);
    EXPECT_EQ(7, game->getCarType(1).kind);

    tarnguntype g = oilGunTypeDefaults();
    // The kind is set to that of a bullet gun, and the add has to replace it with the oil kind.
    g.oil.kind = 1;
    EXPECT_EQ(0, game->addOilGunType(g));
    EXPECT_EQ(kGunOil, game->getGunType(0).oil.kind);
    EXPECT_EQ(0, game->getGunType(0).oil.info.gunTypeIndex);
    // The gun kinds share one table: the oil gun took slot 0, so the first bullet gun gets 1.
    EXPECT_EQ(1, game->addBulletGunType(bulletGunTypeDefaults()));
    int32_t own108, own104;
    const tarnguntype b = game->getGunType(1);
    // The raw bytes show where the index was written. The bullet info starts at 12, so its index
    // word is at 12 + 96 = 108, while 104 is the index word of an oil gun. An add that used the
    // oil layout here would set free-fire and leave the index at 0.
    std::memcpy(&own108, b.bytes + 108, 4);
    std::memcpy(&own104, b.bytes + 104, 4);
    EXPECT_EQ(1, own108);
    EXPECT_EQ(0, own104) << "offset 104 is the free-fire word of the info in this kind";
    tarnguntype whole = rayGunTypeDefaults();
    // 9 differs from the slot the record gets, 2, so reading 9 back shows that a whole record
    // keeps its own index.
    whole.ray.info.gunTypeIndex = 9;
    EXPECT_EQ(2, game->addGunTypeRecord(whole));
    EXPECT_EQ(9, game->getGunTypeInfo(2).gunTypeIndex);
}

TEST_F(TypeTables, GunInfoByKind) {
    struct { int32_t kind; const char* name; int32_t price; } cases[] = {
        {kGunRay, "SomeRay Gun", 100}, {kGunBullet, "SomeBullet Gun", 100}, {kGunRC, "SomeRC Gun", 100},
        {kGunOil, "SomeOil Gun", 100}, {5, "Some gun type thing", 100}, {-3, "Some gun type thing", 100},
    };
    // The order must follow the kind values 0 to 3, because the loop below uses the kind as the
    // index into this array.
    const tarnguntype defaults[] = {rayGunTypeDefaults(), bulletGunTypeDefaults(), rcGunTypeDefaults(),
                                    oilGunTypeDefaults()};
    for (const auto& c : cases) {
        // The range test comes first so that 5 and -3 never index the array; those kinds start
        // from a zeroed record.
        tarnguntype g = c.kind >= 0 && c.kind <= 3 ? defaults[c.kind] : tarnguntype{};
        // Every kind keeps its kind in the first word, so writing it through the bullet member
        // works for all of them.
        g.bullet.kind = c.kind;
        const int index = game->addGunTypeRecord(g);
        ASSERT_GE(index, 0);
        const tarnguninfo info = game->getGunTypeInfo(index);
        // For 5 and -3 the stored record is all zero apart from its kind, so the name and the
        // price of 100 can only come from the lookup's fallback.
        EXPECT_STREQ(c.name, info.name) << c.kind;
        EXPECT_EQ(c.price, info.price) << c.kind;
        if (c.kind < 0 || c.kind > 3) {
            EXPECT_EQ(0, info.displayIcon);
            EXPECT_EQ(0, info.size);
            EXPECT_EQ(0, info.gunTypeIndex);
        }
    }
}

TEST_F(TypeTables, EffectStagesAppendInOrderUpToSixteen) {
    const int e = game->addVisualEffect(4);
    ASSERT_EQ(0, e);
    for (int k = 0; k < 16; ++k) {
        tarneffectstage s{};
        // The element serves as a tag that shows at the end whether the stages kept their order.
        s.element = k;
        EXPECT_TRUE(game->setVisualEffectEntry(e, s));
    }
    tarneffectstage extra{};
    extra.element = 99;
    // The effect already holds 16 stages, so the next one is refused; the two calls after it use
    // indexes that hold no effect.
    EXPECT_FALSE(game->setVisualEffectEntry(e, extra));
    EXPECT_FALSE(game->setVisualEffectEntry(1, extra));
    EXPECT_FALSE(game->setVisualEffectEntry(-1, extra));
    const tarnvisualeffect v = game->getVisualEffect(e);
    EXPECT_EQ(4, v.sound);
    // A fatal check, since the loop below reads 16 stages.
    ASSERT_EQ(16, v.stageCount);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(k, v.stages[k].element);
}

TEST_F(TypeTables, HostileWholeRecordsAreMadeSafe) {
    tarncartype c{};
    // Fills the whole name and leaves no terminator. The expected length of 79 means that the last
    // of the 80 bytes is made zero when the record is added.
    std::memset(c.name, 'A', sizeof(c.name));
    ASSERT_EQ(0, game->addCarTypeRecord(c));
    EXPECT_EQ(79u, std::strlen(game->getCarType(0).name));

    tarnguntype g{};
    std::memset(&g, 'B', sizeof(g));
    // The kind decides where the name lies, and so which byte must become zero: 8 + 79 = 87 for an
    // oil gun, 12 + 79 = 91 for the RC gun below.
    g.oil.kind = kGunOil;
    ASSERT_EQ(0, game->addGunTypeRecord(g));
    EXPECT_EQ(79u, std::strlen(game->getGunTypeInfo(0).name));
    g.bullet.kind = kGunRC;
    ASSERT_EQ(1, game->addGunTypeRecord(g));
    EXPECT_EQ(79u, std::strlen(game->getGunTypeInfo(1).name));

    // All four counts lie outside 0 to 16, with 17 and -1 just past the ends. The test accepts any
    // stored count within the range.
    for (int32_t count : {99, -1, 17, std::numeric_limits<int32_t>::min()}) {
        tarnvisualeffect e{};
        e.stageCount = count;
        const int index = game->addVisualEffectRecord(e);
        ASSERT_GE(index, 0);
        const int stored = game->getVisualEffect(index).stageCount;
        EXPECT_GE(stored, 0) << count;
        EXPECT_LE(stored, 16) << count;
        tarneffectstage s{};
        // The result is ignored because both outcomes are valid: a full effect refuses the stage,
        // a shorter one takes it. Only the limit of 16 matters.
        game->setVisualEffectEntry(index, s);
        EXPECT_LE(game->getVisualEffect(index).stageCount, 16);
    }
}

TEST_F(TypeTables, BadIndexesGiveEmptyRecords) {
    game->addCarType(carTypeDefaults());
    game->addBulletGunType(bulletGunTypeDefaults());
    game->addBulletType(bulletTypeDefaults());
    game->addOilType(oilTypeDefaults());
    game->addVisualElement(visualElementDefaults());
    game->addVisualEffect(2);
    // Each table holds one record, so 0 is the only valid index, and -1 and 1 are its direct
    // neighbours.
    for (int bad : {-1, 1, 63, 64, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        const tarncartype c = game->getCarType(bad);
        EXPECT_EQ(-1, c.kind) << bad;
        EXPECT_EQ(-1, c.ownIndex);
        EXPECT_STREQ("", c.name);
        EXPECT_GT(c.mass, 0.0f) << "a car of mass 0 would bring NaN into the world";
        EXPECT_GT(c.width, 0.0f);
        EXPECT_EQ(-1, game->getGunType(bad).bullet.kind);
        EXPECT_STREQ("Some gun type thing", game->getGunTypeInfo(bad).name);
        const tarnbullettype b = game->getBulletType(bad);
        EXPECT_GT(b.mass, 0.0f);
        EXPECT_EQ(-1, b.hitEffect);
        EXPECT_EQ(-1, game->getOilType(bad).splashElement);
        EXPECT_FALSE(std::isnan(game->getOilTypeSize(bad)));
        EXPECT_GT(game->getVisualElement(bad).life, 0.0f);
        EXPECT_EQ(0, game->getVisualEffect(bad).stageCount);
        EXPECT_EQ(-1, game->getVisualEffect(bad).sound);
    }
    // An empty record would give -1 here, so 0 shows that the bad lookups left the real record in
    // place.
    EXPECT_EQ(0, game->getCarType(0).ownIndex);
}

TEST_F(TypeTables, FullTablesStayUnchanged) {
    for (int i = 0; i < kOilTypes; ++i) ASSERT_EQ(i, game->addOilType(oilTypeDefaults()));
    tarnoiltype odd = oilTypeDefaults();
    // The defaults carry damage 0, so a 77 in any slot would reveal that the refused add had
    // overwritten it.
    odd.damage = 77;
    EXPECT_EQ(-1, game->addOilType(odd));
    EXPECT_EQ(kOilTypes, game->getOilTypeCount());
    for (int i = 0; i < kOilTypes; ++i) EXPECT_EQ(0, game->getOilType(i).damage);
    for (int i = 0; i < kCarTypes; ++i) ASSERT_EQ(i, game->addCarTypeRecord(carTypeDefaults()));
    EXPECT_EQ(-1, game->addCarType(carTypeDefaults()));
    EXPECT_EQ(-1, game->addCarTypeRecord(carTypeDefaults()));
    // Each effect gets its slot number as its sound, which lets the last check see whether a
    // refused add replaced the final entry.
    for (int i = 0; i < kVisualEffects; ++i) ASSERT_EQ(i, game->addVisualEffect(i));
    EXPECT_EQ(-1, game->addVisualEffect(0));
    EXPECT_EQ(-1, game->addVisualEffectRecord(tarnvisualeffect{}));
    EXPECT_EQ(kVisualEffects - 1, game->getVisualEffect(kVisualEffects - 1).sound);
}

TEST(TypeTablesInAGame, ClearKeepsThemAndClearTemplatesEmptiesThem) {
    HeadlessGame headless;
    tarngame& g = *headless;
    EXPECT_EQ(-1, g.getDustElement());
    EXPECT_EQ(-1, g.getSkidElement());
    g.addCarType(carTypeDefaults());
    g.addRayGunType(rayGunTypeDefaults());
    g.addBulletType(bulletTypeDefaults());
    g.addOilType(oilTypeDefaults());
    g.addVisualElement(visualElementDefaults());
    g.addVisualEffect(1);
    g.setDustElement(0);
    // Neither of these two calls may empty the type tables; the counts below must still be 1.
    g.clear();
    g.resetLevelState();
    const int counts[] = {g.getCarTypeCount(), g.getGunTypeCount(), g.getBulletTypeCount(), g.getOilTypeCount(),
                          g.getVisualElementCount(), g.getVisualEffectCount()};
    for (int c : counts) EXPECT_EQ(1, c);
    g.clearTemplates();
    const int after[] = {g.getCarTypeCount(), g.getGunTypeCount(), g.getBulletTypeCount(), g.getOilTypeCount(),
                         g.getVisualElementCount(), g.getVisualEffectCount()};
    for (int c : after) EXPECT_EQ(0, c);
    // The special element indexes survive a template reload.
    EXPECT_EQ(0, g.getDustElement());
    // Numbering starts again at 0 after the templates are cleared.
    EXPECT_EQ(0, g.addCarType(carTypeDefaults()));
}

} // namespace
