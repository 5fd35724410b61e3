// Draws the built-in textures that the engine and the bundled scripts load by
// name and writes them as uncompressed A8R8G8B8 DDS files, plus the blank
// terrain-info map as a colour-mapped TGA. Usage: makeart OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ddsfile.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

struct Image {
    int w, h;
    std::vector<uint32_t> argb;  // row 0 = top
    Image(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), argb(size_t(w_) * h_, fill) {}
};

uint32_t pack(const Rgba& c) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Paints a shape given as a coverage test in pixel coordinates (centre of the
// image = 0, 0; y down) with 4 x 4 supersampling, over what is there.
void paint(Image& img, const Rgba& colour, const std::function<bool(float, float)>& inside) {
    const float cx = img.w / 2.0f, cy = img.h / 2.0f;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4.0f - cx, y + (sy + 0.5f) / 4.0f - cy)) ++hits;
            if (!hits) continue;
            const float cover = colour.a * hits / 16.0f;
            uint32_t& d = img.argb[size_t(y) * img.w + x];
            const float da = (d >> 24) / 255.0f;
            const float dr = ((d >> 16) & 255) / 255.0f, dg = ((d >> 8) & 255) / 255.0f, db = (d & 255) / 255.0f;
            const float oa = cover + da * (1 - cover);
            auto mix = [&](float s, float dv) { return oa > 0 ? (s * cover + dv * da * (1 - cover)) / oa : 0.0f; };
            d = pack({mix(colour.r, dr), mix(colour.g, dg), mix(colour.b, db), oa});
        }
    }
}

std::function<bool(float, float)> ring(float inner, float outer) {
    return [=](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        return d >= inner && d <= outer;
    };
}

std::function<bool(float, float)> disc(float r) { return ring(-1.0f, r); }

std::function<bool(float, float)> rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

std::function<bool(float, float)> grow(const std::function<bool(float, float)>& f, float by) {
    // The shape widened by `by` pixels (tested on a small ring of offsets).
    return [=](float x, float y) {
        if (f(x, y)) return true;
        for (int i = 0; i < 12; ++i) {
            const float a = i * 0.5235988f;
            if (f(x + by * std::cos(a), y + by * std::sin(a))) return true;
        }
        return false;
    };
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kOutline{0.05f, 0.05f, 0.08f, 0.9f};
const Rgba kReady{0.25f, 0.95f, 0.35f, 1};
const Rgba kBlocked{0.95f, 0.25f, 0.2f, 1};

// The cursor: a ring with a centre dot, centred on the mouse.
Image cursor() {
    Image img(32, 32);
    auto shape = [](float x, float y) { return ring(8.5f, 11.0f)(x, y) || disc(1.6f)(x, y); };
    paint(img, kOutline, grow(shape, 1.5f));
    paint(img, kWhite, shape);
    return img;
}

// The aim cursor: a thin ring and a bracket on each side, lit when the gun on
// that side (left = gun 1, right = gun 2) can turn onto the point.
std::function<bool(float, float)> leftBracket() {
    return [](float x, float y) { return rect(-14.0f, -7.0f, -11.5f, 7.0f)(x, y) || rect(-14.0f, -7.0f, -9.0f, -4.5f)(x, y) || rect(-14.0f, 4.5f, -9.0f, 7.0f)(x, y); };
}
std::function<bool(float, float)> rightBracket() {
    return [](float x, float y) { return leftBracket()(-x, y); };
}
std::function<bool(float, float)> aimCore() {
    return [](float x, float y) { return ring(5.5f, 7.0f)(x, y) || disc(1.4f)(x, y); };
}

Image aim(bool gun1, bool gun2) {
    Image img(32, 32);
    auto all = [](float x, float y) { return aimCore()(x, y) || leftBracket()(x, y) || rightBracket()(x, y); };
    paint(img, kOutline, grow(all, 1.5f));
    paint(img, kWhite, aimCore());
    paint(img, gun1 ? kReady : kBlocked, leftBracket());
    paint(img, gun2 ? kReady : kBlocked, rightBracket());
    return img;
}

// The aim cursor's silhouette; the game tints it dark.
Image aimShadow() {
    Image img(32, 32);
    auto all = [](float x, float y) { return aimCore()(x, y) || leftBracket()(x, y) || rightBracket()(x, y); };
    paint(img, kWhite, grow(all, 1.5f));
    return img;
}

// The fallback texture and menu panel: dark slate with a light frame.
Image defaultTexture() {
    Image img(64, 64);
    for (int y = 0; y < img.h; ++y) {
        const float t = y / float(img.h - 1);
        for (int x = 0; x < img.w; ++x) {
            const bool frame = x < 2 || y < 2 || x >= img.w - 2 || y >= img.h - 2;
            const Rgba c = frame ? Rgba{0.78f, 0.80f, 0.84f, 1} : Rgba{0.20f - 0.06f * t, 0.23f - 0.06f * t, 0.30f - 0.07f * t, 1};
            img.argb[size_t(y) * img.w + x] = pack(c);
        }
    }
    return img;
}

Image plain(uint32_t argb) { return Image(8, 8, argb); }

// --- menu art ---

std::function<bool(float, float)> triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
        const float d0 = side(ax, ay, bx, by), d1 = side(bx, by, cx, cy), d2 = side(cx, cy, ax, ay);
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
}

