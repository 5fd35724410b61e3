/*
 * Implements the rows of the store menus: cars, trade goods and guns, and the gun and car shops of
 * multiplayer games. init prepares a row's texts and sprites, layout places the sprites, update
 * follows the mouse or the row's buttons, and draw and drawText show the result. The rows move no
 * goods or money themselves: a click opens a requester or runs a script command built beforehand.
 * The dealer row works out its price and limits once in init, while the cargo row and the
 * multiplayer rows ask the game again at each update. Text in colour 3 marks a limit that is not
 * met, or a disabled row's name.
 */
#include "ui/storeitems.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "engine/util.h"
#include "ui/widgetutil.h"
#include "world/mob.h"

using namespace tarnwidget;

namespace {

void moneyText(char* out, int size, int amount) { copyMenuText(out, size, formatMoney(amount).c_str()); }

int playerCash() {
    tarngame* game = getGame();
    return game ? game->getPlayerCash() : 0;
}

// A press and a release both on the row make a click; a release elsewhere
// drops the press.
bool trackClick(bool inside, const Mouse& m, bool& pressed, bool& hover) {
    // Leaving the row puts out the hover but keeps the press while the button is held, so going
    // off and coming back before the release still makes a click.
    if (!inside) {
        hover = false;
        if (m.released) pressed = false;
        return false;
    }
    if (m.pressed) {
        pressed = true;
    } else if (m.released && pressed) {
        // Cleared before the click is reported, so one press gives one click.
        pressed = false;
        return true;
    } else {
        // Also reached by a release whose press began elsewhere; it only lights the row.
        hover = true;
    }
    return false;
}

} // namespace

// --- dealer row ---

void tarndealeritem::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int mob,
                          bool isPlayerCar) {
    (void)iconSlot;
    reset();
    setPosition(x, y);
    setSize(w, h);
    tarngame* game = getGame();
    if (!game) return;
    tarnmob* car = game->getMob(mob);
    const int playerMob = game->getPlayerMob();
    tarnmob* playerCar = game->getMob(playerMob);
    isPlayerCar_ = isPlayerCar;
    isRefund_ = false;
    iconW_ = car->getWidth();
    iconH_ = car->getHeight();

    const float rate = game->getStoreRate();
    const int tradeIn = storeValue(playerCar->getPrice());
    // The player's car counts at the store's rate. With a rate of 0.5 and an old car of 8000, a
    // car of 10000 costs 10000 - 4000 = 6000, and one of 3000 costs -1000, which the row shows as
    // a refund of 1000.
    cost_ = truncToInt(float(car->getPrice()) - float(playerCar->getPrice()) * rate);

    // Set in every case but drawn only on a refund row and on the player's own row, where "trade
    // in" replaces it.
    copyMenuText(priceCaption_, kTextSize, displayText("refund"));
    if (isPlayerCar_) {
        copyMenuText(priceCaption_, kTextSize, displayText("trade in"));
        moneyText(priceText_, kTextSize, tradeIn);
    } else if (cost_ < 0) {
        // Widened to 64 bits before the sign is turned, because the smallest int has no positive
        // counterpart in an int.
        moneyText(priceText_, kTextSize, clampToInt(-int64_t(cost_)));
        isRefund_ = true;
    } else {
        moneyText(priceText_, kTextSize, cost_);
    }

    std::snprintf(gunSpaceText_, kTextSize, "%s: %d cu ft", displayText("gun space"), car->getGunSpace());
    std::snprintf(cargoRoomText_, kTextSize, "%s: %d cu ft", displayText("cargo room"), car->getCargoRoom());
    std::snprintf(structureText_, kTextSize, "%s: %d", displayText("structure"), car->getMaxStructure());
    // Changes the shown figure only: a top speed of 100 gives 75 to the power 1.1, about 115 mph.
    const float speed = std::pow(float(car->getMaxSpeed()) * 0.75f, 1.1f);
    std::snprintf(maxSpeedText_, kTextSize, "%s: %d mph", displayText("max speed"), truncToInt(speed));

    // The comparison is strict: a cost equal to the player's cash counts as too much. A refund has
    // a negative cost and passes with any cash from 0 up.
    affordable_ = cost_ < game->getPlayerCash();
    cargoFits_ = car->getCargoRoom() >= game->getCargoTotal();
    // The space in use is the total less what is free: 30 in all and 12 free means guns of 18, and
    // the new car needs at least 18. The 64-bit type keeps the subtraction from overflowing.
    const int64_t gunsCarried = int64_t(game->getGunSpace(playerMob)) - game->getFreeGunSpace(playerMob);
    gunsFit_ = car->getGunSpace() >= gunsCarried;

    mob_ = mob;
    initSprite(background_, backgroundSlot, w, h);
    initSprite(icon_, car->getTextureIndex(), 3, 3);
    hover_ = pressed_ = false;
    enabled_ = true;

    if (isPlayerCar_) std::snprintf(name_, kTextSize, "%s: %s", car->getName(), displayText("your car"));
    else copyMenuText(name_, kTextSize, car->getName());

    // The cost is fixed in the text here and charged as it stands when the command runs. The blank
    // before the last number matters: a refund of 1000 gives "- -1000", which adds to the cash,
    // while "--" without a blank would start a Lua comment and drop the rest of the line.
    std::snprintf(command_, kCommandSize,
                  "dealerSwap(%d, %d); deactivateMenu(); playerCar = %d; setPlayerCash(getPlayerCash() - %d); "
                  "setPlayerHealth(1)",
                  mob_, playerMob, car->getTemplate(), cost_);
}

