/*
 * Runs a list of script-built rows or, in its place, one popup. Adders stack rows downward from
 * itemCount_ and extraRows_ and hand each the texture slots set at that moment, so scripts set the
 * textures before adding rows. update() drives the rows or the popup, whose commands may call back
 * into this object; clearMenu() therefore parks rows during a pass instead of destroying them.
 * Whatever resets settleFrames_ also holds drawing back until two more updates have run.
 */
#include "ui/menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "ui/storeitems.h"
#include "ui/widgetutil.h"

namespace {

// A row's text as the adders keep it.
template <int N>
struct cuttext {
    // One more than N for the terminator. A temporary of this type lives until the end of the full
    // expression, so its text may be passed to an init() call, but the pointer is dead after it.
    char text[N + 1];
    explicit cuttext(const char* s) { copyMenuText(text, N + 1, s); }
};

} // namespace

tarnmenu::tarnmenu() = default;
tarnmenu::~tarnmenu() = default;

void tarnmenu::init() {
    // Only the counts are reset; releasing the rows is the work of clearMenu().
    itemCount_ = extraRows_ = settleFrames_ = 0;
    popupMode_ = List;

    tarngame* game = getGame();
    if (game) {
        // A failure code is kept as it is; drawing with it uses the default texture.
        arrowRightTexture_ = game->addTexture("ui_arrow_right.dds");
        arrowLeftTexture_ = game->addTexture("ui_arrow_left.dds");
        moneyTexture_ = game->addTexture("ui_money.dds");
        static const char* const kGoodsFiles[kGoods] = {"ui_carpart.dds", "ui_tequlia.dds", "ui_fireworks.dds",
                                                        "ui_swag.dds", "ui_pills.dds"};
        for (int k = 0; k < kGoods; ++k) goodsTextures_[k] = game->addTexture(kGoodsFiles[k]);
        dividerTexture_ = game->addTexture("ui_divider.dds");
    }

    requester_.init(30, 30, 45, 10, 0, false);
    weaponRequester_.init(30, 30, 45, 15, 0);
    missionRequester_.init(30, 30, 45, 20, 0);
    texter_.init(30, 30, 45, 10, 0);

    active_ = false;
    // These slots are filled by the setMenu... calls. clearMenu() leaves them and the escape
    // command as they are, so they carry over to the next menu.
    buttonTexture_ = wideButtonTexture_ = bulletTexture_ = sliderTexture_ = requesterTexture_ = shadowTexture_ = 0;
    copyMenuText(escapeCommand_, kEscapeSize, "quit()");

    // Alpha 0 keeps the panel invisible until setBackDrop() gives it a texture and an alpha.
    backDrop_.init(-1, -1, 1, 1, false, false, 0.0f);
    backDrop_.setTextureHandle(game ? game->getDefaultTexture() : nullptr);
    backDropRect_[0] = 0;
    backDropRect_[1] = 0;
    backDropRect_[2] = 1;
    backDropRect_[3] = 1;
}

// A playing comic stops update() and onEscape(), but not draw() or drawText(), which do not ask
// for it.
bool tarnmenu::comicPlaying() const {
    tarngame* game = getGame();
    return game && game->getComic().isPlaying();
}

// The popups are members that are set up again for each use, so the pointer stays valid even if
// the popup's own command closes it.
tarnmenuitem* tarnmenu::openPopup() {
    switch (popupMode_) {
    case Requester: return &requester_;
    case WeaponRequester: return &weaponRequester_;
    case MissionRequester: return &missionRequester_;
    case TextEntry: return &texter_;
    default: return nullptr;
    }
}

// The rectangle holds a top left corner, but the sprite is placed by its centre. At scale 2 the
// rectangle 10, 20, 40, 30 becomes a size of 80 by 60, centred 60 right of and 70 below the view
// corner.
void tarnmenu::layoutBackDrop() {
    tarngame* game = getGame();
    if (!game) return;
    const float s = game->getUiScale();
    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    const float x = backDropRect_[0], y = backDropRect_[1], w = backDropRect_[2], h = backDropRect_[3];
    backDrop_.setSize(s * w, s * h);
    backDrop_.setPosition(left + s * (x + w / 2.0f), top - s * (y + h / 2.0f));
}

