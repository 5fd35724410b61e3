// Draws the bundled comic pages and the blank page as uncompressed A8R8G8B8
// DDS files. Usage: makecomic OUTPUT_DIR (data/comic)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ddsfile.h"

namespace {

constexpr int kSize = 128;

struct Rgb {
    float r, g, b;
};

struct Image {
    int w, h;
    std::vector<uint32_t> argb;  // row 0 = top
    Image(int w_, int h_, uint32_t fill) : w(w_), h(h_), argb(size_t(w_) * h_, fill) {}
};

uint32_t pack(const Rgb& c, float a = 1.0f) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Rgb lerp(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Fills every pixel (x, y in 0..1, y down) for which colourAt gives a colour.
using Painter = std::function<bool(float x, float y, Rgb& out)>;

void paint(Image& img, const Painter& painter) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            Rgb c{};
            if (painter((x + 0.5f) / img.w, (y + 0.5f) / img.h, c)) img.argb[size_t(y) * img.w + x] = pack(c);
        }
}

bool inRect(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool inDisc(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

const Rgb kInk{0.06f, 0.06f, 0.08f};
const Rgb kPaper{0.96f, 0.94f, 0.88f};

// The panel frame every page has: a paper margin and an ink line.
void frame(Image& img) {
    paint(img, [](float x, float y, Rgb& c) {
        const float m = std::min(std::min(x, 1 - x), std::min(y, 1 - y));
        if (m < 0.03f) c = kPaper;
        else if (m < 0.05f) c = kInk;
        else return false;
        return true;
    });
}

// A car seen from the side: body, cabin and two wheels.
void car(Image& img, float cx, float cy, float s, const Rgb& body, bool facingLeft) {
    paint(img, [=](float x, float y, Rgb& c) {
        float u = (x - cx) / s, v = (y - cy) / s;
        if (facingLeft) u = -u;
        if (inDisc(u, v, -0.55f, 0.25f, 0.22f) || inDisc(u, v, 0.55f, 0.25f, 0.22f)) {
            c = inDisc(u, v, -0.55f, 0.25f, 0.08f) || inDisc(u, v, 0.55f, 0.25f, 0.08f) ? Rgb{0.6f, 0.6f, 0.62f} : kInk;
            return true;
        }
        if (inRect(u, v, -0.95f, -0.15f, 0.95f, 0.22f)) {
            c = v < -0.1f ? lerp(body, kInk, 0.5f) : body;
            return true;
        }
        if (inRect(u, v, -0.45f, -0.5f, 0.35f, -0.15f) && u - 0.35f < -(v + 0.15f)) {
            c = inRect(u, v, -0.38f, -0.43f, 0.1f, -0.2f) ? Rgb{0.55f, 0.75f, 0.85f} : body;
            return true;
        }
        return false;
    });
}

// Page 1: a lone car on the road at dusk.
Image page1() {
    Image img(kSize, kSize, 0);
    paint(img, [](float x, float y, Rgb& c) {
        if (y < 0.62f) {
            c = lerp(Rgb{0.16f, 0.12f, 0.35f}, Rgb{0.95f, 0.52f, 0.25f}, y / 0.62f);
            if (inDisc(x, y, 0.72f, 0.5f, 0.1f)) c = Rgb{1.0f, 0.85f, 0.45f};
        } else {
            c = lerp(Rgb{0.25f, 0.22f, 0.2f}, Rgb{0.12f, 0.11f, 0.1f}, (y - 0.62f) / 0.38f);
            if (std::fabs(y - 0.8f) < 0.012f && std::fmod(x * 8.0f, 1.0f) < 0.55f) c = Rgb{0.9f, 0.85f, 0.5f};
        }
        return true;
    });
    car(img, 0.38f, 0.7f, 0.16f, Rgb{0.75f, 0.12f, 0.1f}, false);
    frame(img);
    return img;
}

// Page 2: the town at night, its windows lit.
Image page2() {
    Image img(kSize, kSize, 0);
    paint(img, [](float x, float y, Rgb& c) {
        c = lerp(Rgb{0.03f, 0.04f, 0.12f}, Rgb{0.12f, 0.14f, 0.3f}, y);
        if (inDisc(x, y, 0.2f, 0.18f, 0.07f) && !inDisc(x, y, 0.23f, 0.16f, 0.06f)) c = Rgb{0.95f, 0.95f, 0.8f};
        const int column = int(x * 7.0f);
        const float top = 0.35f + 0.1f * float((column * 37) % 5);
        if (y > top) {
            c = Rgb{0.08f, 0.08f, 0.1f};
            const float wx = std::fmod(x * 28.0f, 1.0f), wy = std::fmod(y * 24.0f, 1.0f);
            if (wx > 0.3f && wx < 0.7f && wy > 0.3f && wy < 0.7f && (int(x * 28.0f) + int(y * 24.0f)) % 3 != 0)
                c = Rgb{0.98f, 0.82f, 0.35f};
        }
        if (y > 0.9f) c = Rgb{0.15f, 0.14f, 0.13f};
        return true;
    });
    frame(img);
    return img;
}

// Page 3: two cars face off, a flash between them.
Image page3() {
    Image img(kSize, kSize, 0);
    paint(img, [](float x, float y, Rgb& c) {
        const float dx = x - 0.5f, dy = y - 0.45f;
        const float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
        const bool ray = std::fmod(a + 3.2f, 0.4f) < 0.2f;
        c = y > 0.7f ? Rgb{0.2f, 0.18f, 0.16f} : (ray ? Rgb{0.98f, 0.8f, 0.2f} : Rgb{0.95f, 0.45f, 0.15f});
        if (r < 0.1f + 0.03f * std::cos(a * 8.0f)) c = Rgb{1.0f, 1.0f, 0.9f};
        return true;
    });
    car(img, 0.22f, 0.72f, 0.13f, Rgb{0.75f, 0.12f, 0.1f}, false);
    car(img, 0.78f, 0.72f, 0.13f, Rgb{0.15f, 0.35f, 0.75f}, true);
    frame(img);
    return img;
}

std::vector<uint8_t> dds(const Image& img) { return ddsfile::encode(img.w, img.h, img.argb); }


} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecomic OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        // Transparent: before the first page the backdrop shows through.
        {"comic_blank.dds", dds(Image(8, 8, 0))},
        {"intro_page1.dds", dds(page1())},
        {"intro_page2.dds", dds(page2())},
        {"intro_page3.dds", dds(page3())},
    };
    for (const auto& f : files) {
        if (!ddsfile::writeFile(dir + f.first, f.second)) {
            std::fprintf(stderr, "makecomic: cannot write %s%s\n", dir.c_str(), f.first);
            return 1;
        }
    }
    return 0;
}
