/*
 * Builds, fills and draws popup boxes whose buttons carry script text to run when answered. init
 * stores the box geometry and gives the buttons harmless default commands; setup then writes the
 * texts, commands and textures for one opening, and update and draw work from that state. The
 * weapon popup reuses the basic requester: it formats prices and gun numbers into two commands,
 * passes them to the base setup, and only afterwards adjusts single buttons. Buttons and text are
 * placed in the box's own coordinates, while background, shadow and pictures use the world
 * coordinates of the menu item.
 */
#include "ui/requesters.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "ui/widgetutil.h"

using namespace tarnwidget;

namespace {

int menuShadowSlot() {
    tarngame* game = getGame();
    return game ? game->getMenu().getShadowTexture() : 0;
}

void placeButton(tarnbutton& b, float x, float y, float w, float h) {
    b.setPosition(x, y);
    b.setSize(w, h);
}

} // namespace

// --- requester ---

void tarnrequester::init(float x, float y, float w, float h, int slot, bool single) {
    // The box is remembered because setup has to place the buttons again for either one or two
    // answers.
    boxX_ = x;
    boxY_ = y;
    boxW_ = w;
    boxH_ = h;
    reset();
    setPosition(x, y);
    setSize(w, h);
    initSprite(background_, slot, w, h);
    initSprite(shadow_, menuShadowSlot(), w, h);
    copyMenuText(text_, kTextSize, displayText("click to continue"));
    copyMenuText(yesLabel_, kTextSize, "Yes");
    copyMenuText(noLabel_, kTextSize, "No");
    single_ = single;
    // Two answers take 0.475 of the width each and leave a gap of 0.05. In a box 40 wide, yes
    // covers 0 to 19 and no covers 21 to 40; a single answer covers all 40.
    yesButton_.init(x, y + 1.05f * h, single ? w : 0.475f * w, 0.45f * h, slot, slot, false, yesLabel_, "menuUnPop()",
                    true, false, false);
    noButton_.init(x + 0.525f * w, y + 1.05f * h, 0.475f * w, 0.45f * h, slot, slot, false, noLabel_, "menuUnPop()",
                   true, false, false);
}

void tarnrequester::setup(const char* text, const char* yesLabel, const char* noLabel, const char* yesCommand,
                          const char* noCommand, int backgroundSlot, int buttonSlot, bool single) {
    single_ = single;
    // The previous opening may have had a different number of answers, so the yes button's width
    // is set each time. The no button is prepared even for a single answer; update, draw and
    // drawText skip it then.
    placeButton(yesButton_, boxX_, boxY_ + 1.05f * boxH_, single ? boxW_ : 0.475f * boxW_, 0.45f * boxH_);
    placeButton(noButton_, boxX_ + 0.525f * boxW_, boxY_ + 1.05f * boxH_, 0.475f * boxW_, 0.45f * boxH_);
    copyMenuText(text_, kTextSize, text);
    copyMenuText(yesLabel_, kTextSize, yesLabel);
    copyMenuText(noLabel_, kTextSize, noLabel);
    background_.setTexture(backgroundSlot);
    shadow_.setTexture(menuShadowSlot());
    yesButton_.setTextures(buttonSlot, buttonSlot);
    noButton_.setTextures(buttonSlot, buttonSlot);
    yesButton_.setCommand(yesCommand);
    noButton_.setCommand(noCommand);
    yesButton_.setLabel(yesLabel_);
    noButton_.setLabel(noLabel_);
}

void tarnrequester::layout() {
    tarnmenuitem::layout();
    // draw() sets both positions and sizes again before drawing, so in the plain requester these
    // values do not decide where the box appears. A derived class that draws the background
    // without moving it must place it after this call.
    background_.setPosition(worldX_ + worldH_, worldY_);
    background_.setSize(worldW_, worldH_);
    shadow_.setPosition(worldX_ + worldH_, worldY_);
    shadow_.setSize(worldW_, worldH_);
}

void tarnrequester::update(double dt) {
    tarnmenuitem::update(dt);
    yesButton_.update(dt);
    if (!single_) noButton_.update(dt);
}

void tarnrequester::draw() {
    const float s = uiScale();
    shadow_.setPosition(worldX_ + s, worldY_ - 3.5f * s);
    // The buttons end at 1.05 + 0.45 = 1.5 box heights, so the shadow is made 1.6 heights tall to
    // reach behind them. It is drawn first to stay underneath.
    shadow_.setSize(1.05f * worldW_, 1.6f * worldH_);
    shadow_.draw();
    background_.setPosition(worldX_, worldY_);
    background_.setSize(worldW_, worldH_);
    background_.draw();
    yesButton_.draw();
    if (!single_) noButton_.draw();
}

