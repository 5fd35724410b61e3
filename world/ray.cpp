// Rays and their tests, the world's ray casts (castRay, traceLine) and blasts.
#include "world/ray.h"

#include <cmath>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/gunnet.h"

using namespace tarnmath;

// --- the ray's own tests ---

void tarnray::setAngle(float a) {
    // The sine and cosine are kept for across and along, so the angle has to be changed through
    // here or the three disagree.
    angle_ = a;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
}

// across and along turn a world point into the ray's own frame: sideways distance and distance
// ahead. Angle 0 points along +y, so from the origin the point (3, 4) is 3 across and 4 along.
float tarnray::across(float px, float py) const { return (px - x_) * cos_ + (py - y_) * sin_; }

float tarnray::along(float px, float py) const { return -(px - x_) * sin_ + (py - y_) * cos_; }

bool tarnray::isInFront(float px, float py) const {
    const float d = wrapAngle(getAngleTo(x_, y_, px, py) - angle_);
    // Behind means more than a quarter turn off on either side; a point exactly sideways still
    // counts as in front.
    return !(d > HALF_PI && d < THREE_HALF_PI);
}

bool tarnray::isInBand(float cx, float cy, float r) const {
    // The circle may lie up to its radius plus the ray's width to the side, and up to its radius
    // behind the origin.
    return std::fabs(across(cx, cy)) < r + width_ && along(cx, cy) > -r;
}

bool tarnray::hitCircle(float cx, float cy, float r, float& hitX, float& hitY) const {
    if (!isInFront(cx, cy) || !isInBand(cx, cy, r)) return false;
    // The lower crossing of the ray line with the circle; NaN when the line
    // passes beside it, which fails the test below.
    const float y = circleLowerY(across(cx, cy), along(cx, cy), 0.0f, r);
    // For a centre 3 across and 10 along with radius 5, the crossing is at 10 - 4 = 6. An origin
    // inside the circle gives a negative crossing and so no hit.
    if (!(y >= 0.0f)) return false;
    pointAlongHeading(x_, y_, y, angle_, hitX, hitY);
    return true;
}

void tarnray::crossEdge(float ax, float ay, float bx, float by, float& hitX, float& hitY) const {
    const float sa = across(ax, ay), sb = across(bx, by);
    const float la = along(ax, ay), lb = along(bx, by);
    // An edge lying on the ray line is met at its nearer end.
    float y = la < lb ? la : lb;
    // Finds where the sideways distance reaches zero between the two ends: sa = -1, sb = 3, la = 4
    // and lb = 8 give 4 + 4 * 0.25 = 5. The test for unequal sides also keeps the division from
    // dividing by zero.
    if (sa != sb) y = la + (lb - la) * (sa / (sa - sb));
    pointAlongHeading(x_, y_, y, angle_, hitX, hitY);
}

bool tarnray::hitBox(const tarncollisionbox& box, float& hitX, float& hitY, bool& corner, int& number) const {
    float s[4];
    // The sign tells which side of the ray line a corner is on.
    for (int i = 0; i < 4; ++i) s[i] = across(box.getCorner(i).x, box.getCorner(i).y);

    // Edge k runs from corner k-1 to corner k (3-0, 0-1, 1-2, 2-3); the last
    // crossed edge that faces the ray gives the hit.
    int crossed = -1;
    for (int k = 0; k < 4; ++k) {
        const int a = (k + 3) % 4;
        // A product of zero or less means the edge's ends lie on different sides of the line, or
        // one touches it.
        if (s[a] * s[k] <= 0.0f && isFacingAway(box.getEdge(k).normal, angle_) == 1.0f) crossed = k;
    }
    float hx = 0, hy = 0;
    if (crossed != -1) {
        const tarncorner& a = box.getCorner((crossed + 3) % 4);
        const tarncorner& b = box.getCorner(crossed);
        crossEdge(a.x, a.y, b.x, b.y, hx, hy);
        corner = false;
        number = crossed;
    } else {
        int near = -1;
        // With no edge crossed, the ray's width can still graze a corner; the lowest-numbered
        // corner within the width is taken, not the nearest.
        for (int i = 0; i < 4 && near == -1; ++i)
            if (std::fabs(s[i]) < width_) near = i;
        if (near == -1) return false;
        hx = box.getCorner(near).x;
        hy = box.getCorner(near).y;
        corner = true;
        number = near;
    }
    // The tests above use the whole line, so a hit behind the origin is dropped here. corner and
    // number may already be set by then: read them only when the result is true.
    if (!(along(hx, hy) >= 0.0f)) return false;
    hitX = hx;
    hitY = hy;
    return true;
}

