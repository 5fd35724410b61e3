// The collision pass with its broad phase against the all-pairs pass: on
// random scenes both must make the same contacts in the same order, queue the
// same events byte for byte and leave the mobs in the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "world/being.h"
#include "world/broadphase.h"
#include "world/bullet.h"
#include "world/ray.h"

namespace {

// Every contact call of one pass, in order.
struct Contact {
    int self, kind, other;
    bool operator==(const Contact& o) const { return self == o.self && kind == o.kind && other == o.other; }
};
std::vector<Contact>* gLog = nullptr;

template <class Base>
struct Logged : Base {
    void contactMob(int own, int other) override {
        gLog->push_back({own, 1, other});
        Base::contactMob(own, other);
    }
    void contactMobq(int own, int other) override {
        gLog->push_back({own, 5, other});
        Base::contactMobq(own, other);
    }
    void contactBorder(int own, int border) override {
        gLog->push_back({own, 2, border});
        Base::contactBorder(own, border);
    }
    void contactObstacle(int own, int obstacle) override {
        gLog->push_back({own, 3, obstacle});
        Base::contactObstacle(own, obstacle);
    }
};

struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float unit() { return float(next() >> 8) / 16777216.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return int(next() % uint32_t(n)); }
    bool chance(float p) { return unit() < p; }
};

enum Kind { kCircle, kBox, kCar, kBullet };

struct MobSpec {
    Kind kind;
    float x, y, w, h, angle;
    int team, ownerMob, ownerTeam;
    bool passBorders, noCollide, dying, removed;
};
struct LineSpec {
    float x, y, normal;
};
struct BoxSpec {
    float w, h, x, y, angle;
};
struct Scene {
    std::vector<MobSpec> mobs;
    std::vector<LineSpec> borders;
    std::vector<BoxSpec> obstacles;
    int cornerBorders = 0;  // borders laid through box mobs' corners once they exist
    uint32_t seed = 0;
};

float oddValue(Rng& r) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 0.0f};
    return values[r.below(6)];
}

// Scenes from sparse to crowded, at scales from tiny to huge, with exact
// touching, shared centres, odd values and holes in the slot table.
Scene makeScene(uint32_t seed) {
    Rng r{seed * 2654435761u + 1};
    Scene s;
    const float scales[] = {5, 40, 150, 600};
    const float span = scales[r.below(4)];
    const float offset = r.chance(0.2f) ? r.range(-1e5f, 1e5f) : 0.0f;  // far from the origin
    const int count = r.below(129);
    for (int i = 0; i < count; ++i) {
        MobSpec m{};
        m.kind = Kind(r.below(4));
        m.x = offset + r.range(-span, span);
        m.y = offset + r.range(-span, span);
        m.w = r.chance(0.05f) ? 0.0f : r.range(0.2f, 18.0f);
        m.h = r.chance(0.05f) ? 0.0f : r.range(0.2f, 18.0f);
        if (m.kind == kCircle || m.kind == kBullet) m.h = m.w;
        m.angle = r.chance(0.1f) ? r.range(-100, 100) : r.range(0, 6.3f);
        m.team = r.below(3);
        m.ownerMob = r.chance(0.3f) ? r.below(count) : -1;
        m.ownerTeam = r.chance(0.2f) ? r.below(3) : -1;
        m.passBorders = r.chance(0.1f);
        m.noCollide = r.chance(0.05f);
        m.dying = r.chance(0.05f);
        m.removed = r.chance(0.1f);
        if (i > 0 && r.chance(0.15f)) {
            // Exactly at the touching distance of the circles, or on the same centre.
            const MobSpec& p = s.mobs[size_t(r.below(i))];
            const float rp = std::sqrt(p.w * p.w + p.h * p.h) / 2, rm = std::sqrt(m.w * m.w + m.h * m.h) / 2;
            m.x = r.chance(0.3f) ? p.x : p.x + rp + rm;
            m.y = p.y;
        }
        if (r.chance(0.01f)) m.x = oddValue(r);
        if (r.chance(0.01f)) m.w = oddValue(r);
        s.mobs.push_back(m);
    }
    s.seed = seed;
    s.cornerBorders = r.chance(0.3f) ? 1 + r.below(6) : 0;
    const int borders = r.below(17 - s.cornerBorders);
    for (int b = 0; b < borders; ++b) {
        LineSpec l{offset + r.range(-span, span), offset + r.range(-span, span), r.range(0, 6.3f)};
        if (r.chance(0.1f)) l.normal = r.range(-1000, 1000);
        if (r.chance(0.1f) && !s.mobs.empty()) {
            // Through a mob's centre.
            const MobSpec& m = s.mobs[size_t(r.below(int(s.mobs.size())))];
            l.x = m.x;
            l.y = m.y;
        }
        if (r.chance(0.02f)) l.normal = oddValue(r);
        s.borders.push_back(l);
    }
    const int obstacles = r.below(33);
    for (int o = 0; o < obstacles; ++o) {
        BoxSpec b{r.range(0, 30), r.range(0, 30), offset + r.range(-span, span), offset + r.range(-span, span),
                  r.range(0, 6.3f)};
        if (r.chance(0.02f)) b.x = oddValue(r);
        s.obstacles.push_back(b);
    }
    return s;
}

