// The records a mob describes itself in for the network, the packed controls,
// the hit event, and building a mob again from its record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

template <class Rec>
std::vector<unsigned char> bytesOf(const Rec& r) {
    // Copies the raw memory, padding included, so two records match only when every byte does. The
    // type must be trivially copyable.
    std::vector<unsigned char> v(sizeof(Rec));
    std::memcpy(v.data(), &r, sizeof(Rec));
    return v;
}

// A little-endian byte image written word by word at offsets.
struct Image {
    // Starts with zeros, so an offset that a test does not write is still checked: it must be 0 in
    // the record.
    explicit Image(size_t n) : bytes(n, 0) {}
    // The writers return the image so that calls can be chained. Offsets are not checked against
    // the size; a 4-byte value needs off + 4 to lie within it.
    Image& i(size_t off, int32_t v) { std::memcpy(&bytes[off], &v, 4); return *this; }
    Image& f(size_t off, float v) { std::memcpy(&bytes[off], &v, 4); return *this; }
    Image& b(size_t off, uint8_t v) { bytes[off] = v; return *this; }
    std::vector<unsigned char> bytes;
};

TEST(MobRecords, SizesAndOffsets) {
    // The records are treated as plain bytes, so a new or resized field shifts what follows it.
    // The sizes and offsets here catch that.
    EXPECT_EQ(112u, sizeof(tarnmobinfo));
    EXPECT_EQ(36u, sizeof(tarnmobstate));
    EXPECT_EQ(44u, sizeof(tarnmobsync));
    EXPECT_EQ(136u, sizeof(tarnhitevent));
    EXPECT_EQ(40u, sizeof(tarncontact));
    struct { size_t got, want; const char* what; } offsets[] = {
        {offsetof(tarnmobinfo, texture), 4, "info texture"},
        {offsetof(tarnmobinfo, templateIndex), 8, "info template"},
        {offsetof(tarnmobinfo, slot), 12, "info slot"},
        {offsetof(tarnmobinfo, uniqueId), 16, "info unique id"},
        {offsetof(tarnmobinfo, x), 28, "info x"},
        {offsetof(tarnmobinfo, spin), 48, "info spin"},
        {offsetof(tarnmobinfo, value), 56, "info value"},
        {offsetof(tarnmobinfo, shadow), 65, "info shadow"},
        {offsetof(tarnmobinfo, frozen), 66, "info frozen"},
        {offsetof(tarnmobinfo, rangeLeft), 72, "info range left"},
        {offsetof(tarnmobinfo, initialRange), 76, "info initial range"},
        {offsetof(tarnmobinfo, owner), 84, "info owner"},
        {offsetof(tarnmobinfo, gunType2), 96, "info gun 2"},
        {offsetof(tarnmobstate, slot), 28, "state slot"},
        {offsetof(tarnmobsync, uniqueId), 4, "sync unique id"},
        {offsetof(tarnmobsync, angle), 28, "sync angle"},
        {offsetof(tarnhitevent, attacker), 12, "event attacker"},
        {offsetof(tarnhitevent, sourceAngle), 32, "event source angle"},
        {offsetof(tarnhitevent, targetMomentumX), 64, "event target momentum"},
        {offsetof(tarnhitevent, contact) + offsetof(tarncontact, otherIndex), 128, "event word 32"},
    };
    // The last row adds two offsets because the contact is nested in the event. 128 is 32 words of
    // 4 bytes.
    for (const auto& o : offsets) EXPECT_EQ(o.want, o.got) << o.what;
}