void tarnrequester::drawText() {
    yesButton_.drawText();
    if (!single_) noButton_.drawText();
    tarnwidget::drawUiText(x_ + 0.5f * w_, y_ + 0.3f * h_, text_, 0, 2, 1);
}

// --- mission requester ---

void tarnmissionrequester::init(float x, float y, float w, float h, int slot) {
    reset();
    setPosition(x, y);
    setSize(w, h);
    initSprite(background_, slot, w, h);
    initSprite(shadow_, menuShadowSlot(), w, h);
    viewOnly_ = completeOnAccept_ = false;
    boxX_ = x;
    boxY_ = y;
    boxW_ = w;
    boxH_ = h;
    copyMenuText(text_, kTextSize, displayText("click to continue"));
    copyMenuText(acceptLabel_, kLabelSize, "Yes");
    copyMenuText(declineLabel_, kLabelSize, "No");
    acceptButton_.init(x, y + 1.05f * h, 0.475f * w, kButtonHeight, slot, slot, false, acceptLabel_, "menuUnPop()",
                       true, false, false);
    declineButton_.init(x + 0.525f * w, y + 1.05f * h, 0.475f * w, kButtonHeight, slot, slot, false, declineLabel_,
                        "menuUnPop()", true, false, false);
}

void tarnmissionrequester::setup(int missionIndex, int backgroundSlot, int buttonSlot, bool viewOnly) {
    tarngame* game = getGame();
    if (!game) return;
    // An index outside the board gives the placeholder mission, so the popup then shows its "Empty
    // Page" text.
    const tarnmission& m = game->getMissionBoard().getMission(missionIndex);
    // Both flags must be set before the first isOneAnswer() below, which decides the width of the
    // accept button and the labels.
    viewOnly_ = viewOnly;
    completeOnAccept_ = m.completesOnAccept();
    const float buttonY = boxY_ + 1.05f * boxH_;
    placeButton(acceptButton_, boxX_, buttonY, isOneAnswer() ? boxW_ : 0.475f * boxW_, kButtonHeight);
    placeButton(declineButton_, boxX_ + 0.525f * boxW_, buttonY, 0.475f * boxW_, kButtonHeight);
    copyMenuText(text_, kTextSize, m.getDescription());
    if (isOneAnswer()) {
        copyMenuText(acceptLabel_, kLabelSize, displayText("okay"));
        copyMenuText(declineLabel_, kLabelSize, displayText("okay"));
    } else {
        copyMenuText(acceptLabel_, kLabelSize, displayText("accept"));
        copyMenuText(declineLabel_, kLabelSize, displayText("decline"));
    }
    acceptButton_.setLabel(acceptLabel_);
    declineButton_.setLabel(declineLabel_);
    background_.setTexture(backgroundSlot);
    shadow_.setTexture(menuShadowSlot());
    acceptButton_.setTextures(buttonSlot, buttonSlot);
    declineButton_.setTextures(buttonSlot, buttonSlot);
    // This tests viewOnly_ and not isOneAnswer(): a mission that completes on acceptance also
    // shows one "okay" button, but that button still has to accept it. For index 7 the command
    // begins with acceptMission(7), then closes the popup and runs the store's mission script.
    if (viewOnly_) {
        acceptButton_.setCommand("deactivateMenu()");
        declineButton_.setCommand("deactivateMenu()");
    } else {
        char accept[tarnbutton::kCommandSize];
        std::snprintf(accept, sizeof accept, "acceptMission(%d); menuUnPop(); gofile(\"store/store_missions.lua\")",
                      missionIndex);
        acceptButton_.setCommand(accept);
        declineButton_.setCommand("menuUnPop()");
    }
}

void tarnmissionrequester::update(double dt) {
    tarnmenuitem::update(dt);
    // Read before the accept button is updated, because its command may set this popup up anew and
    // change the flags. The decline button is then handled by the layout the frame began with.
    const bool one = isOneAnswer();
    acceptButton_.update(dt);
    if (!one) declineButton_.update(dt);
}

void tarnmissionrequester::draw() {
    const float s = uiScale();
    shadow_.setPosition(worldX_ + s, worldY_ - 3.5f * s);
    shadow_.setSize(1.05f * worldW_, 1.4f * worldH_);
    shadow_.draw();
    background_.setPosition(worldX_, worldY_);
    background_.setSize(worldW_, worldH_);
    background_.draw();
    acceptButton_.draw();
    if (!isOneAnswer()) declineButton_.draw();
}

void tarnmissionrequester::drawText() {
    tarnwidget::drawUiText(x_ + 0.05f * w_, y_ + 0.075f * h_, text_, 0, 2, 0, 0.95f * w_, 0.95f * h_);
    acceptButton_.drawText();
    if (!isOneAnswer()) declineButton_.drawText();
}

