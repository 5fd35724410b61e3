#pragma once
#include <cstdint>

namespace plat {

// Time source of the engine: performance counter, millisecond ticks and sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t counter() = 0;      // performance counter reading
    virtual uint64_t frequency() = 0;    // counts per second
    virtual uint32_t tickCount() = 0;    // milliseconds since an arbitrary start
    virtual void sleepMs(uint32_t ms) = 0;
};

// Monotonic system clock.
class PosixClock final : public Clock {
public:
    uint64_t counter() override;
    uint64_t frequency() override;
    uint32_t tickCount() override;
    void sleepMs(uint32_t ms) override;
};

// Test clock: time moves only when advanced or slept.
class ManualClock final : public Clock {
public:
    uint64_t counter() override { return nanos_; }
    uint64_t frequency() override { return 1000000000ull; }
    uint32_t tickCount() override { return static_cast<uint32_t>(nanos_ / 1000000ull); }
    void sleepMs(uint32_t ms) override { ++sleeps_; sleptMs_ += ms; if (advanceOnSleep_) nanos_ += uint64_t(ms) * 1000000ull; }
    void advance(double seconds) { nanos_ += static_cast<uint64_t>(seconds * 1e9 + 0.5); }
    // The clock steps back (a counter that is not monotonic), at most to 0.
    void stepBack(double seconds) {
        const uint64_t n = static_cast<uint64_t>(seconds * 1e9 + 0.5);
        nanos_ = n < nanos_ ? nanos_ - n : 0;
    }
    void setAdvanceOnSleep(bool on) { advanceOnSleep_ = on; }
    int sleeps() const { return sleeps_; }
    uint64_t sleptMs() const { return sleptMs_; }
    void resetSleeps() { sleeps_ = 0; sleptMs_ = 0; }
private:
    uint64_t nanos_ = 1000000000ull;
    int sleeps_ = 0;
    uint64_t sleptMs_ = 0;
    bool advanceOnSleep_ = true;
};

} // namespace plat