void tarndealeritem::layout() {
    tarnmenuitem::layout();
    const float s = uiScale();
    background_.setPosition(worldX_ + 4 * s, worldY_);
    background_.setSize(worldW_, worldH_);
    // Puts the icon near the left end of the row: at a width of 60 and a scale of 1 it stands 30 -
    // 9 = 21 to the left of worldX_.
    icon_.setPosition(worldX_ - (0.5f * worldW_ - 9 * s), worldY_);
    // The car's own width and height replace the 3 by 3 given in init, so that the icon keeps the
    // car's proportions.
    icon_.setSize(s * iconW_, s * iconH_);
    icon_.setAngle(tarnmath::PI / 4);
}

void tarndealeritem::update(double dt) {
    tarnmenuitem::update(dt);
    // The player's own car is listed but cannot be clicked. Returning before the mouse is read
    // leaves its hover and press flags off.
    if (!enabled_ || isPlayerCar_) return;
    const Mouse m = readMouse();
    const bool open = trackClick(contains(m.x, m.y), m, pressed_, hover_);
    if (!open) return;

    // Everything the requester needs is copied first: the look script may clear
    // the menu that holds this row.
    char command[kCommandSize];
    std::memcpy(command, command_, sizeof command);
    // Only the first limit that fails is told, in the order cash, guns, cargo. The texts are
    // literals, so the pointer stays good even if the row goes away.
    const char* reason = nullptr;
    if (!affordable_) reason = "you need more cash";
    else if (!gunsFit_) reason = "your guns are too big";
    else if (!cargoFits_) reason = "you have too much cargo";

    runScript("gofile(\"menu/requester_ingamesetup.lua\")");
    // From here on only local values may be used, no members, since the row may be gone.
    tarngame* game = getGame();
    if (!game) return;
    tarnmenu& menu = game->getMenu();
    if (!reason) {
        menu.popMenuRequester(displayText("purchase car?"), displayText("yes"), displayText("no"), command,
                              "menuUnPop()", false);
    } else {
        // With a reason there is nothing to decide, so both answers have the same text and just
        // close the requester.
        const char* okay = displayText("okay");
        menu.popMenuRequester(displayText(reason), okay, okay, "menuUnPop()", "menuUnPop()", true);
    }
}

void tarndealeritem::draw() {
    background_.draw();
    icon_.draw();
}

