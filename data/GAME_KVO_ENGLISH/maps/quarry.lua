-- The quarry of the mission "Quarry Rats": a gravel pit with boulders and
-- a sandy floor.
layout = {
  size = {320, 240},
  picture = "quarry_map.dds", pixels = {1024, 768},
  terrain = "quarry_terrain.tga",
  sun = {1.5, -1.5},
  ground = "gravel",
  seed = 31,
  borders = "edges",
  start = {x = 0, y = -80, angle = 0},
  spawns = {north = {0, 140}, east = {185, 30}, west = {-185, 30}, south = {0, -140}},
  waypoints = {{-100, -60}, {0, -90}, {100, -60}, {100, 60}, {0, 90}, {-100, 60}},
  regions = {
    {surface = "sand", ragged = 12, polygon = {{-120, -40}, {-40, -80}, {60, -70}, {130, -10}, {90, 70}, {-30, 80}, {-130, 40}}},
    {surface = "dirt", ragged = 6, circle = {0, -100, 30}},
    {surface = "mud", ragged = 4, circle = {60, 30, 18}},
  },
  roads = {
    {surface = "dirt", width = 10, points = {{0, -120}, {0, -60}, {20, 0}}},
  },
  obstacles = {
    {kind = "rock", x = -60, y = 20, w = 16, h = 12, angle = 0.4},
    {kind = "rock", x = 50, y = -20, w = 14, h = 12, angle = 1.9},
    {kind = "rock", x = -20, y = 70, w = 12, h = 10, angle = 0.8},
    {kind = "rock", x = 110, y = 40, w = 15, h = 11, angle = 2.6},
    {kind = "rock", x = -120, y = -60, w = 13, h = 10, angle = 1.2},
    {kind = "crate", x = 10, y = -40, w = 6, h = 6, angle = 0.3},
    {kind = "barrel", x = -30, y = -30, w = 4, h = 4},
  },
}