void tarnmenu::update(double dt) {
    if (!active_ || comicPlaying()) return;
    // Going back to 100 rather than 0 keeps the count from growing without limit while the menu
    // still counts as settled.
    if (++settleFrames_ > 10000) settleFrames_ = 100;
    tarngame* game = getGame();
    // The panel is placed relative to the view corner, so it has to follow the camera.
    if (game && game->hasCameraMoved()) layoutBackDrop();

    // While this is above zero, clearMenu() moves rows to retired_, because one of them may be the
    // caller. A counter rather than a flag lets a nested pass end without freeing the rows of the
    // outer one.
    ++updating_;
    // The mode is tested once per pass: if a row opens a popup, the rows after it are still
    // updated. If row 2 clears the menu and adds five rows, the loop goes on with the new rows 3
    // and 4.
    if (popupMode_ == List) {
        // The count is read again after every row: a command may clear the
        // menu or add rows.
        for (int i = 0; i < itemCount_; ++i) items_[i]->update(dt);
    } else if (tarnmenuitem* popup = openPopup()) {
        popup->update(dt);
    }
    if (--updating_ == 0) retired_.clear();
}

void tarnmenu::draw() {
    // The first update after a reset brings the count to 1 and the second to 2, so rows and popups
    // get two updates before they are first shown.
    if (!active_ || settleFrames_ <= 1) return;
    if (popupMode_ == List) {
        backDrop_.draw();
        for (int i = 0; i < itemCount_; ++i) items_[i]->draw();
    } else if (tarnmenuitem* popup = openPopup()) {
        popup->draw();
    }
}

void tarnmenu::drawText() {
    if (!active_ || settleFrames_ <= 1) return;
    if (popupMode_ == List) {
        for (int i = 0; i < itemCount_; ++i) items_[i]->drawText();
    } else if (tarnmenuitem* popup = openPopup()) {
        popup->drawText();
    }
}

// With a popup open, Escape just closes it; a second press runs the escape command. active_ is not
// tested here, so the command runs for an inactive menu too.
void tarnmenu::onEscape() {
    if (comicPlaying()) return;
    if (popupMode_ != List) {
        // Closes the popup as menuUnPop does: rows added under it have never
        // been laid out, and they settle only while the count is low.
        menuUnPop();
        return;
    }
    tarngame* game = getGame();
    if (!game) return;
    // The command may call setMenuEscape() and overwrite escapeCommand_ while it is being run, so
    // a copy is passed.
    char copy[kEscapeSize];
    std::memcpy(copy, escapeCommand_, sizeof copy);
    std::string error;   // not used
    game->getLua().doStringGetError(copy, &error);
}

// Pausing happens only when the state changes. Two calls with true pause the game once, so a
// single call with false is enough to undo it.
void tarnmenu::activateMenu(bool on) {
    tarngame* game = getGame();
    if (on && !active_) {
        settleFrames_ = 0;
        if (game) {
            game->getConsole().print("MenuPauseCalled");
            game->pause(true);
        }
    } else if (!on && active_) {
        if (game) game->pause(false);
    }
    active_ = on;
}

// Deactivating comes first, so an active menu gives back its pause. The menu is left inactive, and
// a script that refills it must activate it again.
void tarnmenu::clearMenu() {
    activateMenu(false);
    for (int i = 0; i < itemCount_; ++i) {
        // Destroying the row whose command is running would pull the object from under its own
        // update(). The move leaves a null entry, ready for a new row.
        if (updating_ > 0) retired_.push_back(std::move(items_[i]));
        else items_[i].reset();
    }
    // The mission requester and the text entry keep their old contents; their popMenu calls set
    // them up anew before they show.
    blankRequesters();
    itemCount_ = extraRows_ = settleFrames_ = 0;
    popupMode_ = List;
    setBackDrop(0, 0, 1, 1, -1, 0.0f);
}

// The weapon requester needs some gun info, so type 0 is used, or an empty record without a game.
void tarnmenu::blankRequesters() {
    requester_.setup(" ", " ", " ", " ", " ", requesterTexture_, buttonTexture_, true);
    tarngame* game = getGame();
    const tarnguninfo info = game ? game->getGunTypeInfo(0) : tarnguninfo{};
    weaponRequester_.setup(info, " ", " ", " ", requesterTexture_, buttonTexture_, 0, false, false, false, false);
}

