// Draws the textures that the engine loads by name (fallback, white, cursor,
// aim states, goods icons, HUD plates, the blank terrain map) and the menu
// and panel art of the bundled scripts. Usage: makeart OUTPUT_DIR
// (data/textures).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "draw.h"
#include "strokefont.h"

namespace {

using namespace draw;

const Rgba kWhite = rgb(1, 1, 1);
const Rgba kInk = hex(0x0d0d14, 0.9f);
const Rgba kReady = hex(0x40f25a);
const Rgba kBlocked = hex(0xf24033);
const Rgba kGold = hex(0xe8b830);
const Rgba kFrame = hex(0xc8ccd6, 0.95f);
const Vec3 kLight = lightFrom(-0.5f, -1, 0.8f);

Image plain(Rgba c) { return Image(8, 8, c); }

// A shape with a dark outline, lit from the top left.
void outlined(Image& img, const Shape& s, Rgba c, float outline = 1.5f, float depth = 3) {
    fill(img, offset(s, outline), kInk);
    fill(img, s, [=](float x, float y) { return lit(c, bevelNormal(s, x, y, depth), kLight, 0.7f); });
}

// --- cursors ---

// The cursor: a ring with a centre dot, centred on the mouse.
Image cursor() {
    Image img(32, 32);
    const Shape s = unite(band(circle(0, 0, 9.75f), 2.5f), circle(0, 0, 1.6f));
    fill(img, offset(s, 1.5f), kInk);
    fill(img, s, kWhite);
    return img;
}

// The aim cursor: a ring and a bracket on each side, lit green when the gun
// on that side (left = gun 1, right = gun 2) can turn onto the point.
Shape leftBracket() {
    return unite(unite(rect(-14, -7, -11.5f, 7), rect(-14, -7, -9, -4.5f)), rect(-14, 4.5f, -9, 7));
}
Shape aimCore() { return unite(band(circle(0, 0, 6.25f), 1.5f), circle(0, 0, 1.4f)); }
Shape aimAll() { return unite(aimCore(), symmetricX(leftBracket())); }

Image aim(bool gun1, bool gun2) {
    Image img(32, 32);
    fill(img, offset(aimAll(), 1.5f), kInk);
    fill(img, aimCore(), kWhite);
    fill(img, leftBracket(), gun1 ? kReady : kBlocked);
    fill(img, mirroredX(leftBracket()), gun2 ? kReady : kBlocked);
    return img;
}

// The aim cursor's silhouette; the game tints it dark.
Image aimShadow() {
    Image img(32, 32);
    fill(img, offset(aimAll(), 1.5f), kWhite);
    return img;
}

// The fallback texture and plain menu panel: dark slate with a light frame.
Image defaultTexture() {
    Image img(64, 64);
    everyPixel(img, [](float x, float y) {
        const bool frame = std::fabs(x) > 30 || std::fabs(y) > 30;
        const float t = (y + 32) / 64;
        return frame ? hex(0xc6ccd6) : rgb(0.20f - 0.06f * t, 0.23f - 0.06f * t, 0.30f - 0.07f * t);
    });
    return img;
}

// --- goods and row icons, 32 x 32 ---

Image icon(Rgba colour, const Shape& shape) {
    Image img(32, 32);
    outlined(img, shape, colour, 1.5f, 3);
    return img;
}

Image arrow(bool right) {
    const float s = right ? 1.0f : -1.0f;
    return icon(kWhite, polygon({{-8 * s, -11}, {10 * s, 0}, {-8 * s, 11}}));
}

Image money() {
    Image img = icon(kGold, circle(0, 0, 12));
    fill(img, band(circle(0, 0, 8.75f), 1.5f), hex(0xa07818));
    fill(img, strokefont::text("$", 0, -6, 12, 2.2f, 1), hex(0x7a5a10));
    return img;
}

Image carPart() {
    // A gear: a ring with eight teeth.
    const Shape gear = [](float x, float y) {
        const float d = std::hypot(x, y);
        const float a = std::atan2(y, x) * 8 / (2 * kPi);
        const float tooth = std::fabs(a - std::round(a)) < 0.22f ? 12.5f : 9.0f;
        return std::max(d - tooth, 4.5f - d);
    };
    return icon(hex(0xb4b8c0), gear);
}

Image tequila() {
    Image img = icon(hex(0xe0a030, 0.95f), unite(rect(-6, -2, 6, 13, 2.5f), rect(-2.5f, -12, 2.5f, -1)));
    fill(img, rect(-3, -13.5f, 3, -10.5f, 1), hex(0xc02020));
    fill(img, rect(-6, 3, 6, 8), hex(0xf4ecd0));
    return img;
}

Image fireworks() {
    Image img = icon(hex(0xe04030), unite(unite(rect(-3.5f, -4, 3.5f, 10, 1), polygon({{-5, -4}, {5, -4}, {0, -13}})),
                                        rect(-0.8f, 10, 0.8f, 14)));
    fill(img, rect(-3.5f, 2, 3.5f, 4), hex(0xf0e0a0));
    return img;
}

Image swag() {
    Image img = icon(hex(0x58ccf0), [](float x, float y) { return (std::fabs(x) / 11 + std::fabs(y) / 13 - 1) * 8; });
    fill(img, polygon({{-4, -4}, {0, -9}, {4, -4}, {0, 1}}), hex(0xd8f6ff, 0.8f));
    return img;
}

Image pills() {
    // A capsule lying on its side, one half coloured.
    const Shape capsule = draw::capsule(-6, 0, 6, 0, 5);
    Image img = icon(kWhite, capsule);
    fill(img, intersect(offset(capsule, -0.5f), rect(-16, -16, 0, 16)), hex(0xd8508c));
    return img;
}

// The row icon and slider knob: a gold stud.
Image bullet() {
    Image img(32, 32);
    outlined(img, circle(0, 0, 8), kGold, 1.8f, 5);
    fill(img, circle(-2.5f, -2.5f, 2.2f), hex(0xfff4c8, 0.8f), 1);
    return img;
}

// --- menu panels ---

// A row or popup button: a rounded bar, lighter at the top, with a light rim.
Image button(int w, int h, Rgba top, Rgba bottom) {
    Image img(w, h);
    const Shape bar = box(0, 0, w / 2.0f - 1.5f, h / 2.0f - 1.5f, h * 0.28f);
    fill(img, offset(bar, 1.2f), kInk);
    fill(img, bar, [=](float, float y) {
        const float t = (y + h / 2.0f) / h;
        Rgba c = mix(top, bottom, t);
        // A faint shine along the upper third.
        c = mix(c, kWhite, 0.08f * smoothstep(0.45f, 0.0f, t));
        return c;
    });
    fill(img, band(offset(bar, -0.8f), 1.2f), hex(0xdde4f0, 0.45f));
    return img;
}

// The cargo row's buy and sell faces (turned round for "+>").
Image divider() { return button(64, 24, hex(0x3c6a5a, 0.95f), hex(0x1c3a30, 0.95f)); }

// The slider's track: a groove with ticks, the same both ways round.
Image slider() {
    Image img(128, 16);
    const Shape groove = box(0, 0, 61, 3, 3);
    fill(img, offset(groove, 1.5f), hex(0xc8d0dc, 0.8f));
    fill(img, groove, hex(0x0a0c12));
    for (int i = 0; i <= 4; ++i) fill(img, rect(-60 + i * 30 - 0.8f, -7, -60 + i * 30 + 0.8f, -4.5f), hex(0xc8d0dc, 0.7f));
    for (int i = 0; i <= 4; ++i) fill(img, rect(-60 + i * 30 - 0.8f, 4.5f, -60 + i * 30 + 0.8f, 7), hex(0xc8d0dc, 0.7f));
    return img;
}

// A panel: translucent dark fill, a light frame, gold corner marks.
Image panel(int w, int h, Rgba fillColour, bool corners) {
    Image img(w, h);
    const Shape outer = box(0, 0, w / 2.0f - 1, h / 2.0f - 1, 6);
    fill(img, outer, [=](float, float y) { return mix(scale(fillColour, 1.25f), fillColour, (y + h / 2.0f) / h); });
    fill(img, band(offset(outer, -1.5f), 1.8f), kFrame);
    if (corners)
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const float cx = sx * (w / 2.0f - 7), cy = sy * (h / 2.0f - 7);
                fill(img, unite(rect(cx - 4, cy - 1, cx + 4, cy + 1), rect(cx - 1, cy - 4, cx + 1, cy + 4)), kGold);
            }
    return img;
}

