/*
 * Turns menu rows given in UI units into sprites, text and mouse reactions. layout() scales a
 * row's UI rectangle into a world rectangle, and both the sprites and the mouse test in update()
 * use that world rectangle, so a row must be laid out before it can be hit. Text skips that step
 * and is scaled from the UI position when drawn. A click or drag changes the row's state and ends
 * in script text handed to runScript. The status line is a button whose texts are refilled from
 * the game before each button update, and the text entry owns two buttons, rewriting the command
 * of the first from what has been typed.
 */
#include "ui/menuitems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "engine/util.h"
#include "script/luatext.h"
#include "ui/widgetutil.h"

// A null or empty destination is left untouched, and longer text is cut without notice: a size of
// 80 keeps 79 characters and the terminator.
void copyMenuText(char* out, int size, const char* text) {
    if (!out || size <= 0) return;
    int n = 0;
    if (text)
        while (n < size - 1 && text[n]) {
            out[n] = text[n];
            ++n;
        }
    out[n] = '\0';
}

namespace {

// Shared with the store rows and the requesters.
using tarnwidget::displayText;
using tarnwidget::Mouse;
using tarnwidget::readMouse;
using tarnwidget::runScript;

// 0 for NaN, else within 0..1.
float clampUnit(float v) {
    // The test is negated because every comparison with NaN is false; written as v < 0 it would
    // let NaN through.
    if (!(v >= 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

void initWidgetSprite(tarnsprite& sprite, int slot, float w, float h) {
    sprite.init(-1, slot, w, h, false, false, 1.0f);
    sprite.setColor(1, 1, 1);
}

} // namespace

// --- item base ---

void tarnmenuitem::reset() {
    w_ = h_ = 0;
    worldW_ = worldH_ = 0;
}

// The UI position is a row's top-left corner, while the world position is its centre, with y
// pointing up. With scale 2, view corner (-75, 75), x 10, y 10, w 20 and h 4, the centre is (-75 +
// 2 * 20, 75 - 2 * 12) = (-35, 51) and the size 40 by 8.
void tarnmenuitem::layout() {
    tarngame* game = getGame();
    if (!game) return;
    const float s = game->getUiScale();
    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    worldW_ = s * w_;
    worldH_ = s * h_;
    worldX_ = left + s * (x_ + w_ / 2.0f);
    worldY_ = top - s * (y_ + h_ / 2.0f);
}

void tarnmenuitem::update(double) {
    tarngame* game = getGame();
    if (!game) return;
    // layout() is virtual, so this also places the sprites of the derived widget. With a still
    // camera and a settled menu nothing is recomputed: a setPosition() or setSize() made then has
    // no effect on sprites or hits until something calls layout().
    if (game->hasCameraMoved() || !game->getMenu().isSettled()) layout();
}

void tarnmenuitem::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
}

void tarnmenuitem::setSize(float w, float h) {
    w_ = w;
    h_ = h;
}

bool tarnmenuitem::contains(float px, float py) const {
    return worldX_ - worldW_ / 2.0f <= px && px <= worldX_ + worldW_ / 2.0f && worldY_ - worldH_ / 2.0f <= py &&
           py <= worldY_ + worldH_ / 2.0f;
}

float tarnmenuitem::uiScale() {
    tarngame* game = getGame();
    // The fallback of 1 also keeps the division in the slider's update from dividing by zero when
    // there is no game.
    return game ? game->getUiScale() : 1.0f;
}

void tarnmenuitem::drawUiText(float x, float y, const char* text, int colour, int style, int alignment) {
    tarngame* game = getGame();
    if (!game) return;
    const float s = game->getUiScale();
    // Unlike layout(), this adds no view corner: the UI point is only scaled and its y negated.
    game->getText().drawText(s * x, -s * y, text, colour, 1.0f, style, alignment);
}

// --- button ---

void tarnbutton::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, bool title,
                      const char* label, const char* command, bool centred, bool autoRepeat, bool flipped) {
    reset();
    setPosition(x, y);
    setSize(w, h);
    initWidgetSprite(background_, backgroundSlot, w, h);
    background_.setAngle(flipped ? tarnmath::PI : 0.0f);
    // The 3 by 3 size is provisional; layout() replaces it with 0.7 of the row's world height.
    initWidgetSprite(icon_, iconSlot, 3, 3);
    title_ = title;
    centred_ = centred;
    autoRepeat_ = autoRepeat;
    flipped_ = flipped;
    hover_ = pressed_ = repeated_ = false;
    // The timer starts equal to the interval, so an auto-repeat row fires on the first held update
    // after the press instead of waiting half a second.
    repeatTimer_ = repeatInterval_ = 0.5f;
    enabled_ = true;
    highlighted_ = false;
    setLabel(label);
    setCommand(command);
}

void tarnbutton::setTextures(int backgroundSlot, int iconSlot) {
    background_.setTexture(backgroundSlot);
    icon_.setTexture(iconSlot);
}

void tarnbutton::setLabel(const char* text) { copyMenuText(label_, kLabelSize, text); }
void tarnbutton::setCommand(const char* text) { copyMenuText(command_, kCommandSize, text); }

void tarnbutton::layout() {
    tarnmenuitem::layout();
    // An ordinary row has its background moved right by one row height, which leaves the left end
    // to the icon. contains() still tests the unmoved rectangle. With a world size of 40 by 4 the
    // background moves by 4, and the icon's centre lies 1.8 inside the left edge.
    if (title_ || centred_) background_.setPosition(worldX_, worldY_);
    else background_.setPosition(worldX_ + worldH_, worldY_);
    background_.setSize(worldW_, worldH_);
    icon_.setPosition(worldX_ - (0.5f * worldW_ - 0.45f * worldH_), worldY_);
    icon_.setSize(0.7f * worldH_, 0.7f * worldH_);
}

void tarnbutton::update(double dt) {
    tarnmenuitem::update(dt);
    // Titles and disabled buttons are still laid out but ignore the mouse. Their hover and press
    // flags keep the last values, which is why labelColour() tests title and enabled first.
    if (title_ || !enabled_) return;
    const Mouse m = readMouse();
    // Leaving the button drops the press, so a release outside runs nothing. A release out here
    // also puts the repeat delay back to its starting half second.
    if (!contains(m.x, m.y)) {
        hover_ = false;
        pressed_ = false;
        if (m.released) repeatInterval_ = repeatTimer_ = 0.5f;
        return;
    }
    bool run = false;
    if (m.pressed && !pressed_) {
        pressed_ = true;
    } else if (m.held && autoRepeat_) {
        // Holding repeats faster and faster: the first run sets the interval to 0.25 s, the second
        // to 0.15 s because half of 0.25 is below the floor, and it stays there. repeated_ keeps
        // the release that ends such a hold from running the command once more.
        pressed_ = true;
        repeatTimer_ += static_cast<float>(dt);
        if (repeatTimer_ >= repeatInterval_) {
            repeated_ = true;
            repeatTimer_ = 0;
            repeatInterval_ = std::max(repeatInterval_ * 0.5f, 0.15f);
            run = true;
        }
    } else if (m.released && pressed_ && !repeated_) {
        pressed_ = false;
        run = true;
    } else {
        repeated_ = false;
        hover_ = true;
    }
    if (!run) return;
    char copy[kCommandSize];
    // Source and copy have the same fixed size, so the terminator comes along and nothing is cut.
    std::memcpy(copy, command_, sizeof copy);
    runScript(copy);
}

void tarnbutton::draw() {
    background_.draw();
    if (!title_ && !centred_) icon_.draw();
}

// The first matching state wins: a disabled button never shows a press, and a highlighted one
// under the mouse takes the hover colour.
int tarnbutton::labelColour() const {
    if (title_) return 0;
    if (!enabled_) return 3;
    if (pressed_) return 2;
    if (hover_) return 1;
    if (highlighted_) return 5;
    return 0;
}

void tarnbutton::drawText() {
    // The wider inset of 5 clears the icon, which titles do not draw. A centred label ignores both
    // insets and is anchored at the middle of the row.
    float tx = title_ ? x_ + 1.0f : x_ + 5.0f;
    int alignment = 0;
    if (centred_) {
        tx = x_ + w_ / 2.0f;
        alignment = 1;
    }
    if (title_) drawUiText(tx, y_, label_, 0, 4, alignment);
    else drawUiText(tx, y_ + 0.5f, label_, labelColour(), 2, alignment);
}

// --- slider ---

void tarnslider::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int trackSlot,
                      const char* label, const char* function, float value) {
    reset();
    setPosition(x, y);
    setSize(w, h);
    value_ = clampUnit(value);
    initWidgetSprite(background_, backgroundSlot, w, h);
    initWidgetSprite(track_, trackSlot, w, h);
    track_.setAngle(tarnmath::PI);
    initWidgetSprite(icon_, iconSlot, 3, 3);
    initWidgetSprite(knob_, iconSlot, 3, 3);
    hover_ = dragging_ = false;
    dragLastX_ = 0;
    copyMenuText(label_, kLabelSize, label);
    copyMenuText(function_, kFunctionSize, function);
}

