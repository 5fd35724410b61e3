-- The docks, an arena of the network game: two warehouses on the quay, a
-- road between them and stacked crates along the water side. The waypoints
-- are the spawn points and the bots' round.
layout = {
  size = {280, 200},
  picture = "mp_docks_map.dds", pixels = {1024, 732},
  terrain = "mp_docks_terrain.tga",
  sun = {-1.5, -1.5},
  ground = "plaza",
  seed = 83,
  borders = "edges",
  waypoints = {{-110, -75}, {-30, -80}, {50, -75}, {115, -60}, {110, 70}, {30, 80}, {-50, 75}, {-115, 60}},
  regions = {
    {surface = "gravel", rect = {-140, 60, 140, 100}},
    {surface = "dirt", ragged = 10, circle = {-100, -20, 24}},
    {surface = "dirt", ragged = 10, circle = {100, 20, 24}},
  },
  roads = {
    {surface = "road", width = 16, centreLine = true, points = {{-140, -35}, {0, 0}, {140, 35}}},
  },
  obstacles = {
    {kind = "warehouse", x = -55, y = 30, w = 40, h = 22},
    {kind = "warehouse", x = 55, y = -30, w = 40, h = 22},
    {kind = "crate", x = -20, y = 70, w = 8, h = 8},
    {kind = "crate", x = -11, y = 72, w = 8, h = 8, angle = 0.3},
    {kind = "crate", x = 60, y = 72, w = 8, h = 8, angle = 0.7},
    {kind = "concrete", x = 0, y = -60, w = 14, h = 6},
    {kind = "barrel", x = 110, y = 20, w = 4, h = 4},
    {kind = "barrel", x = -110, y = -20, w = 4, h = 4},
    {kind = "tyres", x = 0, y = 45, w = 7, h = 7},
  },
}