// A wide bar with a light frame, darker toward the bottom: the row and popup
// buttons (the menu stretches it over the whole row).
Image menuBar(int w, int h, const Rgba& top, const Rgba& bottom) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const float t = y / float(h - 1);
        for (int x = 0; x < w; ++x) {
            const bool frame = x < 1 || y < 1 || x >= w - 1 || y >= h - 1;
            const Rgba c = frame ? Rgba{0.85f, 0.87f, 0.90f, 0.95f}
                                 : Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                                        top.b + (bottom.b - top.b) * t, top.a};
            img.argb[size_t(y) * w + x] = pack(c);
        }
    }
    return img;
}

// A 32 x 32 icon: the shape in its colour over a dark outline.
Image icon(const Rgba& colour, const std::function<bool(float, float)>& shape) {
    Image img(32, 32);
    paint(img, kOutline, grow(shape, 1.5f));
    paint(img, colour, shape);
    return img;
}

Image arrow(bool right) {
    const float s = right ? 1.0f : -1.0f;
    return icon(kWhite, triangle(-8.0f * s, -11.0f, 10.0f * s, 0.0f, -8.0f * s, 11.0f));
}

Image money() {
    auto coin = [](float x, float y) { return disc(12.0f)(x, y) && !ring(8.0f, 9.5f)(x, y); };
    return icon({0.95f, 0.80f, 0.25f, 1}, coin);
}

Image carPart() {
    // A gear: a ring with eight teeth.
    auto gear = [](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        if (d < 4.5f) return false;
        if (d <= 9.0f) return true;
        const float a = std::atan2(y, x) * 8.0f / 6.2831853f;
        return d <= 12.5f && std::fabs(a - std::round(a)) < 0.22f;
    };
    return icon({0.70f, 0.72f, 0.76f, 1}, gear);
}

Image tequila() {
    auto bottle = [](float x, float y) {
        return rect(-6.0f, -2.0f, 6.0f, 13.0f)(x, y) || rect(-2.5f, -12.0f, 2.5f, -2.0f)(x, y);
    };
    return icon({0.90f, 0.65f, 0.20f, 1}, bottle);
}

Image fireworks() {
    auto rocket = [](float x, float y) {
        return rect(-3.5f, -4.0f, 3.5f, 10.0f)(x, y) || triangle(-5.0f, -4.0f, 5.0f, -4.0f, 0.0f, -13.0f)(x, y) ||
               rect(-0.8f, 10.0f, 0.8f, 14.0f)(x, y);
    };
    return icon({0.90f, 0.25f, 0.20f, 1}, rocket);
}

Image swag() {
    auto gem = [](float x, float y) { return std::fabs(x) / 11.0f + std::fabs(y) / 13.0f <= 1.0f; };
    return icon({0.35f, 0.80f, 0.95f, 1}, gem);
}

Image pills() {
    // A capsule lying on its side, one half coloured.
    Image img(32, 32);
    auto capsule = [](float x, float y) {
        return rect(-6.0f, -5.0f, 6.0f, 5.0f)(x, y) || disc(5.0f)(x + 6.0f, y) || disc(5.0f)(x - 6.0f, y);
    };
    paint(img, kOutline, grow(capsule, 1.5f));
    paint(img, kWhite, capsule);
    paint(img, {0.85f, 0.30f, 0.55f, 1}, [&](float x, float y) { return capsule(x, y) && x < 0.0f; });
    return img;
}

Image bullet() { return icon({0.95f, 0.80f, 0.25f, 1}, disc(6.0f)); }

// --- HUD art ---

