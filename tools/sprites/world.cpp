// The world seen from above: obstacles and props, the career map's town and
// mission icons, link-point markers, and barrel soccer's ball and goals.
// Obstacles are stretched over their box, so walls and goals stay uniform
// along their length.
#include <cmath>
#include <tuple>

#include "sprites.h"

namespace sprites {
namespace {

using namespace draw;

// Paints obstacles, town and mission icons, markers and soccer pieces as stacked fills, where a
// later fill covers an earlier one, so the order of calls in each function is part of the picture.
// The raised functions fill a shape and shade it with a bevel taken from its own outline under
// this one light. townBase and missionBase hand back a started image, on which the icon functions
// go on drawing in units of -32 to 32 whatever the pixel size. addWorld only lists names and
// functions; an image is made when its entry is called.
const Vec3 kLight = lightFrom(-0.5f, -1, 0.8f);

void raised(Image& img, const Shape& s, Rgba c, float depth = 4, float ambient = 0.58f) {
    fill(img, s, [=](float x, float y) { return lit(c, bevelNormal(s, x, y, depth), kLight, ambient); });
}
// Takes a paint in place of a flat colour: p gives the colour at each point and the light is
// applied on top, so a pattern needs no shading of its own. The ambient share is left to lit's
// default here.
void raised(Image& img, const Shape& s, const Paint& p, float depth = 4) {
    fill(img, s, [=](float x, float y) { return lit(p(x, y), bevelNormal(s, x, y, depth), kLight); });
}

// --- obstacles and props ---

Image crate() {
    Image img(64, 64);
    const Rgba wood = hex(0xb4823e), dark = hex(0x6a4620);
    const Shape outer = box(0, 0, 30, 30, 2);
    fill(img, offset(outer, 1.5f), kInk);
    raised(img, outer, [=](float x, float y) {
        // x is squeezed to a quarter and y tripled before the noise is read, which draws the grain
        // out along x, the way the planks run.
        const float grain = fbm(x * 0.25f, y * 3, 6, 111);
        // fmod keeps the sign of its first argument, so 64 is added to stay positive over the
        // image's y of -32 to 32. Seams 1.4 wide fall where the remainder is near 6, at y -22,
        // -10, 2, 14 and 26.
        const float plank = std::fabs(std::fmod(y + 64, 12.0f) - 6) < 0.7f ? 0.7f : 1.0f;
        return scale(wood, (0.8f + 0.35f * grain) * plank);
    }, 2);
    const Shape frame = subtract(outer, box(0, 0, 24, 24));
    raised(img, frame, scale(wood, 0.85f), 3);
    // The braces are cut to a half size of 25, while the frame's inner edge is at 24, so their
    // ends overlap the frame by one unit and leave no gap.
    raised(img, intersect(unite(capsule(-23, -23, 23, 23, 3.5f), capsule(23, -23, -23, 23, 3.5f)), box(0, 0, 25, 25)),
           scale(wood, 0.92f), 2);
    for (float x : {-27.0f, 27.0f})
        for (float y : {-27.0f, 27.0f}) fill(img, circle(x, y, 1.5f), dark);
    return img;
}

// An irregular blob of radius about r: a circle whose edge is pushed by noise.
Shape blob(float cx, float cy, float r, float rough, int seed) {
    return [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        // The noise depends on the angle alone, so a seed gives the same outline wherever the
        // centre is. Reading it on a circle lets the edge close without a step where atan2 jumps
        // from pi to -pi.
        const float wobble = (noise(std::cos(a) * 16 + 50, std::sin(a) * 16 + 50, 7, seed) - 0.5f) * rough;
        return std::hypot(x - cx, y - cy) - r * (1 + wobble);
    };
}

Image rock() {
    Image img(64, 64);
    const Shape s = blob(0, 0, 26, 0.45f, 121);
    fill(img, offset(s, 1.5f), kInk);
    fill(img, s, [&](float x, float y) {
        const float n = fbm(x, y, 10, 122);
        Rgba c = mix(hex(0x6c6a66), hex(0xa8a49c), n);
        // Noise passes through 0.5 along winding lines; darkening the narrow band within 0.03 of
        // that value turns them into cracks.
        const float crack = std::fabs(noise(x, y, 9, 123) - 0.5f) < 0.03f ? 0.6f : 1.0f;
        // Rounded like a boulder: the normal leans out toward the edge.
        const float r = clamp01(std::hypot(x, y) / 28);
        // In the middle this points straight at the viewer, (0, 0, 1). At x 28 it is (1, 0, 0.4)
        // before normalizing, so the rim leans well outward.
        const Vec3 dome = normalize({x / 28 * r, y / 28 * r, 1 - r * 0.6f});
        // The edge bevel adds its x and y to the dome's while z stays the dome's. The sum no
        // longer has length 1, so it is normalized again.
        return lit(scale(c, crack), normalize({dome.x + bevelNormal(s, x, y, 6).x, dome.y + bevelNormal(s, x, y, 6).y, dome.z}), kLight, 0.45f);
    });
    return img;
}

// A canopy of overlapping leaf clusters, darker underneath.
Image foliage(int size, float radius, int clusters, Rgba leaf, int seed) {
    Image img(size, size);
    // The clusters are kept in two forms: united in all, for one silhouette and a rim without
    // inner lines, and singly in blobs, so that each can be shaded as a ball of its own.
    Shape all = circle(0, 0, radius * 0.55f);
    std::vector<std::tuple<float, float, float>> blobs = {{0, 0, radius * 0.55f}};
    for (int i = 0; i < clusters; ++i) {
        // Even steps round the circle, shifted by a hash of index and seed. The third argument of
        // hash differs for angle, distance and size, so the three vary apart from each other, and
        // a seed gives the same plant on each run.
        const float a = i * 2 * kPi / clusters + hash(i, seed, 1) * 0.6f;
        const float d = radius * (0.42f + 0.12f * hash(i, seed, 2));
        const float r = radius * (0.38f + 0.1f * hash(i, seed, 3));
        blobs.push_back({std::cos(a) * d, std::sin(a) * d, r});
        all = unite(all, circle(std::cos(a) * d, std::sin(a) * d, r));
    }
    fill(img, offset(all, 1.5f), hex(0x0c1a0c, 0.95f));
    // This dark layer stays visible in the gaps, because the clusters below are drawn one unit
    // smaller than the circles united here.
    fill(img, all, scale(leaf, 0.55f));
    for (const auto& [bx, by, br] : blobs) {
        const Shape s = circle(bx, by, br);
        // The middle cluster is first in the list, so the outer ones lie over it. bx, by and br
        // are structured bindings, which standard C++ lets a lambda capture from C++20 on.
        fill(img, offset(s, -1.0f), [=](float x, float y) {
            const float n = fbm(x, y, 4, seed + 7);
            const float r = clamp01(std::hypot(x - bx, y - by) / br);
            // r is held to at most 1, so z stays at 0.2 or more and the normal never turns away
            // from the viewer.
            const Vec3 dome = normalize({(x - bx) / br, (y - by) / br, 1.2f - r});
            return lit(scale(leaf, 0.75f + 0.45f * n), dome, kLight, 0.45f);
        });
    }
    return img;
}

Image house() {
    Image img(128, 128);
    const Rgba tile = hex(0xa8442c);
    // Two roof planes meeting at a ridge along x; the upper one faces the light.
    fill(img, offset(rect(-58, -50, 58, 50, 2), 1.5f), kInk);
    for (int side = 0; side < 2; ++side) {
        const Shape plane = side ? rect(-58, 0, 58, 50) : rect(-58, -50, 58, 0);
        // The planes are flat, so a fixed factor stands in for the light: 1.05 for the upper side
        // and 0.72 for the lower one.
        const float k = side ? 0.72f : 1.05f;
        fill(img, plane, [=](float x, float y) {
            const float row = std::fabs(std::fmod(y + 128, 8.0f) - 4) < 0.8f ? 0.75f : 1.0f;
            // Every other course is shifted by 6, half a tile's width of 12: y 0 gives course 16
            // and no shift, y 8 gives course 17 and a shift of 6.
            const float stagger = std::fmod(std::floor((y + 128) / 8), 2) * 6;
            const float col = std::fabs(std::fmod(x + 128 + stagger, 12.0f) - 6) < 0.6f ? 0.85f : 1.0f;
            return scale(tile, k * row * col * (0.9f + 0.2f * noise(x, y, 5, 131)));
        });
    }
    fill(img, rect(-58, -1.5f, 58, 1.5f), hex(0x6a2a1c));
    raised(img, rect(24, -36, 38, -20, 1), hex(0x8a8a84), 3);
    fill(img, rect(27, -33, 35, -23), hex(0x1c1c1c));
    return img;
}

Image warehouse() {
    Image img(128, 64);
    const Rgba metalRoof = hex(0x8e969e);
    fill(img, offset(rect(-62, -30, 62, 30, 1), 1.5f), kInk);
    for (int side = 0; side < 2; ++side) {
        const Shape plane = side ? rect(-62, 0, 62, 30) : rect(-62, -30, 62, 0);
        const float k = side ? 0.78f : 1.02f;
        fill(img, plane, [=](float x, float y) {
            // One rib takes 2 * pi / 1.2, about 5.2 units, and its brightness swings between 0.72
            // and 1.
            const float rib = 0.86f + 0.14f * std::cos(x * 1.2f);
            return scale(metalRoof, k * rib * (0.92f + 0.12f * noise(x, y, 12, 141)));
        });
    }
    fill(img, rect(-62, -1, 62, 1), hex(0x50565c));
    for (float x : {-40.0f, -10.0f, 20.0f, 48.0f}) fill(img, rect(x - 5, -22, x + 5, -10, 1), hex(0xb8d8e8, 0.85f));
    fill(img, rect(-62, 18, -48, 30), hex(0xc8a030));
    return img;
}

// Concrete wall top: the same all along its length, bevelled edges.
Image wall() {
    Image img(64, 16);
    // The shape fills the image's whole width and ink is laid along the long sides only, so there
    // is no end cap to be stretched or to show where two pieces meet.
    const Shape s = rect(-32, -7, 32, 7);
    fill(img, s, [&](float x, float y) {
        // The bevel is painted from y alone, light on the upper edge and dark on the lower. This
        // leaves the two ends unshaded and the wall uniform along its length.
        const float edge = std::fabs(y) > 5.5f ? (y < 0 ? 1.15f : 0.7f) : 1.0f;
        return scale(hex(0xa4a29a), edge * (0.94f + 0.08f * noise(x * 0.3f, y, 3, 151)));
    });
    fill(img, rect(-32, -7.5f, 32, -7), kInk);
    fill(img, rect(-32, 7, 32, 7.5f), kInk);
    return img;
}

Image barrel() {
    Image img(32, 32);
    fill(img, circle(0, 0, 14.5f), kInk);
    raised(img, circle(0, 0, 13.5f), hex(0x2a6aa8), 3);
    fill(img, band(circle(0, 0, 10), 1.4f), hex(0x1c4a78));
    fill(img, circle(5, -4, 2.2f), hex(0x404448));
    fill(img, circle(-5, 5, 1.5f), hex(0x404448));
    return img;
}

Image tyres() {
    Image img(64, 64);
    for (float x : {-14.0f, 14.0f})
        for (float y : {-14.0f, 14.0f}) {
            // Centres are 28 apart and the tyres are 29 across, so neighbours overlap by one unit
            // and the one drawn later lies on top, with its ink ring marking the border.
            fill(img, circle(x, y, 15.5f), kInk);
            const Shape t = subtract(circle(x, y, 14.5f), circle(x, y, 6.5f));
            fill(img, t, [=](float px, float py) {
                const float a = std::atan2(py - y, px - x);
                // The comparison counts as 0 or 1, so the rubber is scaled by either 1 or 1.4,
                // which gives 14 lighter lugs round the tyre. The angle is taken from this tyre's
                // own centre.
                return lit(scale(kTyre, 1.0f + 0.4f * (std::cos(a * 14) > 0.6f)), bevelNormal(t, px, py, 4), kLight, 0.6f);
            });
            fill(img, circle(x, y, 6.5f), hex(0x0a0a0a));
        }
    return img;
}

Image concrete() {
    Image img(64, 64);
    const Shape s = box(0, 0, 29, 29, 3);
    fill(img, offset(s, 1.5f), kInk);
    raised(img, s, [](float x, float y) { return scale(hex(0xb0aea6), 0.9f + 0.14f * fbm(x, y, 6, 161)); }, 7);
    // Steps of 20 are exact in a float, so the loop does reach 20 and draws three stripes. The box
    // of half size 26 trims their ends to stay within the block.
    for (float x = -20; x <= 20; x += 20)
        fill(img, intersect(capsule(x - 6, 24, x + 6, -24, 3.5f), box(0, 0, 26, 26)), hex(0xe0b020, 0.85f));
    return img;
}

// --- the career map ---

// A round plaza with a ground of its own and the icon's picture on it, drawn
// in 64 units on 256 pixels: the map shows towns large.
Image townBase(Rgba ground, int seed) {
    Image img(256, 256, 4.0f, {});
    fill(img, circle(0, 0, 30.5f), kInk);
    fill(img, circle(0, 0, 29), [=](float x, float y) { return scale(ground, 0.85f + 0.3f * fbm(x, y, 8, seed)); });
    return img;
}

// Each town calls this last, so the ring covers whatever its picture runs out to the rim, such as
// the city's roads.
void ringFrame(Image& img, Rgba c) { fill(img, band(circle(0, 0, 28.5f), 3.0f), c); }

Image townCity() {
    Image img = townBase(hex(0x9a9890), 171);
    fill(img, unite(rect(-30, -3, 30, 3), rect(-3, -30, 3, 30)), hex(0x3c3c40));
    // Each row holds centre x and y, half width, half height and a colour. A float holds whole
    // numbers up to 2 to the 24th exactly, so the 24 bit colour comes back unchanged from the cast
    // below.
    const float blocks[][5] = {{-13, -13, 8, 7.5f, 0x5a7aa0}, {13, -13, 7, 8.5f, 0xc8c0b0}, {-13, 13, 8.5f, 8, 0xb06a40}, {13, 13, 7.5f, 7.5f, 0x7a8a98}};
    for (const auto& b : blocks) {
        // The circle rounds off the outer corners: that of the first block, at (-21, -20.5), is
        // 29.3 from the centre and would otherwise run under the frame.
        const Shape s = intersect(box(b[0], b[1], b[2], b[3], 1.5f), circle(0, 0, 26));
        fill(img, offset(s, 1.2f), kInk);
        raised(img, s, hex(uint32_t(b[4])), 3);
        // A smaller copy, moved 2 up and left and a little brighter, makes the top of the roof;
        // its circle is tighter by 2 so that it stays clear of the block's trimmed edge.
        fill(img, intersect(box(b[0] - 2, b[1] - 2, b[2] * 0.4f, b[3] * 0.4f, 1), circle(0, 0, 24)), scale(hex(uint32_t(b[4])), 1.15f));
    }
    ringFrame(img, hex(0xd8d8d0));
    return img;
}

Image townPort() {
    Image img = townBase(hex(0x2a6a9a), 172);
    fill(img, circle(0, 0, 29), [](float x, float y) {
        // y 2 is the shoreline, with water below it and land above. The jetties start at y 0, on
        // land, and reach out to 22.
        return y > 2 ? scale(hex(0x2a6aa8), 0.9f + 0.2f * std::sin(x * 0.5f + y * 0.2f)) : scale(hex(0xa88a5a), 0.9f + 0.1f * std::fabs(std::sin(x * 0.8f)));
    });
    for (float x : {-16.0f, 0.0f, 16.0f}) raised(img, rect(x - 3, 0, x + 3, 22), hex(0x8a6a40), 2);
    const Shape hull = unite(rect(-22, 10, 6, 20, 4), polygon({{6, 10}, {14, 15}, {6, 20}}));
    fill(img, offset(hull, 1.2f), kInk);
    raised(img, hull, hex(0xc83a2a), 3);
    raised(img, rect(-16, 12, -6, 18, 1), hex(0xf0f0e8), 2);
    raised(img, rect(10, -22, 16, -2, 1), hex(0xe0a020), 2);
    raised(img, rect(-2, -22, 26, -17, 1), hex(0xe0a020), 2);
    ringFrame(img, hex(0xe8e0c8));
    return img;
}

Image townFarm() {
    Image img = townBase(hex(0x6a9a3a), 173);
    fill(img, intersect(circle(0, 0, 29), rect(-30, 4, 30, 30)), [](float x, float) {
        return std::fmod(std::fabs(x + 60), 8.0f) < 4 ? hex(0xd8b840) : hex(0xb89a30);
    });
    const Shape barn = rect(-20, -20, 6, -2, 1);
    fill(img, offset(barn, 1.2f), kInk);
    // The barn shape gives just the outline. These two rectangles split it at y -11 into a lit and
    // a shaded roof side.
    fill(img, rect(-20, -20, 6, -11), hex(0xc03828));
    fill(img, rect(-20, -11, 6, -2), hex(0x8a2418));
    raised(img, circle(15, -12, 7), hex(0xc8ccd0), 5);
    ringFrame(img, hex(0xe8e0b0));
    return img;
}

Image townMine() {
    Image img = townBase(hex(0x8a6a4a), 174);
    // Radii go 18, 13.5, 9 and 4.5 while the brightness drops from 1 to 0.46, so the pit steps
    // down into the dark. The largest circle has to come first or it would cover the others.
    for (int i = 0; i < 4; ++i) fill(img, circle(2, 2, 18 - i * 4.5f), scale(hex(0x6a4e34), 1 - i * 0.18f));
    fill(img, unite(capsule(-26, -14, 0, -2, 1.2f), capsule(-24, -18, 1, -6, 1.2f)), hex(0x3a3a3a));
    for (int i = 0; i < 6; ++i) {
        const float t = i / 5.0f;
        // The middle of each tie moves from (-25, -16) at t 0 to (0, -4) at t 1, between the two
        // rails, and the tie itself slants across them.
        fill(img, capsule(-25 + 25 * t - 1.5f, -16 + 12 * t + 3, -25 + 25 * t + 1.5f, -16 + 12 * t - 3, 0.8f), hex(0x5a4028));
    }
    raised(img, rect(-24, 10, -10, 22, 1), hex(0x7a7e84), 2);
    fill(img, ellipse(-17, 14, 5, 3), hex(0x2a2a2a));
    ringFrame(img, hex(0xd8c8a8));
    return img;
}

Image townOutpost() {
    Image img = townBase(hex(0xc8b078), 175);
    for (int i = 0; i < 28; ++i) {
        const float a = i * 2 * kPi / 28;
        // At radius 22 the 28 posts are about 4.9 apart. Ink of radius 2.6 therefore joins up into
        // a closed ring, while 2.6 + 2.1 = 4.7 keeps a post's ink off its neighbour's wood.
        // Another count or radius upsets this balance.
        fill(img, circle(std::cos(a) * 22, std::sin(a) * 22, 2.6f), kInk);
        raised(img, circle(std::cos(a) * 22, std::sin(a) * 22, 2.1f), hex(0x8a5a30), 1.5f);
    }
    raised(img, box(0, 0, 8, 8, 1), hex(0x9a6a3a), 3);
    fill(img, capsule(0, 0, 0, -16, 0.9f), hex(0x3a3a3a));
    fill(img, polygon({{0, -16}, {11, -13}, {0, -10}}), hex(0xd02020));
    ringFrame(img, hex(0xe8d8b0));
    return img;
}

// Mission badges, 64 units on 128 pixels.
Image missionBase(Rgba colour) {
    Image img(128, 128, 2.0f, {});
    fill(img, circle(0, 0, 30.5f), kInk);
    raised(img, circle(0, 0, 29), colour, 6, 0.7f);
    fill(img, band(circle(0, 0, 25), 1.8f), hex(0xffffff, 0.8f));
    return img;
}

const Rgba kSymbol = hex(0xfafafa);

Image missionFight() {
    Image img = missionBase(hex(0xc82a22));
    fill(img, band(circle(0, 0, 13), 4), kSymbol);
    fill(img, unite(rect(-20, -2, -7, 2), rect(7, -2, 20, 2)), kSymbol);
    fill(img, unite(rect(-2, -20, 2, -7), rect(-2, 7, 2, 20)), kSymbol);
    fill(img, circle(0, 0, 2.5f), kSymbol);
    return img;
}

Image missionHunt() {
    Image img = missionBase(hex(0x6a3a9a));
    const Shape ghost = unite(circle(0, -4, 13), rect(-13, -4, 13, 12));
    const Shape hem = [](float x, float y) { return (y - 12) + 3.5f * std::fabs(std::sin(x * 0.38f)) - 3.5f; };
    fill(img, intersect(ghost, hem), kSymbol);
    fill(img, unite(ellipse(-5, -5, 2.8f, 4), ellipse(5, -5, 2.8f, 4)), hex(0x2a1a3a));
    return img;
}

Image missionDelivery() {
    Image img = missionBase(hex(0x2a8a3a));
    // The three faces share the corner (0, 2), and the factors 1, 0.85 and 0.7 alone make them
    // read as the top and two sides of a box.
    fill(img, polygon({{-15, -6}, {0, -14}, {15, -6}, {0, 2}}), scale(kSymbol, 1.0f));
    fill(img, polygon({{-15, -6}, {0, 2}, {0, 18}, {-15, 10}}), scale(kSymbol, 0.85f));
    fill(img, polygon({{15, -6}, {0, 2}, {0, 18}, {15, 10}}), scale(kSymbol, 0.7f));
    // The tape joins the midpoints of two opposite edges of the top face, (-7.5, -10) and (7.5,
    // -2), and has the badge's own green, so it looks like a cut through the box.
    fill(img, capsule(-7.5f, -10, 7.5f, -2, 1.2f), hex(0x2a8a3a));
    return img;
}

Image missionRace() {
    Image img = missionBase(hex(0x2a5ab0));
    fill(img, capsule(-13, -17, -13, 19, 1.6f), kSymbol);
    fill(img, rect(-12, -17, 16, 3), [](float x, float y) {
        // The flag is 28 by 20, which makes six columns and four rows. 4.67 is a little over 28 /
        // 6, so x 16 still falls in column 5. A square is light when column and row add up to an
        // even number.
        const bool check = (int(std::floor((x + 12) / 4.67f)) + int(std::floor((y + 17) / 5))) % 2 == 0;
        return check ? kSymbol : hex(0x141414);
    });
    return img;
}

Image missionFinal() {
    Image img = missionBase(hex(0xd8a020));
    fill(img, offset(star(0, 1, 5, 17, 7.5f), 1.5f), hex(0x7a4a10));
    fill(img, star(0, 1, 5, 17, 7.5f), kSymbol);
    return img;
}

Image checkpoint() {
    Image img(128, 128, 2.0f, {});
    everyPixel(img, [](float x, float y) {
        const float r = std::hypot(x, y);
        // The inside keeps a faint white of 0.12 that fades out over the last unit before the
        // ring: at r 21.5 it is 0.06.
        if (r > 30.5f || r < 22) return r < 22 ? Rgba{1, 1, 1, 0.12f * clamp01(22 - r)} : Rgba{};
        const float a = std::atan2(y, x);
        // a + pi covers a full turn in steps of pi / 8, which gives 16 segments. The number is
        // even, so light and dark also alternate where the angle wraps.
        const bool light = int(std::floor((a + kPi) / (kPi / 8))) % 2 == 0;
        // Each factor goes from 0 to 1 over one unit, which softens the ring's outer and inner
        // edges.
        const float edge = clamp01(30.5f - r) * clamp01(r - 22);
        return withAlpha(light ? hex(0xffffff) : hex(0x141414), 0.9f * edge);
    });
    return img;
}

Image arrow() {
    Image img(32, 32);
    const Shape s = polygon({{0, -14}, {12, 0}, {5, 0}, {5, 13}, {-5, 13}, {-5, 0}, {-12, 0}});
    fill(img, offset(s, 1.5f), kInk);
    raised(img, s, hex(0xffd030), 3, 0.75f);
    return img;
}

// --- barrel soccer ---

Image soccerBarrel() {
    Image img(32, 32);
    fill(img, circle(0, 0, 14.5f), kInk);
    const Shape top = circle(0, 0, 13.5f);
    raised(img, top, [](float x, float y) {
        // The colour depends on x - y, so the stripes run diagonally. Adding 100 keeps the value
        // positive over the whole image, and a remainder below 4 of 8 makes both colours equally
        // wide.
        return std::fmod(std::fabs(x - y + 100), 8.0f) < 4 ? hex(0xf0c020) : hex(0x1a1a1a);
    }, 4);
    fill(img, band(circle(0, 0, 9), 1.6f), hex(0x303030));
    fill(img, circle(0, 0, 5), hex(0xf0c020));
    return img;
}

// A goal seen from above: a net in a frame of the team's colour, 1:4 like the
// goals the soccer pitch sets; the frame runs all round, so either end of the
// pitch can use it as it is.
Image goal(Rgba team) {
    Image img(32, 128);
    everyPixel(img, [=](float x, float y) {
        // Each value is 4 on a multiple of 8 and 0 halfway between, so the test for more than 3.2
        // gives strings 1.6 wide. The added 64 and 128 are multiples of 8: they keep fmod positive
        // without moving the net off the centre.
        const float gx = std::fabs(std::fmod(x + 64, 8.0f) - 4), gy = std::fabs(std::fmod(y + 128, 8.0f) - 4);
        const bool string = gx > 3.2f || gy > 3.2f;
        return string ? hex(0xf0f0f0, 0.85f) : withAlpha(scale(team, 0.5f), 0.35f);
    });
    // Leaves a border 4 wide on all four sides. It is filled after the net and so covers the
    // strings' ends.
    const Shape frameShape = subtract(rect(-16, -64, 16, 64), rect(-12, -60, 12, 60));
    fill(img, frameShape, [=](float x, float y) { return lit(team, bevelNormal(frameShape, x, y, 2), kLight); });
    return img;
}

} // namespace

// Appends to the caller's list and leaves what is there alone. The file ending is part of each
// name: the towns end in .png, the others in .dds. Tree and bush share foliage, and the two goals
// share goal, through lambdas that fix the arguments.
void addWorld(FileList& out) {
    out.push_back({"obj_crate.dds", crate});
    out.push_back({"obj_rock.dds", rock});
    out.push_back({"obj_tree.dds", [] { return foliage(64, 30, 7, hex(0x3a7a2a), 181); }});
    out.push_back({"obj_bush.dds", [] { return foliage(32, 15, 5, hex(0x5a8a30), 182); }});
    out.push_back({"obj_house.dds", house});
    out.push_back({"obj_warehouse.dds", warehouse});
    out.push_back({"obj_wall.dds", wall});
    out.push_back({"obj_barrel.dds", barrel});
    out.push_back({"obj_tyres.dds", tyres});
    out.push_back({"obj_concrete.dds", concrete});
    out.push_back({"town_city.png", townCity});
    out.push_back({"town_port.png", townPort});
    out.push_back({"town_farm.png", townFarm});
    out.push_back({"town_mine.png", townMine});
    out.push_back({"town_outpost.png", townOutpost});
    out.push_back({"mission_fight.dds", missionFight});
    out.push_back({"mission_hunt.dds", missionHunt});
    out.push_back({"mission_delivery.dds", missionDelivery});
    out.push_back({"mission_race.dds", missionRace});
    out.push_back({"mission_final.dds", missionFinal});
    out.push_back({"marker_checkpoint.dds", checkpoint});
    out.push_back({"marker_arrow.dds", arrow});
    out.push_back({"obj_soccer_barrel.dds", soccerBarrel});
    out.push_back({"goal_red.dds", [] { return goal(hex(0xd02828)); }});
    out.push_back({"goal_blue.dds", [] { return goal(hex(0x2850d0)); }});
}

} // namespace sprites