void tarndealeritem::drawText() {
    // A disabled row takes precedence over a pressed one, and a pressed one over hover.
    const int nameColour = !enabled_ ? 3 : pressed_ ? 2 : hover_ ? 1 : 0;
    drawUiText(x_ + 11, y_ + 0.5f, name_, nameColour, 2, 0);
    if (isPlayerCar_) drawUiText(x_ + 14, y_ + 6, priceCaption_, 0, 0, 0);
    if (isRefund_) {
        drawUiText(x_ + 14, y_ + 3, priceText_, 5, 2, 0);
        drawUiText(x_ + 14, y_ + 6, priceCaption_, 5, 0, 0);
    } else {
        drawUiText(x_ + 14, y_ + 3, priceText_, affordable_ ? 0 : 3, 2, 0);
    }
    // Gun space and cargo room turn to colour 3 each by its own test, so the player sees every
    // limit here, though the requester names only one.
    drawUiText(x_ + 27, y_ + 4, gunSpaceText_, gunsFit_ ? 0 : 3, 0, 0);
    drawUiText(x_ + 27, y_ + 6, cargoRoomText_, cargoFits_ ? 0 : 3, 0, 0);
    drawUiText(x_ + 43, y_ + 4, structureText_, 0, 0, 0);
    drawUiText(x_ + 43, y_ + 6, maxSpeedText_, 0, 0, 0);
}

// --- cargo row ---

void tarncargorow::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int kind) {
    reset();
    setPosition(x, y);
    setSize(w, h);
    initSprite(background_, backgroundSlot, w, h);
    initSprite(icon_, iconSlot, 3, 3);
    kind_ = kind;
    price_ = playerCount_ = storeCount_ = 0;

    tarngame* game = getGame();
    const int divider = game ? game->getMenu().getDividerTexture() : -1;
    // Indexed by kind_, the same number that picks the price and the stock in refresh and goes
    // into the trade commands. The orders have to agree.
    static const char* const kNames[5] = {"car parts", "tequila", "fireworks", "swag", "pills"};
    // The cash row keeps these one-blank commands; update does not enable its buttons, as canBuy
    // and canSell are false for it.
    char buy[tarnbutton::kCommandSize] = " ", sell[tarnbutton::kCommandSize] = " ";
    if (isGoods()) {
        copyMenuText(name_, kTextSize, displayText(kNames[kind_]));
        std::snprintf(buy, sizeof buy, "buyCargo(%d)", kind_);
        std::snprintf(sell, sizeof sell, "sellCargo(%d)", kind_);
    } else {
        copyMenuText(name_, kTextSize, displayText("cash"));
    }
    // The trader's stock stands left and the player's cargo right: "<-" moves
    // goods to the store, "+>" to the player.
    buyButton_.init(x + 40.3f, y, w / 10, h, divider, iconSlot, false, "+>", buy, true, true, true);
    sellButton_.init(x + 31.1f, y, w / 10, h, divider, iconSlot, false, "<-", sell, true, true, false);
    // Fetches price and counts at once, so a draw before the first update does not show the zeros
    // set above.
    refresh();
}

void tarncargorow::refresh() {
    // The cash row has no price or stock of its own and keeps the zeros from init.
    if (!isGoods()) return;
    tarngame* game = getGame();
    if (!game) return;
    price_ = game->getCargoPrices()[kind_];
    playerCount_ = game->getPlayerCargo()[kind_];
    storeCount_ = game->getStoreCargo()[kind_];
}

bool tarncargorow::canBuy() const {
    if (!isGoods()) return false;
    // Cash equal to the price is enough. Room in the car is not part of this test; update adds it.
    return playerCash() >= price_ && storeCount_ > 0;
}

bool tarncargorow::canSell() const {
    if (!isGoods()) return false;
    tarngame* game = getGame();
    // The store needs cash for one unit at the same price_ that buying uses, and the player at
    // least one unit to give.
    return game && game->getStoreCash() >= price_ && playerCount_ >= 1;
}

void tarncargorow::layout() {
    tarnmenuitem::layout();
    if (isGoods()) {
        background_.setPosition(worldX_ + worldH_, worldY_);
        background_.setSize(worldW_, worldH_);
        icon_.setSize(1.3f * worldH_, 1.3f * worldH_);
    } else {
        // 3 and 6 are world units.
        background_.setPosition(worldX_ + 3 + worldH_, worldY_);
        background_.setSize(worldW_ + 6, worldH_);
        icon_.setSize(0.7f * worldH_, 0.7f * worldH_);
    }
    // The icon's place depends on both sides of the row: at a width of 50 and a height of 5 it
    // stands 22.5 - 2.25 = 20.25 to the left of worldX_.
    icon_.setPosition(worldX_ - (0.45f * worldW_ - 0.45f * worldH_), worldY_);
}

