#pragma once
// The driven car: a box mob built from a car type, with tyre grip, steering,
// an engine sound with two gears, surface effects and turret mounts.
#include <cstdint>

#include "engine/sprite.h"
#include "world/mobq.h"
#include "world/templates.h"

class tarnbeing : public tarnmobq {
public:
    tarnbeing();
    ~tarnbeing() override;

    // --- overridden operations ---
    void draw() override;
    void think() override;
    void physics(double dt) override;
    void kill() override;
    void initFromType(int slot, int texture, int carType) override;
    void mountWeapon1(tarngun* gun, float offsetX, float offsetY) override;
    void mountWeapon2(tarngun* gun, float offsetX, float offsetY) override;
    void applyControls(double dt) override;
    void setPlayer(bool player) override;
    const char* getName() override;
    int getPrice() override;
    int getGunSpace() override;
    int getCargoRoom() override;
    void takeDamage(int amount, int attacker, bool forced) override;
    bool isBeing() override;
    int getTemplate() override;
    int getMaxSpeed() override;
    tarnmobinfo getInfo() override;

    // --- the car's own operations ---
    void setDustAllowed(bool allowed) { dustAllowed_ = allowed; }
    bool isDustAllowed() const { return dustAllowed_; }
    // The velocity component along the heading, and across it (positive to the right).
    float getForwardSpeed() const;
    float measureSideSpeed() const;
    float getSteerFactor(float limit) const;
    void updateTerrain();
    void checkOil();
    void updateTurretMount1(float aimAngle);
    void updateTurretMount2(float aimAngle);

    // --- state, read by the HUD, the AI and tests ---
    float getSteering() const { return steering_; }
    void setSteering(float s) { steering_ = s; }
    bool isGripping() const { return gripping_; }
    void setGripping(bool on) { gripping_ = on; }
    float getOilTime() const { return oilTime_; }
    void setOilTime(float t) { oilTime_ = t; }
    int getOilSlick() const { return oilSlick_; }
    int getOilOwner() const { return oilOwner_; }
    float getSlidingFriction() const { return slideFriction_; }
    float getSteeringTorque() const { return steerTorque_; }
    float getStoredForwardSpeed() const { return forwardSpeed_; }
    float getStoredSideSpeed() const { return sideSpeed_; }
    float getTopSpeed() const { return topSpeed_; }
    float getDriveForce() const { return driveForce_; }
    float getReverseForce() const { return reverseForce_; }
    float getGripLimit() const { return gripLimit_; }
    float getMaxSteer() const { return maxSteer_; }
    float getSteerRate() const { return steerRate_; }
    int getTerrainIndex() const { return terrainIndex_; }
    const uint8_t* getSurfaceBytes() const { return surfaceBytes_; }
    bool getSurfaceFlag() const { return surfaceFlag_ != 0; }
    float getSurfaceFriction() const { return surfaceFriction_; }
    int getTickCounter() const { return tickCounter_; }
    int getEngineVolume() const { return engineVolume_; }
    int getEngineChannel() const { return engineChannel_; }
    int getSkidChannel() const { return skidChannel_; }
    int getSnowSkidChannel() const { return snowSkidChannel_; }
    bool isLowGear() const { return lowGear_; }
    float getGearSpeed() const { return gearSpeed_; }
    int getFlashCount() const { return flashCount_; }
    float getShakeX() const { return shakeX_; }
    float getShakeY() const { return shakeY_; }
    int getDeathEffect() const { return deathEffect_; }
    int getWreckTexture() const { return wreckTexture_; }
    int getBodyTextureA() const { return bodyTextureA_; }
    int getBodyTextureB() const { return bodyTextureB_; }
    int getDustElement() const { return dustElement_; }
    float getTurretX1() const { return turretX1_; }
    float getTurretX2() const { return turretX2_; }
    const tarncartype& getCarType() const { return carType_; }
    // The body texture chosen by the last draw (A or B).
    int getDrawnBodyTexture() const { return textureSlot_; }
    const tarnsprite& getOverlay1() const { return overlay1_; }
    const tarnsprite& getOverlay2() const { return overlay2_; }

protected:
    void updateTurretMount(int mount, float aimAngle);
    // The point at distance ahead of the centre along the car (negative: behind).
    void pointAlong(float distance, float heading, float& x, float& y) const;
    void stopSounds();

    float spinFrictionFactor_ = 1.0f;
    float driveForce_ = 0;
    float topSpeed_ = 0;
    float reverseForce_ = 0;
    float gripLimit_ = 0;
    float slideFriction_ = 0;
    float typeSlideFriction_ = 0;
    float maxSteer_ = 0;
    float steering_ = 0;
    float steerRate_ = 0;
    float steerTorque_ = 50.0f;
    float baseSteerTorque_ = 50.0f;
    bool gripping_ = true;
    float oilTime_ = 0;
    int oilSlick_ = -1;
    int oilOwner_ = -1;
    int terrainIndex_ = 0;
    int32_t surfaceFlag_ = 0;
    float surfaceFriction_ = 0;
    uint8_t surfaceBytes_[4] = {0, 0, 0, 0};   // dust, skid marks, -, slow
    float forwardSpeed_ = 0;
    float sideSpeed_ = 0;
    int engineSound_ = -1;
    int engineChannel_ = -1;
    int tickCounter_ = 0;
    int engineVolume_ = 255;
    bool lowGear_ = true;
    float gearSpeed_ = 0;
    int skidChannel_ = -1;
    int snowSkidChannel_ = -1;
    int dustElement_ = -1;
    int deathEffect_ = -1;
    int bodyTextureA_ = -1;
    int bodyTextureB_ = -1;
    tarnsprite overlay1_;
    tarnsprite overlay2_;
    int wreckTexture_ = -1;
    tarncartype carType_{};
    bool dustAllowed_ = true;
    int flashCount_ = 0;
    bool shakeToggle_ = false;
    float shakeX_ = 0, shakeY_ = 0;
    bool flashedThisTick_ = false;
    float turretAlong_ = 0, turretSide_ = 0, turretShift_ = 0;
    float turretX1_ = 0, turretX2_ = 0;
};

// One tick of the steering wheel: a held side turns it by `amount` (twice as
// fast back through the centre) up to `limit`; let go, it returns to the
// centre by `recentre`.
void turnSteering(float& steering, bool left, bool right, float amount, float limit, float recentre);
