// The overlap tests and contacts of the two mob shapes: circles (plain mobs,
// bullets) and boxes (box mobs, cars, car bombs).
#include <cmath>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/mob.h"
#include "world/mobq.h"

namespace {
// Braces give each field a defined starting value. The contacts below fill different sets of
// fields, and the ones they leave out would otherwise be garbage.
tarnhitevent blankEvent() { return tarnhitevent{}; }

// Treats a box edge as an endless border line. The length of the edge is lost, so being beyond one
// such line does not yet mean touching the box.
tarnborder lineOf(const tarnedge& e) { return tarnborder{e.x, e.y, e.normal, 0.0f, 0.0f, 0}; }

// Targets the touched corner or edge of an obstacle; a corner pushes away
// along the line from (fromX, fromY).
void fillTargetFeature(tarnhitevent& e, const tarncollisionbox& box, bool corner, int index, float fromX,
                       float fromY) {
    // The index counts corners or edges depending on the flag, so it has to be read together with
    // targetKind. The edge branch leaves normal unset for the caller to deal with.
    e.featureIndex = index;
    if (corner) {
        const tarncorner& k = box.getCorner(index);
        e.targetKind = tarnhit::kObstacleCorner;
        e.targetX = k.x;
        e.targetY = k.y;
        e.targetAngle = k.angle;
        e.normal = getAngleTo(fromX, fromY, k.x, k.y);
    } else {
        const tarnedge& edge = box.getEdge(index);
        e.targetKind = tarnhit::kObstacleEdge;
        e.targetX = edge.x;
        e.targetY = edge.y;
        e.targetAngle = edge.normal;
    }
}
} // namespace

bool tarnmob::excludes(const tarnmob& other) const {
    // Only this mob's owner fields are read, not those of the other. With ownerTeam_ at 2, a mob
    // whose team_ is 2 is left out even if ownerMob_ is -1.
    return (ownerMob_ != -1 && other.id_ == ownerMob_) || (ownerTeam_ != -1 && other.team_ == ownerTeam_);
}

// Copies position and momentum as they are at contact time, so the event keeps them even if the
// mob changes before it is handled.
void tarnmob::fillSource(tarnhitevent& e, int ownSlot) {
    e.sourceKind = getShapeKind();
    e.sourceSlot = ownSlot;
    e.sourceX = x_;
    e.sourceY = y_;
    e.sourceMomentumX = getImpactMomentumX();
    e.sourceMomentumY = getImpactMomentumY();
    e.sourceAngle = angle_;
}

void tarnmob::fillTargetMob(tarnhitevent& e, int otherSlot, const tarnmob& other, int kind) {
    e.targetKind = kind;
    e.targetIndex = otherSlot;
    e.targetX = other.x_;
    e.targetY = other.y_;
    e.targetMomentumX = other.getImpactMomentumX();
    e.targetMomentumY = other.getImpactMomentumY();
    e.targetAngle = other.angle_;
}

// --- circles ---

bool tarnmob::testMob(tarnmob& other) {
    if (excludes(other)) return false;
    if (isProjectile() && other.isProjectile()) return false;
    switch (other.getShapeKind()) {
    case 1:
        // The comparison is strict: radii 3 and 2 at distance 5 only touch and give false, while
        // distance 4.9 gives true.
        return radius_ + other.radius_ > getDistanceTo(other);
    case 5:
        if (auto* box = dynamic_cast<tarnmobq*>(&other)) return testMobq(*box);
        return false;
    default:
        return false;
    }
}

bool tarnmob::testMobq(tarnmobq& other) {
    // Checked again although testMob has done so, because a box's testMob calls this directly with
    // the roles swapped, and then this mob's own rules have not been read yet.
    if (excludes(other)) return false;
    if (radius_ + other.getRadius() < getDistanceTo(other)) return false;
    return testPolygon(other.getCollisionBox());
}

bool tarnmob::testPolygon(const tarncollisionbox& box) {
    for (int i = 0; i < 4; ++i) {
        const tarncorner& c = box.getCorner(i);
        // A corner inside the circle settles the matter at once, before any edge is tested, so
        // this path adds nothing to bordersPassed_.
        if (getDistance(c.x, c.y, x_, y_) < radius_) return true;
    }
    // Every edge goes through the border test, so each edge in reach counts as a
    // border passed while the mob passes borders.
    bool all = true;
    // The loop does not stop at the first failure, or later edges would miss being counted. With
    // passBorders_ on, testBorder always returns false, so only the corner check above can report
    // an overlap.
    for (int e = 0; e < 4; ++e)
        if (!testBorder(lineOf(box.getEdge(e)))) all = false;
    // A centre inside the box overlaps too: a small fast circle can step past
    // the edge band in one frame.
    return all && (getPolygonOutsideEdge(box.getEdges(), x_, y_) != -1 || box.containsPoint(x_, y_));
}

