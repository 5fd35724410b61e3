/*
 * Reads the monotonic clock in nanoseconds and derives the counter, frequency and ticks from that
 * unit.
 */
#include "platform/clock/clock.h"
#include <time.h>
#include <cerrno>

namespace plat {

static uint64_t monotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint64_t PosixClock::counter() { return monotonicNanos(); }
uint64_t PosixClock::frequency() { return 1000000000ull; }
uint32_t PosixClock::tickCount() { return static_cast<uint32_t>(monotonicNanos() / 1000000ull); }

void PosixClock::sleepMs(uint32_t ms) {
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the remaining time in req, so the retry sleeps the rest and
    // not all of ms again.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

} // namespace plat
