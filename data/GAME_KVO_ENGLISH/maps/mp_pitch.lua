-- The barrel-soccer pitch: grass marked in chalk-white concrete, a goal at
-- each end. The walls sit behind the goals so the barrel stays in play.
layout = {
  size = {240, 140},
  picture = "mp_pitch_map.dds", pixels = {1024, 600},
  terrain = "mp_pitch_terrain.tga",
  sun = {1.5, -1.5},
  ground = "grass",
  seed = 97,
  borders = "edges",
  waypoints = {{-60, -40}, {0, -45}, {60, -40}, {60, 40}, {0, 45}, {-60, 40}},
  -- Goals: goal 0 is team 0's target, at the east end; goal 1 at the west.
  goals = {{x = 105, y = 0, w = 6, h = 30}, {x = -105, y = 0, w = 6, h = 30}},
  kickOff = {0, 0},
  -- Team spawns {x, y, heading}: team 0 in the west facing east.
  spawns = {{{-50, 15, 4.712389}, {-50, -15, 4.712389}}, {{50, 15, 1.570796}, {50, -15, 1.570796}}},
  regions = {
    -- The goal mouths and the centre spot.
    {surface = "dirt", rect = {-112, -18, -98, 18}},
    {surface = "dirt", rect = {98, -18, 112, 18}},
    {surface = "plaza", ragged = 0, circle = {0, 0, 3}},
  },
  roads = {
    -- Chalk lines: the half-way line and the touch lines.
    {surface = "plaza", width = 1.5, points = {{0, -62}, {0, 62}}},
    {surface = "plaza", width = 1.5, points = {{-110, -62}, {110, -62}, {110, 62}, {-110, 62}, {-110, -62}}},
  },
}
