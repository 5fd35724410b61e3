#pragma once
// The computer driver: picks a target, follows the level's waypoints or
// chases, recovers when stuck, and turns all that into key presses and
// trigger pulls each update.
#include "engine/input.h"

class tarnmob;

class tarnaicontroller : public tarncontroller {
public:
    // --- set-up and target ---
    void init(int mobSlot, int mode);
    void setMode(int mode);
    int getMode() const { return mode_; }
    void setTarget(int slot);
    void clearTarget();
    int getTargetSlot() const { return hasTarget_ ? targetSlot_ : -1; }
    int getTarget() const override { return hasTarget_ ? targetSlot_ : -2; }
    tarnmob* getTargetMob() const;
    int getMobTeam() const;
    int getMobSlot() const { return mobSlot_; }
    int findTarget();

    // --- thinking ---
    void updateTimers(double dt);
    void think();
    bool isInCameraView() const;
    void warpToWaypoint();

    // --- driving ---
    void getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX, float aimY) override;
    void readControls(tarncontrols& out) override { out = tarncontrols{}; }
    int getKind() const override { return 0; }

    // The drive, fire and contact steps: each takes the record built so far.
    tarncontrols followRoute(tarncontrols c);
    tarncontrols chaseTarget(tarncontrols c);
    tarncontrols approachTarget(tarncontrols c);
    tarncontrols driveToward(tarncontrols c, float px, float py);
    tarncontrols aimAtTarget(tarncontrols c);
    tarncontrols leadTarget(tarncontrols c);
    tarncontrols dropBehind(tarncontrols c);
    tarncontrols avoidMob(tarncontrols c);
    tarncontrols avoidObstacle(tarncontrols c);

    // --- state ---
    bool hasTarget() const { return hasTarget_; }
    bool isVisible() const { return visible_; }
    bool getAimRequest() const { return aimRequest_; }
    float getLeadFactor() const { return leadFactor_; }
    float getSteerX() const { return steerX_; }
    float getSteerY() const { return steerY_; }
    float getLastKnownX() const { return lastKnownX_; }
    float getLastKnownY() const { return lastKnownY_; }
    bool isStuck() const { return stuck_; }
    float getStuckTime() const { return stuckTime_; }
    float getReverseTime() const { return reverseTime_; }
    float getBoostTime() const { return boostTime_; }
    float getVisibleArriveDistance() const { return visibleArrive_; }
    float getArriveDistance() const { return arrive_; }
    bool isChaseAllowed() const { return chaseAllowed_; }
    bool isChasing() const { return chasing_; }
    bool isOnRoute() const { return onRoute_; }
    bool isAmbush() const { return ambush_; }
    float getLostTime() const { return lostTime_; }
    float getChaseTime() const { return chaseTime_; }
    float getCoolDown() const { return coolDown_; }
    bool getRouteDirection() const { return routeForward_; }
    int getWaypoint() const { return waypoint_; }
    int getTargetUniqueId() const { return targetUid_; }
    float getRetargetClock() const { return retargetClock_; }

    // Setters for the state the think keeps (debugging and tests).
    void setVisible(bool on) { visible_ = on; }
    void setAimRequest(bool on) { aimRequest_ = on; }
    void setSteerPoint(float x, float y) { steerX_ = x; steerY_ = y; }
    void setStuck(bool on) { stuck_ = on; }
    void setStuckTime(float t) { stuckTime_ = t; }
    void setReverseTime(float t) { reverseTime_ = t; }
    void setBoostTime(float t) { boostTime_ = t; }
    void setVisibleArriveDistance(float d) { visibleArrive_ = d; }
    void setArriveDistance(float d) { arrive_ = d; }
    void setChaseAllowed(bool on) { chaseAllowed_ = on; }
    void setChasing(bool on) { chasing_ = on; }
    void setOnRoute(bool on) { onRoute_ = on; }
    void setLostTime(float t) { lostTime_ = t; }
    void setChaseTime(float t) { chaseTime_ = t; }
    void setCoolDown(float t) { coolDown_ = t; }
    void setRouteDirection(bool forward) { routeForward_ = forward; }
    void setWaypoint(int index) { waypoint_ = index; }
    void setRetargetClock(float t) { retargetClock_ = t; }

private:
    // The driven mob; the mob owns this controller, so its slot holds it.
    tarnmob* mob() const;
    // Bearing of a point relative to the car's heading, in [0, 2 pi).
    float bearing(float px, float py) const;
    tarncontrols aimAt(tarncontrols c, float px, float py);
    // The next waypoint along the route direction, advanced when the car is near.
    void advanceWaypoint();

    int targetSlot_ = -1;
    int mobSlot_ = -1;
    bool hasTarget_ = false;
    int mode_ = 0;
    bool visible_ = false;
    bool aimRequest_ = false;
    float leadFactor_ = 0.4f;
    float steerX_ = 0, steerY_ = 0;
    float lastKnownX_ = 0, lastKnownY_ = 0;
    bool stuck_ = false;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float boostTime_ = 0;
    float visibleArrive_ = 10.0f;
    float arrive_ = 10.0f;
    bool chaseAllowed_ = true;
    bool chasing_ = false;
    bool onRoute_ = true;
    bool ambush_ = false;
    float lostTime_ = 0;
    float chaseTime_ = 0;
    float coolDown_ = 0;
    bool routeForward_ = true;
    int waypoint_ = 0;
    int targetUid_ = 0;
    float retargetClock_ = 0;
};