void tarncargorow::update(double dt) {
    tarnmenuitem::update(dt);
    refresh();
    // Both buttons start disabled in each update and only the tests below turn them on, so goods
    // or cash that have run out stop a button before it looks at the mouse.
    buyButton_.setEnabled(false);
    sellButton_.setEnabled(false);
    tarngame* game = getGame();
    // The cargo total must be below the room, not equal to it: 9 of 10 leaves a place for one
    // more, 10 of 10 does not. canBuy comes first, so the car is looked up only for goods that can
    // be paid for.
    if (game && canBuy() && game->getCargoTotal() < game->getMob(game->getPlayerMob())->getCargoRoom())
        buyButton_.setEnabled(true);
    if (canSell()) sellButton_.setEnabled(true);
    // Each button runs its command last in its own update; the trade functions
    // test stock and cash again.
    buyButton_.update(dt);
    sellButton_.update(dt);
}

void tarncargorow::draw() {
    background_.draw();
    // init gives the cash row an icon as well, but it is not drawn.
    if (isGoods()) icon_.draw();
    buyButton_.draw();
    sellButton_.draw();
}

// Each buffer must hold kCellSize characters. On a goods row a count of 0 becomes a blank and not
// "0". The cash row uses the same three cells for the store's cash, the word "price" and the
// player's cash, and so heads the price column.
void tarncargorow::cellTexts(char* store, char* middle, char* player) const {
    tarngame* game = getGame();
    if (isGoods()) {
        if (storeCount_ == 0) copyMenuText(store, kCellSize, " ");
        else std::snprintf(store, kCellSize, "%d", storeCount_);
        std::snprintf(middle, kCellSize, "$%d", price_);
        if (playerCount_ == 0) copyMenuText(player, kCellSize, " ");
        else std::snprintf(player, kCellSize, "%d", playerCount_);
    } else {
        moneyText(store, kCellSize, game ? game->getStoreCash() : 0);
        copyMenuText(middle, kCellSize, displayText("price"));
        moneyText(player, kCellSize, playerCash());
    }
}

void tarncargorow::drawText() {
    if (isGoods()) {
        // draw paints both buttons all the time; only the arrow tells that a trade is possible
        // now.
        if (buyButton_.isEnabled()) buyButton_.drawText();
        if (sellButton_.isEnabled()) sellButton_.drawText();
    }
    drawUiText(x_ + 7, y_ + 0.5f, name_, 0, 2, 0);
    char store[kCellSize], middle[kCellSize], player[kCellSize];
    cellTexts(store, middle, player);
    drawUiText(x_ + 30, y_ + 0.5f, store, 0, 2, 2);
    drawUiText(x_ + 38, y_ + 0.5f, middle, 0, 2, 1);
    drawUiText(x_ + 47, y_ + 0.5f, player, 0, 2, 0);
}

// --- gun-store row ---

void tarnweaponitem::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int gunType) {
    (void)iconSlot;
    reset();
    setPosition(x, y);
    setSize(w, h);
    // -1 stands for the entry that sells weapons, which has no gun behind it.
    sellEntry_ = gunType == -1;
    gunType_ = gunType;
    tarngame* game = getGame();
    // The sell entry keeps this zeroed record except for name and index. Its price and size of 0
    // let its click pass the cash and space tests in update.
    std::memset(&info_, 0, sizeof info_);
    if (!sellEntry_) {
        if (game) info_ = game->getGunTypeInfo(gunType);
    } else {
        copyMenuText(info_.name, sizeof info_.name, displayText("sell weapons"));
        info_.gunTypeIndex = -1;
    }
    initSprite(background_, backgroundSlot, 1.4f * w, h);
    initSprite(icon_, sellEntry_ ? (game ? game->getMenu().getMoneyTexture() : -1) : info_.displayIcon, 3, 3);
    hover_ = pressed_ = false;
}

