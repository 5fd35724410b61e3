#pragma once
// The player's car status in the view's top-left corner: a red health bar
// over its meter frame, the icons of the guns on the two mounts in their
// frame, and the two ammunition counts. The HUD itself is the health bar.
// Nothing shows without a player car; the frames fade while the car is near
// the corner, so the HUD does not hide it.
#include "engine/sprite.h"

class tarnhud : public tarnsprite {
public:
    static constexpr int kAmmoTextSize = 3;   // two characters

    tarnhud();
    ~tarnhud() override;

    void init();
    void draw() override;
    void drawText();
    // Reads the player's car; only while there is one.
    void refresh();

    // The two-character count text of an ammunition count.
    static void ammoText(int count, char* out);

    float getHealth() const { return health_; }
    float getMaxHealth() const { return maxHealth_; }
    int getAmmo1() const { return ammo1_; }
    int getAmmo2() const { return ammo2_; }
    float getMeterAlpha() const { return meterAlpha_; }
    float getScale() const { return uiScale_; }
    const tarnsprite& getHealthMeter() const { return healthMeter_; }
    const tarnsprite& getWeaponMeter() const { return weaponMeter_; }
    const tarnsprite& getWeapon1Icon() const { return weapon1Icon_; }
    const tarnsprite& getWeapon2Icon() const { return weapon2Icon_; }

private:
    // A sprite's size and centre from UI units.
    void place(tarnsprite& sprite, float w, float h, float u, float v) const;
    static bool hasPlayerCar();

    tarnsprite healthMeter_;
    tarnsprite weaponMeter_;
    tarnsprite weapon1Icon_;
    tarnsprite weapon2Icon_;
    float health_ = 50;
    float maxHealth_ = 100;
    int ammo1_ = 0, ammo2_ = 0;
    float meterAlpha_ = 1;
    float uiScale_ = 1;
    float left_ = 0, top_ = 0;
};
