-- Helpers that build levels from a map's layout file (maps/*.lua, described in
-- docs/content.md): the background, the terrain, the borders, the obstacles
-- and the player's car. Shared by single player and the multiplayer maps.

gofile("common/surfaces.lua")

-- The layout of a map file, read once: the file sets the global layout.
mapLayouts = mapLayouts or {}
function loadLayout(file)
  if not mapLayouts[file] then
    layout = nil
    gofile(file)
    mapLayouts[file] = layout or {}
    layout = nil
  end
  return mapLayouts[file]
end

-- The terrain entries of every surface: the painted terrain maps store
-- 255 - index, which the engine turns back into the entry index.
function applySurfaces()
  for _, s in pairs(surfaces) do
    setTerrainEntry(s.index, true, s.friction, s.dust, s.skid, false, s.slow)
  end
end

-- What each kind of obstacle in a layout looks like.
obstacleTextures = {
  house = texHouse, warehouse = texWarehouse, rock = texRock, tree = texTree, bush = texBush,
  crate = texCrate, wall = texWall, barrel = texBarrel, tyres = texTyres, concrete = texConcrete,
}

-- The four walls round a map of the layout's size; each normal points inwards.
local function addEdgeBorders(w, h)
  addBorder(0, -h / 2, 0)
  addBorder(0, h / 2, 3.141592)
  addBorder(-w / 2, 0, 4.712388)
  addBorder(w / 2, 0, 1.570796)
end

-- Clears the level and builds the map of a layout: picture, terrain, sun,
-- borders and obstacles. The camera keeps inside the picture.
function buildMap(lay)
  clear()
  local w, h = lay.size[1], lay.size[2]
  setBackGround(lay.picture, w, h, 0, 0)
  setTerrainMap(lay.terrain)
  applySurfaces()
  setSunDist(lay.sun[1], lay.sun[2])
  if lay.borders == "edges" then
    addEdgeBorders(w, h)
  elseif lay.borders then
    for _, b in ipairs(lay.borders) do addBorder(b[1], b[2], b[3]) end
  end
  for _, o in ipairs(lay.obstacles or {}) do
    addObstacleSprite(obstacleTextures[o.kind] or texCrate, o.w, o.h, o.x, o.y, o.angle or 0, o.w, o.h)
  end
  for _, wp in ipairs(lay.waypoints or {}) do addWaypoint(wp[1], wp[2]) end
  setCameraExtentMode(0)
end

-- The player's car: guns are mounted after setPlayerBeing, so that the
-- player's weapons level shortens their reload. Returns the mob.
function spawnPlayer(carType, x, y, angle, gun1, gun2, health)
  local car = addBeing(carType, x, y, angle, 1)
  if car < 0 then return car end
  setPlayerBeing(car)
  if gun1 and gun1 >= 0 then setWeapon(car, 1, gun1) end
  if gun2 and gun2 >= 0 then setWeapon(car, 2, gun2) end
  if health and health < 1 then setMobHealth(car, math.max(health, 0.05)) end
  playerMob = car
  return car
end

-- A parked car that nobody drives: frozen, so it stays where it stands.
function parkCar(carType, x, y, angle, team)
  local car = addBeing(carType, x, y, angle, team or 0)
  if car >= 0 then freeze(car, true) end
  return car
end
