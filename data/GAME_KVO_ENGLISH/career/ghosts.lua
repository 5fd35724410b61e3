-- The ghosts of the career map: cars that roam the roads between the towns
-- and are met as roadside fights (career/encounters.lua). A hostile ghost
-- comes for the player; the others wait to be clicked. Each drives from one
-- end of its route to the other and back, appearing after about its delay
-- (seconds), while the career's stage lies in its range. A route runs between
-- two towns or places of the career layout (from, to), or between the places
-- of two missions (fromMission, toMission).
ghostData = {
  {encounter = "bandits", car = carRaider, label = "Road Bandits", hostile = true, delay = 30,
   from = "brassmoorWest", to = "saltreachEast", stages = {0, 255}},
  {encounter = "bandits", car = carRaider, label = "Road Bandits", hostile = true, delay = 40,
   from = "quarry", to = "eastTrack", stages = {1, 255}},
  {encounter = "smugglers", car = carPickup, label = "Smugglers", delay = 35,
   from = "saltreachNorth", to = "kettlefordWest", stages = {0, 255}},
  {encounter = "patrol", car = carInterceptor, label = "Raider Patrol", hostile = true, delay = 45,
   from = "kettlefordEast", to = "frostgateWest", stages = {3, 255}},
  -- The ghost hunt: out only while its mission is on the map, on a route
  -- between two missions' places (its own haunt and Frostgate's depot).
  {encounter = "greyGhost", car = carInterceptor, label = "The Grey Ghost", hostile = true, delay = 8,
   fromMission = "greyGhost", toMission = "fireworks", mission = "greyGhost"},
}

-- Adds the ghosts once (the engine keeps them for the whole run).
if not ghostsAdded then
  local layout = loadLayout("maps/career.lua")
  local function where(name)
    for _, t in ipairs(layout.towns) do
      if t.name == name then return t.x, t.y end
    end
    local p = layout.places[name]
    return p.x, p.y
  end
  for _, g in ipairs(ghostData) do
    local stages = g.stages or {0, 255}
    local mission = g.mission and missionByKey[g.mission].id or -1
    local command = "meetGhost(" .. string.format("%q", g.encounter) .. ")"
    if g.fromMission then
      addMissGhost(g.car, missionByKey[g.fromMission].id, missionByKey[g.toMission].id, g.label, command,
                   g.delay, g.hostile == true, mission, stages[1], stages[2])
    else
      local x1, y1 = where(g.from)
      local x2, y2 = where(g.to)
      addGhost(g.car, x1, y1, x2, y2, g.label, command, g.delay, g.hostile == true, mission,
               stages[1], stages[2])
    end
  end
  ghostsAdded = true
end