// A dark translucent plate with a light frame and the given slots cut in as
// darker recesses (x0, y0, x1, y1 as fractions of the image).
struct Slot {
    float x0, y0, x1, y1;
};
Image hudPlate(int w, int h, const std::vector<Slot>& slots) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            Rgba c = frame ? Rgba{0.80f, 0.82f, 0.86f, 0.95f} : Rgba{0.14f, 0.16f, 0.22f, 0.80f};
            const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
            for (const Slot& s : slots) {
                if (fx < s.x0 || fx > s.x1 || fy < s.y0 || fy > s.y1) continue;
                const bool edge = fx - s.x0 < 1.5f / w || s.x1 - fx < 1.5f / w || fy - s.y0 < 1.5f / h ||
                                  s.y1 - fy < 1.5f / h;
                c = edge ? Rgba{0.55f, 0.58f, 0.64f, 0.95f} : Rgba{0.04f, 0.05f, 0.07f, 0.90f};
            }
            img.argb[size_t(y) * w + x] = pack(c);
        }
    }
    return img;
}

// The frame behind the health bar: the bar runs from 1.5 to 25 of its 40 UI
// units, centred 2.25 of 6 down.
Image hudHealthMeter() { return hudPlate(256, 40, {{0.03f, 0.25f, 0.65f, 0.50f}}); }

// The frame behind the gun icons: two square slots, the ammunition counts
// between them.
Image hudWeaponMeter() { return hudPlate(128, 36, {{0.01f, 0.03f, 0.28f, 0.97f}, {0.52f, 0.03f, 0.79f, 0.97f}}); }

// The health bar: white, bright along its middle, tinted by the game.
Image hudBlobSide() {
    Image img(64, 16);
    for (int y = 0; y < img.h; ++y) {
        const float t = 1.0f - std::fabs((y + 0.5f) / img.h * 2.0f - 1.0f);
        for (int x = 0; x < img.w; ++x) img.argb[size_t(y) * img.w + x] = pack({t, t, t, 1});
    }
    return img;
}


void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> dds(const Image& img) { return ddsfile::encode(img.w, img.h, img.argb); }

// 256 x 256, colour-mapped, a grey ramp as its map, every pixel 255: the
// terrain reader turns that into surface entry 0 everywhere.
std::vector<uint8_t> blankTerrain() {
    std::vector<uint8_t> out = {0, 1, 1};
    put16(out, 0);     // first map entry
    put16(out, 256);   // map length
    out.push_back(24); // map entry bits
    put16(out, 0);
    put16(out, 0);
    put16(out, 256);
    put16(out, 256);
    out.push_back(8);
    out.push_back(0);  // bottom row first
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out.push_back(uint8_t(i));
    out.insert(out.end(), 256 * 256, 255);
    return out;
}


} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"default.dds", dds(defaultTexture())},
        {"cursor.dds", dds(cursor())},
        {"white.dds", dds(plain(0xFFFFFFFFu))},
        {"aim_state00.dds", dds(aim(false, false))},
        {"aim_state01.dds", dds(aim(false, true))},
        {"aim_state10.dds", dds(aim(true, false))},
        {"aim_state11.dds", dds(aim(true, true))},
        {"aim_shadow.dds", dds(aimShadow())},
        {"color_white.dds", dds(plain(0xFFFFFFFFu))},
        {"blank.dds", dds(plain(0x00000000u))},
        {"terraininfo_blank.tga", blankTerrain()},
        {"ui_arrow_right.dds", dds(arrow(true))},
        {"ui_arrow_left.dds", dds(arrow(false))},
        {"ui_money.dds", dds(money())},
        {"ui_carpart.dds", dds(carPart())},
        {"ui_tequlia.dds", dds(tequila())},
        {"ui_fireworks.dds", dds(fireworks())},
        {"ui_swag.dds", dds(swag())},
        {"ui_pills.dds", dds(pills())},
        {"ui_divider.dds", dds(menuBar(64, 16, {0.30f, 0.34f, 0.42f, 0.95f}, {0.16f, 0.18f, 0.24f, 0.95f}))},
        {"ui_button.dds", dds(menuBar(256, 24, {0.26f, 0.32f, 0.46f, 0.92f}, {0.12f, 0.15f, 0.24f, 0.92f}))},
        {"ui_bullet.dds", dds(bullet())},
        {"hud_healthmeter.dds", dds(hudHealthMeter())},
        {"hud_blobside.dds", dds(hudBlobSide())},
        {"hud_weaponmeter.dds", dds(hudWeaponMeter())},
    };
    for (const auto& f : files) {
        if (!ddsfile::writeFile(dir + f.first, f.second)) {
            std::fprintf(stderr, "makeart: cannot write %s%s\n", dir.c_str(), f.first);
            return 1;
        }
    }
    return 0;
}
