#pragma once
// A small stroke font for the art tools: capitals, digits and a little
// punctuation drawn as round-ended lines on a 4 x 6 grid, turned into a shape
// (draw.h) so that text can be filled, outlined and lit like any other shape.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "draw.h"

namespace strokefont {

struct Glyph {
    char c;
    float advance;        // grid units, spacing included
    const char* strokes;  // polylines "x,y x,y ; x,y ..." on the 4 x 6 grid, y down
};

// Letters without a row here draw as blanks.
const Glyph kGlyphs[] = {
    {'A', 5.5f, "0,6 0,2 2,0 4,2 4,6 ; 0,3.5 4,3.5"},
    {'B', 5.5f, "0,0 0,6 3,6 4,5 4,4 3,3 0,3 ; 0,0 3,0 4,1 4,2 3,3"},
    {'C', 5.5f, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
    {'D', 5.5f, "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},
    {'E', 5.5f, "4,0 0,0 0,6 4,6 ; 0,3 3,3"},
    {'F', 5.5f, "4,0 0,0 0,6 ; 0,3 3,3"},
    {'G', 5.5f, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 2.5,3.5"},
    {'H', 5.5f, "0,0 0,6 ; 4,0 4,6 ; 0,3 4,3"},
    {'I', 3.5f, "0,0 2,0 ; 1,0 1,6 ; 0,6 2,6"},
    {'J', 5.5f, "4,0 4,5 3,6 1,6 0,5"},
    {'K', 5.5f, "0,0 0,6 ; 4,0 0,4 ; 1.2,2.8 4,6"},
    {'L', 5.0f, "0,0 0,6 4,6"},
    {'M', 6.0f, "0,6 0,0 2.25,3.5 4.5,0 4.5,6"},
    {'N', 5.5f, "0,6 0,0 4,6 4,0"},
    {'O', 5.5f, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'P', 5.5f, "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
    {'Q', 5.5f, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0 ; 2.5,4.5 4,6"},
    {'R', 5.5f, "0,6 0,0 3,0 4,1 4,2 3,3 0,3 ; 2,3 4,6"},
    {'S', 5.5f, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {'T', 5.5f, "0,0 4,0 ; 2,0 2,6"},
    {'U', 5.5f, "0,0 0,5 1,6 3,6 4,5 4,0"},
    {'V', 5.5f, "0,0 2,6 4,0"},
    {'W', 6.5f, "0,0 1.25,6 2.5,2.5 3.75,6 5,0"},
    {'X', 5.5f, "0,0 4,6 ; 4,0 0,6"},
    {'Y', 5.5f, "0,0 2,3 4,0 ; 2,3 2,6"},
    {'Z', 5.5f, "0,0 4,0 0,6 4,6"},
    {'0', 5.5f, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'1', 4.0f, "0,1 1,0 1,6 ; 0,6 2,6"},
    {'2', 5.5f, "0,1 1,0 3,0 4,1 4,2 0,6 4,6"},
    {'3', 5.5f, "0,1 1,0 3,0 4,1 4,2 3,3 4,4 4,5 3,6 1,6 0,5 ; 1.5,3 3,3"},
    {'4', 5.5f, "3,6 3,0 0,4 4,4"},
    {'5', 5.5f, "4,0 0,0 0,3 3,3 4,4 4,5 3,6 0,6"},
    {'6', 5.5f, "3.5,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
    {'7', 5.5f, "0,0 4,0 1.5,6"},
    {'8', 5.5f, "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
    {'9', 5.5f, "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 0.5,6"},
    {'.', 2.5f, "0.5,6 0.5,6"},
    {',', 2.5f, "0.8,5.6 0,7"},
    {'!', 2.5f, "0.5,0 0.5,4 ; 0.5,6 0.5,6"},
    {'?', 5.5f, "0,1 1,0 3,0 4,1 4,2 2,3.5 2,4.2 ; 2,6 2,6"},
    {'\'', 2.5f, "0.5,0 0.5,1.5"},
    {'-', 4.5f, "0.5,3 3,3"},
    {':', 2.5f, "0.5,1.5 0.5,1.5 ; 0.5,5 0.5,5"},
    {'$', 5.5f, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5 ; 2,-0.8 2,6.8"},
    {'/', 5.0f, "4,0 0,6"},
    {'(', 3.5f, "2,0 0.7,1.5 0.7,4.5 2,6"},
    {')', 3.5f, "0,0 1.3,1.5 1.3,4.5 0,6"},
    {' ', 3.5f, ""},
};

inline const Glyph* find(char c) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

struct Segment {
    float ax, ay, bx, by;
};

// Width of a line of text in grid units, without the last letter's spacing.
inline float gridWidth(const std::string& text) {
    float w = 0;
    for (char c : text) {
        const Glyph* g = find(c);
        w += g ? g->advance : 3.5f;
    }
    return text.empty() ? 0 : w - 1.5f;
}

// Pixel width of a line whose capitals are `size` pixels tall.
inline float width(const std::string& text, float size) { return gridWidth(text) * size / 6.0f; }

// The text as a shape: capitals `size` pixels tall, strokes `thickness`
// pixels wide; (x, y) is the top of the capitals at the left edge, the centre
// (align 1) or the right edge (align 2).
inline draw::Shape text(const std::string& str, float x, float y, float size, float thickness, int align = 0) {
    const float unit = size / 6.0f;
    float left = x - (align == 1 ? width(str, size) / 2 : align == 2 ? width(str, size) : 0);
    std::vector<Segment> segs;
    for (char c : str) {
        const Glyph* g = find(c);
        if (!g) {
            left += 3.5f * unit;
            continue;
        }
        std::istringstream strokes(g->strokes);
        std::string word;
        bool havePrev = false;
        float px = 0, py = 0;
        while (strokes >> word) {
            if (word == ";") {
                havePrev = false;
                continue;
            }
            float gx = 0, gy = 0;
            if (std::sscanf(word.c_str(), "%f,%f", &gx, &gy) != 2) continue;
            const float qx = left + gx * unit, qy = y + gy * unit;
            if (havePrev) segs.push_back({px, py, qx, qy});
            px = qx;
            py = qy;
            havePrev = true;
        }
        left += g->advance * unit;
    }
    const float r = thickness / 2;
    return [segs, r](float px, float py) {
        float d = 1e9f;
        for (const Segment& s : segs) {
            // Cheap reject by the segment's box.
            if (px < std::min(s.ax, s.bx) - d - r || px > std::max(s.ax, s.bx) + d + r ||
                py < std::min(s.ay, s.by) - d - r || py > std::max(s.ay, s.by) + d + r)
                continue;
            const float dx = s.bx - s.ax, dy = s.by - s.ay, wx = px - s.ax, wy = py - s.ay;
            const float len2 = dx * dx + dy * dy;
            const float t = len2 > 0 ? std::clamp((wx * dx + wy * dy) / len2, 0.0f, 1.0f) : 0.0f;
            d = std::min(d, std::hypot(wx - dx * t, wy - dy * t));
        }
        return d - r;
    };
}

} // namespace strokefont