void tarnmenu::setMenuEscape(const char* text) { copyMenuText(escapeCommand_, kEscapeSize, text); }

// The layout is done here at once because update() repeats it only after the camera has moved.
void tarnmenu::setBackDrop(float x, float y, float w, float h, int slot, float alpha) {
    backDropRect_[0] = x;
    backDropRect_[1] = y;
    backDropRect_[2] = w;
    backDropRect_[3] = h;
    backDrop_.setTexture(slot);
    backDrop_.setAlpha(alpha);
    layoutBackDrop();
}

// Counts the rows present now, so it belongs after the adders. Three buttons and one double row
// make 4 + 1 pitches, a height of 25. The other three values of the rectangle stay.
void tarnmenu::autoSizeBackDrop() {
    backDropRect_[3] = static_cast<float>((itemCount_ + extraRows_) * kRowPitch);
    layoutBackDrop();
}

// The caller must have taken nextRowY() before this call, since the counts change here. A double
// row also raises extraRows_: after one as the first row, the next starts at 15 + 2 * 5 = 25
// instead of 20.
int tarnmenu::addRow(std::unique_ptr<tarnmenuitem> row, bool doubleHeight) {
    if (itemCount_ >= kItems) return -1;
    items_[itemCount_] = std::move(row);
    ++itemCount_;
    if (doubleHeight) ++extraRows_;
    return itemCount_ - 1;
}

// The limit is tested here as well as in addRow(), so a full menu returns before a row is built.
// The other adders do the same.
int tarnmenu::addMenuButton(const char* label, const char* command, bool title) {
    if (itemCount_ >= kItems) return -1;
    auto button = std::make_unique<tarnbutton>();
    button->init(kRowX, nextRowY(), 45, 4, buttonTexture_, bulletTexture_, title, cuttext<kLabelChars>(label).text,
                 cuttext<kCommandChars>(command).text, false, false, false);
    return addRow(std::move(button), false);
}

// The function name is cut to the same length as a button's command.
int tarnmenu::addMenuSlider(const char* label, const char* function, float value) {
    if (itemCount_ >= kItems) return -1;
    auto slider = std::make_unique<tarnslider>();
    slider->init(kRowX, nextRowY(), 45, 4, buttonTexture_, bulletTexture_, sliderTexture_,
                 cuttext<kLabelChars>(label).text, cuttext<kCommandChars>(function).text, value);
    return addRow(std::move(slider), false);
}

int tarnmenu::addMenuStatus(int kind, bool title) {
    if (itemCount_ >= kItems) return -1;
    auto status = std::make_unique<tarnstatusline>();
    status->init(kRowX, nextRowY(), 63, 4, buttonTexture_, bulletTexture_, kind, title);
    return addRow(std::move(status), false);
}

int tarnmenu::addMenuWeapon(int gunType) {
    if (itemCount_ >= kItems) return -1;
    auto row = std::make_unique<tarnweaponitem>();
    row->init(kRowX, nextRowY(), kStoreRowWidth, 4, buttonTexture_, -1, gunType);
    return addRow(std::move(row), false);
}

// An icon slot of -1 means the current bullet texture.
int tarnmenu::addMenuCargo(int kind, int iconSlot) {
    if (itemCount_ >= kItems) return -1;
    auto row = std::make_unique<tarncargorow>();
    row->init(kRowX, nextRowY(), kStoreRowWidth, 4, buttonTexture_, iconSlot == -1 ? bulletTexture_ : iconSlot,
              kind);
    return addRow(std::move(row), false);
}

// A height of 9 does not fit one pitch of 5, so the row is counted as two.
int tarnmenu::addMenuDealerCar(int mob, bool isPlayerCar) {
    if (itemCount_ >= kItems) return -1;
    auto row = std::make_unique<tarndealeritem>();
    row->init(kRowX, nextRowY(), kStoreRowWidth, 9, wideButtonTexture_, -1, mob, isPlayerCar);
    return addRow(std::move(row), true);
}

