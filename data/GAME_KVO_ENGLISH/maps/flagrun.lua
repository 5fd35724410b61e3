-- The marsh course of the mission "Flag Run": a dirt track round the marsh
-- with six flags, and the spot off the course where the time bomb waits.
layout = {
  size = {480, 360},
  picture = "flagrun_map.dds", pixels = {1280, 960},
  terrain = "flagrun_terrain.tga",
  sun = {1.5, -1.5},
  ground = "grass",
  seed = 61,
  borders = "edges",
  start = {x = -150, y = -140, angle = 4.712388},
  flags = {{-20, -140}, {150, -110}, {180, 40}, {60, 140}, {-120, 130}, {-190, 0}},
  bomb = {225, 165},
  regions = {
    {surface = "mud", ragged = 14, circle = {0, 0, 80}},
    {surface = "mud", ragged = 8, circle = {110, 60, 30}},
    {surface = "sand", ragged = 10, circle = {-170, 80, 40}},
  },
  roads = {
    {surface = "dirt", width = 16, points = {
      {-190, -140}, {-20, -140}, {150, -110}, {195, -30}, {180, 40}, {130, 110}, {60, 140},
      {-40, 150}, {-120, 130}, {-185, 70}, {-190, 0}, {-200, -80}, {-190, -140}}},
  },
  obstacles = {
    {kind = "tree", x = 60, y = -60, w = 9, h = 9},
    {kind = "tree", x = -80, y = 60, w = 9, h = 9},
    {kind = "rock", x = 215, y = 110, w = 14, h = 12, angle = 0.5},
    {kind = "bush", x = -60, y = -100, w = 7, h = 7},
    {kind = "tyres", x = 100, y = -150, w = 8, h = 8},
    {kind = "tyres", x = -150, y = 160, w = 8, h = 8},
  },
}
