#pragma once
#include <cstdint>

// The frame timer: seconds of performance-counter time in double precision.
class tarntimer {
public:
    tarntimer();
    virtual ~tarntimer() = default;
    double update();
    // Seconds since the mark, clamped to [0, 0.2]; advances the timer.
    double getFrameTime();
    void markFrame();
    // Reads the counter now; the program's timer is built before any backend exists.
    void start();

private:
    double accumulated_ = 0;
    double previousAccumulated_ = 0;
    double mark_ = 0;
    // Counter readings shared by every timer.
    static uint64_t previousReading_;
    static uint64_t lastReading_;
    static uint64_t frequency_;
};

// The most recently constructed frame timer (the program's static one).
tarntimer* getFrameTimer();
