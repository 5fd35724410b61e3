#pragma once
// The controller of a mob that another machine drives: it hands the mob the
// controls last received for it from the network.
#include "engine/input.h"

class tarnmob;

class tarnnetcontroller : public tarncontroller {
public:
    tarnnetcontroller() = default;
    ~tarnnetcontroller() override = default;
    // Binds the controller to a mob slot and looks the mob up once.
    void setMob(int index);
    void getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX, float aimY) override;
    // The bound mob's current control record: the controls last set on it from
    // the network; an empty record while no mob is bound.
    void readControls(tarncontrols& out) override;
    // Remote: the mob draws its network ghost and is not steered here.
    int getKind() const override { return 1; }
    int getMobIndex() const { return mobIndex_; }

private:
    int mobIndex_ = -1;
    tarnmob* mob_ = nullptr;  // borrowed; the mob owns this controller
};
