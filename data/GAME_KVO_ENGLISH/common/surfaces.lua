-- The ground surfaces of every map: how a car drives on each (its terrain
-- entry) and how the map painter colours it. Pure data, read by the game
-- (applySurfaces in common/world.lua) and by tools/mappaint, so that the
-- picture and the terrain map always agree.
--
-- index     the terrain entry; the painted terrain map stores 255 - index
-- friction  the car's drag on the surface: terminal speed is about drive
--           force / (mass x friction), so high friction means slow going
-- dust      the car throws up dust (and plays the soft skid sound)
-- skid      the car leaves skid marks (and plays the hard skid sound)
-- slow      entering the surface cuts the car's speed to two thirds
-- colour, colour2, grain: the painter mixes the two colours by noise whose
--           features are about grain world units across; speck adds small
--           flecks of colour2 (0 none, 1 dense)
surfaces = {
  road   = {index = 1, friction = 0.45, dust = false, skid = true,  slow = false,
            colour = {0.34, 0.34, 0.36}, colour2 = {0.28, 0.28, 0.30}, grain = 3, speck = 0.15},
  dirt   = {index = 2, friction = 0.75, dust = true,  skid = false, slow = false,
            colour = {0.55, 0.42, 0.27}, colour2 = {0.45, 0.33, 0.20}, grain = 6, speck = 0.2},
  grass  = {index = 3, friction = 1.3,  dust = true,  skid = false, slow = false,
            colour = {0.30, 0.50, 0.22}, colour2 = {0.22, 0.40, 0.16}, grain = 14, speck = 0.35},
  snow   = {index = 4, friction = 0.3,  dust = true,  skid = false, slow = false,
            colour = {0.90, 0.93, 0.97}, colour2 = {0.76, 0.82, 0.90}, grain = 18, speck = 0.1},
  sand   = {index = 5, friction = 1.7,  dust = true,  skid = false, slow = false,
            colour = {0.84, 0.74, 0.50}, colour2 = {0.74, 0.62, 0.40}, grain = 10, speck = 0.25},
  mud    = {index = 6, friction = 2.6,  dust = true,  skid = false, slow = true,
            colour = {0.32, 0.26, 0.18}, colour2 = {0.24, 0.30, 0.30}, grain = 5, speck = 0.3},
  ice    = {index = 7, friction = 0.12, dust = false, skid = true,  slow = false,
            colour = {0.70, 0.84, 0.92}, colour2 = {0.84, 0.92, 0.98}, grain = 20, speck = 0.05},
  plaza  = {index = 8, friction = 0.55, dust = false, skid = true,  slow = false,
            colour = {0.62, 0.58, 0.52}, colour2 = {0.52, 0.48, 0.44}, grain = 2, speck = 0.1},
  gravel = {index = 9, friction = 1.0,  dust = true,  skid = false, slow = false,
            colour = {0.52, 0.50, 0.46}, colour2 = {0.40, 0.38, 0.36}, grain = 2, speck = 0.6},
}
