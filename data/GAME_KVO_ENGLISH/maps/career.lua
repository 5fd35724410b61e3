-- The career map: four towns on the roads of a valley, salt flats in the west,
-- a marsh, a quarry, and snow in the north-east. Pure data (docs/content.md):
-- tools/mappaint paints career_map.dds and career_terrain.tga from it, and
-- scenes/career.lua places the towns' link points, the obstacles, the borders
-- and the dealer lots from the same table.
layout = {
  size = {1200, 900},
  picture = "career_map.dds", pixels = {2048, 1536},
  terrain = "career_terrain.tga",
  sun = {1.5, -1.5},
  ground = "grass",
  seed = 11,
  borders = "edges",
  -- The car starts on the main road south of Brassmoor, facing north.
  start = {x = 0, y = -400, angle = 0},

  regions = {
    -- Salt flats in the west.
    {surface = "sand", ragged = 14, polygon = {
      {-600, -450}, {-600, 60}, {-520, 110}, {-380, 90}, {-300, -10}, {-260, -180}, {-330, -330}, {-420, -450}}},
    -- Snow in the north-east, with a frozen lake.
    {surface = "snow", ragged = 18, polygon = {
      {140, 450}, {120, 300}, {200, 160}, {360, 110}, {600, 90}, {600, 450}}},
    {surface = "ice", ragged = 6, circle = {480, 360, 45}},
    -- The marsh between Saltreach and Kettleford.
    {surface = "mud", ragged = 10, circle = {-200, 230, 55}},
    {surface = "mud", ragged = 6, circle = {-120, 300, 28}},
    -- The quarry east of Brassmoor.
    {surface = "gravel", ragged = 10, circle = {300, -250, 75}},
    -- Bare earth round the towns.
    {surface = "dirt", ragged = 10, circle = {0, -250, 45}},
    {surface = "dirt", ragged = 10, circle = {0, 150, 42}},
    {surface = "dirt", ragged = 8, circle = {-400, -50, 40}},
    {surface = "snow", ragged = 8, circle = {380, 300, 48}},
  },

  roads = {
    -- The main road, south to north, on through Kettleford to Kettle Pass.
    {surface = "road", width = 14, centreLine = true, points = {{0, -450}, {0, 150}, {0, 420}}},
    -- Brassmoor west to Saltreach.
    {surface = "road", width = 12, centreLine = true, points = {
      {0, -250}, {-140, -225}, {-260, -140}, {-340, -70}, {-400, -50}}},
    -- Kettleford to Frostgate, climbing into the snow.
    {surface = "road", width = 12, centreLine = true, points = {
      {0, 150}, {120, 200}, {250, 270}, {380, 300}}},
    -- The dirt track from Saltreach past the marsh to Kettleford.
    {surface = "dirt", width = 10, points = {{-400, -50}, {-330, 90}, {-230, 160}, {-110, 170}, {0, 150}}},
    -- The quarry track from Brassmoor, on north-east to Frostgate.
    {surface = "dirt", width = 10, points = {
      {0, -250}, {150, -260}, {300, -250}, {420, -120}, {460, 60}, {400, 230}, {380, 300}}},
  },

  -- Towns: the link point's radius, the painted plaza, where the dealer parks
  -- its cars, and the town's icon on the map.
  towns = {
    {name = "Brassmoor", x = 0, y = -250, radius = 14, plaza = 22, icon = "city",
     lot = {{-30, -262, 1.2}, {-30, -282, 1.2}, {30, -262, -1.2}, {30, -282, -1.2}}},
    {name = "Kettleford", x = 0, y = 150, radius = 14, plaza = 22, icon = "farm",
     lot = {{-30, 128, 1.2}, {-30, 108, 1.2}, {30, 128, -1.2}, {30, 108, -1.2}}},
    {name = "Saltreach", x = -400, y = -50, radius = 14, plaza = 22, icon = "port",
     lot = {{-430, -70, 1.2}, {-430, -90, 1.2}, {-370, -80, -1.2}, {-370, -100, -1.2}}},
    {name = "Frostgate", x = 380, y = 300, radius = 14, plaza = 22, icon = "outpost",
     lot = {{350, 280, 1.2}, {350, 260, 1.2}, {410, 280, -1.2}, {410, 260, -1.2}}},
  },

  -- Buildings, rocks and trees the cars collide with (at most 32 per level).
  obstacles = {
    {kind = "house", x = -34, y = -232, w = 16, h = 12, angle = 0},
    {kind = "warehouse", x = 36, y = -230, w = 20, h = 14, angle = 0},
    {kind = "house", x = -32, y = 168, w = 14, h = 12, angle = 0.1},
    {kind = "house", x = 34, y = 170, w = 16, h = 12, angle = -0.1},
    {kind = "warehouse", x = -430, y = -24, w = 20, h = 14, angle = 0},
    {kind = "house", x = -370, y = -22, w = 14, h = 12, angle = 0},
    {kind = "house", x = 350, y = 326, w = 16, h = 12, angle = 0.2},
    {kind = "house", x = 410, y = 328, w = 14, h = 12, angle = -0.2},
    {kind = "rock", x = 270, y = -215, w = 14, h = 11, angle = 0.6},
    {kind = "rock", x = 335, y = -290, w = 16, h = 12, angle = 2.1},
    {kind = "rock", x = 250, y = -290, w = 10, h = 9, angle = 1.1},
    {kind = "rock", x = 345, y = -205, w = 11, h = 10, angle = 0.3},
    {kind = "tree", x = 180, y = 330, w = 8, h = 8, angle = 0},
    {kind = "tree", x = 220, y = 380, w = 9, h = 9, angle = 0.5},
    {kind = "tree", x = 300, y = 400, w = 8, h = 8, angle = 1},
    {kind = "tree", x = 520, y = 200, w = 9, h = 9, angle = 0.2},
    {kind = "tree", x = -160, y = 60, w = 8, h = 8, angle = 0},
    {kind = "tree", x = 120, y = 40, w = 9, h = 9, angle = 0.7},
    {kind = "tree", x = 140, y = -80, w = 8, h = 8, angle = 0.3},
    {kind = "rock", x = -500, y = 250, w = 14, h = 12, angle = 0.9},
    {kind = "rock", x = 520, y = -350, w = 15, h = 12, angle = 0.4},
  },

  -- Named places on the map for missions and ghost routes.
  places = {
    kettlefordDepot = {x = 0, y = 215},
    frostgateDepot = {x = 420, y = 250},
    quarry = {x = 300, y = -250},
    marshTrack = {x = -300, y = 130},
    pass = {x = 0, y = 395},
    ghostRoad = {x = 170, y = 225},
    eastTrack = {x = 445, y = -40},
    westRoad = {x = -200, y = -185},
    -- Where the roads leave the towns: the ghosts' routes end there, clear of
    -- the towns' link points.
    brassmoorWest = {x = -70, y = -238},
    saltreachEast = {x = -330, y = -72},
    saltreachNorth = {x = -375, y = 5},
    kettlefordWest = {x = -70, y = 165},
    kettlefordEast = {x = 65, y = 177},
    frostgateWest = {x = 320, y = 285},
  },
}