// The track spans 0.125 to 0.475 of the row width right of the centre, and the knob's centre runs
// from 0.13 to 0.47, so it stays on the track for values within 0..1. At 0.5 it sits at 0.13 +
// 0.17 = 0.30, the middle of the track.
void tarnslider::layout() {
    tarnmenuitem::layout();
    background_.setPosition(worldX_ + worldH_, worldY_);
    background_.setSize(worldW_, worldH_);
    track_.setPosition(worldX_ + 0.3f * worldW_, worldY_);
    track_.setSize(0.35f * worldW_, 0.6f * worldH_);
    track_.setAngle(tarnmath::PI);
    icon_.setPosition(worldX_ - (0.5f * worldW_ - 0.45f * worldH_), worldY_);
    icon_.setSize(0.7f * worldH_, 0.7f * worldH_);
    knob_.setPosition(worldX_ + 0.13f * worldW_ + 0.34f * worldW_ * value_, worldY_);
    knob_.setSize(0.7f * worldH_, 0.7f * worldH_);
}

void tarnslider::update(double dt) {
    tarnmenuitem::update(dt);
    const Mouse m = readMouse();
    bool call = false, print = false, moved = false;
    // The end of a drag sends the value once more and also prints the call; the steps during the
    // drag only send it.
    if (m.released && dragging_) {
        dragging_ = false;
        call = print = true;
    }
    // Tested before contains(), so a drag goes on when the pointer leaves the row. 15 UI units
    // cover the full range: at scale 2 a move of 3 world units adds 3 / 30 = 0.1. dragLastX_
    // follows the pointer even beyond an end of the range, so turning back moves the knob at once.
    if (m.held && dragging_) {
        value_ += (m.x - dragLastX_) / (uiScale() * 15.0f);
        dragLastX_ = m.x;
        // The base update has already run and may have laid out nothing, so a changed value has to
        // request its own layout for the knob to follow.
        moved = call = true;
    } else if (contains(m.x, m.y)) {
        if (m.pressed) {
            dragLastX_ = m.x;
            dragging_ = true;
        } else if (!m.held) {
            hover_ = true;
        }
    } else if (!m.held) {
        dragging_ = false;
        hover_ = false;
    }
    value_ = clampUnit(value_);
    // The knob is placed with the value the call hands on, never past the track.
    if (moved) layout();
    if (!call) return;
    // Both texts are built into locals before either one runs, because the first script may
    // destroy this slider and composePrint() reads its members.
    char callText[kCallSize];
    char printText[kPrintSize];
    composeCall(callText, sizeof callText);
    if (print) composePrint(printText, sizeof printText);
    runScript(callText);
    if (print) runScript(printText);
}

