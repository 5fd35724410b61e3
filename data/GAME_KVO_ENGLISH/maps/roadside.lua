-- The roadside arena of the career's ghost fights: a road through fields,
-- with a few trees and rocks to break the line of fire.
layout = {
  size = {320, 240},
  picture = "roadside_map.dds", pixels = {1024, 768},
  terrain = "roadside_terrain.tga",
  sun = {1.5, -1.5},
  ground = "grass",
  seed = 21,
  borders = "edges",
  start = {x = 0, y = -70, angle = 0},
  -- Enemies come in through the walls from outside.
  spawns = {north = {0, 140}, east = {185, 20}, west = {-185, -20}, south = {20, -140}},
  waypoints = {{-90, -70}, {90, -70}, {90, 70}, {-90, 70}},
  regions = {
    {surface = "dirt", ragged = 8, circle = {-100, 60, 35}},
    {surface = "mud", ragged = 5, circle = {110, -60, 22}},
  },
  roads = {
    {surface = "road", width = 14, centreLine = true, points = {{-170, -20}, {-60, -10}, {60, 10}, {170, 20}}},
    {surface = "dirt", width = 9, points = {{0, -130}, {-10, -40}, {0, 0}, {30, 130}}},
  },
  obstacles = {
    {kind = "tree", x = -60, y = 50, w = 9, h = 9},
    {kind = "tree", x = 70, y = 70, w = 8, h = 8},
    {kind = "rock", x = 40, y = -55, w = 12, h = 9, angle = 0.5},
    {kind = "rock", x = -110, y = -60, w = 10, h = 8, angle = 2.0},
    {kind = "tree", x = 120, y = -10, w = 9, h = 9},
    {kind = "bush", x = -20, y = 80, w = 7, h = 7},
  },
}
