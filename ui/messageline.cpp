/*
 * Times and fades two message lines, of which one at most is drawn. A direct message has priority:
 * while its timer runs, the queued line's timer stands still. Queued messages sit in a ring, and
 * the entry at readIndex_ is copied into the current fields that update() counts down and
 * drawText() shows. While the comic is active, both lines are frozen and hidden.
 */
#include "ui/messageline.h"

#include <cstdio>
#include <cstring>

#include "engine/game.h"

namespace {

// A script may pass any float: NaN and huge or infinite times would hold the
// queue for ever.
float saneSeconds(float s) {
    // NaN is the one value unequal to itself. Negative times pass through and simply count as
    // expired.
    if (!(s == s)) return 0.0f;
    return s > tarnmessageline::kMaxSeconds ? tarnmessageline::kMaxSeconds : s;
}

bool comicRunning() {
    tarngame* game = getGame();
    return game && game->getComic().isActive();
}

} // namespace

// Time left runs downwards, so the fade-in is at the high end of t. For d = 4 a quarter is 1: t =
// 3.5 gives 0.5, t from 3 to 1 gives 1, and t = 0.5 gives 0.5 again. A duration of 0 returns
// early, before the division by q.
float tarnmessageline::ramp(float t, float d) {
    if (!(d > 0.0f)) return 0.0f;
    const float q = d / 4.0f;
    float a;
    if (t >= q && t <= 3.0f * q) a = 1.0f;
    else if (t < q) a = t / q;
    else if (t > 3.0f * q) a = 1.0f - (t - 3.0f * q) / q;
    else a = 0.0f;
    return a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f;
}

void tarnmessageline::init() {
    std::strcpy(directText_, " ");
    directTimer_ = directDuration_ = directAlpha_ = 0;
    std::memset(queue_, 0, sizeof queue_);
    std::strcpy(currentText_, " ");
    currentTimer_ = currentDuration_ = currentAlpha_ = 0;
    readIndex_ = writeIndex_ = 0;
    idle_ = true;
}

void tarnmessageline::message(const char* text, float seconds) {
    std::snprintf(directText_, kText, "%s", text ? text : "");
    directTimer_ = directDuration_ = saneSeconds(seconds);
    directAlpha_ = 0;
}

int tarnmessageline::waiting() const {
    if (idle_) return 0;
    // Adding kQueue keeps the difference positive after a wrap: write 2 and read 126 give 4
    // waiting.
    return (writeIndex_ - readIndex_ + kQueue) % kQueue;
}

void tarnmessageline::messageQ(const char* text, float seconds) {
    const int next = writeIndex_ + 1 >= kQueue ? 0 : writeIndex_ + 1;
    // Full: writing on would land on the shown entry and lose every waiting
    // message.
    if (!idle_ && next == readIndex_) return;
    writeIndex_ = next;
    Entry& e = queue_[writeIndex_];
    std::snprintf(e.text, kText, "%s", text ? text : "");
    e.seconds = saneSeconds(seconds);
    // With nothing shown, the new entry becomes the current one at once. Its opacity stays 0 until
    // update() computes it.
    if (idle_) {
        readIndex_ = writeIndex_;
        std::memcpy(currentText_, e.text, kText);
        currentTimer_ = currentDuration_ = e.seconds;
        currentAlpha_ = 0;
        idle_ = false;
    }
}

void tarnmessageline::messageQText(const char* text, float seconds) {
    char copy[kText];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    messageQ(copy, seconds);
}

void tarnmessageline::advance() {
    // Equal indices mean that the shown entry was the last, not that a slot is free; idle_ tells
    // the two apart.
    if (readIndex_ == writeIndex_) {
        idle_ = true;
        return;
    }
    readIndex_ = readIndex_ + 1 >= kQueue ? 0 : readIndex_ + 1;
    const Entry& e = queue_[readIndex_];
    std::memcpy(currentText_, e.text, kText);
    currentTimer_ = currentDuration_ = e.seconds;
    currentAlpha_ = 0;
}

void tarnmessageline::update(double dt) {
    if (comicRunning()) return;
    if (directTimer_ > 0) {
        directTimer_ -= static_cast<float>(dt);
        directAlpha_ = ramp(directTimer_, directDuration_);
    } else if (!idle_) {
        currentTimer_ -= static_cast<float>(dt);
        currentAlpha_ = ramp(currentTimer_, currentDuration_);
        // An entry with no time left is passed over after one update, and the next one starts with
        // its full duration.
        if (currentTimer_ <= 0) advance();
    }
}

void tarnmessageline::drawText() {
    tarngame* game = getGame();
    if (!game || comicRunning()) return;
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    if (directTimer_ > 0) {
        game->getText().drawText(0.9f * vw, -0.05f * vh, directText_, 1, directAlpha_, 2, 2);
    } else if (currentTimer_ > 0) {
        game->getText().drawText(0.5f * vw, -0.05f * vh, currentText_, 1, currentAlpha_, 2, 1);
    }
}