// The longest name has 254 characters; with two brackets, an eight-character value such as
// 0.500000 and the terminator that makes 265 bytes, within the 271 of kCallSize.
void tarnslider::composeCall(char* out, int size) const {
    std::snprintf(out, size_t(size), "%s(%s)", function_, luaFixed(value_).c_str());
}

void tarnslider::composePrint(char* out, int size) const {
    char callText[kCallSize];
    composeCall(callText, sizeof callText);
    std::snprintf(out, size_t(size), "print(%s)", luaQuote(callText).c_str());
}

void tarnslider::runCall() const {
    char text[kCallSize];
    composeCall(text, sizeof text);
    runScript(text);
}

void tarnslider::printCall() const {
    char text[kPrintSize];
    composePrint(text, sizeof text);
    runScript(text);
}

void tarnslider::draw() {
    background_.draw();
    icon_.draw();
    track_.draw();
    knob_.draw();
}

void tarnslider::drawText() {
    const int colour = dragging_ ? 2 : hover_ ? 1 : 0;
    drawUiText(x_ + 5.0f, y_ + 0.5f, label_, colour, 2, 0);
}

// --- status line ---

void tarnstatusline::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int kind, bool title) {
    // The label is a placeholder that fill() replaces for kinds 0 to 6; with another kind it
    // stays, as do the blank texts.
    tarnbutton::init(x, y, w, h, backgroundSlot, iconSlot, title, "status", "status", false, false, false);
    kind_ = kind;
    copyMenuText(text1_, kTextSize, " ");
    copyMenuText(text2_, kTextSize, " ");
    copyMenuText(text3_, kTextSize, " ");
}

