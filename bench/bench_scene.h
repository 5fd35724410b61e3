#pragma once
// The fixed scene the world and render benchmarks share: 32 AI cars with
// bullet guns in two teams, 32 crates, 32 barrels, 32 obstacles and 8 borders
// in a 320 x 240 arena; bullets in flight fill the mob table up to 128. Every
// position comes from a fixed seed, so each run builds the same scene.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "platform/audio/silent_audio.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "world/templates.h"

namespace benchscene {

constexpr float kWorldW = 320.0f, kWorldH = 240.0f;
constexpr int kCars = 32, kCrates = 40, kBarrels = 40;

// A small deterministic generator (the same numbers on every library).
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    float unit() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// Texture slots of the scene's art; -1 (the default texture) where none is loaded.
struct Art {
    int car = -1, crate = -1, barrel = -1, bullet = -1, rock = -1, spark = -1, oil = -1;
};

struct Counts {
    int cars = 0, crates = 0, barrels = 0, obstacles = 0, borders = 0;
};

// Walls on the four sides and across the four corners, their normals facing
// the arena.
inline int addBorders(tarngame& g) {
    const float hw = kWorldW / 2, hh = kWorldH / 2, pi = tarnmath::PI;
    int n = 0;
    n += g.addBorder(-hw, 0, 3 * pi / 2, 0.7f, 0.1f) >= 0;
    n += g.addBorder(hw, 0, pi / 2, 0.7f, 0.1f) >= 0;
    n += g.addBorder(0, -hh, 0, 0.7f, 0.1f) >= 0;
    n += g.addBorder(0, hh, pi, 0.7f, 0.1f) >= 0;
    const float c = 30.0f;   // how far the corner walls cut in
    n += g.addBorder(-hw + c, -hh + c, 7 * pi / 4, 0.7f, 0.1f) >= 0;
    n += g.addBorder(hw - c, -hh + c, pi / 4, 0.7f, 0.1f) >= 0;
    n += g.addBorder(hw - c, hh - c, 3 * pi / 4, 0.7f, 0.1f) >= 0;
    n += g.addBorder(-hw + c, hh - c, 5 * pi / 4, 0.7f, 0.1f) >= 0;
    return n;
}

// Builds the world on a set-up game: templates, borders, obstacles and mobs.
inline Counts build(tarngame& g, const Art& art, uint32_t seed = 20240611u) {
    Counts n;
    Lcg rng(seed);
    const float hw = kWorldW / 2 - 40, hh = kWorldH / 2 - 40;

    tarnbullettype bullet = bulletTypeDefaults();
    bullet.impactDamage = 1;
    bullet.texture = art.bullet;
    bullet.hitEffect = -1;
    const int bulletType = g.addBulletType(bullet);

    tarnguntype gun = bulletGunTypeDefaults();
    gun.bullet.bulletType = bulletType;
    gun.bullet.range = 200.0f;
    gun.bullet.bulletSpeed = 60.0f;
    gun.bullet.fireInterval = 0.1f;
    gun.bullet.reloadTime = 0.5f;
    gun.bullet.clipSize = 1000000;
    gun.bullet.fireSound = -1;
    gun.bullet.reloadSound = -1;
    gun.bullet.flashTexture = -1;
    gun.bullet.freeFire = 1;
    gun.bullet.maxAimDistance = 200.0f;
    const int gunType = g.addBulletGunType(gun);

    tarncartype car = carTypeDefaults();
    car.startTexture = car.bodyTextureA = car.bodyTextureB = art.car;
    car.overlayTexture1 = car.overlayTexture2 = -1;
    car.wreckTexture = art.car;
    car.destroyEffect = -1;
    car.engineLoop = -1;
    const int carType = g.addCarType(car);

    n.borders = addBorders(g);
    for (int i = 0; i < 32; ++i) {
        const float w = rng.range(6, 14), h = rng.range(6, 14);
        const int o = g.addObstacle(art.rock, w, h, rng.range(-hw, hw), rng.range(-hh, hh), rng.range(0, 6.28f));
        if (o < 0) continue;
        g.getObstacle(o)->setSpriteVisible(true);
        ++n.obstacles;
    }
    for (int i = 0; i < kCars; ++i) {
        const int slot =
            g.addBeingAI(carType, rng.range(-hw, hw), rng.range(-hh, hh), rng.range(0, 6.28f), i % 2 + 1, 0);
        if (slot < 0) continue;
        g.setWeapon(slot, 1, gunType, true);
        g.setWeapon(slot, 2, gunType, true);
        // Nobody dies while the benchmark runs, so the scene keeps its size.
        g.getMob(slot)->setStructure(1 << 30);
        ++n.cars;
    }
    for (int i = 0; i < kCrates; ++i) {
        const float s = rng.range(4, 7);
        n.crates += g.addMobq(art.crate, s, s, rng.range(-hw, hw), rng.range(-hh, hh), 2.0f, 0.5f, 0.1f, false) >= 0;
    }
    for (int i = 0; i < kBarrels; ++i) {
        const float s = rng.range(3, 5);
        n.barrels += g.addMob(art.barrel, s, s, rng.range(-hw, hw), rng.range(-hh, hh), 1.0f, 0.6f, 0.1f, true) >= 0;
    }
    return n;
}

inline int liveMobs(tarngame& g) { return g.getMobCount(); }

} // namespace benchscene
