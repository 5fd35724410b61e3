/*
 * Keeps recent chat lines in a ring with one countdown timer per slot, edits the line being typed,
 * and draws both over the game. Printing fills the next slot, update runs the timers down, and the
 * two draw passes turn the time left into opacity while the box is closed. Typed keys are taken
 * inside draw, so input advances only when an open box is drawn. Enter builds one line and either
 * sends it through the net session or prints it locally. init must come first, as it creates the
 * font and line height that drawing uses.
 */
#include "ui/chatbox.h"

#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "engine/text.h"
#include "platform/font/font.h"
#include "ui/console.h"

namespace {

constexpr float kChatSeconds = 3.0f;

// Counts at most 15 characters, and 0 for a null name, so the input limit and the composed line
// agree on the room the name takes.
int nameLength(const char* name) {
    return name ? static_cast<int>(strnlen(name, 15)) : 0;
}

void drawAt(plat::Font* font, const char* text, int x, int y, uint32_t argb) {
    if (!font || !text || !*text) return;
    // The rectangle is empty and gives only the origin; without TextNoClip the text would be cut
    // to nothing.
    plat::TextRect r{x, y, x, y};
    font->drawText(text, -1, &r, plat::TextNoClip, argb);
}

} // namespace

tarnchatbox::~tarnchatbox() { delete font_; }

// Can run again: the old font is deleted before its replacement is made. The hint is printed after
// the ring is cleared, or it would be wiped.
void tarnchatbox::init() {
    tarngame* game = getGame();
    open_ = false;
    lineHeight_ = tarnconsole::lineHeightFor(game ? game->getScreenHeight() : 0);
    delete font_;
    font_ = createPanelFont(lineHeight_);
    visibleLines_ = 10;
    edit_.init();
    std::strcpy(prompt_, ">");
    std::memset(lines_, 0, sizeof lines_);
    for (float& t : timers_) t = 0;
    head_ = 0;
    if (game && game->netGetStartMode() != 0) print("press ~ to chat", kChatSeconds);
    const float vw = game ? game->getViewWidth() : 0.0f;
    const float vh = game ? game->getViewHeight() : 0.0f;
    background_.init(-1, -1, vw, vh, false, false, 0.75f);
    background_.setTextureHandle(game ? game->getWhiteTexture() : nullptr);
    blinkTimer_ = 0;
    blinkOn_ = true;
}

// Overlong text is refused before the head moves, so a failed print leaves the ring untouched.
// Otherwise the new line overwrites the slot after the head, wrapping to 0 at the end.
bool tarnchatbox::print(const char* text, float seconds) {
    if (!text) text = "";
    if (std::strlen(text) > size_t(kMaxPrint)) return false;
    head_ = head_ + 1 >= kLines ? 0 : head_ + 1;
    std::snprintf(lines_[head_], kWidth, "%s", text);
    timers_[head_] = seconds;
    return true;
}

// Shortens the text to kWidth - 1 characters first, because print refuses long text instead of
// cutting it.
bool tarnchatbox::printRelayed(const char* text, float seconds) {
    char cut[kWidth];
    std::snprintf(cut, sizeof cut, "%s", text ? text : "");
    return print(cut, seconds);
}

bool tarnchatbox::printFloat(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return print(buf, kChatSeconds);
}

bool tarnchatbox::printInt(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return print(buf, kChatSeconds);
}

void tarnchatbox::setChatMap(int textureSlot) { background_.setTexture(textureSlot); }

void tarnchatbox::open() {
    tarngame* game = getGame();
    if (game && game->getNetSession().getMode() != 0) open_ = true;
}

void tarnchatbox::update(double dt) {
    blinkTimer_ += static_cast<float>(dt);
    if (blinkTimer_ > 0.5f) {
        blinkOn_ = !blinkOn_;
        blinkTimer_ = 0;
    }
    for (float& t : timers_) {
        t -= static_cast<float>(dt);
        // Stops at zero because the timers serve directly as alpha values.
        if (t < 0) t = 0;
    }
}

int tarnchatbox::inputLimit(const char* name) { return kLinePrefix - nameLength(name); }

// The text is cut to what the name leaves of kLinePrefix, even in mode 2, where the name itself is
// left out. Other modes give "name:text", and of those only mode 1 asks for sending.
void tarnchatbox::composeLine(int mode, const char* name, const char* input, char out[kWidth], bool& send) {
    const int nameLen = nameLength(name);
    const int n = kLinePrefix - nameLen;
    const char* in = input ? input : "";
    const int textLen = static_cast<int>(strnlen(in, size_t(n)));
    if (mode == 2) {
        std::snprintf(out, kWidth, "%.*s", textLen, in);
        send = true;
        return;
    }
    std::snprintf(out, kWidth, "%.*s:%.*s", nameLen, name ? name : "", textLen, in);
    send = mode == 1;
}

