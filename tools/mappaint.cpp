// The map painter: reads the surface table and a map's layout file (the Lua
// data that the game's scripts read too) and paints the map's background
// picture (DXT1 DDS) and its 256 x 256 terrain-info map (colour-mapped TGA).
// The picture and the terrain map come from one function, surfaceAt, so what
// a driver sees is what the car feels.
// Usage: mappaint SURFACES.lua LAYOUT.lua TEXTURE_DIR
// docs/content.md describes the layout format.
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ddsfile.h"

namespace {

// Channels run nominally from 0 to 1 but aren't clamped here. The shading steps may push a value a
// little above 1, and packArgb cuts it back when the pixel is stored.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// t = 0 gives a and t = 1 gives b. A t outside 0..1 would extrapolate, so callers clamp it or pass
// a constant.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(const Rgb& a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// One entry of the surfaces table. index is the number stored in the terrain map. It is not the
// position in the `used` list, which is what regions, roads, towns and the ground hold in their
// own surface fields.
struct Surface {
    std::string name;
    int index = 0;
    Rgb colour, colour2;
    float grain = 8, speck = 0;
};

struct Pt {
    float x, y;
};

enum class Shape { Polygon, Circle, Rect };

// Only the fields of the chosen shape are filled: points for a polygon, cx, cy and r for a circle,
// x0 to y1 for a rectangle. The bounds let surfaceAt skip the region without running its noise or
// shape test.
struct Region {
    int surface;
    Shape shape;
    std::vector<Pt> points;  // polygon
    float cx = 0, cy = 0, r = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float ragged = 0;
    float minX, minY, maxX, maxY;  // bounds, ragged edge included
};

// along has one entry for each point and never decreases. roadDistance interpolates in it so that
// dashes run on evenly round bends.
struct Road {
    int surface;
    float width;
    bool centreLine;
    std::vector<Pt> points;
    std::vector<float> along;  // distance along the road at each point
    float minX, minY, maxX, maxY;
};

struct Town {
    int surface;
    float x, y, radius;
};

// x and y are the centre, w and h the full side lengths before turning, and angle is in radians.
struct Obstacle {
    float x, y, w, h, angle;
};

// World coordinates have their origin in the middle of the map, so x runs from -width/2 to width/2
// and y likewise, with y growing towards the top of the picture. The order within regions, roads
// and towns matters: where two overlap, the later one wins.
struct Layout {
    float width = 0, height = 0;
    std::string picture, terrain;
    int pixelsW = 0, pixelsH = 0;
    float sunX = 0, sunY = 0;
    int ground = 0;
    uint32_t seed = 1;
    std::vector<Region> regions;
    std::vector<Road> roads;
    std::vector<Town> towns;
    std::vector<Obstacle> obstacles;
};

// Callers rely on this not returning. They use the checked value straight after the test, with no
// branch for failure.
[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "mappaint: %s\n", what.c_str());
    std::exit(1);
}

// ---- reading the Lua data ----------------------------------------------

float numberField(lua_State* L, int table, const char* key, float fallback) {
    // A missing key and a value that isn't a number both give the fallback, without a message. Lua
    // also counts a text such as "12" as a number here.
    lua_getfield(L, table, key);
    float v = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return v;
}

std::string stringField(lua_State* L, int table, const char* key, const std::string& context) {
    lua_getfield(L, table, key);
    if (!lua_isstring(L, -1)) die(context + ": " + key + " must be a text");
    // The text is copied before the pop, because Lua's pointer is only good while the value is
    // still held on the stack.
    std::string v = lua_tostring(L, -1);
    lua_pop(L, 1);
    return v;
}