class BroadPhase : public ::testing::Test {
protected:
    // One game per pass kind, built alike.
    struct World {
        HeadlessGame game;
        int carType = -1, bulletType = -1;
        std::vector<Contact> log;
        World() {
            carType = game->addCarType(carTypeDefaults());
            bulletType = game->addBulletType(bulletTypeDefaults());
        }
        void build(const Scene& s) {
            // Mobs reach their game through getGame(), so each pass runs with its own current.
            game->makeCurrent();
            game->clear();
            for (const MobSpec& m : s.mobs) {
                tarnmob* mob = nullptr;
                const int slot = game->getFreeMobSlot();
                if (slot < 0) break;
                switch (m.kind) {
                case kCircle: mob = new Logged<tarnmob>; mob->initMob(slot, -1, m.w, m.h, 2, 0.5f, 0.1f, false); break;
                case kBox: mob = new Logged<tarnmobq>; mob->initMob(slot, -1, m.w, m.h, 2, 0.5f, 0.1f, false); break;
                case kCar: {
                    auto* car = new Logged<tarnbeing>;
                    car->initFromType(slot, -1, carType);
                    mob = car;
                    break;
                }
                case kBullet: {
                    auto* b = new Logged<tarnbullet>;
                    b->initMob(slot, -1, m.w, m.w, 0.1f, 0.5f, 0.1f, true);
                    b->init(bulletType, m.ownerMob, m.ownerTeam, 100.0f);
                    mob = b;
                    break;
                }
                }
                mob->setPosition(m.x, m.y);
                mob->setAngle(m.angle);
                mob->setTeam(m.team);
                if (m.kind != kBullet) {
                    mob->setOwnerMob(m.ownerMob);
                    mob->setOwnerTeam(m.ownerTeam);
                }
                if (m.passBorders) mob->setPassBorders(true);
                mob->setNoCollide(m.noCollide);
                ASSERT_EQ(slot, game->putMob(mob));
            }
            for (size_t i = 0; i < s.mobs.size() && int(i) < tarngame::kMobs; ++i) {
                if (s.mobs[i].dying) game->markMobDying(int(i));
                if (s.mobs[i].removed) game->removeMob(int(i));
            }
            for (const LineSpec& l : s.borders) game->addBorder(l.x, l.y, l.normal, 0.7f, 0.1f);
            for (const BoxSpec& b : s.obstacles) game->addObstacle(-1, b.w, b.h, b.x, b.y, b.angle);
        }
        // Lines through corners of box mobs, facing their centres: the corner
        // lies on the line and the centre a radius off it, within rounding;
        // the hardest case for skipping borders, far from the origin above all.
        std::vector<LineSpec> cornerLines(const Scene& s) {
            std::vector<LineSpec> lines;
            Rng r{s.seed * 31 + 7};
            for (int n = 0; n < s.cornerBorders; ++n) {
                const int slot = r.below(tarngame::kMobs);
                auto* box = game->isMobInUse(slot) ? dynamic_cast<tarnmobq*>(game->getMob(slot)) : nullptr;
                if (!box) continue;
                const tarncorner& c = box->getCollisionBox().getCorner(r.below(4));
                const tarncollisionbox& b = box->getCollisionBox();
                lines.push_back({c.x, c.y, getAngleTo(c.x, c.y, b.getX(), b.getY())});
            }
            return lines;
        }
        void addLines(const std::vector<LineSpec>& lines) {
            for (const LineSpec& l : lines) game->addBorder(l.x, l.y, l.normal, 0.7f, 0.1f);
        }
        // Moves every mob a little, as a frame would.
        void nudge(uint32_t seed) {
            game->makeCurrent();
            Rng r{seed | 1};
            for (int i = 0; i < tarngame::kMobs; ++i) {
                if (!game->isMobInUse(i)) continue;
                tarnmob* m = game->getMob(i);
                m->setPosition(m->getX() + r.range(-3, 3), m->getY() + r.range(-3, 3));
                m->setAngle(m->getAngle() + r.range(-0.3f, 0.3f));
            }
        }
        void pass(bool allPairs) {
            game->makeCurrent();
            log.clear();
            gLog = &log;
            if (allPairs) game->collideMobsAllPairs();
            else game->collideMobs();
            gLog = nullptr;
        }
    };