bool tarnmob::testBorder(const tarnborder& border) {
    // The signed distance grows towards the far side of the line. With radius 5, a centre at -4
    // gives 1 and reaches, while -5 gives 0 and does not. Written as a negation, it also rejects a
    // NaN distance.
    if (!(getLineDistance(border.x, border.y, border.normal, x_, y_) + radius_ > 0.0f)) return false;
    if (passBorders_) {
        ++bordersPassed_;
        return false;
    }
    return true;
}

tarnreach tarnmob::getBoundingCircle() const { return tarnreach{x_, y_, radius_}; }

bool tarnmob::testObstacle(tarnobstacle& obstacle) {
    // A cheap circle check that spares distant obstacles the corner and edge work, and also keeps
    // their edges out of bordersPassed_.
    if (!(obstacle.getRadius() + radius_ > getDistance(x_, y_, obstacle.getX(), obstacle.getY()))) return false;
    return testPolygon(obstacle.getBox());
}

void tarnmob::contactMob(int ownSlot, int otherSlot) {
    tarngame* g = getGame();
    if (!g) return;
    tarnmob* other = g->getMob(otherSlot);
    // Boxes need a contact point and feature index, so they go to contactMobq. It marks the touch
    // on both mobs itself, hence the return before the marking below.
    if (other->getShapeKind() == 5) {
        contactMobq(ownSlot, otherSlot);
        return;
    }
    setLastMobTouched(otherSlot);
    other->setLastMobTouched(ownSlot);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    fillTargetMob(e, otherSlot, *other, tarnhit::kCircle);
    e.normal = getAngleToMob(*other);
    // Radii 3 and 2 at distance 4 overlap by 1.
    e.penetration = radius_ + other->radius_ - getDistanceTo(*other);
    g->addHitEvent(e);
}

void tarnmob::contactMobq(int ownSlot, int otherSlot) {
    tarngame* g = getGame();
    if (!g) return;
    // The cast yields null for an empty slot as well as for a mob that is not a box, so one check
    // covers both.
    auto* box = dynamic_cast<tarnmobq*>(g->getMob(otherSlot));
    if (!box) return;
    setLastMobTouched(otherSlot);
    box->setLastMobTouched(ownSlot);
    const tarncontact c = box->getCollisionBox().getCircleContact(x_, y_, radius_);
    box->setContactPoint(c.x, c.y);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    fillTargetMob(e, otherSlot, *box, tarnhit::kBox);
    e.featureIndex = c.index;
    e.contactX = c.x;
    e.contactY = c.y;
    e.penetration = c.penetration;
    // The normal runs from centre to centre, while the geometry measured at the box surface
    // travels in the contact copied below.
    e.normal = getAngleToMob(*box);
    e.contact = c;
    g->addHitEvent(e);
}

void tarnmob::contactBorder(int ownSlot, int borderSlot) {
    tarngame* g = getGame();
    if (!g) return;
    const tarnborder b = g->getBorder(borderSlot);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    e.targetKind = tarnhit::kBorder;
    e.targetIndex = borderSlot;
    e.targetX = b.x;
    e.targetY = b.y;
    e.targetAngle = b.normal;
    // The same sum that testBorder compares with zero, so it is positive for a border that passed
    // the test: radius 5 at distance -4 gives 1.
    e.penetration = radius_ + getLineDistance(b.x, b.y, b.normal, x_, y_);
    g->addHitEvent(e);
}

void tarnmob::contactObstacle(int ownSlot, int obstacleIndex) {
    tarngame* g = getGame();
    tarnobstacle* obstacle = g ? g->getObstacle(obstacleIndex) : nullptr;
    if (!obstacle) return;
    const tarncollisionbox& box = obstacle->getBox();
    const tarncontact c = box.getCircleContact(x_, y_, radius_);
    // Without a corner or edge there is no feature to name as the target, so neither the touch nor
    // an event is recorded.
    if (!c.corner && !c.edge) return;
    setLastObstacleTouched(obstacleIndex);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    e.targetIndex = obstacleIndex;
    fillTargetFeature(e, box, c.corner, c.index, x_, y_);
    e.penetration = c.penetration;
    g->addHitEvent(e);
}

// --- boxes ---