void tarnweaponitem::layout() {
    tarnmenuitem::layout();
    const float s = uiScale();
    background_.setPosition(worldX_ + 5 * s, worldY_);
    background_.setSize(1.18f * worldW_, worldH_);
    // At a width of 60, a height of 4 and a scale of 1 the icon stands 27 + 1 - 1.8 = 26.2 to the
    // left of worldX_.
    icon_.setPosition(worldX_ - (0.45f * worldW_ + s - 0.45f * worldH_), worldY_);
    icon_.setSize(1.5f * worldH_, 1.5f * worldH_);
}

void tarnweaponitem::update(double dt) {
    tarnmenuitem::update(dt);
    const Mouse m = readMouse();
    // Called before the test for a game, so that the press and hover flags follow the mouse in
    // either case.
    const bool open = trackClick(contains(m.x, m.y), m, pressed_, hover_);
    tarngame* game = getGame();
    if (!open || !game) return;
    // The gun only has to fit the car's whole gun space here: the requester
    // checks each mount.
    if (info_.price <= game->getPlayerCash() && game->getGunSpace(game->getPlayerMob()) >= info_.size)
        game->getMenu().popMenuRequestWeapon(gunType_, sellEntry_, false);
}

void tarnweaponitem::draw() {
    background_.draw();
    icon_.draw();
}

void tarnweaponitem::drawText() {
    drawUiText(x_ + 0.125f * w_, y_ + 0.5f, info_.name, pressed_ ? 2 : hover_ ? 1 : 0, 2, 0);
    // The sell entry has no price or size to show.
    if (sellEntry_) return;
    tarngame* game = getGame();
    if (!game) return;
    constexpr int kTextSize = 80;
    char price[kTextSize], size[kTextSize];
    moneyText(price, kTextSize, info_.price);
    // Price and size are coloured by the same two tests that update makes on a click, so a row
    // with either in colour 3 does not open the requester.
    drawUiText(x_ + 0.65f * w_, y_ + 0.5f, price, info_.price <= game->getPlayerCash() ? 0 : 3, 2, 0);
    std::snprintf(size, sizeof size, "%d  %s", info_.size, displayText(info_.freeFire ? "dropped" : "aimed"));
    drawUiText(x_ + 0.9f * w_, y_ + 0.5f, size, game->getGunSpace(game->getPlayerMob()) >= info_.size ? 0 : 3, 2, 0);
}

// --- multiplayer gun shop ---

void tarnnetgunshopitem::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int slot) {
    // The row remembers the shop slot, not the gun: refresh asks the session what the slot holds,
    // so a change of stock shows at the next update.
    slot_ = slot;
    reset();
    setPosition(x, y);
    setSize(w - 10, h);
    initSprite(background_, backgroundSlot, 1.4f * w, h);
    initSprite(icon_, backgroundSlot, 3, 3);
    // The two buttons stand to the right of the row, each 10 wide with a gap of 1. Their commands
    // are blank only until the refresh at the end of init.
    leftButton_.init(x + w, y, 10, h, backgroundSlot, iconSlot, false, displayText("left"), " ", true, false, false);
    rightButton_.init(x + w + 11, y, 10, h, backgroundSlot, iconSlot, false, displayText("right"), " ", true, false,
                      false);
    leftButton_.setHighlighted(true);
    rightButton_.setHighlighted(true);
    refresh();
}

void tarnnetgunshopitem::refresh() {
    tarngame* game = getGame();
    if (!game) return;
    gunType_ = game->getNetSession().getGunShopItem(slot_);
    // An empty shop slot shows a blank gun.
    if (gunType_ >= 0) info_ = game->getGunTypeInfo(gunType_);
    else std::memset(&info_, 0, sizeof info_);
    icon_.setTexture(info_.displayIcon);
    char command[64];
    // The last argument tells the mounts apart: 1 goes with the left button, 2 with the right. The
    // command names the slot and not the gun.
    std::snprintf(command, sizeof command, "clientRequestShopWeapon(%d, 1)", slot_);
    leftButton_.setCommand(command);
    std::snprintf(command, sizeof command, "clientRequestShopWeapon(%d, 2)", slot_);
    rightButton_.setCommand(command);
    const int car = game->getPlayerMob();
    tarnmob* mob = game->getMob(car);
    const int space = game->getGunSpace(car);
    // An empty mount takes up nothing.
    const int onLeft = mob->hasWeapon1() ? mob->getWeapon1Info().size : 0;
    const int onRight = mob->hasWeapon2() ? mob->getWeapon2Info().size : 0;
    const bool cashOk = info_.price <= game->getPlayerCash();
    // The gun already on the chosen side is left out of the sum, as the new one would take its
    // place; only the other side counts. With a space of 20 and a gun of 8 on the right, the left
    // can take up to 12.
    leftButton_.setEnabled(cashOk && space - onRight >= info_.size);
    rightButton_.setEnabled(cashOk && space - onLeft >= info_.size);
}

