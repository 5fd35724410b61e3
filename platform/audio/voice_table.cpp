/*
 * Hands out voices to sounds and makes handles that can be checked later. allocate marks a voice
 * active and gives it a fresh generation, handleOf packs that generation with the index, and
 * lookup accepts a handle as long as the generation still matches. reset sizes the table and has
 * to come first, since allocate returns -1 on an empty table.
 */
#include "platform/audio/voice_table.h"

namespace plat {

namespace {
constexpr uint32_t kGenerationMask = 0x7FFFFF;   // keeps handles positive
}

void VoiceTable::reset(int count) {
    if (count < 0) count = 0;
    if (count > kMaxVoices) count = kMaxVoices;
    voices_.assign(static_cast<size_t>(count), Voice{});
    serial_ = 0;
}

int VoiceTable::allocate(int priority, bool& stolen) {
    stolen = false;
    int pick = -1;
    for (int i = 0; i < size(); ++i) {
        const Voice& v = voices_[static_cast<size_t>(i)];
        if (!v.active && !v.reserved) { pick = i; break; }
    }
    if (pick < 0) {
        for (int i = 0; i < size(); ++i) {
            const Voice& v = voices_[static_cast<size_t>(i)];
            if (v.reserved || v.priority > priority) continue;
            if (pick < 0) { pick = i; continue; }
            const Voice& best = voices_[static_cast<size_t>(pick)];
            if (v.priority < best.priority || (v.priority == best.priority && v.started < best.started)) pick = i;
        }
        if (pick < 0) return -1;
        stolen = true;
    }
    Voice& v = voices_[static_cast<size_t>(pick)];
    v.active = true;
    v.priority = priority;
    v.generation = (v.generation + 1) & kGenerationMask;
    // Generation 0 marks a voice not allocated since reset, and lookup rejects it, so the wrap
    // after 0x7FFFFF goes to 1.
    if (v.generation == 0) v.generation = 1;
    v.started = ++serial_;
    return pick;
}

int VoiceTable::handleOf(int index) const {
    if (index < 0 || index >= size()) return -1;
    return static_cast<int>((voices_[static_cast<size_t>(index)].generation << 8) | static_cast<uint32_t>(index));
}

// Index 3 at generation 2 gives handle 515, which splits back into 3 and 2. The active flag plays
// no part here.
int VoiceTable::lookup(int handle) const {
    if (handle < 0) return -1;
    const int index = handle & 0xFF;
    if (index >= size()) return -1;
    const uint32_t generation = static_cast<uint32_t>(handle) >> 8;
    if (generation == 0 || voices_[static_cast<size_t>(index)].generation != generation) return -1;
    return index;
}

} // namespace plat
