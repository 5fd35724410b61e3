-- The freight yard, an arena of the network game: packed earth round a
-- concrete apron, container walls and crates to hide behind. Small enough
-- that sixteen cars meet. The waypoints are the spawn points and the bots'
-- round.
layout = {
  size = {280, 200},
  picture = "mp_yard_map.dds", pixels = {1024, 732},
  terrain = "mp_yard_terrain.tga",
  sun = {1.5, -1.5},
  ground = "dirt",
  seed = 71,
  borders = "edges",
  waypoints = {{-105, -70}, {0, -75}, {105, -70}, {110, 0}, {105, 70}, {0, 75}, {-105, 70}, {-110, 0}},
  regions = {
    {surface = "plaza", rect = {-45, -30, 45, 30}},
    {surface = "gravel", ragged = 8, circle = {-90, 60, 22}},
    {surface = "gravel", ragged = 8, circle = {95, -55, 20}},
    {surface = "mud", ragged = 5, circle = {70, 55, 12}},
  },
  roads = {
    {surface = "road", width = 12, points = {{-140, 0}, {-45, 0}}},
    {surface = "road", width = 12, points = {{45, 0}, {140, 0}}},
  },
  obstacles = {
    {kind = "warehouse", x = 0, y = 0, w = 30, h = 16},
    {kind = "wall", x = -70, y = -35, w = 30, h = 5, angle = 0.3},
    {kind = "wall", x = 70, y = 35, w = 30, h = 5, angle = 0.3},
    {kind = "crate", x = -60, y = 40, w = 8, h = 8, angle = 0.5},
    {kind = "crate", x = 55, y = -45, w = 8, h = 8, angle = 0.2},
    {kind = "tyres", x = -20, y = -55, w = 7, h = 7},
    {kind = "tyres", x = 25, y = 55, w = 7, h = 7},
    {kind = "barrel", x = -120, y = 40, w = 4, h = 4},
    {kind = "barrel", x = 120, y = -40, w = 4, h = 4},
  },
}