void tarnnetgunshopitem::layout() {
    tarnmenuitem::layout();
    const float s = uiScale();
    background_.setPosition(worldX_ + 5 * s, worldY_);
    background_.setSize(1.18f * worldW_, worldH_);
    icon_.setPosition(worldX_ - (0.45f * worldW_ + s - 0.45f * worldH_), worldY_);
    icon_.setSize(1.5f * worldH_, 1.5f * worldH_);
}

void tarnnetgunshopitem::update(double dt) {
    tarnmenuitem::update(dt);
    rightButton_.update(dt);
    leftButton_.update(dt);
    layout();
    // Comes last, so that commands and enabled states are renewed after anything the buttons have
    // just run. The next update's clicks work with these values, and those of the first update
    // with the ones from init.
    refresh();
}

void tarnnetgunshopitem::draw() {
    background_.draw();
    icon_.draw();
    rightButton_.draw();
    leftButton_.draw();
}

void tarnnetgunshopitem::drawText() {
    // Both captions are drawn whether or not the button is enabled, unlike the arrows of a cargo
    // row.
    rightButton_.drawText();
    leftButton_.drawText();
    tarngame* game = getGame();
    if (!game) return;
    drawUiText(x_ + 0.125f * w_, y_ + 0.5f, info_.name, 0, 2, 0);
    constexpr int kTextSize = 80;
    char price[kTextSize], size[kTextSize];
    moneyText(price, kTextSize, info_.price);
    drawUiText(x_ + 0.8f * w_, y_ + 0.5f, price, game->getPlayerCash() < info_.price ? 3 : 0, 2, 0);
    std::snprintf(size, sizeof size, "%d", info_.size);
    // Coloured by the whole gun space alone; whether the gun fits beside the one on the other
    // mount shows in the buttons' enabled state.
    drawUiText(x_ + 1.1f * w_, y_ + 0.5f, size, game->getGunSpace(game->getPlayerMob()) < info_.size ? 3 : 0, 2, 0);
}

// --- multiplayer car shop ---

namespace {
// Gives back a copy, so the row keeps its own record between refreshes.
tarncartype shopCarType(tarngame& game, int type) {
    // An empty shop slot shows a blank car.
    if (type < 0) return tarncartype{};
    return game.getCarType(type);
}
} // namespace

void tarnnetcarshopitem::init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int slot) {
    (void)iconSlot;
    slot_ = slot;
    tarngame* game = getGame();
    if (game) {
        // Looked up here ahead of refresh, because the icon's width and height are read from the
        // copy before refresh is called.
        carType_ = game->getNetSession().getCarShopItem(slot);
        carTypeCopy_ = shopCarType(*game, carType_);
    }
    reset();
    setPosition(x, y);
    setSize(w, h);
    isRefund_ = hover_ = pressed_ = false;
    enabled_ = true;
    iconW_ = carTypeCopy_.width;
    iconH_ = carTypeCopy_.length;
    refresh();
    initSprite(background_, backgroundSlot, w, h);
    initSprite(icon_, carTypeCopy_.bodyTextureA, 3, 3);
}