float indexNumber(lua_State* L, int table, int i, const std::string& context) {
    lua_rawgeti(L, table, i);
    if (!lua_isnumber(L, -1)) die(context + ": entry " + std::to_string(i) + " must be a number");
    float v = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

// Turns an index counted from the top into one counted from the bottom: with five values on the
// stack, -1 becomes 5. A relative index would point at something else as soon as another value is
// pushed.
int absolute(lua_State* L, int idx) { return idx > 0 ? idx : lua_gettop(L) + idx + 1; }

// {x, y} pairs of the list at the top of the stack.
std::vector<Pt> pointList(lua_State* L, const std::string& context) {
    // The list stays on the stack when this returns, so the caller pops it.
    const int t = lua_gettop(L);
    if (!lua_istable(L, t)) die(context + ": points must be a list of {x, y}");
    std::vector<Pt> pts;
    const int n = int(lua_objlen(L, t));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, i);
        const int p = lua_gettop(L);
        if (!lua_istable(L, p)) die(context + ": point " + std::to_string(i) + " must be {x, y}");
        pts.push_back({indexNumber(L, p, 1, context), indexNumber(L, p, 2, context)});
        lua_pop(L, 1);
    }
    return pts;
}

// Returns copies of all entries by name and leaves the Lua stack as it found it. Any malformed
// entry ends the program.
std::map<std::string, Surface> readSurfaces(lua_State* L) {
    lua_getglobal(L, "surfaces");
    const int t = lua_gettop(L);
    if (!lua_istable(L, t)) die("the surfaces file sets no table named surfaces");
    std::map<std::string, Surface> out;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        const int s = lua_gettop(L);
        // The key's type is tested before lua_tostring touches it. That call turns a number key
        // into a text in place, which would confuse the next lua_next.
        if (lua_type(L, -2) != LUA_TSTRING || !lua_istable(L, s)) die("surfaces: every entry is name = {...}");
        Surface sf;
        sf.name = lua_tostring(L, -2);
        // The fallback of -1 makes a missing index fail the range check below.
        sf.index = int(numberField(L, s, "index", -1));
        if (sf.index < 0 || sf.index > 255) die("surface " + sf.name + ": index must be 0 to 255");
        auto colour = [&](const char* key, Rgb& c) {
            lua_getfield(L, s, key);
            const int ct = lua_gettop(L);
            if (!lua_istable(L, ct)) die("surface " + sf.name + ": " + key + " must be {r, g, b}");
            c = {indexNumber(L, ct, 1, sf.name), indexNumber(L, ct, 2, sf.name), indexNumber(L, ct, 3, sf.name)};
            lua_pop(L, 1);
        };
        colour("colour", sf.colour);
        colour("colour2", sf.colour2);
        // colourAt divides coordinates by grain, so it is kept well away from zero.
        sf.grain = std::max(0.5f, numberField(L, s, "grain", 8));
        sf.speck = std::clamp(numberField(L, s, "speck", 0), 0.0f, 1.0f);
        out[sf.name] = sf;
        // Pops the value only; lua_next needs the key left on the stack to find the next entry.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// Checks the layout and turns it into plain C++ data. Surfaces are added to `used` when first
// named, and the layout stores positions in that list, so `used` must stay with the layout and
// keep its order.
Layout readLayout(lua_State* L, const std::map<std::string, Surface>& surfaces, std::vector<Surface>& used) {
    Layout lay;
    auto surfaceIndex = [&](const std::string& name, const std::string& context) {
        auto it = surfaces.find(name);
        if (it == surfaces.end()) die(context + ": no surface named " + name);
        // A surface named twice gets the same position. If the ground is "grass" and a road then
        // names "asphalt", they get 0 and 1, and a later region of "grass" gets 0 again.
        for (size_t i = 0; i < used.size(); ++i)
            if (used[i].name == name) return int(i);
        used.push_back(it->second);
        return int(used.size() - 1);
    };
    lua_getglobal(L, "layout");
    const int t = lua_gettop(L);
    if (!lua_istable(L, t)) die("the layout file sets no table named layout");

    lua_getfield(L, t, "size");
    if (!lua_istable(L, -1)) die("layout: size must be {width, height}");
    lay.width = indexNumber(L, absolute(L, -1), 1, "size");
    lay.height = indexNumber(L, absolute(L, -1), 2, "size");
    lua_pop(L, 1);
    // Written as a negated test so that a NaN is refused too.
    if (!(lay.width > 0 && lay.height > 0)) die("layout: size must be positive");

    lay.picture = stringField(L, t, "picture", "layout");
    lay.terrain = stringField(L, t, "terrain", "layout");
    lua_getfield(L, t, "pixels");
    if (!lua_istable(L, -1)) die("layout: pixels must be {width, height}");
    lay.pixelsW = int(indexNumber(L, absolute(L, -1), 1, "pixels"));
    lay.pixelsH = int(indexNumber(L, absolute(L, -1), 2, "pixels"));
    lua_pop(L, 1);
    // DXT1 stores blocks of 4 x 4 pixels, so both sides must divide by 4: 1024 passes, 1022
    // doesn't.
    if (lay.pixelsW < 4 || lay.pixelsH < 4 || lay.pixelsW > 4096 || lay.pixelsH > 4096 || lay.pixelsW % 4 ||
        lay.pixelsH % 4)
        die("layout: pixels must be multiples of 4 from 4 to 4096");

    // Optional. Without it the shadow offset is zero and colourAt draws no shadows.
    lua_getfield(L, t, "sun");
    if (lua_istable(L, -1)) {
        lay.sunX = indexNumber(L, absolute(L, -1), 1, "sun");
        lay.sunY = indexNumber(L, absolute(L, -1), 2, "sun");
    }
    lua_pop(L, 1);
    lay.ground = surfaceIndex(stringField(L, t, "ground", "layout"), "ground");
    lay.seed = uint32_t(numberField(L, t, "seed", 1));

    // Runs body for each entry of an optional list. A missing list is skipped, but a value of
    // another type is an error. body gets the entry's absolute stack index and a label such as
    // "roads 2" for messages, and must leave the stack balanced, since the pops that follow assume
    // the entry and the list are on top.
    auto forEach = [&](const char* key, auto&& body) {
        lua_getfield(L, t, key);
        const int list = lua_gettop(L);
        if (lua_istable(L, list)) {
            const int n = int(lua_objlen(L, list));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, list, i);
                if (!lua_istable(L, -1)) die(std::string(key) + ": entry " + std::to_string(i) + " must be a table");
                body(absolute(L, -1), std::string(key) + " " + std::to_string(i));
                lua_pop(L, 1);
            }
        } else if (!lua_isnil(L, list)) {
            die(std::string("layout: ") + key + " must be a list");
        }
        lua_pop(L, 1);
    };

    forEach("regions", [&](int e, const std::string& ctx) {
        Region r;
        r.surface = surfaceIndex(stringField(L, e, "surface", ctx), ctx);
        r.ragged = std::max(0.0f, numberField(L, e, "ragged", 0));
        lua_getfield(L, e, "polygon");
        if (!lua_isnil(L, -1)) {
            r.shape = Shape::Polygon;
            r.points = pointList(L, ctx);
            if (r.points.size() < 3) die(ctx + ": a polygon needs three points");
        }
        lua_pop(L, 1);
        lua_getfield(L, e, "circle");
        if (!lua_isnil(L, -1)) {
            const int c = absolute(L, -1);
            r.shape = Shape::Circle;
            r.cx = indexNumber(L, c, 1, ctx);
            r.cy = indexNumber(L, c, 2, ctx);
            r.r = indexNumber(L, c, 3, ctx);
        }
        lua_pop(L, 1);
        lua_getfield(L, e, "rect");
        if (!lua_isnil(L, -1)) {
            const int c = absolute(L, -1);
            r.shape = Shape::Rect;
            r.x0 = indexNumber(L, c, 1, ctx);
            r.y0 = indexNumber(L, c, 2, ctx);
            r.x1 = indexNumber(L, c, 3, ctx);
            r.y1 = indexNumber(L, c, 4, ctx);
            // Any two opposite corners will do; the test in surfaceAt needs the smaller value
            // first.
            if (r.x0 > r.x1) std::swap(r.x0, r.x1);
            if (r.y0 > r.y1) std::swap(r.y0, r.y1);
        }
        lua_pop(L, 1);
        if (r.shape == Shape::Polygon && r.points.empty()) die(ctx + ": needs a polygon, circle or rect");
        float minX, minY, maxX, maxY;
        if (r.shape == Shape::Polygon) {
            minX = maxX = r.points[0].x;
            minY = maxY = r.points[0].y;
            for (const Pt& p : r.points) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        } else if (r.shape == Shape::Circle) {
            minX = r.cx - r.r, maxX = r.cx + r.r, minY = r.cy - r.r, maxY = r.cy + r.r;
        } else {
            minX = r.x0, maxX = r.x1, minY = r.y0, maxY = r.y1;
        }
        // The noise moves the tested point by at most `ragged` along each axis, so widening the
        // bounds by that much keeps every point that could still land inside the shape.
        r.minX = minX - r.ragged, r.maxX = maxX + r.ragged, r.minY = minY - r.ragged, r.maxY = maxY + r.ragged;
        lay.regions.push_back(r);
    });

    forEach("roads", [&](int e, const std::string& ctx) {
        Road r;
        r.surface = surfaceIndex(stringField(L, e, "surface", ctx), ctx);
        r.width = numberField(L, e, "width", 10);
        lua_getfield(L, e, "centreLine");
        // An absent centreLine counts as false. In Lua any value but nil and false is true, even
        // 0.
        r.centreLine = lua_toboolean(L, -1);
        lua_pop(L, 1);
        lua_getfield(L, e, "points");
        r.points = pointList(L, ctx);
        lua_pop(L, 1);
        if (r.points.size() < 2) die(ctx + ": a road needs two points");
        if (!(r.width > 0)) die(ctx + ": width must be positive");
        float run = 0;
        r.minX = r.maxX = r.points[0].x;
        r.minY = r.maxY = r.points[0].y;
        for (size_t i = 0; i < r.points.size(); ++i) {
            // Running length of the road. Points (0,0), (3,4) and (3,10) give along = 0, 5, 11.
            if (i) run += std::hypot(r.points[i].x - r.points[i - 1].x, r.points[i].y - r.points[i - 1].y);
            r.along.push_back(run);
            r.minX = std::min(r.minX, r.points[i].x), r.maxX = std::max(r.maxX, r.points[i].x);
            r.minY = std::min(r.minY, r.points[i].y), r.maxY = std::max(r.maxY, r.points[i].y);
        }
        // Half the width reaches the road's edge; the extra unit is slack, so the quick bounds
        // test can't cut off an edge point through rounding.
        const float h = r.width / 2 + 1;
        r.minX -= h, r.maxX += h, r.minY -= h, r.maxY += h;
        lay.roads.push_back(r);
    });

    forEach("towns", [&](int e, const std::string& ctx) {
        Town tw;
        lua_getfield(L, e, "surface");
        const std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "plaza";
        lua_pop(L, 1);
        tw.surface = surfaceIndex(s, ctx);
        tw.x = numberField(L, e, "x", 0);
        tw.y = numberField(L, e, "y", 0);
        // The paved radius is `plaza` if given, else the town's `radius`, else 10.
        tw.radius = numberField(L, e, "plaza", numberField(L, e, "radius", 10));
        lay.towns.push_back(tw);
    });

    forEach("obstacles", [&](int e, const std::string&) {
        lay.obstacles.push_back({numberField(L, e, "x", 0), numberField(L, e, "y", 0), numberField(L, e, "w", 1),
                                 numberField(L, e, "h", 1), numberField(L, e, "angle", 0)});
    });
    lua_pop(L, 1);
    return lay;
}

