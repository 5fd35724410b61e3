/*
 * Finds candidate collision pairs by sweeping bounding circles along x and stores them as bit
 * masks. A pass must call begin(), then add its bodies, then run(), and only then read mobsAbove()
 * and obstaclesOf(). Mobs and obstacles share one id range, with obstacles after the mobs, so a
 * single sweep handles both. Bodies with unusable bounds stay out of the sweep and are merged in
 * when the masks are read. The sorted order outlives begin() and seeds the next sort.
 */
#include "world/broadphase.h"

#include <cmath>
#include <cstring>

namespace {
// The float gates round by a few parts in ten million; this is well beyond.
constexpr double kRelativeSlack = 1e-5;
// Covers squares of tiny distances that flush to zero in float.
constexpr double kAbsoluteSlack = 1e-6;

// Mask of the bits in this word that stand for slots above the given one. For slot 70, word 1 has
// first = 71 - 64 = 7, so bits 7 to 63 are set, and word 0 has first = 71 and gives 0. The two
// early returns also keep the shift below 64, beyond which it is undefined.
uint64_t bitsAbove(int slot, int word) {
    const int first = slot + 1 - 64 * word;
    if (first <= 0) return ~uint64_t(0);
    if (first >= 64) return 0;
    return ~uint64_t(0) << first;
}
} // namespace

// order_, orderCount_ and ordered_ are left alone on purpose, since run() starts from the last
// order. Old positions may stay too, because they are read only for bodies marked in this pass.
void tarnbroadphase::begin() {
    std::memset(inPass_, 0, sizeof inPass_);
    std::memset(wild_, 0, sizeof wild_);
    std::memset(pairs_, 0, sizeof pairs_);
    std::memset(obstacles_, 0, sizeof obstacles_);
    inPassMobs_[0] = inPassMobs_[1] = wildMobs_[0] = wildMobs_[1] = 0;
    inPassObstacles_ = wildObstacles_ = 0;
}

void tarnbroadphase::addBody(int id, float x, float y, float radius) {
    inPass_[id] = true;
    // Written as !(radius >= 0) so that a NaN radius is caught along with a negative one.
    wild_[id] = !(radius >= 0.0f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius);
    x_[id] = x;
    y_[id] = y;
    // A radius of 10 becomes a reach of about 10.000101.
    reach_[id] = double(radius) * (1.0 + kRelativeSlack) + kAbsoluteSlack;
}

void tarnbroadphase::addMob(int slot, float x, float y, float radius) {
    if (slot < 0 || slot >= kMobs) return;
    addBody(slot, x, y, radius);
    inPassMobs_[slot >> 6] |= uint64_t(1) << (slot & 63);
    if (wild_[slot]) wildMobs_[slot >> 6] |= uint64_t(1) << (slot & 63);
}

void tarnbroadphase::addObstacle(int index, float x, float y, float radius) {
    if (index < 0 || index >= kObstacles) return;
    // Obstacle ids start at kMobs, so obstacle 3 is body 131.
    addBody(kMobs + index, x, y, radius);
    inPassObstacles_ |= uint32_t(1) << index;
    if (wild_[kMobs + index]) wildObstacles_ |= uint32_t(1) << index;
}

void tarnbroadphase::run() {
    // The bodies of the last pass keep their order; newcomers go to the end.
    uint8_t next[kBodies];
    int n = 0;
    for (int k = 0; k < orderCount_; ++k) {
        const int id = order_[k];
        if (inPass_[id] && !wild_[id]) next[n++] = uint8_t(id);
    }
    // ordered_ still describes the previous pass here, so this finds the bodies that order_ lacks.
    // It must run before ordered_ is rebuilt below, or bodies would be listed twice or lost.
    for (int id = 0; id < kBodies; ++id)
        if (inPass_[id] && !wild_[id] && !ordered_[id]) next[n++] = uint8_t(id);
    std::memset(ordered_, 0, sizeof ordered_);
    for (int k = 0; k < n; ++k) ordered_[next[k]] = true;

    // Insertion sort by the left end: bodies move little between passes.
    double lo[kBodies];
    for (int k = 0; k < n; ++k) lo[next[k]] = x_[next[k]] - reach_[next[k]];
    for (int k = 1; k < n; ++k) {
        const uint8_t id = next[k];
        int m = k - 1;
        // The strict comparison leaves equal left ends in their existing order.
        while (m >= 0 && lo[next[m]] > lo[id]) {
            next[m + 1] = next[m];
            --m;
        }
        next[m + 1] = id;
    }
    std::memcpy(order_, next, size_t(n));
    orderCount_ = n;

    for (int a = 0; a < n; ++a) {
        const int A = order_[a];
        const double right = x_[A] + reach_[A];
        for (int b = a + 1; b < n; ++b) {
            const int B = order_[b];
            // Left ends ascend, so once one lies past A's right end, all later ones do too.
            if (lo[B] > right) break;
            const bool mobA = A < kMobs, mobB = B < kMobs;
            if (!mobA && !mobB) continue;
            const double s = reach_[A] + reach_[B];
            const double dy = y_[A] - y_[B];
            if (dy > s || dy < -s) continue;
            const double dx = x_[A] - x_[B];
            if (dx * dx + dy * dy > s * s) continue;
            if (mobA && mobB) {
                // A mob pair is stored once, under its lower slot, which is why mobsAbove() looks
                // only upward.
                const int low = A < B ? A : B, high = A < B ? B : A;
                pairs_[low][high >> 6] |= uint64_t(1) << (high & 63);
            } else if (mobA) {
                obstacles_[A] |= uint32_t(1) << (B - kMobs);
            } else {
                obstacles_[B] |= uint32_t(1) << (A - kMobs);
            }
        }
    }
}

uint64_t tarnbroadphase::mobsAbove(int slot, int word) const {
    if (slot < 0 || slot >= kMobs || word < 0 || word > 1 || !inPass_[slot]) return 0;
    // Wild bodies never enter pairs_, so they are added here: a wild mob above the slot always
    // counts, and a wild slot takes all mobs of the pass. The last line then trims the result to
    // higher slots.
    uint64_t bits = pairs_[slot][word] | wildMobs_[word];
    if (wild_[slot]) bits |= inPassMobs_[word];
    return bits & inPassMobs_[word] & bitsAbove(slot, word);
}

// Same merging as mobsAbove(), but obstacles have their own index range, so nothing is cut off
// below the slot.
uint32_t tarnbroadphase::obstaclesOf(int slot) const {
    if (slot < 0 || slot >= kMobs || !inPass_[slot]) return 0;
    uint32_t bits = obstacles_[slot] | wildObstacles_;
    if (wild_[slot]) bits |= inPassObstacles_;
    return bits & inPassObstacles_;
}
