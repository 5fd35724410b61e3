// The collision pass, the hit-event queue and its dispatch, the two-phase
// removal of dead mobs, and the point queries against obstacles and oil.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"

// Finds what touches what among mobs, borders and obstacles, and later turns the queued hits into
// callbacks on the mobs. Contacts and ray hits wait in a fixed array, which addHitEvent fills in
// order and refuses once full, returning false. dispatchHitEvents empties it, choosing the
// callback by source and target kind. Dead mobs are removed over two passes, and a mob marked as
// dying no longer collides. The point queries at the end read obstacles and oil directly and do
// not touch the queue.
bool tarngame::addHitEvent(const tarnhitevent& event) {
    if (hitEventCount_ < 0 || hitEventCount_ >= kHitEvents) return false;
    hitEvents_[hitEventCount_++] = event;
    return true;
}

// An index outside the queue yields a shared blank event, so the reference is valid either way. A
// reference to a real entry sees it blanked once dispatchHitEvents has handled it.
const tarnhitevent& tarngame::getHitEvent(int index) const {
    static const tarnhitevent kBlank{};
    if (index < 0 || index >= hitEventCount_) return kBlank;
    return hitEvents_[index];
}

// The object pointer is tested before getMob() is used on the slot, so an empty slot is not
// dereferenced.
bool tarngame::takesPartInCollisions(int slot) {
    return mobUsed_[slot] && !mobDying_[slot] && objects_[kMobStart + slot] && !getMob(slot)->isNoCollide();
}

// Every pair, every border, every obstacle: the pass as it is defined. The
// broad-phase pass below must give exactly its contacts in its order.
void tarngame::collideMobsAllPairs() {
    for (int i = 0; i < kMobs; ++i) {
        if (!takesPartInCollisions(i)) continue;
        tarnmob* mob = getMob(i);
        // Only the lower slot's test and contact run for a pair.
        for (int j = i + 1; j < kMobs; ++j)
            if (takesPartInCollisions(j) && mob->testMob(*getMob(j))) mob->contactMob(i, j);
        for (int b = 0; b < kBorders; ++b)
            if (borderUsed_[b] && mob->testBorder(borders_[b])) mob->contactBorder(i, b);
        for (int o = 0; o < kObstacles; ++o)
            if (obstacleUsed_[o] && mob->testObstacle(obstacles_[o])) mob->contactObstacle(i, o);
    }
}

// Tests only the pairs the broad phase finds, in the order of the all-pairs
// pass: for each mob by slot, the later mobs by slot, the borders, the obstacles.
void tarngame::collideMobs() {
    // The broad phase needs every circle added between begin() and run(); its answers are read
    // only after run().
    broadPhase_.begin();
    // Remembers who was entered in the broad phase, so the second loop asks it about just those
    // mobs.
    bool part[kMobs];
    for (int i = 0; i < kMobs; ++i) {
        part[i] = takesPartInCollisions(i);
        if (!part[i]) continue;
        const tarnmob* m = getMob(i);
        broadPhase_.addMob(i, m->getX(), m->getY(), m->getRadius());
    }
    for (int o = 0; o < kObstacles; ++o)
        if (obstacleUsed_[o]) broadPhase_.addObstacle(o, obstacles_[o].getX(), obstacles_[o].getY(), obstacles_[o].getRadius());
    broadPhase_.run();

    tarnlinebound lines[kBorders];
    // Worked out once per border rather than once per mob. Entries of unused borders are not
    // filled, which is why borderUsed_ is tested again before lines[b] is read.
    for (int b = 0; b < kBorders; ++b)
        if (borderUsed_[b]) lines[b] = tarnlinebound::of(borders_[b].x, borders_[b].y, borders_[b].normal);

    for (int i = 0; i < kMobs; ++i) {
        if (!part[i]) continue;
        tarnmob* mob = getMob(i);
        for (int w = 0; w < 2; ++w)
            for (uint64_t bits = broadPhase_.mobsAbove(i, w); bits; bits &= bits - 1) {
                // Candidates come as two 64-bit words: bit 5 of word 1 is slot 69. Clearing the
                // lowest set bit each time visits the slots in rising order, which keeps the
                // contact order of the all-pairs pass.
                const int j = 64 * w + __builtin_ctzll(bits);
                if (mob->testMob(*getMob(j))) mob->contactMob(i, j);
            }
        // A border beyond the reach of every point the mob's test measures is
        // never met; the points are within rounding of the reach circle.
        const tarnreach reach = mob->getBoundingCircle();
        // The margin grows with the size of the coordinates, as float error does: x = 300, y =
        // 200, r = 10 gives about 0.00051.
        const double rounding = (std::fabs(double(reach.x)) + std::fabs(double(reach.y)) + std::fabs(double(reach.r))) * 1e-6 + 1e-6;
        // A negative sign rules the border out; zero, meaning too close to call, and positive go
        // on to the exact test.
        for (int b = 0; b < kBorders; ++b)
            if (borderUsed_[b] && lines[b].sign(reach.x, reach.y, reach.r, rounding) >= 0 && mob->testBorder(borders_[b]))
                mob->contactBorder(i, b);
        for (uint32_t bits = broadPhase_.obstaclesOf(i); bits; bits &= bits - 1) {
            // One 32-bit mask holds the obstacles near this mob, bit number being obstacle index.
            const int o = __builtin_ctz(bits);
            if (mob->testObstacle(obstacles_[o])) mob->contactObstacle(i, o);
        }
    }
}

