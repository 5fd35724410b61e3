/*
 * Turns readings of the platform's performance counter into accumulated seconds and measures a
 * frame as the time since the last mark. Until start() has stored a nonzero frequency, update()
 * adds nothing. The readings are static while the sums belong to each object, so an update through
 * one timer also moves the starting point of another's next step.
 */
#include "engine/timer.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"

uint64_t tarntimer::previousReading_ = 0;
uint64_t tarntimer::lastReading_ = 0;
uint64_t tarntimer::frequency_ = 0;

static tarntimer* gTimer = nullptr;

tarntimer::tarntimer() { gTimer = this; }

tarntimer* getFrameTimer() { return gTimer; }

void tarntimer::start() {
    plat::Clock* c = plat::backend().clock;
    if (!c) return;
    lastReading_ = c->counter();
    previousReading_ = lastReading_;
    frequency_ = c->frequency();
}

double tarntimer::update() {
    previousAccumulated_ = accumulated_;
    previousReading_ = lastReading_;
    plat::Clock* c = plat::backend().clock;
    if (c && frequency_ != 0) {
        lastReading_ = c->counter();
        // A counter that went backwards takes its step off (the signed
        // difference) rather than adding a huge unsigned one.
        if (lastReading_ >= previousReading_)
            accumulated_ += double(lastReading_ - previousReading_) / double(frequency_);
        else
            accumulated_ -= double(previousReading_ - lastReading_) / double(frequency_);
    }
    return accumulated_;
}

double tarntimer::getFrameTime() {
    update();
    double t = accumulated_ - mark_;
    if (t < 0) t = 0;
    // A stall of 1.5 s counts as 0.2 s; markFrame() then drops the rest.
    if (t > 0.2) t = 0.2;
    return t;
}

void tarntimer::markFrame() { mark_ = accumulated_; }
