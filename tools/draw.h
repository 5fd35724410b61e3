#pragma once
// Drawing helpers shared by the art tools: a float RGBA image, shapes given as
// signed distances in pixels (negative inside), antialiased fills with a
// colour or a colour function, bevel lighting from a shape's distance field,
// value noise, blur, and the DDS and PNG writers.
//
// Coordinates are pixels with the origin at the image centre and y down, so a
// sprite drawn toward negative y points toward the top of its texture (the
// engine draws the top edge on the sprite's +y side).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "ddsfile.h"

namespace draw {

constexpr float kPi = 3.14159265f;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
inline Rgba hex(uint32_t rgb24, float a = 1.0f) {
    return {((rgb24 >> 16) & 255) / 255.0f, ((rgb24 >> 8) & 255) / 255.0f, (rgb24 & 255) / 255.0f, a};
}
inline Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Brightness times k (alpha kept).
inline Rgba scale(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba withAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float v) {
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;  // row 0 on top
    // Pixels per drawing unit: a design made for a small image draws the same
    // picture in finer detail on an image `unit` times larger.
    float unit = 1;
    Image(int w_, int h_, Rgba fill = {}) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    Image(int w_, int h_, float unit_, Rgba fill) : w(w_), h(h_), px(size_t(w_) * h_, fill), unit(unit_) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
    float cx() const { return w / 2.0f; }
    float cy() const { return h / 2.0f; }
};

// Source over destination, both with straight alpha.
inline void over(Rgba& d, const Rgba& s) {
    const float oa = s.a + d.a * (1 - s.a);
    if (oa <= 0) {
        d = {};
        return;
    }
    auto ch = [&](float sv, float dv) { return (sv * s.a + dv * d.a * (1 - s.a)) / oa; };
    d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), oa};
}

// --- shapes: signed distance in pixels, negative inside ---

using Shape = std::function<float(float x, float y)>;

inline Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
inline Shape ellipse(float cx, float cy, float rx, float ry) {
    // Not exact, close enough for soft edges on mild ellipses.
    const float k = std::min(rx, ry);
    return [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * k; };
}
// Box centred on (cx, cy) with half sizes hw, hh and rounded corners.
inline Shape box(float cx, float cy, float hw, float hh, float radius = 0) {
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
// Box from its corners.
inline Shape rect(float x0, float y0, float x1, float y1, float radius = 0) {
    return box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, radius);
}
// A line from a to b, r thick on each side, with round ends.
inline Shape capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
// A closed polygon (any winding).
inline Shape polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const float ax = pts[j].first, ay = pts[j].second, bx = pts[i].first, by = pts[i].second;
            const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
        }
        return inside ? -d : d;
    };
}
// A regular star or polygon: n points alternating between radius r1 and r2.
inline Shape star(float cx, float cy, int n, float r1, float r2, float turn = 0) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 2 * n; ++i) {
        const float a = turn + i * kPi / n, r = i % 2 ? r2 : r1;
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return polygon(pts);
}
inline Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
inline Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
inline Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// Grown by d pixels (shrunk when d is negative).
inline Shape offset(Shape a, float d) {
    return [=](float x, float y) { return a(x, y) - d; };
}
// The outline band of a shape, w pixels wide, centred on its edge.
inline Shape band(Shape a, float w) {
    return [=](float x, float y) { return std::fabs(a(x, y)) - w / 2; };
}
inline Shape moved(Shape a, float dx, float dy) {
    return [=](float x, float y) { return a(x - dx, y - dy); };
}
// Turned by angle radians about (cx, cy), clockwise on the image.
inline Shape turned(Shape a, float angle, float cx = 0, float cy = 0) {
    const float c = std::cos(angle), s = std::sin(angle);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}
inline Shape mirroredX(Shape a) {
    return [=](float x, float y) { return a(-x, y); };
}
// Shape and its mirror image across x = 0.
inline Shape symmetricX(Shape a) { return unite(a, mirroredX(a)); }

// --- filling ---

using Paint = std::function<Rgba(float x, float y)>;