tarnstatussources tarnstatusline::readSources(tarngame& game) {
    tarnstatussources s;
    tarnprofile profile;
    game.getPlayerInfo(profile);
    copyMenuText(s.playerName, sizeof s.playerName, profile.name);
    s.cash = game.getPlayerCash();
    // Without a player car these are the null mob's values.
    const int mob = game.getPlayerMob();
    s.gunSpace = game.getGunSpace(mob);
    s.freeGunSpace = game.getFreeGunSpace(mob);
    s.cargoRoom = game.getMob(mob)->getCargoRoom();
    // Clamped in 64 bits before the cast, so a huge total shows as the int limit instead of
    // wrapping round.
    s.cargoCarried = int(std::clamp<int64_t>(game.getCargoTotal(), INT32_MIN, INT32_MAX));
    copyMenuText(s.storeName, sizeof s.storeName, game.getStoreName());
    return s;
}

void tarnstatusline::fill(const tarnstatussources& s) {
    // The difference is taken in 64 bits since two ints can overflow when subtracted. A space of
    // 10 with 4 free gives 6, shown as 6/10.
    const int usedGunSpace = int(std::clamp<int64_t>(int64_t(s.gunSpace) - s.freeGunSpace, INT32_MIN, INT32_MAX));
    auto cargo = [&](char* out) {
        std::snprintf(out, kTextSize, "%d/%d %s", s.cargoCarried, s.cargoRoom, displayText("cargo"));
    };
    switch (kind_) {
    case 0:
        setLabel(s.playerName);
        copyMenuText(text1_, kTextSize, formatMoney(s.cash).c_str());
        std::snprintf(text2_, kTextSize, "%d/%d%s", usedGunSpace, s.gunSpace, displayText("space"));
        break;
    case 1:
        setLabel(" ");
        copyMenuText(text1_, kTextSize, s.storeName);
        copyMenuText(text2_, kTextSize, s.playerName);
        break;
    case 2:
    case 3:
    case 4: {
        static const char* const kTitles[] = {"trade goods", "loot goods", "dump goods"};
        // The case labels limit the index to 0..2; kind 3, for example, picks "loot goods".
        setLabel(displayText(kTitles[kind_ - 2]));
        cargo(text1_);
        break;
    }
    case 5:
        setLabel(s.playerName);
        copyMenuText(text1_, kTextSize, formatMoney(s.cash).c_str());
        std::snprintf(text2_, kTextSize, "%d/%d %s", usedGunSpace, s.gunSpace, displayText("guns"));
        cargo(text3_);
        break;
    case 6:
        setLabel(s.playerName);
        copyMenuText(text1_, kTextSize, formatMoney(s.cash).c_str());
        break;
    default:
        break;
    }
}

