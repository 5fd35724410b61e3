// Draws the bundled comic pages as 512 x 512 PNG files and the blank page as
// DDS (the engine's own name). Usage: makecomic OUTPUT_DIR (data/comic)
//
// The engine draws a page as a square 4/3 of the view high, so only its
// middle three quarters show on screen: each page is a 512 x 384 scene in a
// panel frame with a caption box, centred on a paper square. Scenes are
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

constexpr int kSize = 512;                 // the page square
constexpr int kSceneH = 384;              // the part the screen shows
constexpr float kHalf = kSize / 2.0f;     // half the scene's width
constexpr float kHalfH = kSceneH / 2.0f;  // half the scene's height

const Rgba kInk = hex(0x111014);
const Rgba kPaper = hex(0xf5efe0);
const Vec3 kLight = lightFrom(-0.6f, -1, 0.9f);

// --- pieces ---

// The sky from the zenith colour to the horizon colour at height `horizon`.
void sky(Image& img, Rgba top, Rgba low, float horizon) {
    fill(img, rect(-kHalf, -kHalfH, kHalf, horizon), verticalGradient(top, low, -kHalfH, horizon));
}

void stars(Image& img, float below, int seed) {
    for (int i = 0; i < 70; ++i) {
        const float x = (hash(i, 1, seed) - 0.5f) * kSize, y = -kHalfH + hash(i, 2, seed) * (below + kHalfH);
        fill(img, circle(x, y, 0.8f + 1.2f * hash(i, 3, seed)), hex(0xfff8e0, 0.5f + 0.5f * hash(i, 4, seed)));
    }
}

// A range of hills whose ridge wanders about `base` by `height`.
void hills(Image& img, float base, float height, float cell, Rgba colour, int seed) {
    fill(img, [=](float x, float y) { return base - height * fbm(x + 500, 0, cell, seed, 3) - y; }, colour);
}

// Ground from `top` down, darker toward the viewer.
void ground(Image& img, float top, Rgba far, Rgba near) {
    fill(img, rect(-kHalf, top, kHalf, kHalfH), verticalGradient(far, near, top, kHalfH));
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
        const float w = 40 + 30 * hash(i, 1, seed), h = 45 + 85 * hash(i, 2, seed);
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
    const float size = 21, gap = 9;
    const std::vector<std::string> lines = wrap(text, size, kSize - 112);
    const float h = lines.size() * (size + gap) + gap + 4;
    const float y0 = bottom ? kHalfH - 36 - h : -kHalfH + 36;
    const Shape boxShape = rect(-kHalf + 44, y0, kHalf - 44, y0 + h, 4);
    fill(img, offset(boxShape, 3), kInk);
    fill(img, boxShape, kPaper);
    for (size_t i = 0; i < lines.size(); ++i)
        fill(img, strokefont::text(lines[i], 0, y0 + gap + 2 + i * (size + gap), size, 3.3f, 1), kInk);
}

// The panel frame: an ink line inside the scene's edge, so that the comic
// camera's slight zoom and pan (up to 1.12 and 0.02) keep it in view, and
// paper outside it.
void frame(Image& img) {
    const Shape inner = rect(-kHalf + 28, -kHalfH + 22, kHalf - 28, kHalfH - 22, 3);
    fill(img, subtract(rect(-kHalf - 1, -kHalfH - 1, kHalf + 1, kHalfH + 1), offset(inner, 3)), kPaper);
    fill(img, band(inner, 5), kInk);
}

Image scene() { return Image(kSize, kSceneH, hex(0x000000)); }

// The page: the scene centred on a paper square.
Image onPage(const Image& sceneImage) {
    Image img(kSize, kSize, kPaper);
    place(img, sceneImage, 0, (kSize - kSceneH) / 2);
    return img;
}

// --- the intro ---

// A lone car on the road at dusk.
Image intro1() {
    Image img = scene();
    sky(img, hex(0x281c50), hex(0xf0884a), 45);
    fill(img, circle(120, 28, 40), hex(0xffd27a));
    hills(img, 52, 70, 140, hex(0x3a2a48), 11);
    hills(img, 68, 40, 90, hex(0x2a2036), 12);
    ground(img, 68, hex(0x3a3028), hex(0x1c1814));
    road(img, 95, 150, hex(0x2a2624));
    sideCar(img, -40, 118, 140, hex(0xc0281e), false);
    caption(img, "THE ROADS BETWEEN THE TOWNS BELONG TO NO ONE.", false);
    frame(img);
    return onPage(img);
}

// The town at night, its windows lit, a trader's crates by the road.
Image intro2() {
    Image img = scene();
    sky(img, hex(0x060818), hex(0x1c2448), 100);
    stars(img, 40, 21);
    fill(img, subtract(circle(150, 0, 24), circle(160, -7, 22)), hex(0xf4f0d8));
    town(img, 150, 22, true);
    ground(img, 150, hex(0x201c1c), hex(0x100e0e));
    for (float x : {40.0f, 78.0f, 59.0f}) {
        const float y = x == 59.0f ? 128 : 164;
        fill(img, offset(rect(x - 18, y - 36, x + 18, y), 3), kInk);
        fill(img, rect(x - 18, y - 36, x + 18, y), hex(0xa87a3c));
        fill(img, unite(capsule(x - 16, y - 34, x + 16, y - 2, 2), capsule(x + 16, y - 34, x - 16, y - 2, 2)), hex(0x6a4620));
    }
    caption(img, "BUY CHEAP, SELL DEAR - IF YOUR CARGO GETS THROUGH.", false);
    frame(img);
    return onPage(img);
}

