-- The career map (game mode 0): the towns with their link points and dealer
-- lots, the player's car where the profile left it, the ghosts on the roads
-- and the mission icons (the engine draws those it holds).
local lay = loadLayout("maps/career.lua")
currentScene = "career"
careerInMemory = true
buildMap(lay)
setGameMode(0)

for i, t in ipairs(lay.towns) do
  addLinkPoint(t.x, t.y, t.radius, false, false, "enterTown(" .. i .. ")")
  addBaseSprite(townIcons[t.icon], t.x, t.y, 0)
end

-- The dealers' cars stand parked on their lots.
lots = {}
garageTown = nil
for i, t in ipairs(lay.towns) do
  loadTown(i - 1)
  lots[i] = {}
  for k, spot in ipairs(t.lot) do
    local carType = _G["dealerCar" .. k]
    if carType and carType >= 0 then
      table.insert(lots[i], parkCar(carType, spot[1], spot[2], spot[3]))
    end
  end
end
currentTownNo = nil

spawnPlayer(playerCar, getPlayerPosX(), getPlayerPosY(), getPlayerRot(), playerWeapon1, playerWeapon2,
            getPlayerHealth())
setCameraHeight(120)
setCameraTrackMob(playerMob)
reviveGhosts()

onVictory = nil
onFailure = careerFightLost
sceneMusic(songRoad)
