-- The career: its state between levels, the towns' menus and dealer lots, the
-- missions and the roadside fights. Loaded by init.lua; the data files it
-- loads register with the engine only once.

careerStartCash = 12000

-- The player's car between levels: its type and guns are the globals the
-- engine itself sets (playerCar, playerWeapon1, playerWeapon2: by loading a
-- save, buying a car and installing a gun), its health the profile's.
playerCar = playerCar or carRunabout
playerWeapon1 = playerWeapon1 or gunCannon
playerWeapon2 = playerWeapon2 or -1

gofile("career/towns.lua")
gofile("career/missions.lua")
gofile("career/encounters.lua")
gofile("career/ghosts.lua")

-- Map icons of the towns: ground sprites that never fade.
if not townIconsAdded then
  townIcons = {}
  for _, name in ipairs({"City", "Port", "Farm", "Mine", "Outpost"}) do
    townIcons[string.lower(name)] = addVisualElement(_G["texTown" .. name], false, 40, 40, 10000,
                                                     false, false, 0, 0)
  end
  townIconsAdded = true
end

-- Keeps the profile's health in step with the car, before the car is left
-- behind (a fight, a save, the main menu).
function syncHealth()
  local max = getMobMaxStructure()
  if max > 0 then setPlayerHealth(getMobStructure() / max) end
end

-- Everything back to the start of a career (a new career in the same run).
function resetCareer()
  restartTowns()
  resetMissions()
  resetGhosts()
  setPlayerCash(careerStartCash)
  setStage(0)
  setRepairs(0)
  setScouting(0)
  setWeapons(0)
  setPlayerHealth(1)
  setPlayerCarParts(0)
  setPlayerTequlia(0)
  setPlayerFireWorks(0)
  setPlayerSwag(0)
  setPlayerPills(0)
  local start = loadLayout("maps/career.lua").start
  setMapPos(start.x, start.y, start.angle)
  playerCar = carRunabout
  playerWeapon1 = gunCannon
  playerWeapon2 = -1
end

function careerSave()
  if currentTownNo then saveTown() end
  syncHealth()
  saveSlot()
  message("Career saved", 3)
  deactivateMenu()
end

-- Back to the main menu; Continue there returns to this career.
function quitToMainMenu()
  if currentScene == "career" then
    if currentTownNo then saveTown() end
    syncHealth()
  end
  currentTownNo = nil
  deactivateMenu()
  buildScene("title")
end

function continueCareer()
  if careerInMemory then
    deactivateMenu()
    buildScene("career")
  else
    nextScene = "career"
    gofile("menu/menu_load.lua")
  end
end

-- ---- towns --------------------------------------------------------------

-- The dealer's lot of each town: mob indexes of the parked cars (scenes/career
-- builds them). Only the town the player is in has its cars in the engine's
-- dealer garage, since the garage is one list for all towns.
lots = lots or {}
garageTown = nil

local function parkGarage(town)
  if garageTown == town then return end
  for _, car in ipairs(lots[garageTown] or {}) do
    removeFromDealer(car)
    freeze(car, true)
  end
  for _, car in ipairs(lots[town] or {}) do addToDealer(car) end
  garageTown = town
end

-- A town's link point: the town's menu. town counts from 1, as the layout's
-- list does; the engine's town index counts from 0.
function enterTown(town)
  currentTownNo = town
  loadTown(town - 1)
  parkGarage(town)
  gofile("store/store_town.lua")
end

function leaveTown()
  if currentTownNo then saveTown() end
  currentTownNo = nil
  deactivateMenu()
end

-- The dealer row's purchase runs dealerSwap with the parked car and the
-- player's car. The engine swaps them; the lot and the player's car index
-- are kept here, and the town remembers the car that was traded in.
if not engineDealerSwap then engineDealerSwap = dealerSwap end
function dealerSwap(newCar, oldCar)
  engineDealerSwap(newCar, oldCar)
  if playerMob == oldCar then playerMob = newCar end
  for k, car in ipairs(lots[garageTown] or {}) do
    if car == newCar then lots[garageTown][k] = oldCar end
  end
  saveTown()
end

function repairCost()
  local max = getMobMaxStructure()
  if max <= 0 then return 0 end
  return math.ceil((max - getMobStructure()) / max * getPlayerMobValue() * 0.3)