void tarnchatbox::enter() {
    tarngame* game = getGame();
    if (game) {
        char line[kWidth];
        bool send = false;
        composeLine(game->getNetSession().getMode(), game->getProfile().name, edit_.input(), line, send);
        if (send) game->getNetSession().sendChat(line);
        else print(line, kChatSeconds);
    }
    edit_.addHistory();
    edit_.reset();
}

void tarnchatbox::handleKeys() {
    tarngame* game = getGame();
    handleKey(game ? game->getTypedKey() : 0);
}

void tarnchatbox::handleKey(int code) {
    tarngame* game = getGame();
    if (code == kKeyEnter) {
        enter();
        return;
    }
    // The input never holds more than a sent line can carry.
    edit_.edit(code, inputLimit(game ? game->getProfile().name : ""));
}

const char* tarnchatbox::recentLine(int back) const {
    if (back < 0 || back >= kLines) return "";
    return lines_[ringIndex(back)];
}

float tarnchatbox::recentTimer(int back) const {
    if (back < 0 || back >= kLines) return 0.0f;
    return timers_[ringIndex(back)];
}

void tarnchatbox::draw() {
    tarngame* game = getGame();
    if (!game) return;
    const int sh = game->getScreenHeight();
    if (sh <= 0) return;
    const float u = game->getUiScale();
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    const float bottom = top - vh;
    const float k = static_cast<float>(lineHeight_) * 0.125f * (600.0f / static_cast<float>(sh));
    background_.setSize(vw / 1.8f, (k + 0.1f) * u);
    const float x = left + 0.76f * vw;
    // Uses the row count left by the latest drawText, or 10 from init, which gives 10 / 4 = 2
    // rows.
    for (int i = 0; i < visibleLines_ / 4; ++i) {
        const int idx = ringIndex(i);
        if (lines_[idx][0] == '\0') continue;
        float alpha = 1.0f;
        // A closed box shows its panels at half opacity at most, fading over the last half second.
        if (!open_) alpha = timers_[idx] < 0.5f ? timers_[idx] : 0.5f;
        background_.setAlpha(alpha);
        background_.setPosition(x, bottom + (2.7f + static_cast<float>(i)) * k * u);
        background_.draw();
    }
    if (open_) {
        background_.setAlpha(1.0f);
        background_.setPosition(x, bottom + 1.7f * k * u);
        background_.draw();
        handleKeys();
    }
}

void tarnchatbox::drawText() {
    tarngame* game = getGame();
    if (!game || lineHeight_ <= 0) return;
    if (!open_ && game->getNetSession().getMode() == 0) return;
    const int sw = game->getScreenWidth(), sh = game->getScreenHeight();
    visibleLines_ = sh / lineHeight_;
    if (visibleLines_ > kLines) visibleLines_ = kLines;
    for (int i = 0; i < visibleLines_ / 4; ++i) {
        const int idx = ringIndex(i);
        float alpha = 1.0f;
        // Text stays solid until its last second: with 0.5 left, alpha is 127 of 255.
        if (!open_) alpha = timers_[idx] < 1.0f ? timers_[idx] : 1.0f;
        if (alpha > 0.05f) {
            const uint32_t a = static_cast<uint32_t>(alpha * 255.0f);
            // Row 0 sits three line heights above the bottom, leaving the second for the input:
            // with height 600 and lines of 15, they start at 555 and 570.
            drawAt(font_, lines_[idx], sw / 2, sh - (i + 3) * lineHeight_, a << 24 | 0x00FFFFFFu);
        }
    }
    if (open_) {
        const int y = sh - 2 * lineHeight_;
        drawAt(font_, edit_.input(), sw / 2, y, 0xFFFFFFFFu);
        drawAt(font_, prompt_, sw / 2, y, 0xFFFFFFFFu);
        if (blinkOn_) drawAt(font_, edit_.cursorLine(), sw / 2, y, 0xFFFFFFFFu);
    }
}

void tarnchatbox::onLostDevice() {
    if (font_) font_->onLostDevice();
}

void tarnchatbox::onResetDevice() {
    if (font_) font_->onResetDevice();
}
