/*
 * Keeps the latest printed lines in a ring and runs typed lines as Lua. print moves head_ forward
 * over the oldest entry, and drawText reads back from head_ so that the newest line sits nearest
 * the input. draw also fetches the typed code, so a closed console takes no keys through it.
 * Opening pauses the game and closing resumes it.
 */
#include "ui/console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/text.h"
#include "platform/font/font.h"

namespace {

constexpr uint32_t kLineColour = 0xCF000000u;
constexpr uint32_t kInputColour = 0xFF000000u;

void drawAt(plat::Font* font, const char* text, int x, int y, uint32_t argb) {
    if (!font || !text || !*text) return;
    // The rectangle is empty: with clipping off it only gives the top left corner.
    plat::TextRect r{x, y, x, y};
    font->drawText(text, -1, &r, plat::TextNoClip, argb);
}

} // namespace

int tarnconsole::lineHeightFor(int screenHeight) {
    float h = static_cast<float>(screenHeight) / 960.0f * 25.0f;
    // A screen height of 960 gives 25, 720 gives 18.75 and so 18, and 600 gives 15.6, raised to
    // 16. init passes 0 without a game, which also ends at 16.
    if (h < 16.75f) h = 16.0f;
    return static_cast<int>(h);
}

plat::Font* createPanelFont(int lineHeight) {
    plat::FontDesc desc;
    // A line of 25 gets a font height of 20; the rest is the gap between lines.
    desc.height = static_cast<int>(static_cast<float>(lineHeight) * 0.8f);
    desc.width = 0;
    desc.weight = 400;
    desc.mipLevels = 1;
    desc.italic = false;
    desc.charSet = 1;
    desc.outputPrecision = 0;
    desc.quality = 2;
    desc.pitchAndFamily = 1;
    std::snprintf(desc.faceName, sizeof desc.faceName, "%s", "Lucida Console");
    return createFontIndirect(desc);
}

tarnconsole::~tarnconsole() { delete font_; }

void tarnconsole::init() {
    tarngame* game = getGame();
    open_ = false;
    lineHeight_ = lineHeightFor(game ? game->getScreenHeight() : 0);
    // init may run again, so the font from an earlier call is freed first.
    delete font_;
    font_ = createPanelFont(lineHeight_);
    visibleLines_ = 10;
    edit_.init();
    std::strcpy(prompt_, ">");
    std::memset(lines_, 0, sizeof lines_);
    head_ = 0;
    print("Tarnwicket version 0.5");
    print("console window");
    const float vw = game ? game->getViewWidth() : 0.0f;
    const float vh = game ? game->getViewHeight() : 0.0f;
    background_.init(-1, -1, vw, vh, false, false, 0.75f);
    background_.setTextureHandle(game ? game->getWhiteTexture() : nullptr);
    blinkTimer_ = 0;
    blinkOn_ = true;
}

bool tarnconsole::print(const char* text) {
    head_ = head_ + 1 >= kLines ? 0 : head_ + 1;
    // A text longer than kWidth - 1 characters is cut, and null prints an empty line.
    std::snprintf(lines_[head_], kWidth, "%s", text ? text : "");
    return true;
}

bool tarnconsole::printInt(int value) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%d", value);
    return print(buf);
}

bool tarnconsole::printFloat(float value) {
    char buf[kWidth];
    std::snprintf(buf, sizeof(buf), "%f", static_cast<double>(value));
    return print(buf);
}

const char* tarnconsole::recentLine(int back) const {
    if (back < 0 || back >= kLines) return "";
    // With head_ at 2 and back at 5 the remainder is -3, which C++ keeps negative; adding kLines
    // brings it into the ring.
    return lines_[((head_ - back) % kLines + kLines) % kLines];
}

void tarnconsole::open() {
    // Opening twice must not pause twice: each pause here is matched by one in close.
    if (open_) return;
    if (tarngame* game = getGame()) game->pause(true);
    open_ = true;
}

void tarnconsole::close() {
    if (!open_) return;
    if (tarngame* game = getGame()) game->pause(false);
    open_ = false;
}

void tarnconsole::update(double dt) {
    blinkTimer_ += static_cast<float>(dt);
    if (blinkTimer_ > 0.5f) {
        blinkOn_ = !blinkOn_;
        blinkTimer_ = 0;
    }
}

void tarnconsole::enter() {
    char echo[kWidth];
    std::memcpy(echo, edit_.input(), kWidth);
    // Column 0 is where the prompt is drawn. Only the copy is changed, and it is printed before
    // the run so that the line's own output follows it.
    echo[0] = '>';
    print(echo);
    if (tarngame* game = getGame()) {
        // The error comes back in a buffer of 80 characters: a longer message
        // is cut.
        char error[kErrorBuffer] = {};
        if (game->getLua().doStringGetError(edit_.input(), error, sizeof error)) print(error);
    }
    edit_.addHistory();
    edit_.reset();
}

void tarnconsole::handleKeys() {
    tarngame* game = getGame();
    handleKey(game ? game->getTypedKey() : 0);
}

void tarnconsole::handleKey(int code) {
    if (code == kKeyEnter) enter();
    else edit_.edit(code, kMaxInput);
}

void tarnconsole::draw() {
    if (!open_) return;
    if (tarngame* game = getGame()) {
        background_.setPosition(game->getCamera().getX(), game->getCamera().getY());
        background_.setSize(game->getViewWidth(), game->getViewHeight());
        background_.draw();
    }
    handleKeys();
}

void tarnconsole::drawText() {
    if (!open_) return;
    tarngame* game = getGame();
    if (!game || lineHeight_ <= 0) return;
    const int sh = game->getScreenHeight();
    visibleLines_ = sh / lineHeight_;
    if (visibleLines_ > kLines) visibleLines_ = kLines;
    // On a screen 960 high with lines of 25, the input is at y = 885, the newest line at 860 and
    // older ones 25 higher each.
    for (int i = 0; i < visibleLines_; ++i) drawAt(font_, recentLine(i), 10, sh - (4 + i) * lineHeight_, kLineColour);
    const int y = sh - 3 * lineHeight_;
    drawAt(font_, edit_.input(), 10, y, kInputColour);
    // Prompt and cursor are separate strings laid over the input from the same origin; the
    // fixed-width font keeps their columns aligned.
    drawAt(font_, prompt_, 10, y, kInputColour);
    if (blinkOn_) drawAt(font_, edit_.cursorLine(), 10, y, kInputColour);
}

void tarnconsole::onLostDevice() {
    if (font_) font_->onLostDevice();
}

void tarnconsole::onResetDevice() {
    if (font_) font_->onResetDevice();
}