inline Paint solid(Rgba c) {
    return [=](float, float) { return c; };
}
// From colour a at y0 to colour b at y1 (image y).
inline Paint verticalGradient(Rgba a, Rgba b, float y0, float y1) {
    return [=](float, float y) { return mix(a, b, clamp01((y - y0) / (y1 - y0))); };
}
inline Paint radialGradient(Rgba inner, Rgba outer, float cx, float cy, float r) {
    return [=](float x, float y) { return mix(inner, outer, clamp01(std::hypot(x - cx, y - cy) / r)); };
}

// Paints the shape with the paint over what is there; the edge is
// antialiased over one pixel, `soft` (in drawing units) widens it. Colour
// functions get pixel centres in centred drawing units.
inline void fill(Image& img, const Shape& shape, const Paint& paint, float soft = 0) {
    const float edge = 0.5f + soft * img.unit;
    soft *= img.unit;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const float fx = (x + 0.5f - img.cx()) / img.unit, fy = (y + 0.5f - img.cy()) / img.unit;
            const float d = shape(fx, fy) * img.unit;
            if (d >= edge) continue;
            const float cover = soft > 0 ? clamp01((edge - d) / (2 * edge)) : clamp01(0.5f - d);
            Rgba c = paint(fx, fy);
            c.a *= cover;
            if (c.a > 0) over(img.at(x, y), c);
        }
    }
}
inline void fill(Image& img, const Shape& shape, Rgba c, float soft = 0) { fill(img, shape, solid(c), soft); }

// The shape with a dark outline of the given width around it.
inline void fillOutlined(Image& img, const Shape& shape, const Paint& paint, Rgba ink, float width) {
    fill(img, offset(shape, width), ink);
    fill(img, shape, paint);
}
inline void fillOutlined(Image& img, const Shape& shape, Rgba c, Rgba ink, float width) {
    fillOutlined(img, shape, solid(c), ink, width);
}

// Every pixel from a function of its centred coordinates (alpha included).
inline void everyPixel(Image& img, const Paint& paint) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.at(x, y) = paint((x + 0.5f - img.cx()) / img.unit, (y + 0.5f - img.cy()) / img.unit);
}

// Draws one image over another, the top-left corner of `top` at (x0, y0).
inline void place(Image& base, const Image& top, int x0, int y0) {
    for (int y = 0; y < top.h; ++y)
        for (int x = 0; x < top.w; ++x) {
            const int bx = x0 + x, by = y0 + y;
            if (bx >= 0 && by >= 0 && bx < base.w && by < base.h) over(base.at(bx, by), top.at(x, y));
        }
}

// --- lighting ---

struct Vec3 {
    float x, y, z;
};
inline Vec3 normalize(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{0, 0, 1};
}
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Height of a bevelled shape: 0 outside, rising to 1 within `depth` pixels of
// the edge, flat inside.
inline float bevelHeight(const Shape& s, float x, float y, float depth) {
    return smoothstep(0.0f, depth, -s(x, y));
}
// Surface normal of the bevelled shape at a point (z toward the viewer).
inline Vec3 bevelNormal(const Shape& s, float x, float y, float depth, float strength = 1.0f) {
    const float e = 0.75f;
    const float dx = bevelHeight(s, x + e, y, depth) - bevelHeight(s, x - e, y, depth);
    const float dy = bevelHeight(s, x, y + e, depth) - bevelHeight(s, x, y - e, depth);
    return normalize({-dx * depth * strength / (2 * e), -dy * depth * strength / (2 * e), 1.0f});
}
// Light falling from direction (lx, ly) in the image plane (y down) at an
// elevation: the vector toward the light.
inline Vec3 lightFrom(float lx, float ly, float elevation) {
    const float l = std::hypot(lx, ly);
    const float c = std::cos(elevation), s = std::sin(elevation);
    return l > 0 ? Vec3{lx / l * c, ly / l * c, s} : Vec3{0, 0, 1};
}
// A colour lit by `light` on a surface with normal n: ambient plus diffuse.
inline Rgba lit(const Rgba& c, const Vec3& n, const Vec3& light, float ambient = 0.55f) {
    const float k = ambient + (1 - ambient) * std::max(0.0f, dot(n, light)) / std::max(0.2f, light.z);
    return scale(c, std::min(k, 1.35f));
}

