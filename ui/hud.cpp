/*
 * Shows the state of the player's car, read afresh on each draw. draw() first stores the UI scale
 * and the view corner, then calls refresh(), which needs both for the fade, and after that sizes
 * and places the sprites through place(). drawText() prints the ammunition counts that the last
 * refresh() stored, so a refresh has to come before it. Without a game or a player car all three
 * return early.
 */
#include "ui/hud.h"

#include <algorithm>
#include <cstdio>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "ui/menuitems.h"

namespace {

constexpr float kFadeRadius = 45.0f;      // UI units around the fade point
constexpr float kBarLength = 23.5f;       // UI units at full structure
// Two digits are what kAmmoTextSize holds besides the terminator.
constexpr int kMaxAmmoShown = 99;

} // namespace

tarnhud::tarnhud() = default;
tarnhud::~tarnhud() = default;

bool tarnhud::hasPlayerCar() {
    tarngame* game = getGame();
    return game && game->isMobInUse(game->getPlayerMob());
}

void tarnhud::init() {
    tarngame* game = getGame();
    meterAlpha_ = 1;
    uiScale_ = game ? game->getUiScale() : 1.0f;
    health_ = 50;
    maxHealth_ = 100;
    ammo1_ = ammo2_ = 0;
    int healthMeterSlot = -1, barSlot = -1, weaponMeterSlot = -1;
    if (game) {
        healthMeterSlot = game->addTexture("hud_healthmeter.dds");
        barSlot = game->addTexture("hud_blobside.dds");
        weaponMeterSlot = game->addTexture("hud_weaponmeter.dds");
    }
    const float s = uiScale_;

    // The qualified name is needed because tarnhud::init hides the base one. The sizes and
    // positions set in this method last only until draw() places the sprites again.
    tarnsprite::init(-1, barSlot, 50, 1 * s, false, true, 1.0f);
    setColor(1, 0, 0);
    setPosition(10, 10);

    healthMeter_.init(-1, healthMeterSlot, 40 * s, 6 * s, false, false, meterAlpha_);
    healthMeter_.setPosition(10, 10);
    weaponMeter_.init(-1, weaponMeterSlot, 20.35f * s, 5.75f * s, false, false, meterAlpha_);

    for (tarnsprite* icon : {&weapon1Icon_, &weapon2Icon_}) {
        icon->init(-1, -1, 5.4f * s, 5.4f * s, false, false, 1.0f);
        icon->setTextureHandle(game ? game->getWhiteTexture() : nullptr);
    }
}

void tarnhud::refresh() {
    tarngame* game = getGame();
    if (!game || !hasPlayerCar()) return;
    tarnmob* car = game->getMob(game->getPlayerMob());
    health_ = float(car->getStructure());
    maxHealth_ = float(car->getMaxStructure());

    // The fade point lies above the view, over the HUD.
    const float s = uiScale_;
    // The alpha falls in proportion to the distance: at scale 2 the radius is 90, so a car 45 away
    // from the point gives 0.5 and one right on it gives 0.
    const float d = getDistance(car->getX(), car->getY(), left_ + 5 * s, top_ + 20 * s);
    meterAlpha_ = d < kFadeRadius * s ? d / (kFadeRadius * s) : 1.0f;

    ammo1_ = car->getWeapon1Ammo();
    ammo2_ = car->getWeapon2Ammo();
    const int id1 = car->getWeapon1DisplayId(), id2 = car->getWeapon2DisplayId();
    weapon1Icon_.setTextureHandle(game->getTexture(id1));
    // An id of -1 hides the icon through its alpha; the sprite is still drawn.
    weapon1Icon_.setAlpha(id1 == -1 ? 0.0f : 1.0f);
    weapon2Icon_.setTextureHandle(game->getTexture(id2));
    weapon2Icon_.setAlpha(id2 == -1 ? 0.0f : 1.0f);
    ammo1_ = std::min(ammo1_, kMaxAmmoShown);
    ammo2_ = std::min(ammo2_, kMaxAmmoShown);
}

// u runs right and v runs down from the view corner, while world y grows upward, hence the minus.
// At scale 2 with the corner at (100, 200), u 19.5 and v 2.75 give the centre (139, 194.5).
void tarnhud::place(tarnsprite& sprite, float w, float h, float u, float v) const {
    sprite.setSize(uiScale_ * w, uiScale_ * h);
    sprite.setPosition(left_ + uiScale_ * u, top_ - uiScale_ * v);
}

void tarnhud::draw() {
    tarngame* game = getGame();
    if (!game || !hasPlayerCar()) return;
    uiScale_ = game->getUiScale();
    game->getViewTopLeft(left_, top_);
    refresh();

    place(healthMeter_, 40, 6, 19.5f, 2.75f);
    healthMeter_.setAlpha(meterAlpha_);
    healthMeter_.draw();
    place(weaponMeter_, 20.35f, 5.75f, 10.9f, 6.3f);
    weaponMeter_.setAlpha(meterAlpha_);
    weaponMeter_.draw();

    // The bar grows to the right from 1.5 UI units and is thicker for cars with
    // more structure. A car without structure to measure against, or below
    // none, shows no bar.
    if (maxHealth_ > 0) {
        // Half the structure gives a length of 11.75. Adding g / 2 to the centre keeps the left
        // end at 1.5 however long the bar is.
        const float g = std::max(0.0f, health_ / maxHealth_) * kBarLength;
        place(*this, g, maxHealth_ / 100 * 0.5f, 1.5f + g / 2, 2);
        // An unqualified draw() would call this method again without end.
        tarnsprite::draw();
    }

    place(weapon1Icon_, 5.4f, 5.4f, 3.45f, 6.25f);
    weapon1Icon_.draw();
    place(weapon2Icon_, 5.4f, 5.4f, 14, 6.25f);
    weapon2Icon_.draw();
}

// 0 gives a blank, 7 gives "07" and 42 gives "42". The buffer must hold kAmmoTextSize characters.
void tarnhud::ammoText(int count, char* out) {
    char text[16];
    if (count == 0) std::snprintf(text, sizeof text, " ");
    else if (count < 10) std::snprintf(text, sizeof text, "0%d", count);
    else std::snprintf(text, sizeof text, "%d", count);
    copyMenuText(out, kAmmoTextSize, text);
}

void tarnhud::drawText() {
    tarngame* game = getGame();
    if (!game || !hasPlayerCar()) return;
    const float s = game->getUiScale();
    char text[kAmmoTextSize];
    ammoText(ammo1_, text);
    game->getText().drawText(s * 6, -s * 6, text, 1, 1.0f, 0, 0);
    ammoText(ammo2_, text);
    game->getText().drawText(s * 9.7f, -s * 6, text, 1, 1.0f, 0, 0);
}
