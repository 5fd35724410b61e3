// The display-text table: the built-in texts, the hash, probing and a full
// table.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ui/stringtable.h"

// A missing key gives "*", never a null pointer, and an empty table answers the same way. The slot
// count equals kDefaults only if no two built-in keys are the same, since a repeated key would
// replace the earlier text.
TEST(StringTable, BuiltInTexts) {
    tarnstringtable t;
    EXPECT_STREQ(t.getString("yes"), "*");
    t.loadDefaults();
    EXPECT_EQ(t.usedSlots(), tarnstringtable::kDefaults);   // distinct keys
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"yes", "Yes"},
        {"choose weapon to sell", "Choose Weapon to sell"},
        {"fireworks", "FireWorks"},
        {"cargo", "cargo"},
        {"not enough space", "Not enough\nspace"},
        {"(right click)", "(right click)"},
        {"paused", "Paused f1"},
        {"left click to start or hold right to scroll", "Left Click to Start or Hold right to Scroll"},
        {"server failed to initialize", "Server failed to initialize"},
        {"team0", "team 0"},
        {"killtaunt0", "#1 opened a can of whopass on #2 ."},
        {"killtaunt2", "#1 f'd #2 up ."},
        {"winning", " leader"},
        {"losing", " losing"},
        {"tied", " tied"},
        {"wintaunt3", "won the match!"},
    };
    for (const Case& c : cases) EXPECT_STREQ(t.getString(c.key), c.text) << c.key;
    EXPECT_STREQ(t.getString("Yes"), "*");   // keys are case-sensitive
    EXPECT_STREQ(t.getString("never stored"), "*");
    EXPECT_STREQ(t.getString(""), "*");
    EXPECT_STREQ(t.getString(nullptr), "*");
}

TEST(StringTable, Lookup2Hash) {
    // Values of Jenkins' lookup2 with initval 0.
    struct Case {
        const char* key;
        uint32_t hash;
    } cases[] = {
        {"", 3175731469u},
        {"yes", 3611065747u},
        {"killtaunt0", 2777628950u},
        {"abcdefghijkl", 186334885u},   // one whole 12-byte block
        {"left click to start or hold right to scroll", 455299856u},
        {"\xE9t\xE9", 3190249368u},     // bytes taken as unsigned
    };
    // The bytes must be unsigned before they are hashed. As a signed char, 0xE9 would be -23 and
    // would change the sum.
    for (const Case& c : cases) {
        const auto* k = reinterpret_cast<const unsigned char*>(c.key);
        EXPECT_EQ(tarnstringtable::hash(k, uint32_t(std::string(c.key).size()), 0), c.hash) << c.key;
        // The low ten bits give a slot from 0 to 1023. For the empty key, 3175731469 & 0x3ff is
        // 269.
        EXPECT_EQ(tarnstringtable::homeSlot(c.key), int(c.hash & 0x3ff)) << c.key;
    }
}

// An empty text is a stored value and differs from a missing key, which gives "*". A null text is
// stored as empty and a null key is ignored, so only "new key" adds to the count.
TEST(StringTable, ReplacingKeepsOneSlot) {
    tarnstringtable t;
    t.loadDefaults();
    t.putString("yes", "Ja");
    EXPECT_STREQ(t.getString("yes"), "Ja");
    t.putString("yes", "");
    EXPECT_STREQ(t.getString("yes"), "");
    t.putString("new key", nullptr);
    EXPECT_STREQ(t.getString("new key"), "");
    t.putString(nullptr, "x");
    EXPECT_EQ(t.usedSlots(), tarnstringtable::kDefaults + 1);
}

TEST(StringTable, KeysSharingAHomeSlotAreBothFound) {
    std::map<int, std::string> firstAt;
    std::string a, b;
    // There are 1024 home slots, so two keys must share one after at most 1025 tries, and the loop
    // ends.
    for (int i = 0; a.empty(); ++i) {
        std::string k = "key" + std::to_string(i);
        int home = tarnstringtable::homeSlot(k.c_str());
        auto it = firstAt.find(home);
        if (it != firstAt.end()) {
            a = it->second;
            b = k;
        } else {
            firstAt[home] = k;
        }
    }
    tarnstringtable t;
    t.putString(a.c_str(), "first");
    t.putString(b.c_str(), "second");
    EXPECT_STREQ(t.getString(a.c_str()), "first");
    EXPECT_STREQ(t.getString(b.c_str()), "second");
    // Replacing the second key means probing past the first one's slot. Stopping at the home slot
    // would overwrite the wrong text or use a third slot.
    t.putString(b.c_str(), "again");
    EXPECT_STREQ(t.getString(b.c_str()), "again");
    EXPECT_EQ(t.usedSlots(), 2);
}

// With all 1024 slots taken, no empty slot is left to end a probe, so a search for an unknown key
// has to stop after one full round. A new key is dropped without an error, and the stored ones
// stay readable.
TEST(StringTable, AFullTableStoresNothingMoreAndLookupsEnd) {
    auto t = std::make_unique<tarnstringtable>();
    for (int i = 0; i < 1024; ++i) t->putString(("k" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    EXPECT_EQ(t->usedSlots(), 1024);
    t->putString("one too many", "x");
    EXPECT_STREQ(t->getString("one too many"), "*");
    EXPECT_STREQ(t->getString("k1023"), "1023");
    t->putString("k5", "replaced");   // a stored key can still be replaced
    EXPECT_STREQ(t->getString("k5"), "replaced");
}