// --- noise ---

inline float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}
// Smooth value noise in 0..1 with features `cell` pixels apart.
inline float noise(float x, float y, float cell, int seed) {
    const float fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}
// Several octaves of noise, 0..1.
inline float fbm(float x, float y, float cell, int seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, cell, seed + 17 * i);
        norm += amp;
        amp *= 0.5f;
        cell *= 0.5f;
    }
    return sum / norm;
}

// --- filters ---

// Box blur of every channel, `r` pixels each way, run twice (close to a
// Gaussian). Colour is blurred premultiplied so transparent pixels add no hue.
inline void blur(Image& img, int r) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            Image src = img;
            const int n = axis ? img.h : img.w;
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x) {
                    float pr = 0, pg = 0, pb = 0, pa = 0;
                    int count = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int i = (axis ? y : x) + k;
                        if (i < 0 || i >= n) continue;
                        const Rgba& s = axis ? src.at(x, i) : src.at(i, y);
                        pr += s.r * s.a;
                        pg += s.g * s.a;
                        pb += s.b * s.a;
                        pa += s.a;
                        ++count;
                    }
                    Rgba& d = img.at(x, y);
                    d.a = pa / count;
                    if (pa > 0) d = {pr / pa, pg / pa, pb / pa, d.a};
                }
        }
    }
}

// A soft dark copy of the image's silhouette under it, moved by (dx, dy).
inline void dropShadow(Image& img, float dx, float dy, int softness, float opacity) {
    Image shadow(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const int sx = int(std::lround(x - dx)), sy = int(std::lround(y - dy));
            if (sx >= 0 && sy >= 0 && sx < img.w && sy < img.h) shadow.at(x, y) = {0, 0, 0, img.at(sx, sy).a * opacity};
        }
    blur(shadow, softness);
    place(shadow, img, 0, 0);
    img = shadow;
}

// --- output ---

inline uint32_t packArgb(const Rgba& c) {
    auto byte = [](float v) { return uint32_t(std::lround(clamp01(v) * 255.0f)); };
    // Fully transparent pixels keep no colour, so they compress and filter cleanly.
    if (byte(c.a) == 0) return 0;
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

inline std::vector<uint32_t> argbPixels(const Image& img) {
    std::vector<uint32_t> out;
    out.reserve(img.px.size());
    for (const Rgba& c : img.px) out.push_back(packArgb(c));
    return out;
}

inline std::vector<uint8_t> dds(const Image& img) { return ddsfile::encode(img.w, img.h, argbPixels(img)); }

inline bool writeDds(const std::string& path, const Image& img) { return ddsfile::writeFile(path, dds(img)); }

// An 8-bit RGBA PNG (or RGB when every pixel is opaque), through libpng.
inline bool writePng(const std::string& path, const Image& img) {
    bool opaque = true;
    for (const Rgba& c : img.px) opaque = opaque && c.a >= 0.999f;
    const int channels = opaque ? 3 : 4;
    std::vector<uint8_t> bytes;
    bytes.reserve(img.px.size() * channels);
    for (const Rgba& c : img.px) {
        const uint32_t v = packArgb(c);
        bytes.push_back(uint8_t(v >> 16));
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
        if (!opaque) bytes.push_back(uint8_t(v >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(img.w);
    image.height = png_uint_32(img.h);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), img.w * channels, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Writes each (name, image) into dir, as PNG when the name ends in ".png" and
// as DDS otherwise; reports the first failure. `tool` names the program in
// the message.
inline int writeAll(const char* tool, const std::string& dir,
                    const std::vector<std::pair<std::string, std::function<Image()>>>& files) {
    for (const auto& [name, make] : files) {
        const std::string path = dir + "/" + name;
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        const Image img = make();
        if (!(png ? writePng(path, img) : writeDds(path, img))) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace draw
