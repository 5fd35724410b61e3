#pragma once
// The menu's popups besides the text entry: a box with a question and one or
// two answers, a mission's description with accept and decline, and the
// weapon popup that installs a gun on one of the car's mounts (left = mount 1,
// right = mount 2) or sells a mounted one. Each is built once with the menu
// and set up anew by every opening; like every widget it acts only by running
// the script text of its buttons.
#include "engine/sprite.h"
#include "ui/menuitems.h"
#include "world/templates.h"

namespace plat { class Texture; }

class tarnrequester : public tarnmenuitem {
public:
    static constexpr int kTextSize = 80;   // 79 characters kept

    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;
    virtual void init(float x, float y, float w, float h, int slot, bool single);
    virtual void setup(const char* text, const char* yesLabel, const char* noLabel, const char* yesCommand,
                       const char* noCommand, int backgroundSlot, int buttonSlot, bool single);

    const char* getText() const { return text_; }
    const char* getYesLabel() const { return yesLabel_; }
    const char* getNoLabel() const { return noLabel_; }
    bool isSingle() const { return single_; }
    tarnbutton& getYesButton() { return yesButton_; }
    tarnbutton& getNoButton() { return noButton_; }
    const tarnsprite& getBackground() const { return background_; }
    const tarnsprite& getShadow() const { return shadow_; }

protected:
    tarnsprite background_;
    tarnsprite shadow_;
    char text_[kTextSize] = {};
    char yesLabel_[kTextSize] = {};
    char noLabel_[kTextSize] = {};
    tarnbutton yesButton_;
    tarnbutton noButton_;
    bool single_ = false;
    float boxX_ = 0, boxY_ = 0, boxW_ = 0, boxH_ = 0;
};

class tarnmissionrequester : public tarnmenuitem {
public:
    static constexpr int kTextSize = 255;    // 254 characters of the description kept
    static constexpr int kLabelSize = 80;
    static constexpr float kButtonHeight = 4.0f;

    void update(double dt) override;
    void draw() override;
    void drawText() override;
    // The board's placeholder mission for an index that holds none.
    virtual void setup(int missionIndex, int backgroundSlot, int buttonSlot, bool viewOnly);
    void init(float x, float y, float w, float h, int slot);

    // Opened from the career map, or a mission that completes when accepted.
    bool isOneAnswer() const { return viewOnly_ || completeOnAccept_; }
    bool isViewOnly() const { return viewOnly_; }
    bool isCompleteOnAccept() const { return completeOnAccept_; }
    const char* getText() const { return text_; }
    const char* getAcceptLabel() const { return acceptLabel_; }
    const char* getDeclineLabel() const { return declineLabel_; }
    tarnbutton& getAcceptButton() { return acceptButton_; }
    tarnbutton& getDeclineButton() { return declineButton_; }

private:
    tarnsprite background_;
    tarnsprite shadow_;
    char text_[kTextSize] = {};
    char acceptLabel_[kLabelSize] = {};
    char declineLabel_[kLabelSize] = {};
    tarnbutton acceptButton_;
    tarnbutton declineButton_;
    bool viewOnly_ = false;
    bool completeOnAccept_ = false;
    float boxX_ = 0, boxY_ = 0, boxW_ = 0, boxH_ = 0;
};

// The weapon popup: its yes answer is mount 1 (left), its no answer mount 2
// (right), and a cancel button closes it.
class tarnweaponrequester : public tarnrequester {
public:
    using tarnrequester::init;
    using tarnrequester::setup;

    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;
    virtual void init(float x, float y, float w, float h, int slot);
    // `info` is the offered gun's (read in install mode only); the two texts
    // are the answers' labels with their amounts.
    void setup(const tarnguninfo& info, const char* leftText, const char* rightText, const char* cancelLabel,
               int requesterSlot, int buttonSlot, int gunType, bool sell, bool inMission, bool refund1,
               bool refund2);

    bool isSellMode() const { return sellMode_; }
    bool isInMission() const { return inMission_; }
    bool hasGun1() const { return hasGun1_; }
    bool hasGun2() const { return hasGun2_; }
    float getCarW() const { return carW_; }
    float getCarH() const { return carH_; }
    tarnbutton& getMount1Button() { return yesButton_; }
    tarnbutton& getMount2Button() { return noButton_; }
    tarnbutton& getCancelButton() { return cancelButton_; }
    const tarnsprite& getCar() const { return car_; }
    const tarnsprite& getGun1Icon() const { return gun1Icon_; }
    const tarnsprite& getGun2Icon() const { return gun2Icon_; }

private:
    // The guns on the player's car: icons and presence.
    void readGuns();
    // Sell mode: an empty mount's answer reads "no weapon" and cannot be
    // taken (its price was made for the empty mount).
    void applySellState();

    tarnbutton cancelButton_;
    float carW_ = 0, carH_ = 0;
    plat::Texture* carTexture_ = nullptr;
    tarnsprite car_;
    tarnsprite gun1Icon_;
    tarnsprite gun2Icon_;
    bool inMission_ = false;
    bool hasGun1_ = false;
    bool hasGun2_ = false;
    bool sellMode_ = false;
};
