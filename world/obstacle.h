#pragma once
// The static furniture of a level: obstacles (boxes the mobs collide with),
// borders (infinite walls), waypoints and link points.
#include <cstdint>

#include "engine/sprite.h"
#include "world/collision.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "world records are little-endian byte images");

// What a joining client needs to build an obstacle again (24 bytes on the wire).
struct tarnobstaclestate {
    int32_t texture;
    float width;
    float height;
    float x;
    float y;
    float angle;
};
static_assert(sizeof(tarnobstaclestate) == 24, "the obstacle state is 24 bytes");

// A box the mobs collide with; its main sprite is drawn only when shown. The
// box holds the centre, angle and bounding radius that the collision pass reads.
class tarnobstacle {
public:
    // Index, texture, and the restitution and friction given to mobs that hit it;
    // at the origin, angle 0, radius 1, sprite hidden.
    void init(int index, int texture, float restitution, float friction);
    // Box and main sprite of this size; the radius reaches the corners.
    void setSize(float width, float height);
    void setPosition(float x, float y);
    void setAngle(float angle);
    void setTexture(int texture);
    // The main sprite may be larger or smaller than the box.
    void setSpriteSize(float width, float height);
    void setSpriteVisible(bool shown) { spriteShown_ = shown; }
    void setVisible(bool shown) { spriteShown_ = shown; }
    bool isSpriteVisible() const { return spriteShown_; }
    void draw();
    tarnobstaclestate getState() const;

    tarncollisionbox& getBox() { return box_; }
    const tarncollisionbox& getBox() const { return box_; }
    const tarncorner* getCorners() const { return box_.getCorners(); }
    const tarnedge* getEdges() const { return box_.getEdges(); }
    tarnsprite& getSprite() { return sprite_; }
    float getRadius() const { return box_.getRadius(); }
    float getX() const { return box_.getX(); }
    float getY() const { return box_.getY(); }
    float getAngle() const { return box_.getAngle(); }
    float getRestitution() const { return restitution_; }
    float getFriction() const { return friction_; }
    int getTexture() const { return texture_; }
    int getIndex() const { return index_; }
    int getSides() const { return sides_; }

    // The corner nearest to (x, y), 0-3.
    int getNearestCorner(float x, float y) const;
    // The point 10 units beyond the corner nearest to (x, y), along the heading
    // from the centre through that corner: where a car stuck on it should aim.
    void getEscapePoint(float x, float y, float& outX, float& outY) const;

private:
    tarncollisionbox box_;
    tarnsprite sprite_;
    int texture_ = -1;
    bool spriteShown_ = false;
    int sides_ = 4;
    int index_ = -1;
    float restitution_ = 0.5f;
    float friction_ = 0.1f;
};

// An infinite wall: the line through a point with a normal heading (24 bytes,
// sent to clients).
struct tarnborder {
    float x, y;
    float normal;
    float restitution;
    float friction;
    int32_t index;
};
static_assert(sizeof(tarnborder) == 24, "tarnborder is 24 bytes");

struct tarnwaypoint {
    float x, y;
    int32_t next;
    int32_t previous;
};

// A trigger area that runs its script text when the player's mob enters it.
struct tarnlinkpoint {
    static constexpr int kScriptLength = 82;   // at most 81 characters
    float x, y, radius;
    bool clearFlag;    // clear the level before the text runs
    bool slowOnly;     // fires only while the player's speed is at most 3
    char script[kScriptLength];
};
static_assert(sizeof(tarnlinkpoint) == 96, "a link point is 96 bytes");
