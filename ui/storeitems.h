#pragma once
// The store rows of the career: a car at the dealer, one goods kind (or the
// cash) at the cargo trader, and a gun at the gun store. Each shows the offer
// and what the player can afford or carry; a click runs script text or opens
// a requester, so the trade itself goes through the script functions.
#include "engine/sprite.h"
#include "ui/menuitems.h"
#include "world/templates.h"

class tarndealeritem : public tarnmenuitem {
public:
    static constexpr int kTextSize = 80;
    static constexpr int kCommandSize = 255;

    // iconSlot is not used: the icon is the car's own texture.
    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int mob, bool isPlayerCar);
    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;

    const char* getName() const { return name_; }
    const char* getCommand() const { return command_; }
    const char* getPriceText() const { return priceText_; }
    const char* getPriceCaption() const { return priceCaption_; }
    const char* getGunSpaceText() const { return gunSpaceText_; }
    const char* getCargoRoomText() const { return cargoRoomText_; }
    const char* getStructureText() const { return structureText_; }
    const char* getMaxSpeedText() const { return maxSpeedText_; }
    int getMob() const { return mob_; }
    int getCost() const { return cost_; }
    bool isAffordable() const { return affordable_; }
    bool doGunsFit() const { return gunsFit_; }
    bool doesCargoFit() const { return cargoFits_; }
    bool isPlayerCar() const { return isPlayerCar_; }
    bool isRefund() const { return isRefund_; }
    bool isEnabled() const { return enabled_; }
    bool isHover() const { return hover_; }
    bool isPressed() const { return pressed_; }
    const tarnsprite& getBackground() const { return background_; }
    const tarnsprite& getIcon() const { return icon_; }

private:
    tarnsprite background_;
    tarnsprite icon_;
    char name_[kTextSize] = {};
    char command_[kCommandSize] = {};
    char priceText_[kTextSize] = {};
    char priceCaption_[kTextSize] = {};
    char gunSpaceText_[kTextSize] = {};
    char cargoRoomText_[kTextSize] = {};
    char structureText_[kTextSize] = {};
    char maxSpeedText_[kTextSize] = {};
    int mob_ = -1;
    float iconW_ = 0, iconH_ = 0;
    bool hover_ = false, pressed_ = false;
    bool affordable_ = false, gunsFit_ = false, cargoFits_ = false;
    int cost_ = 0;
    bool enabled_ = false;
    bool isPlayerCar_ = false;
    bool isRefund_ = false;
};

class tarncargorow : public tarnmenuitem {
public:
    static constexpr int kTextSize = 80;
    static constexpr int kCellSize = 32;   // 31 characters of a cell kept

    // kind 0 to 4 is a goods kind, 5 the cash row.
    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int kind);
    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;

    // Price and counts from the current town and the profile.
    void refresh();
    bool canBuy() const;
    bool canSell() const;

    int getKind() const { return kind_; }
    int getPrice() const { return price_; }
    int getPlayerCount() const { return playerCount_; }
    int getStoreCount() const { return storeCount_; }
    const char* getName() const { return name_; }
    tarnbutton& getBuyButton() { return buyButton_; }
    tarnbutton& getSellButton() { return sellButton_; }
    const tarnsprite& getBackground() const { return background_; }
    const tarnsprite& getIcon() const { return icon_; }
    // The three cells as drawText writes them: store side, middle, player side.
    void cellTexts(char* store, char* middle, char* player) const;

private:
    bool isGoods() const { return kind_ >= 0 && kind_ < 5; }

    tarnsprite background_;
    tarnsprite icon_;
    int kind_ = 5;
    int price_ = 0, playerCount_ = 0, storeCount_ = 0;
    tarnbutton buyButton_;
    tarnbutton sellButton_;
    char name_[kTextSize] = {};
};

class tarnweaponitem : public tarnmenuitem {
public:
    // gunType -1 is the row that opens the sell popup; iconSlot is not used.
    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int gunType);
    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;

    const tarnguninfo& getInfo() const { return info_; }
    int getGunType() const { return gunType_; }
    bool isSellEntry() const { return sellEntry_; }
    bool isHover() const { return hover_; }
    bool isPressed() const { return pressed_; }
    const tarnsprite& getBackground() const { return background_; }
    const tarnsprite& getIcon() const { return icon_; }

private:
    tarnsprite background_;
    tarnsprite icon_;
    tarnguninfo info_{};
    int gunType_ = -1;
    bool hover_ = false, pressed_ = false, sellEntry_ = false;
};

// One gun of the multiplayer gun shop with a button per mount; it follows the
// shop stock, the cash and the car's guns in every update.
class tarnnetgunshopitem : public tarnmenuitem {
public:
    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int slot);
    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;
    void refresh();

    int getSlot() const { return slot_; }
    int getGunType() const { return gunType_; }
    const tarnguninfo& getInfo() const { return info_; }
    tarnbutton& getLeftButton() { return leftButton_; }
    tarnbutton& getRightButton() { return rightButton_; }

private:
    tarnsprite background_;
    tarnsprite icon_;
    tarnguninfo info_{};
    int slot_ = 0;
    int gunType_ = -1;
    tarnbutton rightButton_;
    tarnbutton leftButton_;
};

// One car of the multiplayer car shop; it follows the shop stock, the cash and
// the player's car in every update. The server answers the purchase.
class tarnnetcarshopitem : public tarnmenuitem {
public:
    static constexpr int kTextSize = 80;
    static constexpr int kCommandSize = 255;

    // iconSlot is not used: the icon is the car type's body texture.
    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int slot);
    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;
    void refresh();

    int getSlot() const { return slot_; }
    int getCarType() const { return carType_; }
    int getCost() const { return cost_; }
    bool isAffordable() const { return affordable_; }
    bool isRefund() const { return isRefund_; }
    const char* getName() const { return name_; }
    const char* getCommand() const { return command_; }
    const char* getPriceText() const { return priceText_; }
    const char* getGunSpaceText() const { return gunSpaceText_; }

private:
    tarnsprite background_;
    tarnsprite icon_;
    char name_[kTextSize] = {};
    char command_[kCommandSize] = {};
    char priceText_[kTextSize] = {};
    char priceCaption_[kTextSize] = {};
    char gunSpaceText_[kTextSize] = {};
    char cargoRoomText_[kTextSize] = {};
    char structureText_[kTextSize] = {};
    char maxSpeedText_[kTextSize] = {};
    int slot_ = 0;
    int carType_ = -1;
    float iconW_ = 0, iconH_ = 0;
    bool hover_ = false, pressed_ = false, affordable_ = false;
    int cost_ = 0;
    bool enabled_ = false;
    bool isRefund_ = false;
    tarncartype carTypeCopy_{};
};
