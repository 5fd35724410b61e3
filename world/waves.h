#pragma once
// Enemy waves of the waves game mode: each wave is sent once few enough
// enemies of the earlier waves are left.
#include <cstdint>

struct tarnwaveentry {
    int32_t carType;
    float x, y;
    int32_t team, aiMode, gun1, gun2;
};

struct tarnwave {
    static constexpr int kEntries = 16;
    int32_t entryCount;
    int32_t threshold;     // sent when at most this many wave enemies live
    tarnwaveentry entries[kEntries];
};
