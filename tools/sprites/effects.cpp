// Particle sprites for the visual elements: smoke, fire, explosions, sparks,
// skid marks, dust, debris, the blast ring, hit flashes and the scorch mark.
// The additive ones (fire, explosion, spark, ring, flashes) glow where they
// are bright; black and transparent add nothing.
#include <cmath>

#include "sprites.h"

namespace sprites {
namespace {

using namespace draw;

// A soft puff: round, clumpy at the edge; alpha falls to 0 before the border.
float puff(float x, float y, float radius, int seed) {
    const float r = std::hypot(x, y) / radius;
    const float clumps = fbm(x + 40, y + 40, radius * 0.45f, seed);
    return clamp01((1 - r) * 1.6f * (0.55f + 0.7f * clumps) - 0.08f);
}

Image smoke(Rgba light, Rgba dark, int seed) {
    Image img(64, 64);
    everyPixel(img, [=](float x, float y) {
        const float a = puff(x, y, 30, seed);
        return withAlpha(mix(light, dark, clamp01((x + y) / 60 + 0.5f)), a * 0.85f);
    });
    return img;
}

// Glowing heat: white in the core, then yellow, orange and red at the rim.
Rgba heat(float k) {
    if (k > 0.75f) return mix(hex(0xffe890), hex(0xfffff0), (k - 0.75f) / 0.25f);
    if (k > 0.4f) return mix(hex(0xff8a20), hex(0xffe890), (k - 0.4f) / 0.35f);
    return mix(hex(0x701008), hex(0xff8a20), k / 0.4f);
}

Image fire() {
    Image img(64, 64);
    everyPixel(img, [](float x, float y) {
        // Tongues licking upward: noise stretched along y, cut by distance.
        const float r = std::hypot(x * 1.1f, y * 0.85f) / 30;
        const float n = fbm(x * 1.4f, y * 0.6f + 30, 14, 51);
        const float k = clamp01((1 - r) * 1.5f * (0.45f + 0.9f * n) - 0.1f);
        return withAlpha(heat(k), clamp01(k * 1.4f));
    });
    return img;
}

Image explosion() {
    Image img(64, 64);
    everyPixel(img, [](float x, float y) {
        const float r = std::hypot(x, y) / 30;
        const float n = fbm(x + 7, y + 3, 10, 61);
        const float k = clamp01((1 - r * r) * (0.7f + 0.6f * n));
        return withAlpha(heat(k), clamp01(k * 1.3f));
    });
    return img;
}

Image spark() {
    Image img(16, 16);
    everyPixel(img, [](float x, float y) {
        const float core = std::exp(-(x * x + y * y) / 3.0f);
        const float rays = std::exp(-std::fabs(x * y) / 1.5f) * clamp01(1 - std::hypot(x, y) / 8);
        const float k = clamp01(core + rays * 0.8f);
        return Rgba{1.0f, 0.85f + 0.15f * core, 0.4f + 0.6f * core, k};
    });
    return img;
}

// A tyre mark: dark rubber, the tread showing across it; square, so that
// marks laid one after another join up whatever size the element gives.
Image skid() {
    Image img(32, 32);
    everyPixel(img, [](float x, float y) {
        const float across = clamp01((9.0f - std::fabs(x)) / 2.0f);
        const float along = clamp01((16.0f - std::fabs(y)) / 2.0f);
        const float tread = 0.85f + 0.15f * std::sin(y * 1.6f) * noise(x, y, 2, 71);
        return Rgba{0.08f, 0.08f, 0.09f, 0.55f * across * along * tread};
    });
    return img;
}

Image dust() {
    Image img(32, 32);
    everyPixel(img, [](float x, float y) {
        return withAlpha(mix(hex(0xd8c8a0), hex(0xa89470), clamp01((x + y) / 30 + 0.5f)), puff(x, y, 15, 81) * 0.6f);
    });
    return img;
}

Image debris() {
    Image img(32, 32);
    const Vec3 light = lightFrom(-0.5f, -1, 0.8f);
    const std::vector<std::vector<std::pair<float, float>>> shards = {
        {{-12, -9}, {-4, -12}, {-6, -3}},
        {{3, -10}, {11, -6}, {7, -1}, {2, -4}},
        {{-9, 4}, {-2, 2}, {-3, 10}, {-11, 11}},
        {{5, 5}, {12, 8}, {8, 12}},
    };
    int i = 0;
    for (const auto& pts : shards) {
        const Shape s = polygon(pts);
        const Rgba c = i++ % 2 ? hex(0x6a6e74) : hex(0x3a3430);
        fill(img, offset(s, 1), kInk);
        fill(img, s, [&](float x, float y) { return lit(c, bevelNormal(s, x, y, 2), light); });
    }
    return img;
}

Image shockwave() {
    Image img(64, 64);
    everyPixel(img, [](float x, float y) {
        const float r = std::hypot(x, y);
        const float k = std::exp(-std::pow((r - 26) / 3.5f, 2)) + 0.25f * std::exp(-std::pow((r - 20) / 5.0f, 2));
        return Rgba{1.0f, 0.9f, 0.7f, clamp01(k)};
    });
    return img;
}

Image burst(Rgba core, Rgba rim, int points, int seed) {
    Image img(32, 32);
    everyPixel(img, [=](float x, float y) {
        const float a = std::atan2(y, x), r = std::hypot(x, y) / 15;
        const float rays = 0.55f + 0.45f * std::cos(a * points + hash(points, seed, seed) * 6);
        const float k = clamp01(std::exp(-r * r * 3) * 1.2f + clamp01(1 - r / (0.35f + 0.65f * rays)) * 0.6f);
        return withAlpha(mix(rim, core, clamp01(k * 1.2f - 0.2f)), k);
    });
    return img;
}

Image scorch() {
    Image img(64, 64);
    everyPixel(img, [](float x, float y) {
        const float r = std::hypot(x, y) / 29;
        const float n = fbm(x, y, 9, 91);
        const float a = clamp01((1 - r) * 2.2f * (0.5f + 0.7f * n) - 0.2f);
        return Rgba{0.07f, 0.06f, 0.05f, a * 0.75f};
    });
    return img;
}

} // namespace

void addEffects(FileList& out) {
    out.push_back({"fx_smoke.dds", [] { return smoke(hex(0xd8d8d4), hex(0x8a8a88), 101); }});
    out.push_back({"fx_smoke_dark.dds", [] { return smoke(hex(0x4a4846), hex(0x1a1a1a), 102); }});
    out.push_back({"fx_fire.dds", fire});
    out.push_back({"fx_explosion.dds", explosion});
    out.push_back({"fx_spark.dds", spark});
    out.push_back({"fx_skid.dds", skid});
    out.push_back({"fx_dust.dds", dust});
    out.push_back({"fx_debris.dds", debris});
    out.push_back({"fx_shockwave.dds", shockwave});
    out.push_back({"fx_hit_flash.dds", [] { return burst(hex(0xffffff), hex(0xffb040), 6, 3); }});
    out.push_back({"fx_ray_hit.dds", [] { return burst(hex(0xf0ffff), hex(0x20c0ff), 5, 4); }});
    out.push_back({"fx_scorch.dds", scorch});
}

} // namespace sprites
