// Cars seen from above, front toward the top. Each look gives five textures:
// the body lit from the front and from behind (the engine shows one or the
// other by the sun's side), a white sheen for the sun on the car's left and on
// its right (drawn over the body, fading in as the sun comes round), and the
// burnt wreck. Every look is one row of the table at the end.
#include <cmath>
#include <functional>

#include "../strokefont.h"
#include "sprites.h"

namespace sprites {
namespace {

using namespace draw;

constexpr int kW = 64, kH = 128;

enum class Mode { Body, Wreck, Shine };

struct Look;

// What a look's parts are drawn with: the mode, the light, the body shape.
struct Ctx {
    Mode mode;
    Vec3 light;  // toward the light
    Shape body;
    int seed;

    // A colour as this mode shows it: charred for the wreck.
    Rgba tone(const Rgba& c) const {
        if (mode != Mode::Wreck) return c;
        const float grey = (c.r + c.g + c.b) / 3;
        return mix(rgb(grey, grey * 0.9f, grey * 0.8f), hex(0x2a2420), 0.72f);
    }

    float soot(float x, float y) const {
        return mode == Mode::Wreck ? 0.45f + 0.75f * fbm(x, y, 10, seed) : 1.0f;
    }

    // The sheen of a surface: bright where it faces the light more than a
    // flat surface does, plus a broad wash toward the lit side.
    float sheen(const Vec3& n, float x) const {
        const float rim = std::max(0.0f, dot(n, light) - light.z * 0.95f);
        const float wash = smoothstep(-8, 26, light.x > 0 ? x : -x);
        return clamp01(rim * 1.2f + wash * 0.22f);
    }

    // A raised part (panel, roof) with bevelled edges.
    void part(Image& img, const Shape& s, Rgba colour, float depth, float ambient = 0.58f) const {
        if (mode == Mode::Shine) {
            shine(img, s, [=](float x, float y) { return sheen(bevelNormal(s, x, y, depth), x); });
            return;
        }
        const Rgba c = tone(colour);
        fill(img, s, [=](float x, float y) { return lit(scale(c, soot(x, y)), bevelNormal(s, x, y, depth), light, ambient); });
    }

    // Paint on the body (stripes, numbers): lit as the body under it.
    void decal(Image& img, const Shape& s, Rgba colour, float depth = 7) const {
        if (mode == Mode::Shine) return;
        const Rgba c = tone(colour);
        const Shape b = body;
        fill(img, intersect(s, body), [=](float x, float y) { return lit(scale(c, soot(x, y)), bevelNormal(b, x, y, depth), light); });
    }

    // Glass tilted toward (tx, ty): it reflects the sky when it faces the light.
    void glass(Image& img, const Shape& s, float tx, float ty) const {
        if (mode == Mode::Shine) {
            shine(img, s, [=](float x, float) { return 0.5f * sheen(normalize({tx, ty, 1}), x); });
            return;
        }
        if (mode == Mode::Wreck) {
            fill(img, s, [=](float x, float y) { return scale(hex(0x141414), 0.6f + 0.8f * noise(x, y, 2.5f, seed + 5)); });
            return;
        }
        const float k = std::max(0.0f, dot(normalize({tx, ty, 0.8f}), light));
        fill(img, s, [=](float x, float y) {
            const float streak = smoothstep(0.6f, 1.0f, std::sin((x * 0.9f + y) * 0.35f) * 0.5f + 0.5f);
            return mix(kGlass, hex(0xa8c8e0), 0.12f + 0.5f * k + 0.25f * streak * k);
        });
    }

    // A lamp: glows in its own colour, dead on the wreck.
    void lamp(Image& img, const Shape& s, Rgba colour) const {
        if (mode == Mode::Shine) return;
        fill(img, s, mode == Mode::Wreck ? hex(0x181818) : colour);
    }

    // Something dark and flat (tyres, grilles, bed floors).
    void dark(Image& img, const Shape& s, Rgba colour) const {
        if (mode == Mode::Shine) return;
        fill(img, s, mode == Mode::Wreck ? scale(colour, 0.6f) : colour);
    }

