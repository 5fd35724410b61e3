#pragma once
// Steers a car to a fixed point (the ghost cars); a car of team 2 leaves the
// point to chase the player's car when it comes near.
#include "engine/input.h"

class tarndrivetocontroller : public tarncontroller {
public:
    void init(int mobSlot, float x, float y);
    void getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX, float aimY) override;
    void readControls(tarncontrols& out) override { out = tarncontrols{}; }
    int getKind() const override { return 0; }
    int getTarget() const override { return -1; }

    float getTargetX() const { return targetX_; }
    float getTargetY() const { return targetY_; }
    bool getChasePlayer() const { return chasePlayer_; }
    int getMobSlot() const { return mobSlot_; }

private:
    int mobSlot_ = -1;
    float targetX_ = 0, targetY_ = 0;
    bool chasePlayer_ = false;
};