void tarnnetcarshopitem::refresh() {
    tarngame* game = getGame();
    if (!game) return;
    carType_ = game->getNetSession().getCarShopItem(slot_);
    carTypeCopy_ = shopCarType(*game, carType_);
    tarnmob* playerCar = game->getMob(game->getPlayerMob());
    // The same sum as in the dealer row, with the price of the shop's car type: 5000 against an
    // old car of 12000 at a rate of 0.5 gives 5000 - 6000 = -1000, a refund of 1000.
    cost_ = truncToInt(float(carTypeCopy_.price) - float(playerCar->getPrice()) * game->getStoreRate());
    copyMenuText(priceCaption_, kTextSize, displayText("refund"));
    isRefund_ = cost_ < 0;
    moneyText(priceText_, kTextSize, isRefund_ ? clampToInt(-int64_t(cost_)) : cost_);
    std::snprintf(gunSpaceText_, kTextSize, "%s: %d cu ft", displayText("gun space"), carTypeCopy_.gunSpace);
    std::snprintf(cargoRoomText_, kTextSize, "%s: %d cu ft", displayText("cargo room"), carTypeCopy_.cargoRoom);
    std::snprintf(structureText_, kTextSize, "%s: %d", displayText("structure"), carTypeCopy_.maxStructure);
    // The figure comes from the type's drive force, put through the formula the dealer row applies
    // to a car's top speed.
    const float speed = std::pow(carTypeCopy_.driveForce * 0.75f, 1.1f);
    std::snprintf(maxSpeedText_, kTextSize, "%s: %d mph", displayText("max speed"), truncToInt(speed));
    affordable_ = cost_ < game->getPlayerCash();
    // Copied with its full array size into a zeroed buffer one character longer, so the text ends
    // properly even if the name fills its array without a closing zero.
    char name[sizeof carTypeCopy_.name + 1] = {};
    std::memcpy(name, carTypeCopy_.name, sizeof carTypeCopy_.name);
    copyMenuText(name_, kTextSize, name);
    // Unlike the dealer's command this one carries no cost, only the slot.
    std::snprintf(command_, kCommandSize, "clientRequestCarshopMob(%d); deactivateMenu();", slot_);
    icon_.setTexture(carTypeCopy_.bodyTextureA);
}

void tarnnetcarshopitem::layout() {
    tarnmenuitem::layout();
    const float s = uiScale();
    background_.setPosition(worldX_ + 4 * s, worldY_);
    background_.setSize(worldW_, worldH_);
    icon_.setPosition(worldX_ - (0.5f * worldW_ - 9 * s), worldY_);
    icon_.setSize(s * iconW_, s * iconH_);
    icon_.setAngle(tarnmath::PI / 4);
}

void tarnnetcarshopitem::update(double dt) {
    // Done before the click is tested, so the command and the cash test a click uses belong to
    // this update.
    refresh();
    tarnmenuitem::update(dt);
    if (!enabled_) return;
    const Mouse m = readMouse();
    if (!trackClick(contains(m.x, m.y), m, pressed_, hover_)) return;
    // Copied first: the look script may clear the menu that holds this row.
    char command[kCommandSize];
    std::memcpy(command, command_, sizeof command);
    const bool affordable = affordable_;
    runScript("gofile(\"menu/requester_ingamesetup.lua\")");
    // Works from the two local copies only. A car that costs too much gets no requester with a
    // reason, as the dealer row would show.
    if (affordable) runScript(command);
}

void tarnnetcarshopitem::draw() {
    background_.draw();
    icon_.draw();
}

void tarnnetcarshopitem::drawText() {
    const int nameColour = !enabled_ ? 3 : pressed_ ? 2 : hover_ ? 1 : 0;
    drawUiText(x_ + 11, y_ + 0.5f, name_, nameColour, 2, 0);
    if (isRefund_) {
        drawUiText(x_ + 14, y_ + 3, priceText_, 5, 2, 0);
        drawUiText(x_ + 14, y_ + 6, priceCaption_, 5, 0, 0);
    } else {
        drawUiText(x_ + 14, y_ + 3, priceText_, affordable_ ? 0 : 3, 2, 0);
    }
    // Gun space and cargo room stay in colour 0, because this row compares only the cost with the
    // player's cash.
    drawUiText(x_ + 27, y_ + 4, gunSpaceText_, 0, 0, 0);
    drawUiText(x_ + 27, y_ + 6, cargoRoomText_, 0, 0, 0);
    drawUiText(x_ + 43, y_ + 4, structureText_, 0, 0, 0);
    drawUiText(x_ + 43, y_ + 6, maxSpeedText_, 0, 0, 0);
}