void tarnstatusline::update(double dt) {
    // The texts first: the button's update may run the command, and a widget
    // touches nothing of itself after its script text.
    if (tarngame* game = getGame()) fill(readSources(*game));
    tarnbutton::update(dt);
}

// Which text holds what depends on the kind, so this switch and the one in fill() must change
// together: a text filled there but not drawn here stays invisible.
void tarnstatusline::drawText() {
    tarnbutton::drawText();
    const float ty = y_ + 0.5f;
    switch (kind_) {
    case 0:
        drawUiText(x_ + 35.0f, ty, text1_, 0, 2, 0);
        drawUiText(x_ + 48.5f, ty, text2_, 0, 2, 0);
        break;
    case 1:
        drawUiText(x_ + 30.0f, ty, text1_, 0, 2, 2);
        drawUiText(x_ + 47.0f, ty, text2_, 0, 2, 0);
        break;
    case 2:
    case 3:
    case 4:
        drawUiText(x_ + 47.0f, ty, text1_, 0, 2, 0);
        break;
    case 5:
        drawUiText(x_ + 23.0f, ty, text1_, 0, 2, 0);
        drawUiText(x_ + 35.5f, ty, text2_, 0, 2, 0);
        drawUiText(x_ + 48.0f, ty, text3_, 0, 2, 0);
        break;
    case 6:
        drawUiText(x_ + 28.0f, ty, text1_, 0, 2, 0);
        break;
    default:
        break;
    }
}

// --- text entry ---

void tarntexter::init(float x, float y, float w, float h, int slot) {
    reset();
    setPosition(x, y);
    setSize(w, h);
    initWidgetSprite(background_, slot, w, h);
    copyMenuText(prompt_, kTextSize, displayText("click to continue"));
    copyMenuText(yesLabel_, kTextSize, "Yes");
    copyMenuText(noLabel_, kTextSize, "No");
    function_[0] = '\0';
    command_[0] = '\0';
    // typed_[0] is a fixed blank that is not part of the input. length_ and cursor_ count it, so
    // both are at least 1, an empty entry has length 1, and the user's text starts at typed_ + 1.
    copyMenuText(typed_, kTextSize, " ");
    copyMenuText(cursorLine_, sizeof cursorLine_, "_");
    cursor_ = length_ = 1;
    blinkTimer_ = 0;
    cursorVisible_ = true;
    // The buttons sit just below the box, each 0.475 of its width with a gap of 0.05 between them:
    // for a width of 40, yes covers 0 to 19 and no covers 21 to 40.
    yesButton_.init(x, y + 1.05f * h, 0.475f * w, 0.45f * h, slot, slot, false, yesLabel_, "menuUnPop()", true, false,
                    false);
    noButton_.init(x + 0.525f * w, y + 1.05f * h, 0.475f * w, 0.45f * h, slot, slot, false, noLabel_, "menuUnPop()",
                   true, false, false);
}

void tarntexter::setup(const char* prompt, const char* yesLabel, const char* noLabel, const char* function,
                       const char* noCommand, int backgroundSlot, int buttonSlot) {
    copyMenuText(typed_, kTextSize, " ");
    copyMenuText(cursorLine_, sizeof cursorLine_, "_");
    cursor_ = length_ = 1;
    copyMenuText(prompt_, kTextSize, prompt);
    copyMenuText(yesLabel_, kTextSize, yesLabel);
    copyMenuText(noLabel_, kTextSize, noLabel);
    copyMenuText(function_, kFunctionSize, function);
    background_.setTexture(backgroundSlot);
    yesButton_.setTextures(buttonSlot, buttonSlot);
    noButton_.setTextures(buttonSlot, buttonSlot);
    noButton_.setCommand(noCommand);
    yesButton_.setLabel(yesLabel_);
    noButton_.setLabel(noLabel_);
    // The yes button carries a whole call from the start, disabled while
    // nothing is typed, so it cannot run the bare function name.
    composeCommand();
}