// The popups' background: a panel with a header band for their question.
Image requester() {
    Image img = panel(256, 128, hex(0x1a2232, 0.96f), true);
    fill(img, rect(-120, -56, 120, -30, 3), hex(0x2e3c56, 0.9f));
    return img;
}

// The soft shadow under the popups.
Image shadow() {
    Image img(64, 64);
    fill(img, box(0, 0, 22, 22, 6), rgb(0, 0, 0, 0.7f));
    blur(img, 5);
    return img;
}

Image scoreEntry() {
    Image img(128, 16);
    fill(img, box(0, 0, 62, 6.5f, 3), hex(0xffffff, 0.10f));
    fill(img, rect(-60, 6.5f, 60, 7.5f), hex(0xc8d0dc, 0.35f));
    return img;
}

// --- the title ---

// "TARNWICKET" in bevelled gold over a tyre track, with the motto below.
Image title() {
    Image img(512, 256);
    const Shape track = [](float x, float y) {
        const float centre = 62 + 16 * std::sin(x / 90.0f);
        const float d = std::fabs(y - centre) - 13;
        return std::max(d, std::fabs(x) - 236);
    };
    fill(img, track, [](float x, float y) {
        const bool tread = std::fmod(std::fabs(x + 400), 12.0f) < 6 && std::fabs(y - 62 - 16 * std::sin(x / 90.0f)) > 3;
        return tread ? hex(0x1a1612, 0.75f) : hex(0x2a241e, 0.55f);
    }, 2);
    const Shape word = strokefont::text("TARNWICKET", 0, -66, 52, 11, 1);
    Image letters(512, 256);
    fill(letters, offset(word, 5), hex(0x100c08));
    fill(letters, word, [&](float x, float y) {
        const float t = clamp01((y + 66) / 52);
        Rgba c = mix(hex(0xffe9a0), hex(0xc86a10), t);
        return lit(c, bevelNormal(word, x, y, 6, 1.4f), kLight, 0.65f);
    });
    dropShadow(letters, 6, 8, 4, 0.6f);
    place(img, letters, 0, 0);
    const Shape motto = strokefont::text("ARM - TRADE - SURVIVE", 0, 8, 20, 4.2f, 1);
    fill(img, offset(motto, 3), hex(0x100c08, 0.9f));
    fill(img, motto, hex(0xf4ecd8));
    return img;
}

