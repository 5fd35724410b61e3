#pragma once
#include <cstdint>

#include "platform/input/input.h"

namespace plat {

// The presses of one keyboard in the order they came, for several readers
// (see InputSystem::readKeyPresses). Keeps the newest kSize presses.
class KeyPressLog {
public:
    static constexpr int kSize = 64;

    void push(uint8_t code, bool shift) {
        entries_[total_ % kSize] = KeyPress{code, shift};
        ++total_;
    }
    int read(uint64_t& cursor, KeyPress* out, int max) const {
        if (cursor > total_) cursor = total_;
        if (total_ - cursor > uint64_t(kSize)) cursor = total_ - kSize;
        int n = 0;
        while (cursor < total_ && n < max) out[n++] = entries_[cursor++ % kSize];
        return n;
    }

private:
    KeyPress entries_[kSize] = {};
    uint64_t total_ = 0;
};

} // namespace plat
