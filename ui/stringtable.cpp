/*
 * Keeps display texts in a fixed open-addressed hash table. A key is hashed to a home slot, and
 * find and putString then probe the following slots with wrap-around until they meet the key or a
 * free slot. Entries are replaced but not removed one by one, so a free slot proves that a key is
 * absent. The table owns heap copies of its keys and texts, and the destructor frees them.
 */
#include "ui/stringtable.h"

#include <cstring>

namespace {

// The caller owns the result and must free it with delete[]. The copied length is n + 1 so that
// the terminating zero comes along.
char* copyOf(const char* s) {
    const size_t n = std::strlen(s);
    char* out = new char[n + 1];
    std::memcpy(out, s, n + 1);
    return out;
}

// Stirs three words so that each input bit can reach the low bits homeSlot keeps. The shifts and
// their order define the hash; a change to either moves the keys to other slots.
inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

} // namespace

// The array size is fixed by kDefaults, so change that constant with the rows. Too many rows do
// not compile, while missing ones become null pairs that putString skips. Keys are matched byte
// for byte, including case.
const char* const tarnstringtable::kDefaultPairs[kDefaults][2] = {
    // Requesters and store.
    {"yes", "Yes"},
    {"no", "No"},
    {"okay", "Okay"},
    {"back", "Back"},
    {"cancel", "Cancel"},
    {"right", "Right"},
    {"left", "Left"},
    {"price", "Price"},
    {"install", "Install"},
    {"choose weapon to sell", "Choose Weapon to sell"},
    {"install right", "Install Right"},
    {"install left", "Install Left"},
    {"sell right", "Sell Right"},
    {"sell left", "Sell Left"},
    {"purchase car?", "Purchase Car?"},
    {"you need more cash", "You need more cash"},
    {"your guns are too big", "Your guns are too big"},
    {"you have too much cargo", "You have too much cargo"},
    // Goods and store rows.
    {"car parts", "Car Parts"},
    {"tequila", "Tequila"},
    {"fireworks", "FireWorks"},
    {"swag", "Swag"},
    {"pills", "Pills"},
    {"cash", "Cash"},
    {"space", "Space"},
    {"cargo", "cargo"},
    {"guns", "guns"},
    {"trade goods", "Trade Goods"},
    {"loot goods", "Loot Goods"},
    {"dump goods", "Dump Goods"},
    {"refund", "Refund"},
    {"trade in", "Trade in"},
    {"your car", "your car"},
    {"gun space", "Gun Space"},
    {"cargo room", "Cargo Room"},
    {"structure", "Structure"},
    {"max speed", "Max Speed"},
    {"click to continue", "Click to Continue"},
    {"accept", "Accept"},
    {"decline", "Decline"},
    {"sell weapons", "Sell Weapons"},
    {"dropped", "Dropped"},
    {"aimed", "Aimed"},
    {"not enough space", "Not enough\nspace"},
    {"no weapon", "No Weapon"},
    // Map and game flow.
    {"hostile", "Hostile!"},
    {"click to attack", "Click to Attack"},
    {"(right click)", "(right click)"},
    {"map scroll", "Map Scroll"},
    {"paused", "Paused f1"},
    {"left click to start or hold right to scroll", "Left Click to Start or Hold right to Scroll"},
    {"day", "Day"},
    {"victory", "Victory!"},
    {"failure", "Failure!"},
    // Save slots whose file is refused.
    {"damaged save", "Damaged Save"},
    {"save not loaded", "Save not loaded"},
    // Network.
    {"logged on", "Logged On"},
    {"the server is full", "The server is full"},
    {"server disconnected", "Server Disconnected"},
    {"connection to server lost", "Connection to Server Lost"},
    {"server failed to initialize", "Server failed to initialize"},
    {"has joined", "has joined"},
    // Scoreboard and shops.
    {"team0", "team 0"},
    {"team1", "team 1"},
    {"player", "Player"},
    {"ping", "Ping"},
    {"score", "Score"},
    {"kills", "Kills"},
    {"deaths", "Deaths"},
    {"team", "Team"},
    {"bot", "Bot"},
    {"buy some guns", "Buy some guns!"},
    {"enter fight", "Enter Fight!"},
    {"buy a car", "Buy a car!"},
    // Match announcements: "#1" the killer, "#2" the victim.
    {"killtaunt0", "#1 opened a can of whopass on #2 ."},
    {"killtaunt1", "#1 made #2 cry ."},
    {"killtaunt2", "#1 f'd #2 up ."},
    {"killtaunt3", "#1 killed #2 ."},
    {"killteam", "#1 killed teammate #2 ."},
    {"teamscore", "has scored a goal!"},
    {"teamwin", "won the match!"},
    {"leadtaunt", "has taken the lead!"},
    {"tietaunt", "The game is tied"},
    {"winning", " leader"},
    {"losing", " losing"},
    {"tied", " tied"},
    {"wintaunt0", "schruled you all!"},
    {"wintaunt1", "is Badass!"},
    {"wintaunt2", "is your Daddy!"},
    {"wintaunt3", "won the match!"},
};

