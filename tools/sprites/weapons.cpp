// Guns and what they put into the world: turrets (seen from above, barrel
// toward the top), the display icons of the HUD and the store rows, muzzle
// flashes (additive; the flash sprite is centred on the mount, so the flame
// fills the top half), bullets, the glow, the oil slick and its splat.
#include <cmath>

#include "sprites.h"

namespace sprites {
namespace {

using namespace draw;

// Paints turrets, icons, flashes, bullets and oil by stacking fills, each laid over the ones
// before it, so most solid pieces start with a slightly grown dark copy, then get the body, then
// the details. A shape is a function of x and y, below zero inside and above zero outside.
// Coordinates start at the image's centre with y growing downward, so a barrel at y -15 points to
// the top of a 32 pixel image. addWeapons pairs file names with drawing functions; drawing happens
// when an entry is called. The bevelled parts share this one light, so they match.
const Vec3 kLight = lightFrom(-0.5f, -1, 0.8f);

// A raised metal part lit from the top left.
void metal(Image& img, const Shape& s, Rgba c, float depth = 3) {
    // The same shape gives both the area to fill and the bevel's normal, so the shading follows
    // the outline that is being filled.
    fill(img, s, [=](float x, float y) { return lit(c, bevelNormal(s, x, y, depth), kLight); });
}

// --- turrets, 32 x 32 ---

Image turret(const Shape& base, Rgba baseColour, const Shape& barrel, Rgba barrelColour) {
    Image img(32, 32);
    // Base and barrel are united before they are grown, so one rim runs round the whole gun and no
    // ink line crosses the join.
    fill(img, offset(unite(base, barrel), 1.2f), kInk);
    metal(img, barrel, barrelColour, 2);
    // The base goes on after the barrel and hides its inner end, which reaches y 2 in each caller,
    // so the barrel seems to come out from under it.
    metal(img, base, baseColour, 4);
    return img;
}

Image turretCannon() {
    // The second rectangle adds a muzzle collar 7.2 wide to a tube 5.2 wide. Its tip at y -15.5 is
    // half a unit from the image's top edge at -16.
    Image img = turret(circle(0, 3, 9), hex(0x5a6068), unite(rect(-2.6f, -15, 2.6f, 2), rect(-3.6f, -15.5f, 3.6f, -11.5f, 1)),
                       hex(0x3a3e44));
    metal(img, circle(0, 3, 3.5f), hex(0x7a8088), 2);
    return img;
}

Image turretMachineGun() {
    Image img = turret(box(0, 4, 7.5f, 7.5f, 2.5f), hex(0x4c5258),
                       unite(rect(-3.6f, -15, -1.6f, 2), rect(1.6f, -15, 3.6f, 2)), hex(0x2c3034));
    // Added after turret() has drawn its rim, so this box has no ink of its own. It reaches in to
    // x -6.5 and so overlaps the base, whose left side is at -7.5.
    metal(img, rect(-10.5f, 1, -6.5f, 10, 1), hex(0x6a5a2a), 1.5f);
    return img;
}

Image turretRocket() {
    Image img(32, 32);
    // box takes a centre and half sizes, while rect takes two corners: this pod covers x -10 to 10
    // and y -10 to 12.
    const Shape pod = box(0, 1, 10, 11, 2.5f);
    fill(img, offset(pod, 1.2f), kInk);
    metal(img, pod, hex(0x5b6332), 3);
    for (float x : {-4.8f, 4.8f})
        for (float y : {-5.0f, 4.0f}) {
            fill(img, circle(x, y, 3.6f), hex(0x1a1a1a));
            fill(img, circle(x, y - 0.8f, 1.6f), hex(0xc02020));
        }
    return img;
}

Image turretLaser() {
    Image img = turret(ellipse(0, 5, 8, 9), hex(0xd8dce2), rect(-1.8f, -14, 1.8f, 2, 0.8f), hex(0x6a7480));
    // Each ring is 5.6 wide on a barrel 3.6 wide, so it stands out one unit on either side.
    for (float y : {-10.0f, -7.0f, -4.0f}) metal(img, rect(-2.8f, y - 0.7f, 2.8f, y + 0.7f, 0.5f), hex(0xb87830), 0.8f);
    // The half-transparent halo goes down before the core of half its radius; the other way round
    // it would tint the core.
    fill(img, circle(0, -14.5f, 3.6f), rgb(0.4f, 1.0f, 1.0f, 0.5f), 1.5f);
    fill(img, circle(0, -14.5f, 1.8f), hex(0xe8ffff));
    fill(img, circle(0, 6, 3.2f), hex(0x40d8f0));
    return img;
}

// --- icons, 64 x 64: a coloured badge with the gun in light colours ---

Image badge(Rgba colour) {
    Image img(64, 64);
    const Shape b = box(0, 0, 29, 29, 9);
    fill(img, offset(b, 1.5f), kInk);
    fill(img, b, [=](float x, float y) {
        // y + 29 runs from 0 at the badge's top to 58 at its bottom, so the colour falls from 1.15
        // times its brightness to 0.75. Halfway, y 0 gives 0.5 and a factor of 0.95.
        return lit(mix(scale(colour, 1.15f), scale(colour, 0.75f), clamp01((y + 29) / 58)), bevelNormal(b, x, y, 5), kLight, 0.7f);
    });
    return img;
}

// The icon's picture: light metal with a dark outline.
void emblem(Image& img, const Shape& s, Rgba c = hex(0xeef0f2), float depth = 3) {
    // Every call draws its own outline, so a part added by a later call is parted from the earlier
    // ones by a dark line. Parts that should read as one piece have to be united first.
    fill(img, offset(s, 1.6f), hex(0x141418, 0.9f));
    metal(img, s, c, depth);
}

const Rgba kBulletBadge = hex(0xb86a1c), kRayBadge = hex(0x1c88a8), kRCBadge = hex(0x7a3c98), kOilBadge = hex(0x4a3a28),
           kMineBadge = hex(0xa02a24);

Image iconCannon() {
    Image img = badge(kBulletBadge);
    emblem(img, turned(unite(rect(-18, -6, 16, 6, 3), rect(14, -8, 22, 8, 2)), -0.35f), hex(0xe8eaee));
    emblem(img, circle(-10, 12, 9), hex(0x6a5032));
    fill(img, circle(-10, 12, 3), hex(0x2a2018));
    return img;
}

Image iconMachineGun() {
    Image img = badge(kBulletBadge);
    // A belt-fed gun from the side: receiver, carrying handle, a perforated
    // barrel jacket, and the belt hanging below.
    for (int i = 0; i < 5; ++i) {
        // t goes from 0 to 1 in quarters and enters y squared, so the belt sags ever more steeply:
        // (-15, 8), (-12.5, 8.75), (-10, 11), (-7.5, 14.75), (-5, 20).
        const float t = i / 4.0f;
        const float x = -15 + 10 * t, y = 8 + 12 * t * t;
        fill(img, offset(capsule(x - 2.2f, y, x + 2.2f, y, 1.6f), 1.2f), hex(0x141418, 0.9f));
        fill(img, capsule(x - 2.2f, y, x + 2.2f, y, 1.6f), hex(0xe8c050));
    }
    emblem(img, unite(unite(rect(-23, -8, -2, 5, 2), rect(-2, -6, 20, 1, 1)), rect(19, -7.5f, 25, 2.5f, 1)));
    emblem(img, rect(-17, -14, -8, -8, 1.5f));
    // Steps of 4.2 below 19 give five holes, at x 2, 6.2, 10.4, 14.6 and 18.8.
    for (float x = 2; x < 19; x += 4.2f) fill(img, circle(x, -2.5f, 1.3f), hex(0x40444a));
    return img;
}

Image iconRocket() {
    Image img = badge(kBulletBadge);
    // The rocket is laid out upright and each part is then turned by the same 0.8. A new angle has
    // to go into all three turned calls, or flame and nose come away from the body.
    const Shape body = turned(unite(capsule(0, -16, 0, 12, 6), polygon({{-12, 18}, {12, 18}, {0, 6}})), 0.8f);
    fill(img, turned(polygon({{-5, 17}, {5, 17}, {0, 29}}), 0.8f), hex(0xffc040), 1.0f);
    emblem(img, body);
    // Cutting with the body's own capsule keeps the red inside the rounded tip; the rectangle ends
    // it at y -10.
    fill(img, turned(intersect(capsule(0, -16, 0, 12, 6), rect(-7, -24, 7, -10)), 0.8f), hex(0xd02424));
    return img;
}

Image iconShotgun() {
    Image img = badge(kBulletBadge);
    emblem(img, unite(unite(rect(-24, -8, 10, -3, 1.5f), rect(-24, -2, 10, 3, 1.5f)), rect(-24, -8, -12, 12, 2)), hex(0xe4e6ea));
    fill(img, rect(-23, 6, -13, 11, 1), hex(0x7a5a34));
    for (int i = 0; i < 5; ++i) fill(img, circle(17 + (i % 2) * 5, -14 + i * 6, 2.2f), hex(0xffd070));
    return img;
}

Image iconLaser() {
    Image img = badge(kRayBadge);
    // The beam is drawn before the gun, which then covers its left end at x -6.
    fill(img, capsule(-6, 0, 26, 0, 6), rgb(0.5f, 1, 1, 0.4f), 3);
    fill(img, capsule(-6, 0, 26, 0, 2.2f), hex(0xf0ffff));
    emblem(img, unite(rect(-24, -7, -2, 7, 3), rect(-4, -3, 2, 3)), hex(0xe0e4ea));
    for (float x : {-18.0f, -13.0f, -8.0f}) fill(img, rect(x, -7, x + 2, 7), hex(0xb87830));
    return img;
}

Image iconMine() {
    Image img = badge(kMineBadge);
    emblem(img, star(0, 0, 8, 20, 13), hex(0x50545a));
    emblem(img, circle(0, 0, 12), hex(0x3a3e44));
    fill(img, circle(0, 0, 4.5f), hex(0xff3a2a));
    fill(img, circle(-1.2f, -1.2f, 1.6f), hex(0xffd0c0));
    return img;
}

Image iconRC(bool out) {
    Image img = badge(kRCBadge);
    // A little car with an antenna; while the bomb is out, signal waves and
    // a red button instead.
    emblem(img, rect(-18, 2, 14, 14, 4));
    emblem(img, rect(-10, -4, 6, 4, 2));
    fill(img, circle(-11, 15, 5), hex(0x1a1a1a));
    fill(img, circle(8, 15, 5), hex(0x1a1a1a));
    fill(img, capsule(10, 2, 18, -18, 1.2f), hex(0xeef0f2));
    if (out) {
        // Each wave is a ring about the antenna's tip at (18, -18), of which the rectangle keeps
        // the part right of x 18 and above y -10.
        for (float r : {7.0f, 12.0f}) fill(img, intersect(band(circle(18, -18, r), 2.4f), rect(18, -40, 40, -10)), hex(0xffe060));
        fill(img, circle(-14, -16, 7), hex(0xe02020));
        fill(img, circle(-15.5f, -17.5f, 2.5f), hex(0xffb0a0));
    } else {
        fill(img, circle(18, -18, 3), hex(0xff4040));
    }
    return img;
}

Image iconOil() {
    Image img = badge(kOilBadge);
    // The triangle's lower corners are 14.3 from the circle's centre, inside its radius of 15, so
    // they don't stick out of the drop.
    const Shape drop = unite(circle(0, 6, 15), polygon({{-12.5f, -1}, {12.5f, -1}, {0, -24}}));
    fill(img, offset(drop, 1.6f), hex(0xd8d0c0));
    fill(img, drop, [&](float x, float y) {
        return lit(hex(0x141018), bevelNormal(drop, x, y, 8), kLight, 0.4f);
    });
    fill(img, ellipse(-6, 4, 3, 6), hex(0x9a90c0, 0.8f));
    return img;
}

// --- flashes, 32 x 64, additive: black is nothing ---

Image flashGun() {
    Image img(32, 64);
    everyPixel(img, [](float x, float y) {
        if (y > 2) return Rgba{};
        const float t = clamp01(-y / 30);                      // 0 at the mount, 1 at the tip
        // The power moves the widest point toward the mount: the sine peaks where t is about
        // 0.315, some 9.4 units up, at a width of 11.5. The added 1.5 keeps the divisor in the
        // next line above zero at both ends, where the sine is near 0.
        const float width = 10 * std::sin(kPi * std::pow(t, 0.6f)) + 1.5f;
        const float k = clamp01(1 - std::fabs(x) / width) * (1 - t * t);
        const float flicker = 0.75f + 0.25f * noise(x, y, 3, 21);
        // Colour follows k squared but alpha 2.2 times k, so the rim stays orange yet dense: at k
        // 0.5 the colour is a quarter of the way to the pale core, while alpha is 1.1 times the
        // flicker, held to 1.
        return withAlpha(mix(hex(0xff5010), hex(0xfff8d0), k * k), clamp01(k * 2.2f * flicker));
    });
    return img;
}

Image flashLaser() {
    Image img(32, 64);
    everyPixel(img, [](float x, float y) {
        const float glow = std::exp(-(x * x + y * y) / 30.0f);
        float beam = 0;
        // The beam exists above the mount only and loses up to 40 percent along its length: on the
        // axis at y -16 it is 1 - 0.5 * 0.4 = 0.8. The round glow also shows below the mount.
        if (y < 0) beam = std::exp(-x * x / 3.0f) * (1 - clamp01(-y / 32) * 0.4f);
        const float k = clamp01(beam + glow);
        return Rgba{0.5f + 0.5f * k, 1.0f, 1.0f, k};
    });
    return img;
}

// --- bullets and the glow ---

Image bulletShell() {
    Image img(32, 32);
    const Shape s = unite(capsule(0, -4, 0, 8, 5), polygon({{-5, -4}, {5, -4}, {0, -13}}));
    fill(img, offset(s, 1.5f), kInk);
    fill(img, s, [&](float x, float y) { return lit(hex(0xf0b030), bevelNormal(s, x, y, 4), kLight); });
    fill(img, ellipse(0, 3, 2, 5), hex(0xfff0b0, 0.8f));
    return img;
}

Image bulletRocket() {
    Image img(32, 32);
    const Shape fins = unite(polygon({{-9, 14}, {-4, 6}, {-4, 14}}), polygon({{9, 14}, {4, 6}, {4, 14}}));
    const Shape body = capsule(0, -10, 0, 11, 4.2f);
    fill(img, offset(unite(fins, body), 1.3f), kInk);
    fill(img, fins, [&](float x, float y) { return lit(hex(0x505860), bevelNormal(fins, x, y, 2), kLight); });
    fill(img, body, [&](float x, float y) { return lit(hex(0xe8e8e4), bevelNormal(body, x, y, 4), kLight); });
    // The normal comes from the whole body, not from the cut piece, so the shading runs on across
    // the colour change and no bevel appears at y -6.
    fill(img, intersect(body, rect(-5, -16, 5, -6)), [&](float x, float y) { return lit(hex(0xd02020), bevelNormal(body, x, y, 4), kLight); });
    return img;
}

Image bulletPellet() {
    Image img(16, 16);
    fill(img, circle(0, 0, 5.5f), kInk);
    fill(img, circle(0, 0, 4.2f), [](float x, float y) { return mix(hex(0xfff4c0), hex(0xe08020), clamp01(std::hypot(x + 1, y + 1) / 4.5f)); });
    return img;
}

Image bulletMine() {
    Image img(32, 32);
    const Shape spikes = star(0, 0, 6, 14, 8);
    fill(img, offset(spikes, 1.2f), kInk);
    metal(img, spikes, hex(0x5a5e64), 2);
    metal(img, circle(0, 0, 9), hex(0x33373c), 4);
    fill(img, circle(0, 0, 3.2f), hex(0xff2a1a));
    fill(img, circle(0, 0, 6), rgb(1, 0.2f, 0.1f, 0.35f), 2);
    return img;
}

Image glow() {
    Image img(32, 32);
    everyPixel(img, [](float x, float y) {
        const float r = std::hypot(x, y) / 16;
        // Taking off 0.02 brings the tail to exactly 0 before the border: at r 1 the sum is 0.011
        // * 1.1 - 0.02, below zero, and is clamped.
        const float k = clamp01(std::exp(-r * r * 4.5f) * 1.1f - 0.02f);
        return Rgba{1.0f, 0.85f + 0.15f * k, 0.5f + 0.5f * k, k};
    });
    return img;
}

// --- oil ---

// An irregular blob of radius about r: a circle whose edge is pushed by noise.
Shape blob(float r, float rough, int seed) {
    return [=](float x, float y) {
        const float a = std::atan2(y, x);
        // Noise is read on a circle round (50, 50), not along the angle itself, so the edge closes
        // without a step where atan2 jumps from pi to -pi.
        const float wobble = (noise(std::cos(a) * 20 + 50, std::sin(a) * 20 + 50, 9, seed) - 0.5f) * rough;
        return std::hypot(x, y) - r * (1 + wobble);
    };
}

Image oilSlick() {
    Image img(64, 64);
    // The sprite is drawn diagonal (1.41 times its size), so the slick keeps
    // inside the inscribed circle of the 64 x 64 image's middle 45 pixels.
    const Shape s = blob(19, 0.35f, 31);
    fill(img, s, [&](float x, float y) {
        const float sheen = fbm(x * 0.7f + y * 0.3f, y, 12, 33);
        Rgba c = mix(hex(0x0c0a10), hex(0x3a2c58), smoothstep(0.55f, 0.85f, sheen));
        c = mix(c, hex(0x2a5a50), smoothstep(0.75f, 0.95f, fbm(x, y, 8, 34)) * 0.6f);
        // Alpha is set after both mixes, so the sheen changes the colour but not how much of the
        // ground shows through.
        c.a = 0.92f;
        return lit(c, bevelNormal(s, x, y, 6, 0.6f), kLight, 0.7f);
    }, 0.8f);
    for (int i = 0; i < 5; ++i) {
        const float a = i * 1.3f + 0.4f, d = 20 + (i % 3) * 1.5f;
        fill(img, circle(std::cos(a) * d, std::sin(a) * d, 1.5f + (i % 2)), hex(0x100c14, 0.9f));
    }
    fill(img, ellipse(-6, -7, 4, 2.2f), hex(0xc8c0e8, 0.55f), 1);
    return img;
}

Image oilSplat() {
    Image img(32, 32);
    fill(img, blob(8, 0.6f, 41), hex(0x100c14, 0.9f), 0.6f);
    for (int i = 0; i < 6; ++i) {
        // Six steps of 1.05 make about one full turn, and the remainders vary distance (10, 12,
        // 14) and size without a random source, so each run draws the same splat.
        const float a = i * 1.05f + 0.2f, d = 10 + (i % 3) * 2;
        fill(img, circle(std::cos(a) * d, std::sin(a) * d, 1.2f + (i % 2) * 0.8f), hex(0x100c14, 0.9f));
    }
    fill(img, ellipse(-2.5f, -3, 2.2f, 1.2f), hex(0xb0a8d0, 0.5f), 0.5f);
    return img;
}

} // namespace

// Appends to the caller's list without clearing it, so the groups can be added one after another.
// Entries take no arguments, so a function that needs one, such as iconRC, is wrapped in a lambda
// that fixes it.
void addWeapons(FileList& out) {
    out.push_back({"turret_cannon.dds", turretCannon});
    out.push_back({"turret_machinegun.dds", turretMachineGun});
    out.push_back({"turret_rocket.dds", turretRocket});
    out.push_back({"turret_laser.dds", turretLaser});
    out.push_back({"icon_cannon.dds", iconCannon});
    out.push_back({"icon_machinegun.dds", iconMachineGun});
    out.push_back({"icon_rocket.dds", iconRocket});
    out.push_back({"icon_shotgun.dds", iconShotgun});
    out.push_back({"icon_laser.dds", iconLaser});
    out.push_back({"icon_mine.dds", iconMine});
    out.push_back({"icon_rc.dds", [] { return iconRC(false); }});
    out.push_back({"icon_rc_out.dds", [] { return iconRC(true); }});
    out.push_back({"icon_oil.dds", iconOil});
    out.push_back({"fx_flash.dds", flashGun});
    out.push_back({"fx_flash_laser.dds", flashLaser});
    out.push_back({"bullet_shell.dds", bulletShell});
    out.push_back({"bullet_rocket.dds", bulletRocket});
    out.push_back({"bullet_pellet.dds", bulletPellet});
    out.push_back({"bullet_mine.dds", bulletMine});
    out.push_back({"fx_glow.dds", glow});
    out.push_back({"oil_slick.dds", oilSlick});
    out.push_back({"fx_oil_splat.dds", oilSplat});
}

} // namespace sprites
