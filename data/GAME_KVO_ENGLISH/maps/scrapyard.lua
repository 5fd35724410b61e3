-- The scrapyard of the quick battle: packed earth, stacks of tyres and
-- crates, an oily puddle.
layout = {
  size = {320, 240},
  picture = "scrapyard_map.dds", pixels = {1024, 768},
  terrain = "scrapyard_terrain.tga",
  sun = {1.5, -1.5},
  ground = "dirt",
  seed = 51,
  borders = "edges",
  start = {x = 0, y = -60, angle = 0},
  spawns = {north = {0, 140}, east = {185, 0}, west = {-185, 0}, south = {0, -140}},
  waypoints = {{-100, -80}, {100, -80}, {100, 80}, {-100, 80}},
  regions = {
    {surface = "plaza", rect = {-60, -30, 60, 30}},
    {surface = "mud", ragged = 6, circle = {-90, 50, 20}},
    {surface = "gravel", ragged = 8, circle = {100, -70, 30}},
  },
  obstacles = {
    {kind = "tyres", x = -40, y = 60, w = 8, h = 8},
    {kind = "tyres", x = 70, y = 40, w = 8, h = 8},
    {kind = "crate", x = -80, y = -40, w = 7, h = 7, angle = 0.4},
    {kind = "crate", x = -72, y = -48, w = 7, h = 7, angle = 0.1},
    {kind = "wall", x = 30, y = 80, w = 30, h = 4},
    {kind = "wall", x = -110, y = 0, w = 4, h = 30},
    {kind = "barrel", x = 50, y = -50, w = 4, h = 4},
    {kind = "barrel", x = 55, y = -44, w = 4, h = 4},
    {kind = "crate", x = 120, y = 20, w = 8, h = 8, angle = 0.7},
  },
}