tarnstringtable::tarnstringtable() : notFound_{"*"} {
    for (Slot& s : slots_) s = Slot{false, nullptr, nullptr};
}

tarnstringtable::~tarnstringtable() {
    for (Slot& s : slots_) {
        delete[] s.key;
        delete[] s.text;
        s = Slot{false, nullptr, nullptr};
    }
}

uint32_t tarnstringtable::hash(const unsigned char* k, uint32_t length, uint32_t initval) {
    uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = initval;
    uint32_t len = length;
    // Whole blocks of 12 bytes are read as three little-endian words, byte by byte, so the result
    // depends neither on alignment nor on the machine's byte order.
    while (len >= 12) {
        a += k[0] + (uint32_t(k[1]) << 8) + (uint32_t(k[2]) << 16) + (uint32_t(k[3]) << 24);
        b += k[4] + (uint32_t(k[5]) << 8) + (uint32_t(k[6]) << 16) + (uint32_t(k[7]) << 24);
        c += k[8] + (uint32_t(k[9]) << 8) + (uint32_t(k[10]) << 16) + (uint32_t(k[11]) << 24);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }
    c += length;
    // Adds the 0 to 11 bytes left over, falling through from the highest. A 14-byte key takes one
    // block, adds 14 to c, then enters at case 2 and puts its last two bytes into a.
    switch (len) {
    case 11: c += uint32_t(k[10]) << 24; [[fallthrough]];
    case 10: c += uint32_t(k[9]) << 16; [[fallthrough]];
    case 9: c += uint32_t(k[8]) << 8; [[fallthrough]];
    // The low byte of c holds the length.
    case 8: b += uint32_t(k[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(k[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += uint32_t(k[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(k[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: break;
    }
    mix(a, b, c);
    return c;
}

int tarnstringtable::homeSlot(const char* key) {
    const auto* k = reinterpret_cast<const unsigned char*>(key);
    // The mask 0x3ff keeps 0 to 1023 and has to match kSlots, which must stay a power of two for
    // the wrap in find and putString.
    return static_cast<int>(hash(k, static_cast<uint32_t>(std::strlen(key)), 0) & 0x3ffu);
}

int tarnstringtable::find(const char* key) const {
    const int home = homeSlot(key);
    for (int i = 0; i < kSlots; ++i) {
        // The mask wraps the probe: from home slot 1023 the next one tried is 0.
        const Slot& s = slots_[(home + i) & (kSlots - 1)];
        if (!s.used) return -1;
        if (std::strcmp(s.key, key) == 0) return (home + i) & (kSlots - 1);
    }
    return -1;
}

const char* tarnstringtable::getString(const char* key) const {
    if (!key) return notFound_;
    const int slot = find(key);
    return slot < 0 ? notFound_ : slots_[slot].text;
}

void tarnstringtable::putString(const char* key, const char* text) {
    if (!key) return;
    if (!text) text = "";
    const int home = homeSlot(key);
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[(home + i) & (kSlots - 1)];
        // Passes over slots held by other keys and stops at the same key or the first free slot,
        // so a key is never stored twice.
        if (s.used && std::strcmp(s.key, key) != 0) continue;
        // Both copies are made before the old strings are freed, because the arguments may point
        // into this very slot, for instance a text obtained from getString.
        char* newKey = copyOf(key);
        char* newText = copyOf(text);
        delete[] s.key;
        delete[] s.text;
        s.used = true;
        s.key = newKey;
        s.text = newText;
        return;
    }
}

int tarnstringtable::usedSlots() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.used ? 1 : 0;
    return n;
}

void tarnstringtable::loadDefaults() {
    // Goes through putString, so a text already stored under one of these keys is overwritten;
    // replacements have to be stored afterwards.
    for (const auto& pair : kDefaultPairs) putString(pair[0], pair[1]);
}