    static std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

    // Everything a pass leaves behind, byte for byte.
    static void expectSame(World& a, World& b, const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(a.log.size(), b.log.size());
        for (size_t k = 0; k < a.log.size(); ++k)
            ASSERT_TRUE(a.log[k] == b.log[k]) << "contact " << k << ": mob " << a.log[k].self << " kind "
                                              << a.log[k].kind << " other " << a.log[k].other << " against mob "
                                              << b.log[k].self << " kind " << b.log[k].kind << " other "
                                              << b.log[k].other;
        ASSERT_EQ(a.game->getHitEventCount(), b.game->getHitEventCount());
        for (int k = 0; k < a.game->getHitEventCount(); ++k)
            ASSERT_EQ(bytes(&a.game->getHitEvent(k), sizeof(tarnhitevent)),
                      bytes(&b.game->getHitEvent(k), sizeof(tarnhitevent)))
                << "event " << k;
        for (int i = 0; i < tarngame::kMobs; ++i) {
            ASSERT_EQ(a.game->isMobInUse(i), b.game->isMobInUse(i));
            if (!a.game->isMobInUse(i)) continue;
            tarnmob* ma = a.game->getMob(i);
            tarnmob* mb = b.game->getMob(i);
            const float fa[2] = {ma->getMobTouchAge(), ma->getObstacleTouchAge()};
            const float fb[2] = {mb->getMobTouchAge(), mb->getObstacleTouchAge()};
            EXPECT_EQ(ma->getLastMobTouched(), mb->getLastMobTouched()) << "mob " << i;
            EXPECT_EQ(ma->getLastObstacleTouched(), mb->getLastObstacleTouched()) << "mob " << i;
            EXPECT_EQ(ma->getBordersPassed(), mb->getBordersPassed()) << "mob " << i;
            EXPECT_EQ(bytes(fa, sizeof fa), bytes(fb, sizeof fb)) << "mob " << i;
            if (auto* qa = dynamic_cast<tarnmobq*>(ma)) {
                auto* qb = dynamic_cast<tarnmobq*>(mb);
                ASSERT_NE(qb, nullptr);
                const float ca[2] = {qa->getContactAngle(), qa->getContactDistance()};
                const float cb[2] = {qb->getContactAngle(), qb->getContactDistance()};
                EXPECT_EQ(bytes(ca, sizeof ca), bytes(cb, sizeof cb)) << "box mob " << i;
            }
        }
    }

    std::unique_ptr<World> all = std::make_unique<World>(), broad = std::make_unique<World>();
};