end

function repairCar()
  local cost = repairCost()
  if cost > getPlayerCash() then
    message("You can't pay for the repair", 3)
  else
    setPlayerCash(getPlayerCash() - cost)
    setMobHealth()
    setPlayerHealth(1)
    message("Your car is as good as new", 3)
  end
  gofile("store/store_town.lua")
end

-- ---- missions -----------------------------------------------------------

-- A fight or race mission's circle on the map: ready to start?
function offerMission(key)
  local m = missionByKey[key]
  menuBegin("deactivateMenu()")
  menuTitle(m.name)
  menuText(m.ready)
  addMenuSpacer()
  addMenuButton("Start", "startMission(" .. quote(key) .. ")")
  addMenuButton("Not now", "deactivateMenu()")
  menuEnd()
end

function startMission(key)
  deactivateMenu()
  syncHealth()
  missionKey = key
  gofile("missions/" .. missionByKey[key].level .. ".lua")
end

-- A mission is done: pay, move the career on, and back to the map.
function missionWon(key)
  local m = missionByKey[key or missionKey]
  completeMission(m.id)
  setPlayerCash(getPlayerCash() + m.pay)
  setStage(getStage() + 1)
  messageQ(m.name .. " done: $" .. m.pay, 5)
  QFX(sndMissionDone, 0)
  if m.final then
    careerInMemory = false
    nextScene = "title"
    messageQ("The valley is yours. Your career is complete!", 8)
    gofile("cutscenes/ending.lua")
  else
    nextScene = "career"
  end
end

-- The victory command of a mission level (the car is still there).
function missionLevelWon()
  syncHealth()
  missionWon()
end

-- A lost fight or race: towed back to the map with a battered car.
function careerFightLost()
  setPlayerHealth(0.3)
  messageQ("Your wreck was towed back. The repair shop in town can fix it.", 6)
  QFX(sndMissionFail, 0)
  buildScene("career")
end

-- A delivery mission's circle: hands over the goods when the player has them.
local cargoGetters = {parts = getPlayerCarParts, tequila = getPlayerTequlia,
                      fireworks = getPlayerFireWorks, swag = getPlayerSwag, pills = getPlayerPills}
local cargoSetters = {parts = setPlayerCarParts, tequila = setPlayerTequlia,
                      fireworks = setPlayerFireWorks, swag = setPlayerSwag, pills = setPlayerPills}
function deliverGoods(key)
  local m = missionByKey[key]
  local have = cargoGetters[m.goods]()
  if have < m.amount then
    message(string.format("Bring %d %s: you have %d", m.amount, m.goodsName, have), 4)
    return
  end
  cargoSetters[m.goods](have - m.amount)
  missionWon(key)
end

-- The ghost hunt's circle: where to look.
function huntHint(key)
  message(missionByKey[key].ready, 6)
end

-- ---- roadside fights ----------------------------------------------------

-- A ghost met on the road: fight, pay or let it go.
function meetGhost(key)
  local e = encounters[key]
  menuBegin(e.hostile and "" or "deactivateMenu()")
  menuTitle(e.title)
  for _, line in ipairs(e.text) do addMenuButton(line, "") end
  addMenuSpacer()
  addMenuButton("Fight", "startEncounter(" .. quote(key) .. ")")
  if e.toll then
    addMenuButton(string.format("Pay them $%d to pass", e.toll), "payToll(" .. quote(key) .. ")")
  elseif not e.hostile then
    addMenuButton("Let them go", "deactivateMenu()")
  end
  menuEnd()
end

function payToll(key)
  local toll = encounters[key].toll
  if getPlayerCash() < toll then
    message("You haven't got that much: fight!", 3)
    return
  end
  setPlayerCash(getPlayerCash() - toll)
  deactivateMenu()
end

function startEncounter(key)
  deactivateMenu()
  syncHealth()
  encounterKey = key
  gofile("scenes/encounter.lua")
end

function encounterWon()
  local e = encounters[encounterKey]
  syncHealth()
  if e.mission then
    missionWon(e.mission)
  else
    setPlayerCash(getPlayerCash() + e.reward)
    messageQ(string.format("%s beaten: $%d", e.title, e.reward), 5)
    nextScene = "career"
  end
end
