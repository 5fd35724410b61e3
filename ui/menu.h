#pragma once
// The game's one menu: up to 32 rows that scripts add one below the other, a
// backdrop panel, the escape command and the popups. While active it pauses
// the game and its rows act only by running script text.
#include <memory>
#include <vector>

#include "engine/sprite.h"
#include "ui/menuitems.h"
#include "ui/requesters.h"

class tarnmenu {
public:
    static constexpr int kItems = 32;
    static constexpr int kEscapeSize = 80;         // 79 characters kept
    static constexpr int kLabelChars = 79;         // of a row's label
    static constexpr int kCommandChars = 254;      // of a row's command or function name
    static constexpr float kRowX = 15.0f;
    static constexpr float kFirstRowY = 15.0f;
    static constexpr float kRowPitch = 5.0f;
    static constexpr int kGoods = 5;
    static constexpr float kStoreRowWidth = 54.0f;
    static constexpr int kBoardButtons = 8;

    enum PopupMode { List = 0, Requester = 1, WeaponRequester = 2, MissionRequester = 3, TextEntry = 4 };

    tarnmenu();
    ~tarnmenu();
    tarnmenu(const tarnmenu&) = delete;
    tarnmenu& operator=(const tarnmenu&) = delete;

    void init();
    void update(double dt);
    void draw();
    void drawText();
    void onEscape();
    bool isActive() const { return active_; }
    bool isSettled() const { return settleFrames_ > 1; }
    int getShadowTexture() const { return shadowTexture_; }

    // --- operations offered to scripts ---
    void activateMenu(bool on);
    void clearMenu();
    void setMenuEscape(const char* text);
    void setMenuButton(int slot) { buttonTexture_ = slot; }
    void setMenuButtonWide(int slot) { wideButtonTexture_ = slot; }
    void setMenuBullet(int slot) { bulletTexture_ = slot; }
    void setMenuSlider(int slot) { sliderTexture_ = slot; }
    void setMenuRequester(int slot) { requesterTexture_ = slot; }
    void setMenuShadow(int slot) { shadowTexture_ = slot; }
    void setBackDrop(float x, float y, float w, float h, int slot, float alpha);
    void autoSizeBackDrop();
    // Each adder returns the new row's index, or -1 when 32 rows are present.
    int addMenuButton(const char* label, const char* command, bool title);
    int addMenuSlider(const char* label, const char* function, float value);
    int addMenuStatus(int kind, bool title);
    // A gun-store row; -1 is the row that opens the sell popup.
    int addMenuWeapon(int gunType);
    void addMenuSpacer() { ++extraRows_; }
    // The trade-in row of the player's car.
    int addMenuPlayerCar();
    // Store screens; each only appends rows.
    void autodealership();
    // The multiplayer gun shop: a row for every slot of the session's gun shop.
    void autoNetGunshop();
    // The multiplayer car shop: a row for every slot of the session's car shop.
    void autoNetDealership();
    void autocargotrader();
    void automissionboard();
    void autosavecontinue();
    void autosavenew();
    void popMenuRequester(const char* text, const char* yesLabel, const char* noLabel, const char* yesCommand,
                          const char* noCommand, bool single);
    void popMenuTexter(const char* prompt, const char* yesLabel, const char* noLabel, const char* function,
                       const char* noCommand);
    // Install gunType (sell: sell a mounted gun; inMission: free of charge,
    // completing the current mission).
    void popMenuRequestWeapon(int gunType, bool sell, bool inMission);
    // viewOnly: from the career map, one answer that closes the menu.
    void popMenuRequestMission(int index, bool viewOnly);
    void menuUnPop();

    // Row adders of the store screens.
    int addMenuDealerCar(int mob, bool isPlayerCar);
    int addMenuNetGun(int slot);
    int addMenuNetCar(int slot);
    int addMenuCargo(int kind, int iconSlot);

    // --- state ---
    int getItemCount() const { return itemCount_; }
    int getExtraRows() const { return extraRows_; }
    tarnmenuitem* getItem(int index) const {
        return index >= 0 && index < itemCount_ ? items_[index].get() : nullptr;
    }
    int getPopupMode() const { return popupMode_; }
    int getSettleFrames() const { return settleFrames_; }
    const char* getEscapeCommand() const { return escapeCommand_; }
    int getButtonTexture() const { return buttonTexture_; }
    int getWideButtonTexture() const { return wideButtonTexture_; }
    int getBulletTexture() const { return bulletTexture_; }
    int getSliderTexture() const { return sliderTexture_; }
    int getRequesterTexture() const { return requesterTexture_; }
    int getArrowRightTexture() const { return arrowRightTexture_; }
    int getArrowLeftTexture() const { return arrowLeftTexture_; }
    int getMoneyTexture() const { return moneyTexture_; }
    int getDividerTexture() const { return dividerTexture_; }
    int getGoodsTexture(int kind) const { return kind >= 0 && kind < kGoods ? goodsTextures_[kind] : -1; }
    const tarnsprite& getBackDrop() const { return backDrop_; }
    // x, y, width, height in UI units.
    const float* getBackDropRect() const { return backDropRect_; }
    tarntexter& getTexter() { return texter_; }
    tarnrequester& getRequester() { return requester_; }
    tarnweaponrequester& getWeaponRequester() { return weaponRequester_; }
    tarnmissionrequester& getMissionRequester() { return missionRequester_; }
    // Rows cleared during the update pass that wait for its end.
    int getRetiredCount() const { return static_cast<int>(retired_.size()); }

private:
    // Stores a new row at the next place; -1 (and the row dropped) when full.
    int addRow(std::unique_ptr<tarnmenuitem> row, bool doubleHeight);
    float nextRowY() const { return (itemCount_ + extraRows_) * kRowPitch + kFirstRowY; }
    void layoutBackDrop();
    // Blank texts in the requesters, as a cleared menu leaves them.
    void blankRequesters();
    // The open popup, or null in the list mode.
    tarnmenuitem* openPopup();
    bool comicPlaying() const;

    bool active_ = false;
    int settleFrames_ = 0;
    int buttonTexture_ = 0;
    int wideButtonTexture_ = 0;
    int bulletTexture_ = 0;
    int sliderTexture_ = 0;
    int requesterTexture_ = 0;
    int shadowTexture_ = 0;
    tarnsprite backDrop_;
    float backDropRect_[4] = {0, 0, 1, 1};
    char escapeCommand_[kEscapeSize] = "quit()";
    std::unique_ptr<tarnmenuitem> items_[kItems];
    int itemCount_ = 0;
    int extraRows_ = 0;
    int popupMode_ = List;
    tarnrequester requester_;
    tarnweaponrequester weaponRequester_;
    tarnmissionrequester missionRequester_;
    tarntexter texter_;
    int arrowRightTexture_ = -1, arrowLeftTexture_ = -1, moneyTexture_ = -1, dividerTexture_ = -1;
    int goodsTextures_[kGoods] = {-1, -1, -1, -1, -1};

    // A row's own command may clear the menu: rows removed while the update
    // pass runs are kept here until it ends.
    int updating_ = 0;
    std::vector<std::unique_ptr<tarnmenuitem>> retired_;
};
