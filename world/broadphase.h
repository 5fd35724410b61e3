#pragma once
// The broad phase of the collision pass: which mob pairs and which mob and
// obstacle pairs could touch at all, by sort and sweep of bounding circles.
//
// The pass asks the narrow tests only about these pairs. Each narrow test
// starts with the bounding-circle gate (radius plus radius against the
// distance of the centres) and changes nothing when that gate fails, so
// leaving out the pairs whose circles are apart gives the same contacts in the
// same order. The bounds here are widened a little beyond float rounding, so
// a pair at the gate's edge is always handed on. A body whose centre or
// radius is not finite, or whose radius is negative, is paired with everything.
#include <cstdint>

class tarnbroadphase {
public:
    static constexpr int kMobs = 128;
    static constexpr int kObstacles = 32;

    // A new pass: no bodies.
    void begin();
    // Bodies of the pass, each slot or index at most once.
    void addMob(int slot, float x, float y, float radius);
    void addObstacle(int index, float x, float y, float radius);
    // Finds the pairs of the bodies added since begin().
    void run();

    // The mobs of a slot above `slot` that it may touch: bit j of word w is
    // slot 64 w + j.
    uint64_t mobsAbove(int slot, int word) const;
    // The obstacles the mob may touch: bit o is obstacle o.
    uint32_t obstaclesOf(int slot) const;

private:
    static constexpr int kBodies = kMobs + kObstacles;  // ids: mobs, then obstacles

    bool inPass_[kBodies] = {};
    bool wild_[kBodies] = {};
    double x_[kBodies] = {}, y_[kBodies] = {}, reach_[kBodies] = {};
    // Sweep order by the left end of the bounds, kept from pass to pass so the
    // sort has little to do.
    uint8_t order_[kBodies] = {};
    int orderCount_ = 0;
    bool ordered_[kBodies] = {};

    uint64_t pairs_[kMobs][2] = {};
    uint32_t obstacles_[kMobs] = {};
    uint64_t inPassMobs_[2] = {}, wildMobs_[2] = {};
    uint32_t inPassObstacles_ = 0, wildObstacles_ = 0;

    void addBody(int id, float x, float y, float radius);
};
