#pragma once
// The oriented rectangle that box mobs and obstacles collide with, the contact
// record its tests produce, and the hit event the collision pass queues.
#include <cstddef>
#include <cstdint>

#include "engine/mathutil.h"

// A box corner: its position and the heading from the box centre toward it.
struct tarncorner {
    float x;
    float y;
    float angle;
};
static_assert(sizeof(tarncorner) == 12, "a corner is three floats");

// Ten 32-bit words, the same layout for circle, line and box contacts; words
// not used by a kind of contact stay 0 (value-initialise it).
struct tarncontact {
    float x, y;                // contact point
    float penetration;
    uint8_t corner;            // a corner of this box made the contact
    uint8_t edge;              // an edge of this box made the contact
    uint8_t reserved3[2];
    int32_t index;             // that corner or edge
    float turnedX;             // circle on an edge: the centre turned into the edge's frame, x
    int32_t reserved6;
    uint8_t foundInside;       // box-box: this box's corners were found inside the other
    uint8_t otherCorner;       // box-box: a corner of the other box
    uint8_t otherEdge;         // box-box: an edge of the other box
    uint8_t reserved7;
    int32_t otherIndex;        // box-box: that corner or edge of the other box
    int32_t reserved9;
};
static_assert(sizeof(tarncontact) == 40, "the contact record is ten words");
static_assert(offsetof(tarncontact, corner) == 12 && offsetof(tarncontact, index) == 16 &&
              offsetof(tarncontact, turnedX) == 20 && offsetof(tarncontact, foundInside) == 28 &&
              offsetof(tarncontact, otherIndex) == 32, "contact record layout");

// A circle by centre and radius.
struct tarnreach {
    float x, y, r;
};

class tarncollisionbox {
public:
    // Width and height; centre and angle go back to 0.
    void setSize(float width, float height);
    void setPosition(float x, float y);
    void setAngle(float angle);
    // Recomputes the edges and corners from centre, size and angle. The
    // setters leave that to the first reader, so a box moved many times
    // between tests is worked out once.
    void update() const;

    float getRadius() const { return radius_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }
    float getAngle() const { return angle_; }
    float getX() const { return x_; }
    float getY() const { return y_; }
    int getKind() const { return kind_; }
    const tarnedge* getEdges() const { return edges(); }
    const tarncorner* getCorners() const { return corners(); }
    // i in 0..3.
    const tarnedge& getEdge(int i) const { return edges()[i]; }
    const tarncorner& getCorner(int i) const { return corners()[i]; }

    // Signed distance of a point from edge i's line; positive on the inner side.
    float edgeDistance(int edge, float px, float py) const;
    // d >= 0 for all four edges.
    bool containsPoint(float px, float py) const;
    // A corner of either box lies inside the other.
    bool overlapsBox(const tarncollisionbox& other) const;
    // Sine and cosine of the angle (double precision).
    double getSin() const {
        fresh();
        return sin_;
    }
    double getCos() const {
        fresh();
        return cos_;
    }

    tarncontact getCircleContact(float px, float py, float r) const;
    tarncontact getLineContact(float lx, float ly, float normal) const;
    // Corners of `a` inside `b`, then the other way round.
    static tarncontact getBoxContact(const tarncollisionbox& a, const tarncollisionbox& b);

private:
    // How many of this box's corners lie inside `other`; the first two found.
    int findCornersInside(const tarncollisionbox& other, int found[2]) const;

    void fresh() const {
        if (stale_) update();
    }
    const tarnedge* edges() const {
        fresh();
        return edges_;
    }
    const tarncorner* corners() const {
        fresh();
        return corners_;
    }

    int32_t kind_ = 0;
    float radius_ = 0;
    float height_ = 0, width_ = 0;
    float x_ = 0, y_ = 0;
    float angle_ = 0;
    // Derived from the fields above whenever stale_ is set.
    mutable tarnedge edges_[4] = {};
    mutable tarncorner corners_[4] = {};
    mutable double sin_ = 0, cos_ = 1;  // of the angle, for quick edge tests
    mutable bool stale_ = false;
};

// One queued contact or ray hit: 34 words, read by the collision responses.
struct tarnhitevent {
    int32_t sourceKind;            // 1 circle mob, 5 box mob, 8 ray hit
    int32_t sourceSlot;            // a ray hit: -1
    int32_t rayHit;                // a ray hit: 1
    int32_t attacker;              // a ray hit: the shooter's slot
    float sourceX, sourceY;        // a ray hit: the ray's origin
    float sourceMomentumX, sourceMomentumY;  // a ray hit: the push vector
    float sourceAngle;             // a ray hit: the ray's heading
    int32_t damage;                // a ray hit: the damage
    int32_t targetKind;            // 1 circle mob, 2 border, 3 obstacle edge, 4 obstacle corner, 5 box mob
    int32_t targetIndex;           // mob slot, border slot or obstacle index
    int32_t reserved12;
    int32_t featureIndex;          // obstacle edge or corner; a box's corner or edge for a circle against it
    float targetX, targetY;
    float targetMomentumX, targetMomentumY;
    float targetAngle;
    int32_t reserved19;
    float contactX, contactY;
    float normal;
    float penetration;
    tarncontact contact;
};
static_assert(sizeof(tarnhitevent) == 136, "tarnhitevent is 136 bytes");
static_assert(offsetof(tarnhitevent, damage) == 36 && offsetof(tarnhitevent, targetKind) == 40 &&
              offsetof(tarnhitevent, featureIndex) == 52 && offsetof(tarnhitevent, targetX) == 56 &&
              offsetof(tarnhitevent, targetAngle) == 72 && offsetof(tarnhitevent, contactX) == 80 &&
              offsetof(tarnhitevent, normal) == 88 && offsetof(tarnhitevent, penetration) == 92 &&
              offsetof(tarnhitevent, contact) == 96, "tarnhitevent layout");

namespace tarnhit {
constexpr int32_t kCircle = 1, kBorder = 2, kObstacleEdge = 3, kObstacleCorner = 4, kBox = 5, kRay = 8;
}