bool tarnmobq::testMob(tarnmob& other) {
    if (excludes(other)) return false;
    // Hands itself to the other mob, whose type then picks circle against box or box against box.
    // The other mob's owner rules are applied there too, so from this side both sets count.
    return other.testMobq(*this);
}

bool tarnmobq::testMobq(tarnmobq& other) {
    if (excludes(other)) return false;
    if (!(radius_ + other.getRadius() >= getDistanceTo(other))) return false;
    return testPolygon(other.getCollisionBox());
}

bool tarnmobq::testPolygon(const tarncollisionbox& box) { return box_.overlapsBox(box); }

bool tarnmobq::testBorder(const tarnborder& border) {
    bool reaches = false;
    // Stops at the first corner on or beyond the line. Distances -3, -1, 0 and -2 succeed at the
    // third corner, and the fourth is not measured. Unlike a circle, a box counts as reaching when
    // it just touches.
    for (int i = 0; i < 4 && !reaches; ++i) {
        const tarncorner& c = box_.getCorner(i);
        reaches = getLineDistance(border.x, border.y, border.normal, c.x, c.y) >= 0.0f;
    }
    if (!reaches) return false;
    if (passBorders_) {
        // Adds one per call, however many corners are beyond the line.
        ++bordersPassed_;
        return false;
    }
    return true;
}

// The corners lie on the box's circle.
tarnreach tarnmobq::getBoundingCircle() const { return tarnreach{box_.getX(), box_.getY(), box_.getRadius()}; }

bool tarnmobq::testObstacle(tarnobstacle& obstacle) {
    if (!(obstacle.getRadius() + radius_ >= getDistance(x_, y_, obstacle.getX(), obstacle.getY()))) return false;
    return testPolygon(obstacle.getBox());
}

void tarnmobq::contactMobq(int ownSlot, int otherSlot) {
    tarngame* g = getGame();
    if (!g) return;
    auto* other = dynamic_cast<tarnmobq*>(g->getMob(otherSlot));
    if (!other) return;
    setLastMobTouched(otherSlot);
    other->setLastMobTouched(ownSlot);
    const tarncontact c = tarncollisionbox::getBoxContact(box_, other->box_);
    // Both boxes store the same world point, so each can work out its own lever arm from it.
    setContactPoint(c.x, c.y);
    other->setContactPoint(c.x, c.y);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    fillTargetMob(e, otherSlot, *other, tarnhit::kBox);
    e.contactX = c.x;
    e.contactY = c.y;
    e.penetration = c.penetration;
    e.normal = getAngleToMob(*other);
    e.contact = c;
    g->addHitEvent(e);
}

void tarnmobq::contactBorder(int ownSlot, int borderSlot) {
    tarngame* g = getGame();
    if (!g) return;
    const tarnborder b = g->getBorder(borderSlot);
    const tarncontact c = box_.getLineContact(b.x, b.y, b.normal);
    // A box only touching the line with a corner has nothing beyond it to push out.
    if (!c.corner && !c.edge) return;
    setContactPoint(c.x, c.y);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    e.targetKind = tarnhit::kBorder;
    e.targetIndex = borderSlot;
    e.targetX = b.x;
    e.targetY = b.y;
    e.targetAngle = b.normal;
    e.contactX = c.x;
    e.contactY = c.y;
    e.penetration = c.penetration;
    e.contact = c;
    g->addHitEvent(e);
}

void tarnmobq::contactObstacle(int ownSlot, int obstacleIndex) {
    tarngame* g = getGame();
    tarnobstacle* obstacle = g ? g->getObstacle(obstacleIndex) : nullptr;
    if (!obstacle) return;
    const tarncollisionbox& box = obstacle->getBox();
    const tarncontact c = tarncollisionbox::getBoxContact(box_, box);
    // Stored before the check below, so the contact point changes even when no event follows.
    setContactPoint(c.x, c.y);
    if (!c.otherCorner && !c.otherEdge) return;
    setLastObstacleTouched(obstacleIndex);
    tarnhitevent e = blankEvent();
    fillSource(e, ownSlot);
    e.targetIndex = obstacleIndex;
    fillTargetFeature(e, box, c.otherCorner, c.otherIndex, x_, y_);
    // For an obstacle edge the helper sets no normal, so it comes from this box's own edge. A
    // corner keeps the heading already written, which is why this must follow the helper call.
    if (!c.otherCorner) e.normal = box_.getEdge(c.index).normal;
    e.contactX = c.x;
    e.contactY = c.y;
    e.penetration = c.penetration;
    e.contact = c;
    g->addHitEvent(e);
}