// Raiders: two cars face off, a blast between them.
Image intro3() {
    Image img = scene();
    everyPixel(img, [](float x, float y) {
        const float a = std::atan2(y - 30, x), r = std::hypot(x, y - 30);
        const bool ray = std::fmod(a + 3.2f, 0.4f) < 0.2f;
        Rgba c = ray ? hex(0xf8c828) : hex(0xf06a1c);
        if (r < 46 + 11 * std::cos(a * 8)) c = hex(0xfff8d8);
        return c;
    });
    ground(img, 118, hex(0x3a3028), hex(0x1a1612));
    sideCar(img, -130, 140, 140, hex(0x8a4a28), false, false, true);
    sideCar(img, 130, 140, 140, hex(0x2850d0), true, false, true);
    caption(img, "RAIDERS AND GHOSTS HUNT THE LONELY ROADS.", false);
    frame(img);
    return onPage(img);
}

// The player's car armed and on its way, the name of the game above it.
Image intro4() {
    Image img = scene();
    sky(img, hex(0x3a78c0), hex(0xbfe0f0), 0);
    hills(img, -5, 55, 120, hex(0x5a8a4a), 31);
    ground(img, 0, hex(0xc8b07a), hex(0x8a7048));
    road(img, 22, 88, hex(0x4a4440));
    sideCar(img, 30, 52, 170, hex(0xe3b32e), false, false, true);
    for (int i = 0; i < 4; ++i) fill(img, capsule(-160 - i * 16, 22 + i * 11, -110 - i * 12, 22 + i * 11, 3), hex(0xffffff, 0.6f));
    const Shape name = strokefont::text("TARNWICKET", 0, -150, 42, 8.5f, 1);
    fill(img, offset(name, 5), kInk);
    fill(img, name, [&](float x, float y) { return lit(mix(hex(0xffe9a0), hex(0xc86a10), clamp01((y + 150) / 42)), bevelNormal(name, x, y, 6), kLight, 0.65f); });
    caption(img, "BOLT GUNS TO YOUR CAR AND DRIVE.", true);
    frame(img);
    return onPage(img);
}

// --- the ending ---

// The raiders' wrecks burning in the pass.
Image ending1() {
    Image img = scene();
    sky(img, hex(0x4a3a3a), hex(0xc8704a), 30);
    hills(img, -15, 120, 70, hex(0x4a4450), 41);
    hills(img, 45, 70, 60, hex(0x35303a), 42);
    ground(img, 45, hex(0x5a4a3e), hex(0x2a2420));
    smokeColumn(img, -110, 105, 45, 43);
    smokeColumn(img, 110, 95, 38, 44);
    sideCar(img, -110, 132, 120, hex(0x8a4a28), false, true);
    sideCar(img, 110, 122, 105, hex(0x6a6a60), true, true);
    flames(img, -118, 104, 26, 45);
    flames(img, 105, 96, 22, 46);
    caption(img, "THE RAIDERS BROKE AT KETTLE PASS.", false);
    frame(img);
    return onPage(img);
}

// Fireworks over the town.
Image ending2() {
    Image img = scene();
    sky(img, hex(0x060818), hex(0x202850), 120);
    stars(img, 40, 51);
    firework(img, -125, -10, 50, hex(0xff5a40), 52);
    firework(img, 110, -30, 44, hex(0x60e0ff), 53);
    firework(img, 10, 30, 36, hex(0xffe060), 54);
    town(img, 178, 55, true);
    ground(img, 178, hex(0x201c1c), hex(0x100e0e));
    caption(img, "FROSTGATE LIT UP THE SKY.", false);
    frame(img);
    return onPage(img);
}

// The open road at sunrise.
Image ending3() {
    Image img = scene();
    sky(img, hex(0x5a8ad0), hex(0xffc880), 40);
    fill(img, circle(0, 40, 56), hex(0xfff0b0));
    hills(img, 45, 30, 100, hex(0x6a7a5a), 61);
    ground(img, 45, hex(0xb89a62), hex(0x6a5638));
    fill(img, polygon({{-24, 45}, {24, 45}, {200, kHalfH}, {-200, kHalfH}}), hex(0x4a4440));
    for (float t = 0.1f; t < 1; t += 0.2f)
        fill(img, polygon({{-2 - 8 * t, 45 + 120 * t}, {2 + 8 * t, 45 + 120 * t}, {3 + 9 * t, 60 + 128 * t}, {-3 - 9 * t, 60 + 128 * t}}), hex(0xe8d890));
    sideCar(img, 70, 68, 70, hex(0xe3b32e), true, false, true);
    const Shape end = strokefont::text("THE END", 0, -140, 50, 9, 1);
    fill(img, offset(end, 5), kInk);
    fill(img, end, kPaper);
    caption(img, "THE ROADS ARE OPEN. THE ROAD IS YOURS.", true);
    frame(img);
    return onPage(img);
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