void tarntexter::update(double dt) {
    tarnmenuitem::update(dt);
    background_.setPosition(worldX_ + worldH_, worldY_);
    background_.setSize(worldW_, worldH_);
    blinkTimer_ += static_cast<float>(dt);
    // The timer restarts from 0 and drops the excess, so a long frame flips the cursor once, not
    // several times.
    if (blinkTimer_ > 0.5f) {
        cursorVisible_ = !cursorVisible_;
        blinkTimer_ = 0;
    }
    yesButton_.update(dt);
    noButton_.update(dt);
}

void tarntexter::draw() {
    background_.setPosition(worldX_, worldY_);
    background_.setSize(worldW_, worldH_);
    background_.draw();
    // Keys come first, then the command, so the yes button is drawn with the enabled state that
    // fits the text just typed.
    handleKeys();
    composeCommand();
    yesButton_.draw();
    noButton_.draw();
}

void tarntexter::handleKeys() {
    if (tarngame* game = getGame()) handleKey(game->getTypedKey());
}

void tarntexter::handleKey(int k) {
    // Enter only echoes the entry to the console, with the leading blank replaced by '>' in a
    // copy; it does not run the command.
    if (k == 13) {
        char line[kTextSize];
        std::memcpy(line, typed_, sizeof line);
        line[0] = '>';
        if (tarngame* game = getGame()) game->getConsole().print(line);
        return;
    }
    if (k == 8) {
        if (cursor_ > 1) {
            // The count includes the terminator. With " abc", length 4 and cursor 3, two bytes
            // move down from index 3 to 2, giving " ac" with length 3 and cursor 2. The cursor
            // test above protects the leading blank.
            std::memmove(typed_ + cursor_ - 1, typed_ + cursor_, size_t(length_ - cursor_ + 1));
            --length_;
            --cursor_;
        }
    } else if (k == 17) {
        if (cursor_ > 1) --cursor_;
    } else if (cursor_ >= kCursorStop) {
        // typing at the end stops here
    } else if (k == 18) {
        // This may step one past the end; the clamp below brings the cursor back to length_.
        ++cursor_;
    } else if (k <= 32 || k > 255) {
        // names take no blanks, and no other code that types no character
        // (Up and Down arrive as 19 and 20)
    } else if (length_ < kTextSize - 1) {
        // Opens a gap at the cursor, moving the terminator too. At the largest permitted length,
        // 78, the terminator moves from index 78 to 79, the last byte of typed_.
        std::memmove(typed_ + cursor_ + 1, typed_ + cursor_, size_t(length_ - cursor_ + 1));
        typed_[cursor_] = static_cast<char>(k);
        ++length_;
        ++cursor_;
    }
    cursor_ = std::clamp(cursor_, 1, length_);
    rebuildCursorLine();
}

void tarntexter::rebuildCursorLine() {
    // Blanks with a single underscore at the cursor's index; drawText() lays this line over typed_
    // from the same starting point.
    std::memset(cursorLine_, ' ', kTextSize - 1);
    cursorLine_[kTextSize - 1] = '\0';
    if (cursor_ >= 0 && cursor_ < kTextSize - 1) cursorLine_[cursor_] = '_';
}

void tarntexter::composeCommand() {
    // Quoting makes the typed text a single string argument, and starting at typed_ + 1 leaves out
    // the leading blank.
    std::snprintf(command_, sizeof command_, "%s(%s)", function_, luaQuote(typed_ + 1).c_str());
    yesButton_.setCommand(command_);
    yesButton_.setEnabled(length_ > 1);
}

void tarntexter::drawText() {
    drawUiText(x_ + 0.5f * w_, y_ + 0.1f * h_, prompt_, 0, 2, 1);
    drawUiText(x_ + 0.1f * w_, y_ + 0.5f * h_, typed_, 0, 5, 0);
    if (cursorVisible_) drawUiText(x_ + 0.1f * w_, y_ + 0.5f * h_, cursorLine_, 0, 5, 0);
    yesButton_.drawText();
    noButton_.drawText();
}
