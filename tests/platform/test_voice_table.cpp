/*
 * Pins down how VoiceTable hands out voices and when a handle stops being valid. Tests take voices
 * through allocate, then edit priority, active or reserved directly to set up the next choice.
 * Order matters, because age decides between equal priorities.
 */
#include <gtest/gtest.h>

#include "platform/audio/voice_table.h"

using plat::VoiceTable;

namespace {
int take(VoiceTable& t, int priority, bool* stolenOut = nullptr) {
    bool stolen = false;
    const int i = t.allocate(priority, stolen);
    if (stolenOut) *stolenOut = stolen;
    return i;
}
} // namespace

TEST(VoiceTable, FreeVoicesFirstThenTheLowestPriorityOldest) {
    VoiceTable t;
    t.reset(4);
    bool stolen = true;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(take(t, 128, &stolen), i);
        EXPECT_FALSE(stolen);
    }
    t[1].priority = 64;
    t[3].priority = 64;
    EXPECT_EQ(take(t, 128, &stolen), 1) << "lowest priority, oldest of the two";
    EXPECT_TRUE(stolen);
    t[1].priority = 200;   // the new sound on voice 1 matters more
    EXPECT_EQ(take(t, 128), 3);
    // Voices 0, 2 and 3 now tie at 128, below voice 1 at 200; voice 0 was taken longest ago.
    EXPECT_EQ(take(t, 128), 0) << "then the oldest at equal priority";
    // A finished voice is free again before anything is taken.
    t[2].active = false;
    EXPECT_EQ(take(t, 128, &stolen), 2);
    EXPECT_FALSE(stolen);
}

TEST(VoiceTable, ReservedAndMoreImportantVoicesAreNeverTaken) {
    VoiceTable t;
    t.reset(3);
    for (int i = 0; i < 3; ++i) take(t, 128);
    t[0].reserved = true;
    t[1].priority = 255;
    t[2].priority = 200;
    EXPECT_EQ(take(t, 128), -1);
    // Voice 0 is reserved and voice 1 stands at 255, which leaves voice 2 at 200.
    EXPECT_EQ(take(t, VoiceTable::kStreamPriority), 2);
    // A reserved voice stays out of reach even once it is silent.
    t[0].active = false;
    t[2].priority = 255;
    EXPECT_EQ(take(t, 128), -1);
    t[0].reserved = false;
    EXPECT_EQ(take(t, 128), 0);
}

TEST(VoiceTable, HandlesGoStaleWhenTheirVoiceIsReused) {
    VoiceTable t;
    t.reset(2);
    const int a = t.handleOf(take(t, 128));
    const int b = t.handleOf(take(t, 128));
    EXPECT_GE(a, 0);
    EXPECT_EQ(t.lookup(a), 0);
    EXPECT_EQ(t.lookup(b), 1);
    const int c = t.handleOf(take(t, 128));   // takes voice 0 over
    EXPECT_EQ(t.lookup(c), 0);
    EXPECT_EQ(t.lookup(a), -1);
    // For example, (1 << 8) | 7 is 263, whose low byte 7 lies past a table of two voices.
    for (int bad : {-1, -12345, 0, 255, (1 << 8) | 7, 0x7FFFFFFF}) EXPECT_EQ(t.lookup(bad), -1) << bad;
    // Without reset() a table has no voices to give.
    VoiceTable empty;
    EXPECT_EQ(take(empty, 128), -1);
    EXPECT_EQ(empty.lookup(a), -1);
}
