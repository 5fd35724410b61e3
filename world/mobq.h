/*
 * Ties a mob's position and angle to a collision box that other code, such as the ray tests, reads
 * through getCollisionBox. The box is a second copy of the placement, so every path that changes
 * x_, y_ or angle_ has to refresh it, which is what the movement overrides and update do. The last
 * contact point is held as a distance and a relative angle and becomes a world position only when
 * the marker is placed.
 */
#pragma once
// The box mob: a mob whose collision shape is an oriented rectangle of its size.
#include "world/mob.h"

class tarnmobq : public tarnmob {
public:
    tarnmobq();
    ~tarnmobq() override;

    void setPosition(float x, float y) override;
    void setAngle(float angle) override;
    void moveX(float dx) override;
    void moveY(float dy) override;
    void draw() override;
    void update(double dt) override;
    int getShapeKind() override;
    void initMob(int slot, int texture, float width, float height, float mass, float restitution, float value,
                 bool diagonal) override;
    bool testMob(tarnmob& other) override;
    bool testBorder(const tarnborder& border) override;
    bool testObstacle(tarnobstacle& obstacle) override;
    bool testMobq(tarnmobq& other) override;
    bool testPolygon(const tarncollisionbox& box) override;
    tarnreach getBoundingCircle() const override;
    void contactMobq(int ownSlot, int otherSlot) override;
    void contactBorder(int ownSlot, int borderSlot) override;
    void contactObstacle(int ownSlot, int obstacleIndex) override;
    void onHitEdge(const tarnhitevent& event, const tarnedge& surface, float restitution, float friction) override;
    void onHitCorner(const tarnhitevent& event, const tarncorner& corner, float restitution,
                     float friction) override;
    void onHitMobq(const tarnhitevent& event, tarnmob& other) override;
    void onRayHit(const tarnhitevent& event) override;
    void setDrawShapes(bool on) override;
    tarnmobinfo getInfo() override;

    // Affects drawing alone; initMob turns it off again, so call this after initMob.
    void setBoxShadow(bool on) { shadowOn_ = on; }
    bool getBoxShadow() const { return shadowOn_; }
    void setContactPoint(float x, float y);
    float getContactAngle() const { return contactAngle_; }
    float getContactDistance() const { return contactDistance_; }
    const tarncollisionbox& getCollisionBox() const { return box_; }
    const tarnsprite& getContactMarker() const { return contactMarker_; }
    const tarnsprite& getShadowSprite() const { return shadowSprite_; }
    static bool getDrawShapes() { return drawShapes_; }

protected:
    void placeMarkers();

    tarncollisionbox box_;
    // An offset from the mob's angle_, not a world heading.
    float contactAngle_ = 0;
    // Measured from the mob's centre; zero puts the marker on the centre.
    float contactDistance_ = 0;
    tarnsprite contactMarker_;
    bool shadowOn_ = false;
    tarnsprite shadowSprite_;

    // One switch for all box mobs: setDrawShapes on one changes it for the others too, and initMob
    // clears it.
    static bool drawShapes_;
};