// --- weapon requester ---

void tarnweaponrequester::init(float x, float y, float w, float h, int slot) {
    tarnrequester::init(x, y, w, h, slot, false);
    cancelButton_.init(x + 0.375f * w, y + 1.05f * h, 0.25f * w, 0.3f * h, slot, slot, false, " ", "menuUnPop()",
                       true, false, false);
    initSprite(car_, -1, 10, 20);
    initSprite(gun1Icon_, -1, 5, 5);
    initSprite(gun2Icon_, -1, 5, 5);
    carW_ = carH_ = 0;
    carTexture_ = nullptr;
    inMission_ = hasGun1_ = hasGun2_ = sellMode_ = false;
}

// Prepares either an installation or a sale. Outside a mission each command also settles the cash:
// with a price of 500 and a store value of 120 for the gun on that mount, the script subtracts 500
// and adds 120. When selling, price stays 0 and only the value is added. The amounts are fixed as
// text here, so they hold only for the guns mounted at this moment.
void tarnweaponrequester::setup(const tarnguninfo& info, const char* leftText, const char* rightText,
                                const char* cancelLabel, int requesterSlot, int buttonSlot, int gunType, bool sell,
                                bool inMission, bool refund1, bool refund2) {
    tarngame* game = getGame();
    if (!game) return;
    const int mobIndex = game->getPlayerMob();
    tarnmob* car = game->getMob(mobIndex);
    sellMode_ = sell;
    inMission_ = inMission;

    char text[kTextSize];
    int price = 0;
    if (sell) {
        copyMenuText(text, kTextSize, displayText("choose weapon to sell"));
    } else {
        // The name may fill its array without a terminator; the extra zeroed byte ends it.
        char name[sizeof info.name + 1] = {};
        std::memcpy(name, info.name, sizeof info.name);
        const std::string question = std::string(displayText("install")) + " " + name + "?";
        copyMenuText(text, kTextSize, question.c_str());
        price = info.price;
    }
    const tarnguninfo mounted1 = car->getWeapon1Info(), mounted2 = car->getWeapon2Info();
    const int sell1 = storeValue(mounted1.price), sell2 = storeValue(mounted2.price);

    char command1[tarnbutton::kCommandSize], command2[tarnbutton::kCommandSize];
    char label1[kTextSize], label2[kTextSize];
    copyMenuText(label1, kTextSize, leftText);
    copyMenuText(label2, kTextSize, rightText);
    const char* cancelCommand = "menuUnPop()";
    // Within a mission the gun costs nothing, the caller's labels are replaced, and taking it
    // completes the current mission. Cancelling deselects that mission instead.
    if (inMission) {
        std::snprintf(command1, sizeof command1,
                      "setWeapon(%d, 1, %d); menuUnPop(); playerWeapon1 = %d; deactivateMenu(); completeInMission()",
                      mobIndex, gunType, gunType);
        std::snprintf(command2, sizeof command2,
                      "setWeapon(%d, 2, %d); menuUnPop(); playerWeapon2 = %d; deactivateMenu(); completeInMission()",
                      mobIndex, gunType, gunType);
        copyMenuText(label1, kTextSize, displayText("install left"));
        copyMenuText(label2, kTextSize, displayText("install right"));
        cancelCommand = "deactivateMenu(); setInMission(-1)";
    } else {
        std::snprintf(command1, sizeof command1,
                      "setWeapon(%d, 1, %d); menuUnPop(); playerWeapon1 = %d; "
                      "setPlayerCash(getPlayerCash() - %d + %d)",
                      mobIndex, gunType, gunType, price, sell1);
        std::snprintf(command2, sizeof command2,
                      "setWeapon(%d, 2, %d); menuUnPop(); playerWeapon2 = %d; "
                      "setPlayerCash(getPlayerCash() - %d + %d)",
                      mobIndex, gunType, gunType, price, sell2);
    }
    if (sell) {
        // The sell popup opens again after each sale.
        const std::string again = "; popMenuRequestWeapon(-1)";
        // Appended at the end, so the popup is set up again only after the gun and the cash have
        // changed, with fresh values for what is still mounted.
        const std::string c1 = command1 + again, c2 = command2 + again;
        copyMenuText(command1, sizeof command1, c1.c_str());
        copyMenuText(command2, sizeof command2, c2.c_str());
    }

    // The base setup writes labels, commands and textures of both answers, so every change to a
    // single button has to follow it.
    tarnrequester::setup(text, label1, label2, command1, command2, requesterSlot, buttonSlot, false);
    yesButton_.setHighlighted(!inMission && refund1);
    noButton_.setHighlighted(!inMission && refund2);

    cancelButton_.setTextures(buttonSlot, buttonSlot);
    cancelButton_.setLabel(sell ? displayText("back") : cancelLabel);
    cancelButton_.setCommand(cancelCommand);

    carTexture_ = car->getTextureHandle();
    // Kept unscaled, so that layout() can apply the current UI scale each time.
    carW_ = car->getWidth();
    carH_ = car->getHeight();
    const float s = game->getUiScale();
    car_.setTextureHandle(carTexture_);
    car_.setSize(s * carW_, s * carH_);
    // Must precede applySellState(), which relies on the presence flags read here.
    readGuns();

    // Every opening starts with both answers open: a mount that was empty at
    // an earlier opening may hold a gun now.
    yesButton_.setEnabled(true);
    noButton_.setEnabled(true);
    if (sell) {
        applySellState();
    } else {
        const int space = car->getGunSpace();
        // Only the gun on the other mount counts, since the one on this mount is replaced. With a
        // space of 10, a right gun of size 4 and a new gun of size 7, 10 - 4 = 6 is too little, so
        // the left answer is disabled.
        if (int64_t(space) - mounted2.size < info.size) {
            yesButton_.setEnabled(false);
            yesButton_.setLabel("Not enough\nspace");
        }
        if (int64_t(space) - mounted1.size < info.size) {
            noButton_.setEnabled(false);
            noButton_.setLabel(displayText("not enough space"));
        }
    }
}

