-- Mission "Flag Run": the flags of the marsh course in order against the
-- clock. The clock is a bomb in the car's boot: a bullet with a fuse that
-- lies off the course, and whose blast reaches everywhere when it goes off
-- (the stage then fails with the car). Taking the last flag in time wins
-- the stage: the waves mode with no waves ends at once.
flagRunSeconds = 75

if not bulletTimeBomb then
  bulletTimeBomb = addBulletType(0, 1, 0.1, texBlank, true, 5000, 0, 5000, flagRunSeconds, true, -1,
                                 false, 0, 0, 0, 0, 0, false, false, 0, 1)
end

local lay = loadLayout("maps/flagrun.lua")
currentScene = "fight"
buildMap(lay)
-- Mode 3: a race without guns.
setGameMode(3)
local car = careerCar()
spawnPlayer(car.type, lay.start.x, lay.start.y, lay.start.angle, car.gun1, car.gun2, car.health)
setCameraHeight(110)
setCameraTrackMob(playerMob)

flagNext = 1
flagCount = #lay.flags
for i, f in ipairs(lay.flags) do
  addLinkPoint(f[1], f[2], 9, false, false, "takeFlag(" .. i .. ")")
  addTopSprite(texMarkerCheckpoint, 12, 12, f[1], f[2], 0)
end
addBullet(bulletTimeBomb, lay.bomb[1], lay.bomb[2], 0, 0)

function takeFlag(i)
  if i ~= flagNext then
    message(string.format("Flag %d first!", flagNext), 2)
    return
  end
  QFX(sndCheckpoint, 0)
  flagNext = flagNext + 1
  if flagNext > flagCount then
    message("All flags taken!", 3)
    setGameMode(1)
  else
    message(string.format("Flag %d of %d", i, flagCount), 2)
  end
end

onVictory = missionLevelWon
onFailure = careerFightLost
sceneMusic(songBattle)
messageQ(string.format("Take the %d flags in order within %d seconds!", flagCount, flagRunSeconds), 6)