int tarnmenu::addMenuNetGun(int slot) {
    if (itemCount_ >= kItems) return -1;
    auto row = std::make_unique<tarnnetgunshopitem>();
    row->init(kRowX, nextRowY(), kStoreRowWidth, 4, buttonTexture_, bulletTexture_, slot);
    return addRow(std::move(row), false);
}

// The results of the adder are ignored: once 32 rows are present, further slots simply get no row.
void tarnmenu::autoNetGunshop() {
    tarngame* game = getGame();
    if (!game) return;
    const int n = game->getNetSession().getGunShopCount();
    for (int i = 0; i < n; ++i) addMenuNetGun(i);
}

int tarnmenu::addMenuNetCar(int slot) {
    if (itemCount_ >= kItems) return -1;
    auto row = std::make_unique<tarnnetcarshopitem>();
    row->init(kRowX, nextRowY(), kStoreRowWidth, 9, wideButtonTexture_, -1, slot);
    return addRow(std::move(row), true);
}

// Each car takes two pitches on the screen but only one of the 32 places.
void tarnmenu::autoNetDealership() {
    tarngame* game = getGame();
    if (!game) return;
    const int n = game->getNetSession().getCarShopCount();
    for (int i = 0; i < n; ++i) addMenuNetCar(i);
}

// Without a game the row is built for mob -1.
int tarnmenu::addMenuPlayerCar() {
    tarngame* game = getGame();
    return addMenuDealerCar(game ? game->getPlayerMob() : -1, true);
}

// The player's own car comes first, then the dealer's cars in their stored order.
void tarnmenu::autodealership() {
    tarngame* game = getGame();
    if (!game) return;
    addMenuDealerCar(game->getPlayerMob(), true);
    const int n = game->getDealerCount();
    for (int i = 0; i < n; ++i) addMenuDealerCar(game->getDealerMob(i), false);
}

// The cash row goes on top, and each kind of goods below it has the icon loaded for it in init().
void tarnmenu::autocargotrader() {
    addMenuCargo(tarngoods::kCashRow, -1);
    for (int k = 0; k < kGoods; ++k) addMenuCargo(k, goodsTextures_[k]);
}

void tarnmenu::automissionboard() {
    tarngame* game = getGame();
    if (!game) return;
    for (int i = 0; i < kBoardButtons; ++i) {
        const tarnmission& m = game->getMissionBoard().getAvailableMission(i);
        // Id -1 marks a free place on the board. Skipping it means that a row's index can differ
        // from the board index, which is why the command carries the mission's id.
        if (m.getId() == -1) continue;
        // The id goes to the script as a numeric text.
        char command[tarnbutton::kCommandSize];
        std::snprintf(command, sizeof command,
                      "gofile(\"menu/requester_ingamesetup.lua\"); popMenuRequestMission(\"%d\")", m.getId());
        addMenuButton(cuttext<kLabelChars>(m.getName()).text, command, false);
    }
}

void tarnmenu::autosavecontinue() {
    tarngame* game = getGame();
    if (!game) return;
    for (int slot = 0; slot < tarnsavemanager::kSlots; ++slot) {
        const std::string label = game->getSaveManager().getSlotLabel(slot);
        char command[tarnbutton::kCommandSize];
        std::snprintf(command, sizeof command, "loadSlot(%d); gofile(\"menu/menu_pause.lua\") ;deactivateMenu()",
                      slot);
        game->getConsole().print(command);
        // Empty slots get no row, so the slot number has to travel in the command. With slots 0
        // and 2 in use, rows 0 and 1 run loadSlot(0) and loadSlot(2).
        if (label != "-empty-") addMenuButton(label.c_str(), command, false);
    }
}

// Unlike autosavecontinue(), this offers empty slots too. The label text alone decides which
// requester script runs, and setSlot() comes first in the command so that the slot is chosen
// before that script starts.
void tarnmenu::autosavenew() {
    tarngame* game = getGame();
    if (!game) return;
    for (int slot = 0; slot < tarnsavemanager::kSlots; ++slot) {
        const std::string label = game->getSaveManager().getSlotLabel(slot);
        const char* file = label != "-empty-" ? "menu/requester_overwrite.lua" : "menu/requester_name.lua";
        char command[tarnbutton::kCommandSize];
        std::snprintf(command, sizeof command, "setSlot(%d); gofile(\"%s\")", slot, file);
        addMenuButton(label.c_str(), command, false);
        game->getConsole().print(command);
    }
}