void tarngame::dispatchHitEvents() {
    // The count is read anew on each turn, so an event queued by a handler is dispatched in this
    // same loop.
    for (int k = 0; k < hitEventCount_ && k < kHitEvents; ++k) {
        // A copy, so the handler's event does not depend on what happens to the array meanwhile.
        const tarnhitevent e = hitEvents_[k];
        // Rays are split off first because their sourceSlot is -1 and must not reach getMob().
        if (e.sourceKind == tarnhit::kRay) {
            // Rays that met an obstacle only leave their particle.
            if (e.targetKind == tarnhit::kCircle || e.targetKind == tarnhit::kBox) getMob(e.targetIndex)->onRayHit(e);
        } else {
            tarnmob* source = getMob(e.sourceSlot);
            // Obstacle boxes have four edges and four corners; an event with any other feature
            // index is dropped rather than read past those arrays.
            const bool feature = e.featureIndex >= 0 && e.featureIndex < 4;
            switch (e.targetKind) {
            case tarnhit::kCircle:
                source->onHitMob(e, *getMob(e.targetIndex));
                break;
            case tarnhit::kBox:
                source->onHitMobq(e, *getMob(e.targetIndex));
                break;
            case tarnhit::kBorder:
                if (e.targetIndex >= 0 && e.targetIndex < kBorders) {
                    const tarnborder& b = borders_[e.targetIndex];
                    // A border is a point and a normal, just like a box edge, so both share
                    // onHitEdge.
                    source->onHitEdge(e, tarnedge{b.x, b.y, b.normal}, b.restitution, b.friction);
                }
                break;
            case tarnhit::kObstacleEdge:
                if (tarnobstacle* o = getObstacle(e.targetIndex); o && feature)
                    source->onHitEdge(e, o->getBox().getEdge(e.featureIndex), o->getRestitution(), o->getFriction());
                break;
            case tarnhit::kObstacleCorner:
                if (tarnobstacle* o = getObstacle(e.targetIndex); o && feature)
                    source->onHitCorner(e, o->getBox().getCorner(e.featureIndex), o->getRestitution(),
                                        o->getFriction());
                break;
            default:
                break;
            }
        }
        hitEvents_[k] = tarnhitevent{};
    }
    hitEventCount_ = 0;
}

void tarngame::removeDeadMobs() {
    for (int i = 0; i < kMobs; ++i) {
        // Removal comes before marking, so a mob found dead in one pass is removed in the next.
        // Swapping the two would remove it at once and leave no pass in which it is dying.
        if (mobDying_[i]) {
            removeMob(i);
            mobDying_[i] = false;
        }
        if (mobUsed_[i] && objects_[kMobStart + i] && getMob(i)->isDead()) mobDying_[i] = true;
    }
}

bool tarngame::circleOverlapsObstacle(int index, float x, float y, float r) {
    tarnobstacle* o = getObstacle(index);
    if (!o) return false;
    const tarncollisionbox& box = o->getBox();
    // A corner within reach settles it at once, as the edge tests below measure to whole lines,
    // not to the ends of the sides.
    for (int i = 0; i < 4; ++i) {
        const tarncorner& c = box.getCorner(i);
        if (getDistance(c.x, c.y, x, y) < r) return true;
    }
    // Edge distance is negative outside: a centre 3 beyond an edge with r = 5 gives 2 and passes,
    // with r = 3 gives 0 and fails, so mere touching is no overlap.
    for (int e = 0; e < 4; ++e)
        if (!(box.edgeDistance(e, x, y) + r > 0.0f)) return false;
    return getOutsideEdge(box.getEdges(), x, y) != -1;
}

void tarngame::findObstacleContact(float x, float y, float r, float& penetration, float& heading) {
    // Both stay 0 when nothing overlaps. With several overlapping obstacles the one with the
    // highest index wins, as each overwrites the last.
    penetration = 0;
    heading = 0;
    for (int o = 0; o < kObstacles; ++o) {
        if (!obstacleUsed_[o] || !circleOverlapsObstacle(o, x, y, r)) continue;
        const tarncollisionbox& box = obstacles_[o].getBox();
        const tarncontact c = box.getCircleContact(x, y, r);
        const tarncorner& k = box.getCorner(c.index);
        penetration = c.penetration;
        heading = getAngleTo(x, y, k.x, k.y) + tarnmath::HALF_PI;
    }
}

int tarngame::findOilAt(float x, float y, float r) {
    for (int i = 0; i < kOilSlicks; ++i) {
        if (!oilUsed_[i]) continue;
        const tarnoil& oil = oilSlicks_[i];
        // The slick counts as a circle based on its width alone. Width 20 and r = 10 reach 19.8,
        // so a point 19 away is on it and one 20 away is not. The lowest matching slot is
        // returned.
        if ((oil.getWidth() + r) * 0.66f > getDistance(x, y, oil.getX(), oil.getY())) return i;
    }
    return -1;
}
