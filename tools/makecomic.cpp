// Draws the bundled comic pages as 512 x 512 PNG files and the blank page as
// DDS (the engine's own name). Usage: makecomic OUTPUT_DIR (data/comic)
//
// Every page is a scene in a panel frame with a caption box; scenes are
// built from a few shared pieces: skies, hills, roads, towns and cars seen
// from the side.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "draw.h"
#include "strokefont.h"

namespace {

using namespace draw;

constexpr int kSize = 512;
constexpr float kHalf = kSize / 2.0f;

const Rgba kInk = hex(0x111014);
const Rgba kPaper = hex(0xf5efe0);
const Vec3 kLight = lightFrom(-0.6f, -1, 0.9f);

// --- pieces ---

// The sky from the zenith colour to the horizon colour at height `horizon`.
void sky(Image& img, Rgba top, Rgba low, float horizon) {
    fill(img, rect(-kHalf, -kHalf, kHalf, horizon), verticalGradient(top, low, -kHalf, horizon));
}

void stars(Image& img, float below, int seed) {
    for (int i = 0; i < 70; ++i) {
        const float x = (hash(i, 1, seed) - 0.5f) * kSize, y = -kHalf + hash(i, 2, seed) * (below + kHalf);
        fill(img, circle(x, y, 0.8f + 1.2f * hash(i, 3, seed)), hex(0xfff8e0, 0.5f + 0.5f * hash(i, 4, seed)));
    }
}

// A range of hills whose ridge wanders about `base` by `height`.
void hills(Image& img, float base, float height, float cell, Rgba colour, int seed) {
    fill(img, [=](float x, float y) { return base - height * fbm(x + 500, 0, cell, seed, 3) - y; }, colour);
}

// Ground from `top` down, darker toward the viewer.
void ground(Image& img, float top, Rgba far, Rgba near) {
    fill(img, rect(-kHalf, top, kHalf, kHalf), verticalGradient(far, near, top, kHalf));
}

// A road running across the page with a dashed middle line.
void road(Image& img, float y0, float y1, Rgba surface) {
    fill(img, rect(-kHalf, y0, kHalf, y1), surface);
    const float mid = (y0 + y1) / 2;
    for (float x = -kHalf; x < kHalf; x += 46) fill(img, rect(x, mid - 2, x + 24, mid + 2), hex(0xe8d890));
}

// A car seen from the side, `s` pixels long, facing right unless `left`.
// Wrecks are charred and smoke is left to the scene.
void sideCar(Image& img, float cx, float cy, float s, Rgba body, bool left, bool wreck = false, bool guns = false) {
    const float k = s / 2, d = left ? -1.0f : 1.0f;
    auto X = [=](float u) { return cx + d * u * k; };
    auto Y = [=](float v) { return cy + v * k; };
    const Rgba paint = wreck ? mix(body, hex(0x1e1a18), 0.8f) : body;
    const Shape lower = polygon({{X(-1), Y(-0.05f)}, {X(-0.95f), Y(-0.3f)}, {X(0.55f), Y(-0.32f)}, {X(0.98f), Y(-0.18f)},
                                 {X(1), Y(0.12f)}, {X(-1), Y(0.12f)}});
    const Shape cabin = polygon({{X(-0.62f), Y(-0.3f)}, {X(-0.48f), Y(-0.62f)}, {X(0.12f), Y(-0.62f)}, {X(0.38f), Y(-0.3f)}});
    const Shape wheels = unite(circle(X(-0.58f), Y(0.12f), 0.24f * k), circle(X(0.6f), Y(0.12f), 0.24f * k));
    fill(img, offset(unite(unite(lower, cabin), wheels), 3), kInk);
    fill(img, unite(lower, cabin), [=](float x, float y) { return lit(paint, bevelNormal(unite(lower, cabin), x, y, 0.12f * k), kLight, 0.6f); });
    const Shape glass = polygon({{X(-0.55f), Y(-0.33f)}, {X(-0.44f), Y(-0.56f)}, {X(0.08f), Y(-0.56f)}, {X(0.3f), Y(-0.33f)}});
    fill(img, glass, wreck ? hex(0x0c0c0c) : hex(0x9cc4dc));
    fill(img, rect(std::min(X(-0.2f), X(-0.16f)), Y(-0.58f), std::max(X(-0.2f), X(-0.16f)), Y(-0.3f)), paint);
    fill(img, wheels, hex(0x18181a));
    fill(img, unite(circle(X(-0.58f), Y(0.12f), 0.1f * k), circle(X(0.6f), Y(0.12f), 0.1f * k)), hex(0x9a9ea4));
    if (!wreck) {
        fill(img, circle(X(0.95f), Y(-0.08f), 0.07f * k), hex(0xfff2b0));
        fill(img, rect(std::min(X(-0.99f), X(-0.93f)), Y(-0.2f), std::max(X(-0.99f), X(-0.93f)), Y(-0.08f)), hex(0xd02020));
    }
    if (guns) {
        const Shape gun = unite(rect(std::min(X(-0.3f), X(0.1f)), Y(-0.74f), std::max(X(-0.3f), X(0.1f)), Y(-0.62f)),
                                rect(std::min(X(0.05f), X(0.7f)), Y(-0.72f), std::max(X(0.05f), X(0.7f)), Y(-0.66f)));
        fill(img, offset(gun, 2.5f), kInk);
        fill(img, gun, hex(0x5a6068));
    }
}

// A row of buildings along `base` with lit windows when `night`.
void town(Image& img, float base, int seed, bool night) {
    for (int i = 0; i < 9; ++i) {
        const float w = 40 + 30 * hash(i, 1, seed), h = 60 + 110 * hash(i, 2, seed);
        const float x0 = -kHalf + i * 60 - 10 + 10 * hash(i, 3, seed);
        const Rgba wall = night ? mix(hex(0x141824), hex(0x222838), hash(i, 4, seed)) : mix(hex(0x8a7a6a), hex(0xb8a890), hash(i, 4, seed));
        fill(img, rect(x0, base - h, x0 + w, base), wall);
        for (float wy = base - h + 10; wy < base - 14; wy += 18)
            for (float wx = x0 + 7; wx < x0 + w - 10; wx += 14)
                if (hash(int(wx), int(wy), seed) > (night ? 0.35f : 0.0f))
                    fill(img, rect(wx, wy, wx + 7, wy + 9), night ? hex(0xffd870) : hex(0x3a4450));
    }
}

// Soft billows of smoke rising from (x, y).
void smokeColumn(Image& img, float x, float y, float size, int seed) {
    for (int i = 0; i < 7; ++i) {
        const float t = i / 6.0f;
        const float cx = x + (hash(i, 1, seed) - 0.3f) * size * t * 1.4f, cy = y - t * size * 2.4f;
        fill(img, circle(cx, cy, size * (0.3f + 0.45f * t)), mix(hex(0x2a2624, 0.85f), hex(0x6a6460, 0.35f), t), 6);
    }
}

void flames(Image& img, float x, float y, float size, int seed) {
    fill(img, [=](float px, float py) {
        const float u = (px - x) / size, v = (py - y) / size;
        const float n = fbm(px * 1.5f, py * 0.7f, 10, seed);
        return (std::hypot(u * 1.6f, v + 0.4f) - (0.6f + 0.6f * n)) * size;
    }, [=](float, float py) { return mix(hex(0xffe070), hex(0xe04010), clamp01((py - y + size) / (size * 1.4f))); }, 2);
}

// A burst of fireworks: rays of sparks from a centre.
void firework(Image& img, float x, float y, float r, Rgba colour, int seed) {
    for (int i = 0; i < 18; ++i) {
        const float a = i * 2 * kPi / 18 + hash(i, seed, 1) * 0.2f;
        const float len = r * (0.75f + 0.25f * hash(i, seed, 2));
        fill(img, capsule(x + std::cos(a) * r * 0.25f, y + std::sin(a) * r * 0.25f, x + std::cos(a) * len, y + std::sin(a) * len, 2), colour, 1.5f);
        fill(img, circle(x + std::cos(a) * len, y + std::sin(a) * len, 3.5f), hex(0xffffff, 0.9f), 1);
    }
    fill(img, circle(x, y, r * 0.3f), withAlpha(colour, 0.25f), r * 0.2f);
}

// --- captions and the frame ---

// Breaks the text into lines of at most `width` pixels at `size`.
std::vector<std::string> wrap(const std::string& text, float size, float width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string tryLine = line.empty() ? word : line + " " + word;
        if (!line.empty() && strokefont::width(tryLine, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = tryLine;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A paper caption box at the top or the bottom of the panel.
void caption(Image& img, const std::string& text, bool bottom) {
    const float size = 24, gap = 12;
    const std::vector<std::string> lines = wrap(text, size, kSize - 110);
    const float h = lines.size() * (size + gap) + gap + 6;
    const float y0 = bottom ? kHalf - 26 - h : -kHalf + 26;
    const Shape boxShape = rect(-kHalf + 30, y0, kHalf - 30, y0 + h, 4);
    fill(img, offset(boxShape, 3), kInk);
    fill(img, boxShape, kPaper);
    for (size_t i = 0; i < lines.size(); ++i)
        fill(img, strokefont::text(lines[i], 0, y0 + gap + 3 + i * (size + gap), size, 3.6f, 1), kInk);
}

// The panel frame every page has: a paper margin and an ink line.
void frame(Image& img) {
    fill(img, subtract(rect(-kHalf - 1, -kHalf - 1, kHalf + 1, kHalf + 1), rect(-kHalf + 12, -kHalf + 12, kHalf - 12, kHalf - 12)), kPaper);
    fill(img, band(rect(-kHalf + 15, -kHalf + 15, kHalf - 15, kHalf - 15), 5), kInk);
}

Image page() { return Image(kSize, kSize, hex(0x000000)); }

// --- the intro ---

// A lone car on the road at dusk.
Image intro1() {
    Image img = page();
    sky(img, hex(0x281c50), hex(0xf0884a), 60);
    fill(img, circle(120, 40, 46), hex(0xffd27a));
    hills(img, 70, 90, 140, hex(0x3a2a48), 11);
    hills(img, 90, 50, 90, hex(0x2a2036), 12);
    ground(img, 90, hex(0x3a3028), hex(0x1c1814));
    road(img, 130, 200, hex(0x2a2624));
    sideCar(img, -60, 160, 150, hex(0xc0281e), false);
    caption(img, "THE ROADS BETWEEN THE TOWNS BELONG TO NO ONE.", false);
    frame(img);
    return img;
}

// The town at night, its windows lit, a trader's crates by the road.
Image intro2() {
    Image img = page();
    sky(img, hex(0x060818), hex(0x1c2448), 120);
    stars(img, 20, 21);
    fill(img, subtract(circle(-150, -40, 28), circle(-138, -48, 26)), hex(0xf4f0d8));
    town(img, 110, 22, true);
    ground(img, 110, hex(0x201c1c), hex(0x100e0e));
    for (float x : {40.0f, 86.0f, 63.0f}) {
        const float y = x == 63.0f ? 76 : 120;
        fill(img, offset(rect(x - 22, y - 44, x + 22, y), 3), kInk);
        fill(img, rect(x - 22, y - 44, x + 22, y), hex(0xa87a3c));
        fill(img, unite(capsule(x - 20, y - 42, x + 20, y - 2, 2), capsule(x + 20, y - 42, x - 20, y - 2, 2)), hex(0x6a4620));
    }
    caption(img, "BUY CHEAP, SELL DEAR - IF YOUR CARGO GETS THROUGH.", true);
    frame(img);
    return img;
}

// Raiders: two cars face off, a blast between them.
Image intro3() {
    Image img = page();
    everyPixel(img, [](float x, float y) {
        const float a = std::atan2(y - 20, x), r = std::hypot(x, y - 20);
        const bool ray = std::fmod(a + 3.2f, 0.4f) < 0.2f;
        Rgba c = ray ? hex(0xf8c828) : hex(0xf06a1c);
        if (r < 60 + 14 * std::cos(a * 8)) c = hex(0xfff8d8);
        return c;
    });
    ground(img, 150, hex(0x3a3028), hex(0x1a1612));
    sideCar(img, -140, 180, 160, hex(0x8a4a28), false, false, true);
    sideCar(img, 140, 180, 160, hex(0x2850d0), true, false, true);
    caption(img, "RAIDERS AND GHOSTS HUNT THE LONELY ROADS.", false);
    frame(img);
    return img;
}

// The player's car armed and on its way, the name of the game above it.
Image intro4() {
    Image img = page();
    sky(img, hex(0x3a78c0), hex(0xbfe0f0), 20);
    hills(img, 10, 70, 120, hex(0x5a8a4a), 31);
    ground(img, 20, hex(0xc8b07a), hex(0x8a7048));
    road(img, 60, 140, hex(0x4a4440));
    sideCar(img, 30, 100, 200, hex(0xe3b32e), false, false, true);
    for (int i = 0; i < 4; ++i) fill(img, capsule(-170 - i * 18, 70 + i * 12, -120 - i * 14, 70 + i * 12, 3), hex(0xffffff, 0.6f));
    const Shape name = strokefont::text("TARNWICKET", 0, -160, 44, 9, 1);
    fill(img, offset(name, 5), kInk);
    fill(img, name, [&](float x, float y) { return lit(mix(hex(0xffe9a0), hex(0xc86a10), clamp01((y + 160) / 44)), bevelNormal(name, x, y, 6), kLight, 0.65f); });
    caption(img, "BOLT GUNS TO YOUR CAR AND DRIVE.", true);
    frame(img);
    return img;
}

// --- the ending ---

// The raiders' wrecks burning in the pass.
Image ending1() {
    Image img = page();
    sky(img, hex(0x4a3a3a), hex(0xc8704a), 40);
    hills(img, -20, 160, 70, hex(0x4a4450), 41);
    hills(img, 60, 90, 60, hex(0x35303a), 42);
    ground(img, 60, hex(0x5a4a3e), hex(0x2a2420));
    smokeColumn(img, -110, 150, 60, 43);
    smokeColumn(img, 110, 130, 50, 44);
    sideCar(img, -110, 175, 150, hex(0x8a4a28), false, true);
    sideCar(img, 110, 160, 130, hex(0x6a6a60), true, true);
    flames(img, -120, 140, 34, 45);
    flames(img, 105, 128, 28, 46);
    caption(img, "THE RAIDERS BROKE AT KETTLE PASS.", false);
    frame(img);
    return img;
}

// Fireworks over the town.
Image ending2() {
    Image img = page();
    sky(img, hex(0x060818), hex(0x202850), 150);
    stars(img, 0, 51);
    firework(img, -120, -60, 70, hex(0xff5a40), 52);
    firework(img, 100, -110, 60, hex(0x60e0ff), 53);
    firework(img, 40, 10, 50, hex(0xffe060), 54);
    town(img, 190, 55, true);
    ground(img, 190, hex(0x201c1c), hex(0x100e0e));
    caption(img, "FROSTGATE LIT UP THE SKY.", true);
    frame(img);
    return img;
}

// The open road at sunrise.
Image ending3() {
    Image img = page();
    sky(img, hex(0x5a8ad0), hex(0xffc880), 90);
    fill(img, circle(0, 90, 70), hex(0xfff0b0));
    hills(img, 95, 40, 100, hex(0x6a7a5a), 61);
    ground(img, 95, hex(0xb89a62), hex(0x6a5638));
    fill(img, polygon({{-30, 95}, {30, 95}, {220, kHalf}, {-220, kHalf}}), hex(0x4a4440));
    for (float t = 0.1f; t < 1; t += 0.2f) fill(img, polygon({{-3 - 10 * t, 95 + 160 * t}, {3 + 10 * t, 95 + 160 * t}, {4 + 12 * t, 115 + 170 * t}, {-4 - 12 * t, 115 + 170 * t}}), hex(0xe8d890));
    sideCar(img, 80, 122, 84, hex(0xe3b32e), true, false, true);
    const Shape end = strokefont::text("THE END", 0, -150, 60, 10, 1);
    fill(img, offset(end, 5), kInk);
    fill(img, end, kPaper);
    caption(img, "THE ROADS ARE OPEN. THE ROAD IS YOURS.", true);
    frame(img);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecomic OUTPUT_DIR\n");
        return 2;
    }
    return draw::writeAll("makecomic", argv[1],
                          {
                              // Transparent: before the first page the backdrop shows through.
                              {"comic_blank.dds", [] { return Image(8, 8); }},
                              {"intro_page1.png", intro1},
                              {"intro_page2.png", intro2},
                              {"intro_page3.png", intro3},
                              {"intro_page4.png", intro4},
                              {"ending_page1.png", ending1},
                              {"ending_page2.png", ending2},
                              {"ending_page3.png", ending3},
                          });
}
