// The collision responses of circle mobs and box mobs: momentum exchange with
// an elastic and an inelastic part weighted by the restitutions, push-out by a
// multiple of the penetration, bounces off borders and obstacles, the turn a
// box takes from an off-centre impulse, and ray hits.
#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/mob.h"
#include "world/mobq.h"

using namespace tarnmath;

namespace {
constexpr float kPushOut = 2.1f;
constexpr float kCircleSurfaceGap = 0.03f;
constexpr float kBoxEdgeGap = 0.02f;
constexpr float kBallSurfaceFactor = 3.0f;
constexpr float kBallRayFactor = 4.0f;
constexpr float kImpactThreshold = 30.0f;

struct vec {
    float x, y;
};

float length(vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float heading(vec v) { return getAngleTo(0.0f, 0.0f, v.x, v.y); }
// The component of v along heading q.
float along(vec v, float q) { return v.y * std::cos(q) - v.x * std::sin(q); }

// A contact whose other party is gone (its slot resolved to the null mob)
// changes nothing: the shared null mob must stay as it is.
bool isNullMob(const tarnmob& m) {
    tarngame* g = getGame();
    return !g || &m == g->getMob(-1);
}

// A mass that is not a positive number (a script may make such a mob) would
// bring infinities and NaN into the world through every impulse.
bool hasMass(const tarnmob& m) { return m.getMass() > 0.0f && std::isfinite(m.getMass()); }

// A mob of size 0 has no moment of inertia to turn.
void turn(tarnmob& m, float torque) {
    if (m.getInertia() > 0.0f && std::isfinite(m.getInertia())) m.addTorque(torque);
}

void impactSound(float x, float y, float impulse) {
    if (!(std::fabs(impulse) > kImpactThreshold)) return;
    tarngame* g = getGame();
    if (!g) return;
    // The sound system takes 0 to 255.
    const float v = std::min(255.0f, 2.0f * std::fabs(impulse));
    g->getSound().playSound(g->getImpactSound(), x, y, static_cast<int>(v), false);
}

// What the two mob-pair responses share.
struct pair {
    float m1, m2, f1, f2, e, k;
    vec p1, p2, d1, d2;
};

pair pairOf(const tarnhitevent& ev, const tarnmob& a, const tarnmob& b) {
    pair r{};
    r.m1 = a.getMass();
    r.m2 = b.getMass();
    const float M = r.m1 + r.m2;
    r.f1 = r.m1 / M;
    r.f2 = r.m2 / M;
    r.e = a.getRestitution() * b.getRestitution();
    r.k = 1.0f - r.e;
    r.p1 = {ev.sourceMomentumX, ev.sourceMomentumY};
    r.p2 = {ev.targetMomentumX, ev.targetMomentumY};
    elasticImpulse(r.p1.x, r.m1, r.p2.x, r.m2, r.d1.x, r.d2.x);
    elasticImpulse(r.p1.y, r.m1, r.p2.y, r.m2, r.d1.y, r.d2.y);
    return r;
}

// The inelastic part: each body loses its impact momentum and both share the
// total momentum by their masses. The shares come from the length of the total,
// not the sum of the two lengths: bodies meeting head-on would otherwise gain
// momentum from nothing, and equal bodies meeting straight on (a total of zero,
// whose heading means nothing) would both be thrown the same way sideways.
void inelastic(const pair& p, tarnmob& a, tarnmob& b) {
    a.push(-p.k * length(p.p1), heading(p.p1));
    b.push(-p.k * length(p.p2), heading(p.p2));
    const vec sum{p.p1.x + p.p2.x, p.p1.y + p.p2.y};
    const float c = wrapAngle(heading(sum));
    const float total = length(sum);
    a.push(p.k * total * p.f1, c);
    b.push(p.k * total * p.f2, c);
}

// How much of the impulse along q acts linearly on the box B rather than turning it.
float sideShare(const pair& p, float q, const tarnhitevent& ev) {
    const float h = getAngleTo(0.0f, 0.0f, -p.d2.x * std::sin(q), p.d2.y * std::cos(q));
    const float g = getAngleTo(ev.targetX, ev.targetY, ev.contactX, ev.contactY);
    return std::fabs(std::sin(h - g));
}

bool validFeature(int index) { return index >= 0 && index < 4; }
} // namespace

// --- circle mobs ---

void tarnmob::onHitMob(const tarnhitevent& ev, tarnmob& other) {
    if (isNullMob(*this) || isNullMob(other)) return;
    if (hasMass(*this) && hasMass(other)) {
        const pair p = pairOf(ev, *this, other);
        const float n = ev.normal;
        const float s1 = along(p.d1, n), s2 = along(p.d2, n);
        push(p.e * s1, n);
        other.push(p.e * s2, n);
        moveAlong(-kPushOut * ev.penetration * p.f2, n);
        other.moveAlong(kPushOut * ev.penetration * p.f1, n);
        inelastic(p, *this, other);
    }
    onCollideMob(other);
    other.onCollideMob(*this);
}

void tarnmob::onHitMobq(const tarnhitevent& ev, tarnmob& other) {
    if (isNullMob(*this) || isNullMob(other)) return;
    auto* box = dynamic_cast<tarnmobq*>(&other);
    const int index = ev.contact.index;
    if (box && validFeature(index) && hasMass(*this) && hasMass(other)) {
        const tarncollisionbox& b = box->getCollisionBox();
        const float q = ev.contact.edge ? b.getEdge(index).normal : b.getCorner(index).angle;
        const pair p = pairOf(ev, *this, other);
        const float s1 = along(p.d1, q), s2 = along(p.d2, q);
        const float sg = sideShare(p, q, ev);
        const float lin = 1.0f - sg;
        push(p.e * s1, q);
        other.push(p.e * s2 * lin, q);
        moveAlong(-kPushOut * ev.penetration * p.f2, ev.normal);
        other.moveAlong(-kPushOut * ev.penetration * p.f1, q);
        turn(other, getTorque(ev.contactX, ev.contactY, q, s1, ev.targetX, ev.targetY) * sg * p.e / PI);
        onCollideMob(other);
        other.onCollideMob(*this);
        inelastic(p, *this, other);
        return;
    }
    onCollideMob(other);
    other.onCollideMob(*this);
}

void tarnmob::onHitEdge(const tarnhitevent& ev, const tarnedge&, float restitution, float friction) {
    if (isNullMob(*this)) return;
    if (hasMass(*this)) {
        const float n = ev.targetAngle;
        const vec p1{ev.sourceMomentumX, ev.sourceMomentumY};
        const float kk = 0.5f + 0.5f * restitution * restitution_;
        const float d = heading(p1) - n;
        moveAlong(ev.penetration + kCircleSurfaceGap, n);
        pushScaled(-2.0f * kk * length(p1) * std::cos(d), n, kBallSurfaceFactor);
        pushScaled(-friction * length(p1) * std::sin(d), n + HALF_PI, kBallSurfaceFactor);
    }
    if (ev.targetKind == tarnhit::kObstacleEdge || ev.targetKind == tarnhit::kObstacleCorner) onCollideObstacle();
    else onCollideBorder();
}

void tarnmob::onHitCorner(const tarnhitevent& ev, const tarncorner&, float restitution, float) {
    if (isNullMob(*this)) return;
    if (hasMass(*this)) {
        const float n = ev.normal;
        const float t = restitution_ * restitution;
        const float d = length(vec{ev.sourceMomentumX - ev.targetMomentumX, ev.sourceMomentumY - ev.targetMomentumY});
        push(-2.0f * d * t, n);
        moveAlong(-ev.penetration - kCircleSurfaceGap, n);
    }
    if (ev.targetKind == tarnhit::kObstacleEdge || ev.targetKind == tarnhit::kObstacleCorner) onCollideObstacle();
    else onCollideBorder();
}

void tarnmob::onRayHit(const tarnhitevent& ev) {
    if (isNullMob(*this)) return;
    if (hasMass(*this)) {
        const float f = length(vec{ev.sourceMomentumX, ev.sourceMomentumY});
        pushScaled(f, ev.sourceAngle, kBallRayFactor);
    }
    takeDamage(ev.damage, ev.attacker, false);
}

// --- box mobs ---

void tarnmobq::onHitMobq(const tarnhitevent& ev, tarnmob& other) {
    if (isNullMob(*this) || isNullMob(other)) return;
    auto* box = dynamic_cast<tarnmobq*>(&other);
    if (!box || !hasMass(*this) || !hasMass(other)) return;
    float side = 0, q = 0;
    if (ev.contact.foundInside) {
        if (!validFeature(ev.contact.otherIndex) || ev.penetration < 0.0f) return;
        side = 1.0f;
        q = box->getCollisionBox().getEdge(ev.contact.otherIndex).normal;
    } else {
        if (!validFeature(ev.contact.index) || ev.penetration > 0.0f) return;
        side = -1.0f;
        q = box_.getEdge(ev.contact.index).normal;
    }
    const pair p = pairOf(ev, *this, other);
    const float s1 = along(p.d1, q), s2 = along(p.d2, q);
    const float lin = 1.0f - sideShare(p, q, ev);
    push(p.e * s1, q);
    other.push(p.e * s2 * lin, q);
    // n runs from this centre to the other's: both move apart by 2.1 |pen| in all.
    moveAlong(-kPushOut * ev.penetration * p.f2 * side, ev.normal);
    other.moveAlong(kPushOut * ev.penetration * p.f1 * side, ev.normal);
    // Each body turns about its own centre by the other body's impulse.
    turn(*this, getTorque(ev.contactX, ev.contactY, q, s2, ev.sourceX, ev.sourceY) * p.e / PI);
    turn(other, getTorque(ev.contactX, ev.contactY, q, s1, ev.targetX, ev.targetY) * p.e / PI);
    inelastic(p, *this, other);
    impactSound(ev.contactX, ev.contactY, s1);
}

void tarnmobq::onHitEdge(const tarnhitevent& ev, const tarnedge&, float restitution, float friction) {
    if (isNullMob(*this) || !hasMass(*this)) return;
    const float n = ev.targetAngle;
    const vec p1{ev.sourceMomentumX, ev.sourceMomentumY};
    const float kk = 0.5f + 0.5f * restitution * restitution_;
    const float d = heading(p1) - n;
    // radius_ is never 0 for a box of any size; a box of size 0 turns by nothing.
    const float offset = radius_ > 0.0f
        ? getScaledLocalOffsetX(ev.contactX, ev.contactY, n, ev.sourceX, ev.sourceY, radius_) : 0.0f;
    const float lat = std::fabs(offset);
    const float lin = 1.0f - lat;
    const float fn = -2.0f * kk * length(p1) * std::cos(d);
    moveAlong(kPushOut * ev.penetration + kBoxEdgeGap, n);
    pushScaled(fn * lin, n, kBallSurfaceFactor);
    pushScaled(-friction * length(p1) * std::sin(d), n + HALF_PI, kBallSurfaceFactor);
    turn(*this, -getTorque(ev.contactX, ev.contactY, n, fn, ev.sourceX, ev.sourceY) * kk * lat / 2.0f);
    impactSound(ev.contactX, ev.contactY, fn);
}

void tarnmobq::onHitCorner(const tarnhitevent& ev, const tarncorner&, float restitution, float) {
    if (isNullMob(*this) || !hasMass(*this) || !validFeature(ev.contact.index)) return;
    const float t = restitution_ * restitution;
    const float d = length(vec{ev.sourceMomentumX - ev.targetMomentumX, ev.sourceMomentumY - ev.targetMomentumY});
    const float b = box_.getEdge(ev.contact.index).normal;
    push(-d * t, b);
    // The penetration is negative here: the box moves away from the corner.
    moveAlong(kPushOut * ev.penetration, b);
    turn(*this, getTorque(ev.contactX, ev.contactY, b, d, ev.sourceX, ev.sourceY) * t / PI);
    impactSound(ev.contactX, ev.contactY, d);
}

void tarnmobq::onRayHit(const tarnhitevent& ev) {
    if (isNullMob(*this)) return;
    if (hasMass(*this)) {
        const float f = length(vec{ev.sourceMomentumX, ev.sourceMomentumY});
        const float q = ev.sourceAngle;
        pushScaled(f, q, kBallRayFactor);
        turn(*this, getTorque(ev.contactX, ev.contactY, -q, f, ev.targetX, ev.targetY) / PI);
    }
    takeDamage(ev.damage, ev.attacker, false);
}