// The rows stay in place but are neither updated nor drawn while the popup is open. Opening a
// popup does not activate the menu, and an inactive menu does not show it.
void tarnmenu::popMenuRequester(const char* text, const char* yesLabel, const char* noLabel,
                                const char* yesCommand, const char* noCommand, bool single) {
    settleFrames_ = 0;
    popupMode_ = Requester;
    requester_.setup(text, yesLabel, noLabel, yesCommand, noCommand, requesterTexture_, buttonTexture_, single);
}

void tarnmenu::popMenuRequestMission(int index, bool viewOnly) {
    settleFrames_ = 0;
    popupMode_ = MissionRequester;
    missionRequester_.setup(index, requesterTexture_, buttonTexture_, viewOnly);
}

void tarnmenu::popMenuRequestWeapon(int gunType, bool sell, bool inMission) {
    settleFrames_ = 0;
    popupMode_ = WeaponRequester;
    tarngame* game = getGame();
    if (!game) return;
    using tarnwidget::displayText;
    const char* leftLabel = displayText(sell ? "sell left" : "install left");
    const char* rightLabel = displayText(sell ? "sell right" : "install right");
    tarnmob* car = game->getMob(game->getPlayerMob());
    // What the mounted guns are worth to the store. When selling, these amounts are shown
    // unchanged.
    int64_t value1 = tarnwidget::storeValue(car->getWeapon1Info().price);
    int64_t value2 = tarnwidget::storeValue(car->getWeapon2Info().price);

    // A sale has no new gun, which the index -1 tells the requester.
    tarnguninfo info{};
    info.gunTypeIndex = -1;
    bool refund1 = false, refund2 = false;
    if (!sell) {
        // The cost on each mount after the refund for the gun it replaces.
        info = game->getGunTypeInfo(gunType);
        // For a price of 500, a mounted gun worth 200 leaves 300 to pay. One worth 800 gives -300,
        // which is shown as 300 with the refund word. The 64-bit type leaves room for the
        // difference until clampToInt() narrows it. inMission does not change these amounts; it is
        // just handed on to setup().
        value1 = int64_t(info.price) - value1;
        value2 = int64_t(info.price) - value2;
        refund1 = value1 < 0;
        refund2 = value2 < 0;
        if (refund1) value1 = -value1;
        if (refund2) value2 = -value2;
    }
    // The display texts are plain text here, never a format: a "%" in a
    // script's text shows as it is.
    const char* refund = displayText("refund");
    char leftText[tarnrequester::kTextSize], rightText[tarnrequester::kTextSize];
    // The label goes on the first line and the amount on the second; snprintf cuts a text that is
    // too long for the buffer.
    std::snprintf(leftText, sizeof leftText, "%s\n$%d%s%s", leftLabel, tarnwidget::clampToInt(value1),
                  refund1 ? " " : "", refund1 ? refund : "");
    std::snprintf(rightText, sizeof rightText, "%s\n$%d%s%s", rightLabel, tarnwidget::clampToInt(value2),
                  refund2 ? " " : "", refund2 ? refund : "");
    char cancelLabel[tarnrequester::kTextSize];
    copyMenuText(cancelLabel, sizeof cancelLabel, displayText("cancel"));

    // Runs before setup(), so a requester or button texture set by the script is already in place
    // when the slots are read below.
    game->getLua().doString("gofile(\"menu/requester_weapon.lua\")");
    weaponRequester_.setup(info, leftText, rightText, cancelLabel, requesterTexture_, buttonTexture_, gunType, sell,
                           inMission, refund1, refund2);
}

void tarnmenu::popMenuTexter(const char* prompt, const char* yesLabel, const char* noLabel, const char* function,
                             const char* noCommand) {
    settleFrames_ = 0;
    popupMode_ = TextEntry;
    texter_.setup(prompt, yesLabel, noLabel, function, noCommand, requesterTexture_, buttonTexture_);
}

// The rows were kept under the popup, so the list comes back with them. Its drawing waits for two
// updates again, which lets rows added meanwhile settle.
void tarnmenu::menuUnPop() {
    settleFrames_ = 0;
    popupMode_ = List;
}