TEST_F(BroadPhase, SameContactsInTheSameOrderAsAllPairsOnRandomScenes) {
    long contacts = 0;
    for (uint32_t seed = 1; seed <= 250; ++seed) {
        const Scene s = makeScene(seed);
        all->build(s);
        broad->build(s);
        const std::vector<LineSpec> lines = all->cornerLines(s);
        all->addLines(lines);
        broad->addLines(lines);
        // Three frames: the sweep keeps its order from pass to pass.
        for (int frame = 0; frame < 3; ++frame) {
            all->pass(true);
            broad->pass(false);
            expectSame(*all, *broad, "scene " + std::to_string(seed) + " frame " + std::to_string(frame));
            if (HasFatalFailure()) return;
            contacts += long(all->log.size());
            all->game->clearHitEvents();
            broad->game->clearHitEvents();
            all->nudge(seed * 7 + frame);
            broad->nudge(seed * 7 + frame);
        }
    }
    // The scenes are crowded enough to say something.
    EXPECT_GT(contacts, 5000);
}

// The broad phase alone: pairs apart by more than their radii are left out,
// pairs at the touching distance are kept, and a body with a value that isn't
// finite meets everything.
TEST(BroadPhaseSweep, KeepsTouchingPairsDropsDistantOnesAndPairsOddBodiesWithAll) {
    tarnbroadphase bp;
    bp.begin();
    bp.addMob(0, 0, 0, 1);
    bp.addMob(1, 2, 0, 1);        // exactly touching 0
    bp.addMob(2, 2.0001f, 10, 1);  // apart from both
    bp.addMob(3, 0, 3.0001f, 1);   // just out of reach of 0
    bp.addMob(70, std::numeric_limits<float>::quiet_NaN(), 0, 1);
    bp.addObstacle(4, 0, -2.5f, 1.5f);  // touching 0
    bp.addObstacle(5, 50, 50, 1);       // alone
    bp.run();
    EXPECT_EQ(bp.mobsAbove(0, 0), (uint64_t(1) << 1));
    EXPECT_EQ(bp.mobsAbove(0, 1), (uint64_t(1) << (70 - 64)));
    EXPECT_EQ(bp.mobsAbove(1, 0), 0u);
    EXPECT_EQ(bp.mobsAbove(70, 1), 0u);  // nothing above it
    EXPECT_EQ(bp.obstaclesOf(0), 1u << 4);
    EXPECT_EQ(bp.obstaclesOf(2), 0u);
    EXPECT_EQ(bp.obstaclesOf(70), (1u << 4) | (1u << 5));
    EXPECT_EQ(bp.mobsAbove(5, 0), 0u);  // never added
}

// The quick sign test of a line never contradicts getLineDistance: points on,
// near and far from lines of every size and normal, and odd values.
TEST(QuickTests, LineSignsNeverContradictTheLineDistance) {
    Rng r{99};
    int decided = 0;
    for (int k = 0; k < 200000; ++k) {
        const float scale = std::pow(10.0f, r.range(-3, 6));
        const float lx = r.range(-scale, scale), ly = r.range(-scale, scale);
        float normal = r.chance(0.1f) ? r.range(-2000, 2000) : r.range(0, 6.3f);
        // A point along the line, then off it by a distance from nothing to far.
        const float along = r.range(-scale, scale);
        const float off = r.chance(0.2f) ? 0.0f : std::pow(10.0f, r.range(-9, 3)) * scale * (r.chance(0.5f) ? 1 : -1);
        const double n = normal;
        float px = float(lx + std::cos(n) * along + std::sin(n) * off);
        float py = float(ly + std::sin(n) * along - std::cos(n) * off);
        const float reach = r.chance(0.5f) ? 0.0f : r.range(0, scale);
        if (r.chance(0.002f)) px = oddValue(r);
        if (r.chance(0.002f)) normal = oddValue(r);
        const int sign = tarnlinebound::of(lx, ly, normal).sign(px, py, reach);
        const float exact = getLineDistance(lx, ly, normal, px, py) + reach;
        if (sign > 0) ASSERT_GT(exact, 0.0f) << k;
        if (sign < 0) ASSERT_LT(exact, 0.0f) << k;
        decided += sign != 0;
    }
    // Most points are decided without the arctangent.
    EXPECT_GT(decided, 150000);
}