    // The sheen replaces what is under it, so stacked parts do not add up.
    void shine(Image& img, const Shape& s, const std::function<float(float, float)>& amount) const {
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const float fx = x + 0.5f - img.cx(), fy = y + 0.5f - img.cy();
                const float cover = clamp01(0.5f - s(fx, fy));
                if (cover <= 0) continue;
                Rgba& d = img.at(x, y);
                d = {1, 1, 1, d.a + (amount(fx, fy) * 0.6f - d.a) * cover};
            }
    }
};

using Details = std::function<void(Image&, const Ctx&)>;

// One car look, in pixels of the 64 x 128 image (x right, y down, centre 0).
struct Look {
    const char* name;
    Rgba paint;
    float front, rear;                      // body ends (y)
    float halfFront, halfMid, halfRear;     // body half widths
    float corner;                           // corner radius
    float cabinHalf;                        // roof half width; 0: no cabin
    float screen0, screen1, roof1, back1;   // windscreen from screen0 to screen1, roof to roof1, rear window to back1
    float axleFront, axleRear;
    float wheelHalfW, wheelHalfL;
    bool bumpers;
    Details details;
    int seed;
};

// The body outline: a rounded box whose width runs from the front through the
// middle to the rear.
Shape bodyShape(const Look& l) {
    const float cy = (l.front + l.rear) / 2, hl = (l.rear - l.front) / 2;
    const Shape base = box(0, cy, l.halfMid, hl, l.corner);
    return [=](float x, float y) {
        const float t = clamp01((y - l.front) / (l.rear - l.front));
        const float hw = t < 0.5f ? l.halfFront + (l.halfMid - l.halfFront) * smoothstep(0, 1, t * 2)
                                  : l.halfMid + (l.halfRear - l.halfMid) * smoothstep(0, 1, (t - 0.5f) * 2);
        const float k = l.halfMid / hw;
        return base(x * k, y) / std::max(k, 1.0f);
    };
}

Shape wheels(const Look& l) {
    const float x = l.halfMid - l.wheelHalfW * 0.35f;
    Shape w = box(x, l.axleFront, l.wheelHalfW, l.wheelHalfL, 2.5f);
    w = unite(w, box(x, l.axleRear, l.wheelHalfW, l.wheelHalfL, 2.5f));
    return symmetricX(w);
}

Image drawCar(const Look& l, Mode mode, float lightX, float lightY) {
    Image img(kW, kH);
    const Ctx c{mode, lightFrom(lightX, lightY, 0.75f), bodyShape(l), l.seed};
    const Shape tyres = wheels(l);

    if (mode != Mode::Shine) {
        fill(img, offset(unite(c.body, tyres), 1.4f), kInk);
        c.dark(img, tyres, kTyre);
        // Tread: a few lighter bars across each tyre.
        c.dark(img, intersect(tyres, [](float, float y) { return std::fabs(std::fmod(std::fabs(y), 4.0f) - 2.0f) - 0.5f; }),
               hex(0x303034));
    }
    c.part(img, c.body, l.paint, 7);

    if (l.bumpers) {
        const Rgba trim = hex(0x2c2c30);
        c.part(img, intersect(c.body, rect(-40, l.front - 2, 40, l.front + 3.5f)), trim, 2);
        c.part(img, intersect(c.body, rect(-40, l.rear - 3.5f, 40, l.rear + 2)), trim, 2);
    }
    // Lamps at the corners.
    const float hx = l.halfFront - 6.5f, tx = l.halfRear - 6.0f;
    c.lamp(img, symmetricX(box(hx, l.front + 5.5f, 3.8f, 1.8f, 1.5f)), kHeadlight);
    c.lamp(img, symmetricX(box(tx, l.rear - 4.5f, 3.5f, 1.4f, 1.0f)), kTaillight);

    if (l.cabinHalf > 0) {
        const float cw = l.cabinHalf;
        // Mirrors beside the windscreen.
        c.part(img, symmetricX(box(l.halfMid + 1.0f, l.screen0 + 4, 2.2f, 1.5f, 1)), l.paint, 1.5f);
        c.glass(img, offset(polygon({{-cw - 0.5f, l.screen0}, {cw + 0.5f, l.screen0}, {cw - 1.5f, l.screen1}, {-cw + 1.5f, l.screen1}}), 1.2f),
                0, -1);
        if (l.back1 > l.roof1)
            c.glass(img, offset(polygon({{-cw + 1.5f, l.roof1}, {cw - 1.5f, l.roof1}, {cw - 0.5f, l.back1}, {-cw + 0.5f, l.back1}}), 1.2f),
                    0, 1);
        c.glass(img, box(-cw + 0.3f, (l.screen1 + l.roof1) / 2, 1.8f, (l.roof1 - l.screen1) / 2 - 1.0f, 1), -1, 0);
        c.glass(img, box(cw - 0.3f, (l.screen1 + l.roof1) / 2, 1.8f, (l.roof1 - l.screen1) / 2 - 1.0f, 1), 1, 0);
        c.part(img, box(0, (l.screen1 + l.roof1) / 2, cw - 1.5f, (l.roof1 - l.screen1) / 2, 4), scale(l.paint, 1.06f), 4);
    }
    if (l.details) l.details(img, c);
    return img;
}

// Halves an image in each direction (the small RC car is drawn large first).
Image half(const Image& src) {
    Image out(src.w / 2, src.h / 2);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < 4; ++k) {
                const Rgba& s = src.at(2 * x + k % 2, 2 * y + k / 2);
                r += s.r * s.a;
                g += s.g * s.a;
                b += s.b * s.a;
                a += s.a;
            }
            out.at(x, y) = a > 0 ? Rgba{r / a, g / a, b / a, a / 4} : Rgba{};
        }
    return out;
}

