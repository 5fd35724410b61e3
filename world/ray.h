#pragma once
// The ray: a segment start with a direction and a half-thickness, and the
// tests the world's ray casts are built from.
#include <cstdint>

#include "world/collision.h"

// What a ray cast met: all zero when it met nothing.
struct tarnrayhit {
    int32_t index;          // obstacle index or mob slot
    uint8_t mobHit;
    float x, y;             // the hit point
    uint8_t circleHit;      // 1: a mob's circle; 0: a box
    uint8_t cornerHit;      // 1: the box was met at a corner; 0: at an edge
    int32_t edge;           // edge or corner number, 0-3
    uint8_t hit;            // anything was met
};

// True only when every point of the circle is surely farther from (x, y)
// than `best`, with room for the rounding of hit points: a ray from there
// can't meet a shape inside the circle nearer than `best`.
bool beyondRayReach(const tarnreach& circle, float x, float y, float best);

class tarnray {
public:
    void setWidth(float w) { width_ = w; }
    void setAngle(float a);
    void setOrigin(float x, float y) {
        x_ = x;
        y_ = y;
    }
    float getWidth() const { return width_; }
    float getAngle() const { return angle_; }
    float getOriginX() const { return x_; }
    float getOriginY() const { return y_; }

    // The nearest hit within length, skipping the mob in skipSlot (the game's castRay).
    tarnrayhit cast(int skipSlot, float length) const;

    // The point lies in the half-plane the ray points into.
    bool isInFront(float px, float py) const;
    // The circle reaches the band of the ray's width in front of the origin.
    bool isInBand(float cx, float cy, float r) const;
    // The circle's first point on the ray line; false when the ray misses it.
    bool hitCircle(float cx, float cy, float r, float& hitX, float& hitY) const;
    // Where the ray meets the box: the facing edge it crosses, else a corner
    // within the ray's width; false when it misses.
    bool hitBox(const tarncollisionbox& box, float& hitX, float& hitY, bool& corner, int& number) const;
    // The point where the ray line crosses the segment between two points.
    void crossEdge(float ax, float ay, float bx, float by, float& hitX, float& hitY) const;

private:
    // A point in the ray's own frame: across (positive to the right) and along.
    float across(float px, float py) const;
    float along(float px, float py) const;

    float width_ = 1.0f;
    float angle_ = 0;
    float cos_ = 1, sin_ = 0;  // of the angle, for across and along
    float x_ = 0, y_ = 0;
};