tarnrayhit tarnray::cast(int skipSlot, float length) const {
    tarngame* g = getGame();
    return g ? g->castRay(*this, skipSlot, length) : tarnrayhit{};
}

// --- the world's casts ---

namespace {
// A mob's shape as the rays see it: its circle (kind 1) or its box (kind 5).
bool rayHitsMob(const tarnray& ray, tarnmob& mob, float& hx, float& hy, bool& circle, bool& corner, int& number) {
    const int shape = mob.getShapeKind();
    if (shape == 1) {
        circle = true;
        corner = false;
        number = 0;
        return ray.hitCircle(mob.getX(), mob.getY(), mob.getRadius(), hx, hy);
    }
    if (shape == 5) {
        // The box is a member of tarnmobq, so the shape number alone isn't enough to reach it.
        const auto* box = dynamic_cast<const tarnmobq*>(&mob);
        if (!box) return false;
        circle = false;
        return ray.hitBox(box->getCollisionBox(), hx, hy, corner, number);
    }
    return false;
}

} // namespace

bool beyondRayReach(const tarnreach& c, float x, float y, float best) {
    const double dx = double(c.x) - x, dy = double(c.y) - y;
    // Widens the limit to cover float rounding in the positions and hit distances, so a mob at the
    // very edge is tested rather than skipped. From the origin, a circle at (100, 0) with radius 5
    // and best 90 gets a slack of 0.0205, and 95 is beyond 90.0205.
    const double slack = (std::fabs(double(c.x)) + std::fabs(double(c.y)) + std::fabs(double(x)) + std::fabs(double(y)) +
                          std::fabs(double(c.r)) + std::fabs(double(best))) * 1e-4 + 1e-3;
    return std::sqrt(dx * dx + dy * dy) - c.r > double(best) + slack;
}

tarnrayhit tarngame::castRay(const tarnray& ray, int skipSlot, float length) {
    // Shrinks with each hit, so the last one accepted is the nearest. The comparisons are strict:
    // a hit at exactly length doesn't count, and at equal distance an obstacle wins over a mob.
    float best = length;
    tarnrayhit result{};
    const float ox = ray.getOriginX(), oy = ray.getOriginY();
    for (int o = 0; o < kObstacles; ++o) {
        if (!obstacleUsed_[o]) continue;
        const tarncollisionbox& box = obstacles_[o].getBox();
        // A cheap test before the exact one: no point of the box is nearer than the centre
        // distance less the radius.
        if (!(getDistance(ox, oy, box.getX(), box.getY()) - box.getRadius() < best)) continue;
        float hx = 0, hy = 0;
        bool corner = false;
        int number = 0;
        if (!ray.hitBox(box, hx, hy, corner, number)) continue;
        const float d = getDistance(ox, oy, hx, hy);
        if (!(d < best)) continue;
        best = d;
        result = tarnrayhit{};
        // An obstacle number here but a mob slot in the loop below; mobHit tells the reader which
        // table it belongs to.
        result.index = o;
        result.x = hx;
        result.y = hy;
        result.cornerHit = corner ? 1 : 0;
        result.edge = number;
        result.hit = 1;
    }
    for (int i = 0; i < kMobs; ++i) {
        if (i == skipSlot || !isMobInUse(i) || !objects_[kMobStart + i]) continue;
        tarnmob& mob = *getMob(i);
        // Projectiles don't stop this cast; traceLine has no such exception.
        if (mob.isProjectile()) continue;
        if (!(getDistance(ox, oy, mob.getX(), mob.getY()) - mob.getRadius() < best)) continue;
        float hx = 0, hy = 0;
        bool circle = false, corner = false;
        int number = 0;
        if (!rayHitsMob(ray, mob, hx, hy, circle, corner, number)) continue;
        const float d = getDistance(ox, oy, hx, hy);
        if (!(d < best)) continue;
        best = d;
        result = tarnrayhit{};
        result.index = i;
        result.mobHit = 1;
        result.x = hx;
        result.y = hy;
        result.circleHit = circle ? 1 : 0;
        result.cornerHit = corner ? 1 : 0;
        result.edge = number;
        result.hit = 1;
    }
    return result;
}