// --- HUD ---

struct Slot {
    float x0, y0, x1, y1;  // fractions of the plate
};

// A dark translucent plate with a light frame and darker recesses.
Image hudPlate(int w, int h, const std::vector<Slot>& slots) {
    Image img(w, h);
    const Shape plate = box(0, 0, w / 2.0f - 1, h / 2.0f - 1, 5);
    fill(img, plate, hex(0x161a24, 0.82f));
    fill(img, band(offset(plate, -1.2f), 2.0f), kFrame);
    for (const Slot& s : slots) {
        const Shape r = rect(s.x0 * w - w / 2.0f, s.y0 * h - h / 2.0f, s.x1 * w - w / 2.0f, s.y1 * h - h / 2.0f, 3);
        fill(img, r, hex(0x05070a, 0.9f));
        fill(img, band(r, 1.5f), hex(0x8890a0, 0.9f));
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
    everyPixel(img, [](float, float y) {
        const float t = 1 - std::fabs(y / 8);
        return rgb(t, t, t);
    });
    return img;
}

// 256 x 256, colour-mapped, a grey ramp as its map, every pixel 255: the
// terrain reader turns that into surface entry 0 everywhere.
std::vector<uint8_t> blankTerrain() {
    auto put16 = [](std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    std::vector<uint8_t> out = {0, 1, 1};
    put16(out, 0);      // first map entry
    put16(out, 256);    // map length
    out.push_back(24);  // map entry bits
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
    const std::string dir = argv[1];
    const std::vector<std::pair<std::string, std::function<Image()>>> files = {
        {"default.dds", defaultTexture},
        {"cursor.dds", cursor},
        {"white.dds", [] { return plain(kWhite); }},
        {"color_white.dds", [] { return plain(kWhite); }},
        {"blank.dds", [] { return plain({}); }},
        {"aim_state00.dds", [] { return aim(false, false); }},
        {"aim_state01.dds", [] { return aim(false, true); }},
        {"aim_state10.dds", [] { return aim(true, false); }},
        {"aim_state11.dds", [] { return aim(true, true); }},
        {"aim_shadow.dds", aimShadow},
        {"ui_arrow_right.dds", [] { return arrow(true); }},
        {"ui_arrow_left.dds", [] { return arrow(false); }},
        {"ui_money.dds", money},
        {"ui_carpart.dds", carPart},
        {"ui_tequlia.dds", tequila},
        {"ui_fireworks.dds", fireworks},
        {"ui_swag.dds", swag},
        {"ui_pills.dds", pills},
        {"ui_bullet.dds", bullet},
        {"ui_divider.dds", divider},
        {"ui_button.dds", [] { return button(256, 32, hex(0x3a4c68, 0.94f), hex(0x18202e, 0.94f)); }},
        {"ui_button_wide.dds", [] { return button(256, 56, hex(0x364862, 0.94f), hex(0x161c2a, 0.94f)); }},
        {"ui_slider.dds", slider},
        {"ui_requester.dds", requester},
        {"ui_shadow.dds", shadow},
        {"ui_backdrop.dds", [] { return panel(128, 128, hex(0x141a26, 0.92f), false); }},
        {"ui_chat.dds", [] { return panel(64, 32, hex(0x0c0e14, 0.62f), false); }},
        {"ui_score_back.dds", [] { return panel(128, 64, hex(0x10141e, 0.85f), false); }},
        {"ui_score_entry.dds", scoreEntry},
        {"ui_title.png", title},
        {"hud_healthmeter.dds", hudHealthMeter},
        {"hud_blobside.dds", hudBlobSide},
        {"hud_weaponmeter.dds", hudWeaponMeter},
    };
    if (draw::writeAll("makeart", dir, files) != 0) return 1;
    const std::string terrain = dir + "/terraininfo_blank.tga";
    if (!ddsfile::writeFile(terrain, blankTerrain())) {
        std::fprintf(stderr, "makeart: cannot write %s\n", terrain.c_str());
        return 1;
    }
    return 0;
}