// The box overlap with its quick edge tests gives the corner-by-corner answer
// of containsPoint, for boxes apart, touching and crossing.
TEST(QuickTests, BoxOverlapIsTheCornerByCornerTest) {
    Rng r{7};
    int overlaps = 0;
    for (int k = 0; k < 20000; ++k) {
        const float scale = r.chance(0.2f) ? 1e5f : 1.0f;
        tarncollisionbox a, b;
        a.setSize(r.range(0, 20), r.range(0, 20));
        b.setSize(r.range(0, 20), r.range(0, 20));
        a.setPosition(scale + r.range(-10, 10), r.range(-10, 10));
        a.setAngle(r.chance(0.1f) ? r.range(-1000, 1000) : r.range(0, 6.3f));
        b.setAngle(r.range(0, 6.3f));
        if (r.chance(0.3f)) {
            // B placed so that a corner of A sits on B's front edge, anywhere along it.
            const tarncorner& c = a.getCorner(r.below(4));
            const double d = b.getHeight() / 2, t = r.range(-0.5f, 0.5f) * b.getWidth();
            const double h = b.getAngle();
            b.setPosition(float(c.x + std::sin(h) * d - std::cos(h) * t), float(c.y - std::cos(h) * d - std::sin(h) * t));
        } else {
            b.setPosition(scale + r.range(-20, 20), r.range(-20, 20));
        }
        auto inside = [](const tarncollisionbox& box, const tarncorner& p) {
            for (int e = 0; e < 4; ++e)
                if (!(box.edgeDistance(e, p.x, p.y) >= 0.0f)) return false;
            return true;
        };
        bool expected = false;
        for (int i = 0; i < 4; ++i) expected = expected || inside(b, a.getCorner(i)) || inside(a, b.getCorner(i));
        ASSERT_EQ(a.overlapsBox(b), expected) << k;
        overlaps += expected;
    }
    EXPECT_GT(overlaps, 2000);
}

// The line trace skips a mob only when its bounding circle lies beyond the
// nearest hit so far: every hit a ray makes lies within that circle's reach.
TEST(QuickTests, LineTraceSkipsOnlyShapesItCouldNotMeetNearer) {
    Rng r{3};
    int hits = 0;
    for (int k = 0; k < 50000; ++k) {
        const float scale = r.chance(0.2f) ? 1e4f : 1.0f;
        tarnray ray;
        ray.setWidth(1.0f);
        ray.setOrigin(scale + r.range(-50, 50), r.range(-50, 50));
        ray.setAngle(r.range(0, 6.3f));
        float hx = 0, hy = 0;
        tarnreach circle{};
        bool hit = false;
        if (r.chance(0.5f)) {
            circle = tarnreach{scale + r.range(-60, 60), r.range(-60, 60), r.range(0, 15)};
            hit = ray.hitCircle(circle.x, circle.y, circle.r, hx, hy);
        } else {
            tarncollisionbox box;
            box.setSize(r.range(0, 20), r.range(0, 20));
            box.setPosition(scale + r.range(-60, 60), r.range(-60, 60));
            box.setAngle(r.range(0, 6.3f));
            bool corner = false;
            int number = 0;
            hit = ray.hitBox(box, hx, hy, corner, number);
            circle = tarnreach{box.getX(), box.getY(), box.getRadius()};
        }
        if (!hit) continue;
        ++hits;
        // The hit counts when nearer than the best so far: any best above it.
        const float d = getDistance(ray.getOriginX(), ray.getOriginY(), hx, hy);
        ASSERT_FALSE(beyondRayReach(circle, ray.getOriginX(), ray.getOriginY(), std::nextafter(d, 1e30f))) << k;
    }
    EXPECT_GT(hits, 2000);
}

} // namespace