int tarngame::traceLine(float x1, float y1, float x2, float y2, int team, int skip1, int skip2) {
    tarnray ray;
    ray.setWidth(1.0f);
    ray.setOrigin(x1, y1);
    ray.setAngle(getAngleTo(x1, y1, x2, y2));
    // Starting at the target's distance leaves out whatever lies at or beyond the end of the line.
    float best = getDistance(x1, y1, x2, y2);

    bool obstacle = false;
    for (int o = 0; o < kObstacles; ++o) {
        if (!obstacleUsed_[o]) continue;
        const tarncollisionbox& box = obstacles_[o].getBox();
        if (!(getDistance(x1, y1, box.getX(), box.getY()) - box.getRadius() < best)) continue;
        float hx = 0, hy = 0;
        bool corner = false;
        int number = 0;
        if (!ray.hitBox(box, hx, hy, corner, number)) continue;
        const float d = getDistance(x1, y1, hx, hy);
        if (!(d < best)) continue;
        best = d;
        obstacle = true;
    }
    bool mobMet = false, sameTeam = false;
    for (int i = 0; i < kMobs; ++i) {
        if (i == skip1 || i == skip2 || !isMobInUse(i) || !objects_[kMobStart + i]) continue;
        tarnmob& mob = *getMob(i);
        // A ray meets a shape within its bounding circle, so a circle farther
        // than the best distance so far can't give a nearer hit.
        if (beyondRayReach(mob.getBoundingCircle(), x1, y1, best)) continue;
        float hx = 0, hy = 0;
        bool circle = false, corner = false;
        int number = 0;
        if (!rayHitsMob(ray, mob, hx, hy, circle, corner, number)) continue;
        const float d = getDistance(x1, y1, hx, hy);
        if (!(d < best)) continue;
        best = d;
        mobMet = true;
        // Overwritten by each nearer mob, so the answer is about the nearest one's team.
        sameTeam = mob.getTeam() == team;
    }
    // 1 for an obstacle, plus 2 or 4 for the nearest mob, of the given team or another. A mob
    // behind the nearest obstacle isn't reported, but an obstacle behind a mob is: an obstacle at
    // 10 and another team's mob at 6 give 5, while that mob at 14 gives 1.
    return (obstacle ? 1 : 0) + (mobMet ? (sameTeam ? 2 : 4) : 0);
}

void tarngame::doBlast(float x, float y, float radius, float force, int damage, int source) {
    // sendBlast takes the force before the radius, the reverse of this method.
    if (netSession_.getMode() == tarngunnet::kServer) tarngunnet::sendBlast(netSession_, x, y, force, radius);
    for (int i = 0; i < kMobs; ++i) {
        if (!isMobInUse(i) || mobDying_[i] || !objects_[kMobStart + i]) continue;
        tarnmob& mob = *getMob(i);
        const float d = getDistance(x, y, mob.getX(), mob.getY());
        // Written so that a NaN radius reaches nobody.
        if (!(d < radius)) continue;
        // Falls evenly from 1 at the centre to 0 at the rim: damage 40, radius 10 and distance 2.5
        // give 0.75 and so 30 dealt. The radius can't be zero here, since d is below it.
        const float k = 1.0f - d / radius;
        int dealt = static_cast<int>(std::trunc(static_cast<double>(damage) * k));
        // Damage rounded down to nothing still costs 1, such as 3 * 0.25. A blast with zero damage
        // deals none but still pushes.
        if (damage > 0 && dealt < 1) dealt = 1;
        mob.takeDamage(dealt, source, false);
        mob.pushScaled(k * force, getAngleTo(x, y, mob.getX(), mob.getY()), 3.0f);
    }
}
