-- Kettle Pass, the last stand of the career: a snowy road between rocks,
-- ice on the flats.
layout = {
  size = {320, 240},
  picture = "pass_map.dds", pixels = {1024, 768},
  terrain = "pass_terrain.tga",
  sun = {1.5, -1.5},
  ground = "snow",
  seed = 41,
  borders = "edges",
  start = {x = 0, y = -90, angle = 0},
  spawns = {north = {0, 140}, northeast = {150, 140}, northwest = {-150, 140},
            east = {185, 40}, west = {-185, 40}},
  waypoints = {{-80, -80}, {80, -80}, {90, 60}, {0, 90}, {-90, 60}},
  regions = {
    {surface = "ice", ragged = 8, circle = {-90, -30, 30}},
    {surface = "ice", ragged = 8, circle = {100, 20, 26}},
    {surface = "gravel", ragged = 10, polygon = {{-160, 120}, {-160, 40}, {-120, 70}, {-110, 120}}},
    {surface = "gravel", ragged = 10, polygon = {{160, 120}, {160, 50}, {115, 80}, {105, 120}}},
  },
  roads = {
    {surface = "road", width = 14, centreLine = true, points = {{0, -120}, {10, -20}, {-10, 60}, {0, 120}}},
  },
  obstacles = {
    {kind = "rock", x = -130, y = 90, w = 18, h = 14, angle = 0.3},
    {kind = "rock", x = 130, y = 95, w = 18, h = 13, angle = 2.4},
    {kind = "rock", x = -45, y = 30, w = 12, h = 10, angle = 1.1},
    {kind = "rock", x = 50, y = -40, w = 12, h = 10, angle = 0.6},
    {kind = "tree", x = -100, y = -90, w = 9, h = 9},
    {kind = "tree", x = 110, y = -85, w = 9, h = 9},
    {kind = "concrete", x = 30, y = 50, w = 14, h = 4, angle = 0.2},
    {kind = "concrete", x = -30, y = -50, w = 14, h = 4, angle = -0.2},
  },
}