// --- details of the looks ---

void runabout(Image& img, const Ctx& c) {
    // A hood crease and a black hatch spoiler.
    c.decal(img, capsule(0, -52, 0, -30, 0.6f), hex(0xb88a18));
    c.part(img, rect(-20, 46, 20, 49, 1.5f), hex(0x222226), 1.5f);
}

void courier(Image& img, const Ctx& c) {
    // The box body's roof with ribs, a red band and a parcel mark.
    const Shape roof = rect(-23, -28, 23, 57, 3);
    c.part(img, roof, hex(0xf2f2ee), 3);
    for (float y = -18; y < 56; y += 12) c.decal(img, intersect(roof, rect(-23, y, 23, y + 1.2f)), hex(0xc8c8c0), 2);
    c.decal(img, unite(rect(-26, -28, -20, 57), rect(20, -28, 26, 57)), hex(0xc82a22));
    c.part(img, rect(-9, 6, 9, 24, 1.5f), hex(0xb98a4a), 2);
    c.decal(img, rect(-9, 14.3f, 9, 15.7f), hex(0x6b4a22), 1);
    c.decal(img, rect(-0.7f, 6, 0.7f, 24), hex(0x6b4a22), 1);
}

void pickup(Image& img, const Ctx& c) {
    // The open bed behind the cab: a dark floor with ribs and the tailgate.
    const Shape bed = rect(-20, 8, 20, 54, 2);
    c.dark(img, bed, hex(0x1e2a1c));
    for (float x = -14; x <= 14; x += 7) c.dark(img, rect(x - 0.8f, 10, x + 0.8f, 52), hex(0x2e3e2b));
    c.part(img, rect(-23, 5, 23, 9, 1), scale(hex(0x3f7a3a), 0.9f), 1.5f);
    c.part(img, rect(-23, 53, 23, 57, 1), scale(hex(0x3f7a3a), 0.9f), 1.5f);
    // A crate riding in the bed.
    c.part(img, rect(-15, 18, -1, 32, 1), hex(0xa8783c), 2);
    c.decal(img, unite(capsule(-14, 19, -2, 31, 0.8f), capsule(-2, 19, -14, 31, 0.8f)), hex(0x6a4620), 1);
}

void muscle(Image& img, const Ctx& c) {
    const Rgba white = hex(0xf0f0f0);
    // Twin stripes nose to tail, over the roof as well.
    for (float x : {-6.5f, 6.5f}) {
        c.decal(img, rect(x - 2.8f, -64, x + 2.8f, 64), white);
        c.part(img, intersect(rect(x - 2.8f, 0, x + 2.8f, 30), box(0, 20, 17, 10, 4)), white, 3);
    }
    // The hood scoop.
    c.part(img, rect(-6, -40, 6, -26, 2), hex(0x202024), 2);
    c.dark(img, rect(-4.5f, -39, 4.5f, -36), hex(0x0a0a0a));
}

void racer(Image& img, const Ctx& c) {
    // A number roundel on the nose, side pods, and the rear wing.
    c.decal(img, circle(0, -28, 9), hex(0xf4f4f4));
    c.decal(img, strokefont::text("7", 0.5f, -33.5f, 11, 2.6f, 1), hex(0x141414));
    c.part(img, rect(-30, 46, 30, 53, 1.5f), hex(0x1a1a1e), 2);
    c.part(img, unite(rect(-30, 42, -27, 57, 1), rect(27, 42, 30, 57, 1)), hex(0x1a1a1e), 1);
    c.decal(img, rect(-26, -10, -21, 38), hex(0x1a1a1e));
    c.decal(img, rect(21, -10, 26, 38), hex(0x1a1a1e));
}

