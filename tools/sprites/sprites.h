#pragma once
// The game's sprites, drawn by makesprites: each group adds its files to the
// list that main writes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../draw.h"

namespace sprites {

using FileList = std::vector<std::pair<std::string, std::function<draw::Image()>>>;

// Shared colours.
const draw::Rgba kInk = draw::hex(0x101014, 0.95f);
const draw::Rgba kGlass = draw::hex(0x22303c);
const draw::Rgba kTyre = draw::hex(0x1a1a1c);
const draw::Rgba kSteel = draw::hex(0x8a9098);
const draw::Rgba kChrome = draw::hex(0xc8ccd2);
const draw::Rgba kHeadlight = draw::hex(0xfff4c0);
const draw::Rgba kTaillight = draw::hex(0xd01818);

void addCars(FileList& out);
void addWeapons(FileList& out);
void addEffects(FileList& out);
void addWorld(FileList& out);

} // namespace sprites
