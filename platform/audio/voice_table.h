#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The voice bookkeeping both sound backends share: which voice a new sound
// gets, and handles that go stale once their voice is given to another sound.
// A handle packs the voice index (low 8 bits) with the voice's generation.
class VoiceTable {
public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kStreamPriority = 256;   // above every sample priority: never taken

    struct Voice {
        bool active = false;     // holds a sound (playing or paused)
        bool reserved = false;   // never handed to a new sound while set
        int priority = 0;
        uint32_t generation = 0;
        uint64_t started = 0;    // allocation order, to take the oldest among equals
    };

    void reset(int count);
    int size() const { return static_cast<int>(voices_.size()); }

    // Picks a voice for a new sound of `priority`: the first inactive unreserved
    // voice; otherwise the unreserved voice of lowest priority at or below
    // `priority`, the oldest among equals. Marks it active with the priority,
    // gives it a new generation and returns its index (`stolen` tells whether
    // it was taken from a sounding one), or -1 when every voice is held.
    int allocate(int priority, bool& stolen);

    int handleOf(int index) const;
    // The voice index of a handle, or -1 for a negative, out-of-range or stale handle.
    int lookup(int handle) const;

    Voice& operator[](int index) { return voices_[static_cast<size_t>(index)]; }
    const Voice& operator[](int index) const { return voices_[static_cast<size_t>(index)]; }

private:
    std::vector<Voice> voices_;
    uint64_t serial_ = 0;
};

} // namespace plat