void hauler(Image& img, const Ctx& c) {
    // The cargo box behind the cab, corrugated across, with a gap before it.
    c.dark(img, rect(-25, -30, 25, -27), hex(0x141414));
    const Shape boxBody = rect(-25.5f, -26, 25.5f, 62, 2);
    c.part(img, boxBody, hex(0x9a9ea4), 3);
    for (float y = -22; y < 60; y += 5) c.decal(img, intersect(boxBody, rect(-25, y, 25, y + 1.6f)), hex(0x7a7e84), 2);
    c.decal(img, intersect(boxBody, rect(-25, 8, 25, 14)), hex(0xe07a20), 2);
}

void armoured(Image& img, const Ctx& c) {
    const Rgba plate = hex(0x4c5329);
    // Bolted plates over hood, roof and tail, a round hatch, a bull bar.
    c.part(img, rect(-22, -52, 22, -28, 2), plate, 3);
    c.part(img, rect(-22, 34, 22, 54, 2), plate, 3);
    c.part(img, circle(0, 6, 7.5f), scale(plate, 0.9f), 3);
    c.dark(img, circle(0, 6, 2), hex(0x1a1c10));
    for (float y : {-50.0f, -30.0f, 36.0f, 52.0f})
        for (float x : {-19.5f, 19.5f}) c.part(img, circle(x, y, 1.3f), hex(0x9a9a80), 1);
    c.part(img, rect(-26, -63, 26, -59, 1.5f), kSteel, 1.5f);
    for (float x : {-16.0f, 0.0f, 16.0f}) c.part(img, rect(x - 1.5f, -63, x + 1.5f, -56), kSteel, 1.5f);
    // A spare wheel on the tail.
    c.dark(img, circle(0, 44, 6), kTyre);
    c.part(img, circle(0, 44, 2.5f), kSteel, 1);
}

void police(Image& img, const Ctx& c) {
    // White doors and roof between black ends, the light bar across the roof.
    c.decal(img, rect(-40, -14, 40, 26), hex(0xf2f2f2));
    c.part(img, box(0, 6, 15.5f, 12, 4), hex(0xf6f6f6), 4);
    c.part(img, rect(-15, 3, 15, 9, 2), hex(0x222226), 1.5f);
    c.lamp(img, rect(-14, 4, -1.5f, 8, 1), hex(0xff2020));
    c.lamp(img, rect(1.5f, 4, 14, 8, 1), hex(0x2a5cff));
    c.decal(img, star(0, -38, 5, 6.5f, 2.8f), hex(0xe8c040));
}

void raider(Image& img, const Ctx& c) {
    // Patches of primer, spikes on the bumper, bars over the windscreen, a
    // skull on the roof, exhausts down the sides.
    c.decal(img, [=](float x, float y) { return (0.55f - fbm(x, y, 14, c.seed + 3)) * 14; }, hex(0x6a6a60));
    for (float x : {-18.0f, -6.0f, 6.0f, 18.0f})
        c.part(img, polygon({{x - 3.5f, -57}, {x + 3.5f, -57}, {x, -64}}), kChrome, 1.5f);
    for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) c.dark(img, rect(x - 0.9f, -17, x + 0.9f, -7), hex(0x303030));
    c.part(img, circle(0, 6, 7), hex(0xe8e2d0), 2.5f);
    c.part(img, rect(-4, 10, 4, 15, 1.5f), hex(0xe8e2d0), 2);
    c.dark(img, unite(circle(-2.8f, 5, 2.1f), circle(2.8f, 5, 2.1f)), hex(0x141010));
    c.part(img, unite(rect(-30, -10, -27, 34, 1.5f), rect(27, -10, 30, 34, 1.5f)), kSteel, 1.5f);
}

void team(Image& img, const Ctx& c) {
    // A white band over the roof and a chevron on the hood pointing ahead.
    c.decal(img, rect(-40, 4, 40, 12), hex(0xf0f0f0));
    c.part(img, intersect(rect(-40, 4, 40, 12), box(0, 9, 16.5f, 13, 4)), hex(0xf4f4f4), 3);
    c.decal(img, polygon({{0, -52}, {12, -36}, {7, -36}, {0, -45}, {-7, -36}, {-12, -36}}), hex(0xf0f0f0));
}