TEST(PackedControls, SevenKeysAsBits) {
    tarncontrols c{};
    c.aimX = 1.5f;
    c.aimY = -2.0f;
    c.forward = true;
    c.space = true;
    c.leftHeld = true;   // mouse buttons do not travel
    c.lastKey = 57;
    const tarnpackedcontrols p = packControls(c);
    // Forward is bit 0 and space is bit 6: 1 + 64 = 65. The held mouse button and the last key add
    // nothing.
    EXPECT_EQ(65u, p.keys);
    EXPECT_EQ(Image(12).f(0, 1.5f).f(4, -2.0f).i(8, 65).bytes, bytesOf(p));

    const tarncontrols u = unpackControls(p);
    // The seven key flags lie in bytes 14 to 20, so bits 0 and 6 come back there. The remaining
    // bytes are 0, which shows that the last key of 57 was not carried over.
    std::vector<unsigned char> expect = Image(32).f(0, 1.5f).f(4, -2.0f).b(14, 1).b(20, 1).bytes;
    EXPECT_EQ(expect, bytesOf(u));

    // A flag byte holding 7 still packs as one bit and unpacks as 1.
    tarncontrols odd{};
    // Byte 16 is the third flag and packs as bit 2, value 4. It is written through memset because
    // an ordinary assignment of true would store 1, not 7.
    std::memset(reinterpret_cast<unsigned char*>(&odd) + 16, 7, 1);
    EXPECT_EQ(4u, packControls(odd).keys);
    const tarncontrols back = unpackControls(packControls(odd));
    EXPECT_EQ(1, reinterpret_cast<const unsigned char*>(&back)[16]);
}

class MobRecordTest : public ::testing::Test {
protected:
    HeadlessGame game;
};

TEST_F(MobRecordTest, InfoStateAndSyncAreByteImages) {
    const int slot = game->addMob(3, 2.0f, 4.0f, 10.0f, 20.0f, 5.0f, 0.5f, 0.25f, true);
    ASSERT_EQ(0, slot);
    tarnmob* m = game->getMob(slot);
    m->setAngle(1.0f);
    m->setVelocityX(3.0f);
    m->setVelocityY(-4.0f);
    m->setSpin(0.5f);
    m->setFriction(2.0f);
    m->setTeam(7);
    m->setShadow(true);
    // Freezing clears the speeds in the next update, not at once. No update runs here, so the
    // records below still carry 3, -4 and 0.5.
    m->freeze(true);
    const int uid = m->getUniqueId();

    // The arguments 0.5 and 0.25 of addMob() appear in the opposite order, 0.25 at 56 and 0.5 at
    // 60. Offsets left out of the chain, such as 72 and 76, must be 0.
    const std::vector<unsigned char> info = Image(112)
        .i(0, 0).i(4, 3).i(8, -1).i(12, 0).i(16, uid).f(20, 2).f(24, 4).f(28, 10).f(32, 20).f(36, 1)
        .f(40, 3).f(44, -4).f(48, 0.5f).f(52, 5).f(56, 0.25f).f(60, 0.5f).b(64, 1).b(65, 1).b(66, 1)
        .f(68, 2).i(80, 7).i(92, -1).i(96, -1).i(100, -1).i(108, -1).bytes;
    EXPECT_EQ(info, bytesOf(m->getInfo()));
    EXPECT_EQ(info, bytesOf(game->getMobInfo(slot)));

    // The short state has no kind, size or mass. It holds place, motion, the structure of 99, the
    // slot and the unique id.
    EXPECT_EQ(Image(36).f(0, 10).f(4, 20).f(8, 1).f(12, 3).f(16, -4).f(20, 0.5f).i(24, 99).i(28, 0).i(32, uid).bytes,
              bytesOf(m->getState()));

    tarncontrols c{};
    c.aimX = 7;
    c.back = true;
    m->setInputs(c);
    // Back is bit 1, so the key word is 2. The unique id travels right behind the slot here, not
    // at the end as in the state record.
    EXPECT_EQ(Image(44).i(0, 0).i(4, uid).f(8, 7).i(16, 2).f(20, 10).f(24, 20).f(28, 1).f(32, 3).f(36, -4)
                  .f(40, 0.5f).bytes,
              bytesOf(m->getSyncRecord()));
}

TEST_F(MobRecordTest, BoxMobInfoCarriesKindAndShadowSprite) {
    const int slot = game->addMobq(1, 2, 2, 0, 0, 1, 1, 0.1f, false);
    auto* q = static_cast<tarnmobq*>(game->getMob(slot));
    q->setShadow(true);  // the plain shadow flag is not what a box mob sends
    tarnmobinfo i = q->getInfo();
    // The kind in the record is 1 for a box mob, a different number from its shape kind of 5.
    EXPECT_EQ(1, i.kind);
    EXPECT_EQ(0, i.shadow);
    q->setBoxShadow(true);
    EXPECT_EQ(1, q->getInfo().shadow);
}

