#pragma once
// Display texts by key: every text the engine shows is looked up here, so
// scripts can replace any of them.
#include <cstdint>

class tarnstringtable {
public:
    static constexpr int kSlots = 1024;
    static constexpr int kDefaults = 90;

    tarnstringtable();
    ~tarnstringtable();
    tarnstringtable(const tarnstringtable&) = delete;
    tarnstringtable& operator=(const tarnstringtable&) = delete;

    // Stores the built-in English texts.
    void loadDefaults();
    // The stored text, or "*" for a missing key. It stays valid until the key
    // is stored again or the table is destroyed.
    const char* getString(const char* key) const;
    // Stores or replaces; a full table (1024 other keys) stores nothing.
    void putString(const char* key, const char* text);

    // Bob Jenkins' lookup2 hash.
    static uint32_t hash(const unsigned char* key, uint32_t length, uint32_t initval);
    // The first slot probed for a key.
    static int homeSlot(const char* key);
    int usedSlots() const;
    // The built-in pairs in the order loadDefaults stores them.
    static const char* const kDefaultPairs[kDefaults][2];

private:
    struct Slot {
        bool used;
        char* key;
        char* text;
    };
    // The slot holding the key, or -1.
    int find(const char* key) const;

    char notFound_[8];
    Slot slots_[kSlots];
};