void rcBomb(Image& img, const Ctx& c) {
    // Hazard stripes on the chassis, the bomb with its fuse, an antenna.
    c.decal(img, [](float x, float y) { return std::fabs(std::fmod(std::fabs(x + y + 200), 14.0f) - 7.0f) - 3.0f; }, hex(0x1a1a1a));
    c.part(img, circle(0, 2, 14), hex(0xc01c1c), 8, 0.5f);
    c.part(img, rect(-4, -16, 4, -11, 1), kSteel, 1.5f);
    c.dark(img, capsule(0, -14, 4, -22, 1.0f), hex(0x3a3024));
    c.lamp(img, circle(4.5f, -23, 2.5f), hex(0xffe060));
    c.dark(img, capsule(12, 40, 16, 56, 0.9f), hex(0x202020));
    c.lamp(img, circle(16, 56, 1.8f), hex(0xff3030));
}

} // namespace

void addCars(FileList& out) {
    // name, paint, body front/rear, half widths front/middle/rear, corner,
    // cabin half width, windscreen, roof end, rear window end, axles, wheel
    // half sizes, bumpers, details, seed.
    static const Look looks[] = {
        {"runabout", hex(0xe3b32e), -58, 58, 22, 25, 23, 13, 20, -26, -13, 24, 36, -36, 38, 4, 8, true, runabout, 1},
        {"courier", hex(0xe6e6e0), -60, 60, 24, 26, 26, 8, 21, -44, -32, -30, -30, -40, 42, 4, 8, true, courier, 2},
        {"pickup", hex(0x3f7a3a), -60, 60, 23, 25, 25, 9, 20, -30, -19, 0, 4, -38, 40, 4, 8.5f, true, pickup, 3},
        {"muscle", hex(0x7a3096), -62, 60, 22, 26, 25, 10, 18, -4, 9, 30, 40, -38, 40, 4.5f, 9, true, muscle, 4},
        {"racer", hex(0xf07818), -62, 60, 15, 26, 26, 10, 14, -10, 1, 14, 21, -36, 40, 4.5f, 9.5f, false, racer, 5},
        {"hauler", hex(0x35608f), -62, 62, 24, 26, 26, 5, 21, -52, -45, -33, -33, -46, 40, 4.5f, 9, true, hauler, 6},
        {"armoured", hex(0x5b6332), -60, 60, 25, 27, 26, 6, 20, -25, -21, 28, 28, -38, 38, 5, 9, true, armoured, 7},
        {"police", hex(0x1c1c22), -60, 60, 23, 25, 24, 11, 19, -22, -8, 20, 30, -37, 38, 4, 8, true, police, 8},
        {"raider", hex(0x8a4a28), -58, 60, 24, 26, 25, 7, 19, -17, -8, 24, 24, -36, 40, 4.5f, 9, true, raider, 9},
        {"team_red", hex(0xd02828), -60, 60, 22, 26, 25, 12, 19, -16, -4, 22, 32, -37, 38, 4, 8, true, team, 10},
        {"team_blue", hex(0x2850d0), -60, 60, 22, 26, 25, 12, 19, -16, -4, 22, 32, -37, 38, 4, 8, true, team, 11},
        {"rcbomb", hex(0xf0c020), -54, 54, 18, 20, 20, 10, 0, 0, 0, 0, 0, -34, 34, 7, 13, false, rcBomb, 12},
    };
    for (const Look& l : looks) {
        const std::string stem = std::string("car_") + l.name;
        const bool small = std::string(l.name) == "rcbomb";
        // The sheen is a soft wash, so half the size serves it.
        auto make = [l, small](Mode m, float lx, float ly) {
            return [=]() {
                Image img = drawCar(l, m, lx, ly);
                if (small) img = half(img);
                return m == Mode::Shine ? half(img) : img;
            };
        };
        out.push_back({stem + ".dds", make(Mode::Body, -0.35f, -1)});
        out.push_back({stem + "_b.dds", make(Mode::Body, 0.35f, 1)});
        out.push_back({stem + "_shine_l.dds", make(Mode::Shine, -1, 0)});
        out.push_back({stem + "_shine_r.dds", make(Mode::Shine, 1, 0)});
        out.push_back({stem + "_wreck.dds", make(Mode::Wreck, -0.35f, -1)});
    }
}

} // namespace sprites