TEST_F(MobRecordTest, AddMobAtIndexRebuildsTheMob) {
    const int a = game->addMobq(2, 3, 5, -4, 8, 6, 0.25f, 0.5f, false);
    tarnmob* src = game->getMob(a);
    src->setAngle(2.0f);
    src->setVelocityX(1.0f);
    src->setSpin(-0.5f);
    src->setFriction(3.0f);
    static_cast<tarnmobq*>(src)->setBoxShadow(true);
    src->freeze(true);
    tarnmobinfo info = src->getInfo();
    // The source mob still holds its own slot, and a slot in use is refused, so the copy goes to
    // 9.
    info.slot = 9;
    // Asks for a controller that the source does not have. The copy gets one of kind 1.
    info.hasController = 1;

    ASSERT_TRUE(game->addMobAtIndex(info));
    tarnmob* copy = game->getMob(9);
    // A failed lookup gives the shared null mob, not a null pointer, so the test compares against
    // that before it reads further.
    ASSERT_NE(copy, game->getMob(-1));
    EXPECT_EQ(5, copy->getShapeKind());
    // The copy keeps the id from the record instead of drawing a new one; network states are
    // matched by that id.
    EXPECT_EQ(info.uniqueId, copy->getUniqueId());
    EXPECT_TRUE(copy->isFrozen());
    EXPECT_TRUE(copy->hasController());
    EXPECT_EQ(1, copy->getController()->getKind());
    // The network target starts at the recorded place, so smoothing has nothing to pull the new
    // mob away to.
    EXPECT_FLOAT_EQ(-4.0f, copy->getNetX());
    EXPECT_FLOAT_EQ(2.0f, copy->getNetAngle());
    // Apart from the slot (and the controller byte set here) the copy describes itself alike.
    tarnmobinfo back = copy->getInfo();
    EXPECT_EQ(bytesOf(info), bytesOf(back));
}

TEST_F(MobRecordTest, AddMobAtIndexRefusesWhatItCannotBuild) {
    tarnmobinfo info{};
    info.kind = 0;
    info.slot = 4;
    info.width = info.height = 1;
    info.mass = 1;
    // -1 stands for no gun; the zeros from the initialiser would not say that.
    info.gunType1 = info.gunType2 = -1;
    ASSERT_TRUE(game->addMobAtIndex(info));

    // The slot is taken.
    EXPECT_FALSE(game->addMobAtIndex(info));
    EXPECT_EQ(game.consoleTail(2), (std::vector<std::string>{"Mob Index in use", "4"}));

    const int nullUid = game->getMob(-1)->getUniqueId();
    // Bullets (3) and car bombs (4) are built by their own classes (test_projectiles.cpp).
    struct { int kind; int slot; } refused[] = {{0, 128}, {0, -1}, {1, 100000}, {7, 5}, {-1, 5}, {3, -1}, {4, 128}};
    // The rows fail for two reasons: a slot outside the table, such as -1 or 128, or a kind that
    // is not built here, such as 7 at the usable slot 5.
    for (const auto& r : refused) {
        tarnmobinfo bad = info;
        bad.kind = r.kind;
        bad.slot = r.slot;
        // Controller, freeze and id are set so that a refused build that carried on regardless
        // would leave its marks on the null mob, which is examined below.
        bad.hasController = 1;
        bad.frozen = 1;
        bad.uniqueId = 12345;
        EXPECT_FALSE(game->addMobAtIndex(bad)) << r.kind << " " << r.slot;
    }
    EXPECT_EQ(1, game->getMobCount());
    // Nothing reached the null mob.
    tarnmob* none = game->getMob(-1);
    EXPECT_EQ(nullUid, none->getUniqueId());
    EXPECT_FALSE(none->hasController());
    EXPECT_FALSE(none->isFrozen());
}

} // namespace