// ---- noise --------------------------------------------------------------

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A repeatable value from 0 to 1, both ends included, for one whole-number cell.
float lattice(int x, int y, uint32_t seed) { return (hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Smooth value noise in 0..1 with features about one unit across.
float valueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, because the map has negative coordinates: -0.3 must fall in cell -1
    // with a fraction of 0.7, where a cast would give cell 0 and a fraction of -0.3.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // Eases the fraction so that the slope is zero at cell borders and no creases show there; 0.25
    // becomes 0.15625 and 0.5 stays 0.5.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Adds four layers of valueNoise, each about twice as fine and half as strong as the one before.
// Dividing by the summed strengths (0.9375) brings the result back to 0..1, which the ragged
// bounds and the colour blend depend on.
float fractal(float x, float y, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < 4; ++o) {
        // Each layer has its own seed, so the layers don't repeat one pattern at different sizes.
        sum += amp * valueNoise(x, y, seed + o * 101u);
        total += amp;
        x *= 2.03f, y *= 2.03f, amp *= 0.5f;
    }
    return sum / total;
}

// ---- geometry -----------------------------------------------------------

bool insidePolygon(const std::vector<Pt>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt &a = poly[i], &b = poly[j];
        // The first test also guards the division: when it holds, a.y and b.y differ. Because it
        // uses > for both ends, a ray through a shared corner isn't counted twice where the
        // outline passes straight on.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Distance from a point to the road's centre line and how far along it lies.
float roadDistance(const Road& r, float x, float y, float& along) {
    float best = 1e30f;
    for (size_t i = 1; i < r.points.size(); ++i) {
        const Pt &a = r.points[i - 1], &b = r.points[i];
        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // Position of the nearest point on the segment, 0 at a and 1 at b. Two equal points in a
        // row have no direction, so t is 0 there. The clamp in the next step makes road ends and
        // outer bends round.
        float t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        if (d < best) {
            best = d;
            // Taken from the nearest segment only. On a segment starting at 5 and 6 long, t = 0.5
            // gives 8. A tie keeps the earlier segment.
            along = r.along[i - 1] + t * std::sqrt(len2);
        }
    }
    return best;
}

// What the ground holds at a world point.
struct Ground {
    int surface;
    float roadEdge = -1;     // 0 at a road's centre, 1 at its edge; -1 off roads
    bool centreMark = false; // on a road's dashed centre line
    float kerb = -1;         // 0 at a town's centre, 1 at its kerb; -1 outside
};

// Layers the map in a fixed order: ground, regions, roads, towns. Each layer overwrites the one
// before it. Both paintPicture (through colourAt) and paintTerrain depend on this, so a change
// here alters the look and the feel of the map together.
Ground surfaceAt(const Layout& lay, float x, float y) {
    Ground g{lay.ground};
    for (const Region& r : lay.regions) {
        if (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY) continue;
        // A ragged edge: the shape is tested at a point pushed about by noise.
        float px = x, py = y;
        if (r.ragged > 0) {
            // The noise, centred on zero, pushes by -ragged to +ragged; with ragged = 3, a value
            // of 0.75 moves the point 1.5. Dividing by 9 makes the bumps about nine units across.
            // The other seed and the shift by 40 keep the y push from following the x push.
            px += (fractal(x / 9, y / 9, lay.seed + 7) - 0.5f) * 2 * r.ragged;
            py += (fractal(x / 9 + 40, y / 9, lay.seed + 11) - 0.5f) * 2 * r.ragged;
        }
        bool in = false;
        if (r.shape == Shape::Polygon) in = insidePolygon(r.points, px, py);
        else if (r.shape == Shape::Circle) in = std::hypot(px - r.cx, py - r.cy) <= r.r;
        else in = px >= r.x0 && px <= r.x1 && py >= r.y0 && py <= r.y1;
        if (in) g.surface = r.surface;
    }
    for (const Road& r : lay.roads) {
        if (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY) continue;
        float along = 0;
        const float d = roadDistance(r, x, y, along);
        if (d <= r.width / 2) {
            g.surface = r.surface;
            g.roadEdge = d / (r.width / 2);
            // Dashes are 4.5 units long with gaps of 4.5, measured along the road, and 0.7 wide.
            // At a crossing the later road sets the mark anew, so an earlier road's line doesn't
            // run through it.
            g.centreMark = r.centreLine && d < 0.35f && std::fmod(along, 9.0f) < 4.5f;
        }
    }
    for (const Town& t : lay.towns) {
        const float d = std::hypot(x - t.x, y - t.y);
        if (d <= t.radius) {
            g.surface = t.surface;
            g.kerb = d / t.radius;
            // Clears what a road left behind, otherwise shoulders and dashes would be painted
            // across the plaza.
            g.roadEdge = -1;
            g.centreMark = false;
        }
    }
    return g;
}

// Turns the point back by the obstacle's angle, so that the test becomes a plain comparison with
// half the width and height. Points on the border count as inside.
bool inObstacle(const Obstacle& o, float x, float y) {
    const float c = std::cos(-o.angle), s = std::sin(-o.angle);
    const float dx = x - o.x, dy = y - o.y;
    const float lx = dx * c - dy * s, ly = dx * s + dy * c;
    return std::fabs(lx) <= o.w / 2 && std::fabs(ly) <= o.h / 2;
}

// ---- painting -----------------------------------------------------------

Rgb colourAt(const Layout& lay, const std::vector<Surface>& used, float x, float y) {
    const Ground g = surfaceAt(lay, x, y);
    const Surface& s = used[size_t(g.surface)];
    // Mixing in the surface index gives each surface its own noise pattern, so patches don't line
    // up across a border.
    const uint32_t seed = lay.seed + uint32_t(s.index) * 977u;
    // The stretch uses more of both colours than the raw noise would: 0.1875 or less gives pure
    // colour, 0.8125 or more pure colour2, and 0.5 an even mix.
    Rgb c = mix(s.colour, s.colour2, std::clamp(fractal(x / s.grain, y / s.grain, seed) * 1.6f - 0.3f, 0.0f, 1.0f));
    // Fine grain and flecks.
    c = scale(c, 0.94f + 0.12f * valueNoise(x * 1.7f, y * 1.7f, seed + 3));
    // Flecks are square cells about 0.45 units wide. A speck of 1 marks roughly a quarter of them,
    // 0.4 roughly a tenth.
    if (s.speck > 0 && lattice(int(std::floor(x * 2.2f)), int(std::floor(y * 2.2f)), seed + 5) < s.speck * 0.25f)
        c = mix(c, s.colour2, 0.7f);
    if (g.roadEdge >= 0) {
        if (g.roadEdge > 0.86f) c = scale(c, 0.78f);       // worn shoulder
        if (g.centreMark) c = {0.86f, 0.74f, 0.22f};       // dashed centre line
    }
    if (g.kerb >= 0) {
        if (g.kerb > 0.9f) c = mix(c, Rgb{0.85f, 0.83f, 0.78f}, 0.8f);  // kerb stones
        else if (std::fmod(std::fabs(x) + std::fabs(y), 6.0f) < 0.25f) c = scale(c, 0.88f);  // paving joints
    }
    // Shadows of the obstacles, cast away from the sun.
    for (const Obstacle& o : lay.obstacles) {
        // A point is in shadow if stepping back by the offset lands on an obstacle. With sun {1,
        // 0} and a 4 x 4 box at the origin, x = 3 is tested at 1.4 and darkened, while x = 1 lies
        // on the box itself and is left alone. The break keeps overlapping shadows from darkening
        // a point twice.
        if (inObstacle(o, x - lay.sunX * 1.6f, y - lay.sunY * 1.6f) && !inObstacle(o, x, y)) {
            c = scale(c, 0.55f);
            break;
        }
    }
    // Broad light and shade so that large areas don't look flat.
    c = scale(c, 0.92f + 0.16f * fractal(x / 120, y / 120, lay.seed + 99));
    return c;
}

uint32_t packArgb(const Rgb& c) {
    // Clamped first, since a larger value would spill into the next channel's bits; 0.5 becomes
    // 128.
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

std::vector<uint32_t> paintPicture(const Layout& lay, const std::vector<Surface>& used) {
    std::vector<uint32_t> argb(size_t(lay.pixelsW) * lay.pixelsH);
    const float sx = lay.width / lay.pixelsW, sy = lay.height / lay.pixelsH;
    for (int py = 0; py < lay.pixelsH; ++py) {
        for (int px = 0; px < lay.pixelsW; ++px) {
            Rgb sum;
            for (int k = 0; k < 4; ++k) {  // 2 x 2 samples: smooth edges
                // Samples lie a quarter and three quarters of the way across the pixel. Bit 0 of k
                // picks the column and bit 1 the row.
                const float x = -lay.width / 2 + (px + 0.25f + 0.5f * (k & 1)) * sx;
                // Row 0 is the top of the picture and so the largest y, the opposite of the
                // terrain map's row order.
                const float y = lay.height / 2 - (py + 0.25f + 0.5f * (k >> 1)) * sy;
                const Rgb c = colourAt(lay, used, x, y);
                sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
            }
            argb[size_t(py) * lay.pixelsW + px] = packArgb(sum);
        }
        if (py % 256 == 255) std::fprintf(stderr, ".");
    }
    std::fprintf(stderr, "\n");
    return argb;
}

// The terrain map: the engine reads column c = trunc((x + W/2) / W x 255) and
// stored row k = trunc((y + H/2) / H x 255) (bottom row first), and a stored
// value v selects surface entry 255 - v. Each cell is sampled at its centre.
std::vector<uint8_t> paintTerrain(const Layout& lay, const std::vector<Surface>& used) {
    auto put16 = [](std::vector<uint8_t>& out, int v) {
        // Low byte first, whatever the machine's own byte order.
        out.push_back(uint8_t(v & 255));
        out.push_back(uint8_t(v >> 8));
    };
    // The header comes to 18 bytes, followed by 256 colours of 3 bytes and 256 x 256 one-byte
    // cells, 66322 bytes in all.
    std::vector<uint8_t> out = {0, 1, 1};
    put16(out, 0);
    put16(out, 256);
    out.push_back(24);
    put16(out, 0);
    put16(out, 0);
    put16(out, 256);
    put16(out, 256);
    out.push_back(8);
    out.push_back(0);  // bottom row first
    // The colour map shows each surface in its colour (blue, green, red).
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    // Slots are mirrored like the stored cells: a surface with index 3 has its colour in slot 252.
    // Slots of surfaces the layout doesn't use stay black.
    for (const Surface& s : used) palette[size_t(255 - s.index)] = s.colour;
    for (const Rgb& c : palette) {
        out.push_back(uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)));
        out.push_back(uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)));
        out.push_back(uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)));
    }
    for (int k = 0; k < 256; ++k) {
        for (int c = 0; c < 256; ++c) {
            // On a map 1000 wide, column 0 is sampled at x = -498.04, which the formula above maps
            // back to 0.5, so column 0. Column 255 is reached only at the very edge; its centre
            // would lie off the map, so it is held at the edge.
            const float x = std::min((c + 0.5f) / 255.0f, 1.0f) * lay.width - lay.width / 2;
            const float y = std::min((k + 0.5f) / 255.0f, 1.0f) * lay.height - lay.height / 2;
            out.push_back(uint8_t(255 - used[size_t(surfaceAt(lay, x, y).surface)].index));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mappaint SURFACES.lua LAYOUT.lua TEXTURE_DIR\n");
        return 2;
    }
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Both files run in one Lua state, surfaces first, so the layout script can read the surfaces
    // table. On failure the error message is on top of the stack.
    for (int i = 1; i <= 2; ++i)
        if (luaL_dofile(L, argv[i])) die(lua_tostring(L, -1));
    std::vector<Surface> used;  // surfaces in the order the layout names them
    const Layout lay = readLayout(L, readSurfaces(L), used);
    // Nothing read so far points into Lua's memory; names and numbers were copied, so the state
    // can go before painting starts.
    lua_close(L);

    const std::string dir = std::string(argv[3]) + "/";
    std::fprintf(stderr, "painting %s (%d x %d)", lay.picture.c_str(), lay.pixelsW, lay.pixelsH);
    const std::vector<uint32_t> picture = paintPicture(lay, used);
    // The picture is written before the terrain map is computed, so a failure at the second file
    // leaves the new picture in place.
    if (!ddsfile::writeFile(dir + lay.picture, ddsfile::encodeDxt1(lay.pixelsW, lay.pixelsH, picture)))
        die("cannot write " + dir + lay.picture);
    if (!ddsfile::writeFile(dir + lay.terrain, paintTerrain(lay, used))) die("cannot write " + dir + lay.terrain);
    std::printf("%s%s and %s%s written\n", dir.c_str(), lay.picture.c_str(), dir.c_str(), lay.terrain.c_str());
    return 0;
}