void tarnweaponrequester::readGuns() {
    tarngame* game = getGame();
    if (!game) return;
    tarnmob* car = game->getMob(game->getPlayerMob());
    gun1Icon_.setTextureHandle(game->getTexture(car->getWeapon1DisplayId()));
    gun2Icon_.setTextureHandle(game->getTexture(car->getWeapon2DisplayId()));
    hasGun1_ = car->hasWeapon1();
    hasGun2_ = car->hasWeapon2();
}

// Only ever disables answers; setup() is what enables them again. Repeated calls therefore give
// the same result.
void tarnweaponrequester::applySellState() {
    if (!sellMode_) return;
    const char* none = displayText("no weapon");
    if (!hasGun1_) {
        yesButton_.setEnabled(false);
        yesButton_.setLabel(none);
    }
    if (!hasGun2_) {
        noButton_.setEnabled(false);
        noButton_.setLabel(none);
    }
}

void tarnweaponrequester::layout() {
    tarnrequester::layout();
    const float s = uiScale();
    car_.setPosition(worldX_, worldY_ - s);
    car_.setSize(s * carW_, s * carH_);
    gun1Icon_.setPosition(worldX_ - 0.3f * worldW_, worldY_ - s);
    gun2Icon_.setPosition(worldX_ + 0.3f * worldW_, worldY_ - s);
    gun1Icon_.setSize(8 * s, 8 * s);
    gun2Icon_.setSize(8 * s, 8 * s);
    // Narrows the answers that the base setup made 0.475 wide, to make room for the cancel button.
    // In a box 40 wide they cover 0 to 14 and 26 to 40, and cancel sits between them from 15 to
    // 25.
    placeButton(yesButton_, boxX_, boxY_ + 1.05f * boxH_, 0.35f * boxW_, 0.5f * boxH_);
    placeButton(noButton_, boxX_ + 0.65f * boxW_, boxY_ + 1.05f * boxH_, 0.35f * boxW_, 0.5f * boxH_);
    // Undoes the sideways shift from the base layout, because this class's draw() does not
    // position the background itself.
    background_.setPosition(worldX_, worldY_);
    background_.setSize(worldW_, worldH_);
}

void tarnweaponrequester::update(double dt) {
    // An answer's command may open this popup again (a sale), set it up for a
    // clear, or close it; it stays a member of the menu throughout.
    tarnrequester::update(dt);
    cancelButton_.update(dt);
    // Read after the buttons, so a gun installed or sold by a command in this update shows at once
    // in the icons and answers.
    readGuns();
    applySellState();
}

void tarnweaponrequester::draw() {
    const float s = uiScale();
    shadow_.setPosition(worldX_ + s, worldY_ - 5.5f * s);
    shadow_.setSize(1.05f * worldW_, 1.6f * worldH_);
    shadow_.draw();
    background_.draw();
    car_.draw();
    applySellState();
    if (hasGun1_) gun1Icon_.draw();
    if (hasGun2_) gun2Icon_.draw();
    cancelButton_.draw();
    yesButton_.draw();
    noButton_.draw();
}

// The question sits at 0.07 of the box height, where the base uses 0.3, which keeps it clear of
// the car and gun pictures.
void tarnweaponrequester::drawText() {
    cancelButton_.drawText();
    yesButton_.drawText();
    noButton_.drawText();
    tarnwidget::drawUiText(x_ + 0.5f * w_, y_ + 0.07f * h_, text_, 0, 2, 1);
}
