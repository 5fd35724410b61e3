-- Tarnwicket start-up script, run once by the game from this folder.
-- Written in the part of Lua that 5.0 and 5.1 share (see the README).

-- Templates, textures, sounds and music are loaded once: texture and sound
-- slots are never given back, so a script that runs again must not reload them.
-- Every texture, sound and song of the bundled game, into named globals.
gofile("common/assets.lua")

if not baseLoaded then
  -- Particles: width, height, life and growth in world units and seconds.
  elemDust = addVisualElement(texWhite, false, 1.5, 1.5, 0.8, false, true, 2, 2)
  elemSpark = addVisualElement(texWhite, true, 0.4, 0.4, 0.3, false, true, 0, 0)
  elemSmoke = addVisualElement(texDefault, false, 2, 2, 1.5, true, true, 3, 3)
  setDustElement(elemDust)
  setDamageElement(elemSmoke)
  setFlashElement(elemSpark)
  setSkidElement(elemDust)

  -- An explosion: a burst of sparks, then smoke.
  fxBlast = addVisualEffect(sndImpact)
  setVisualEffectEntry(fxBlast, elemSpark, 0, 12, 1, 1, 0, 6.283185, 8, 4, 2, 0, 0)
  setVisualEffectEntry(fxBlast, elemSmoke, 0.1, 4, 2, 2, 0, 6.283185, 1, 1, 1, 0, 1)

  bulletShell = addBulletType(10, 0.1, 0.6, texWhite, false, 0, 0, 0, 0, false, fxBlast)
  gunCannon = addBulletGunType(-1, -1, 500, 1, "Cannon", 60, 6, 0.4, 2, 12, 1, 1, texWhite, bulletShell, sndImpact)
  oilSlick = addOilType(4, 1.5, 20, 6, texDefault, false, -1)
  gunOil = addOilGunType(-1, 300, 1, "Oil Slick", 10, 1, 3, 5, 1, oilSlick, texWhite, sndImpact)
  carDemo = addCarType("Demo", 3000, 2, 10, texDefault, texDefault, texDefault, texDefault, texDefault)

  baseLoaded = true
end

-- The level; control.lua and the stage scripts build it again.
function buildLevel()
  clear()
  setSunDist(1.5, -1.5)
  -- Walls round a field of 400 by 200: each border's normal points into it.
  addBorder(0, -100, 0)
  addBorder(0, 100, 3.141592)
  addBorder(-200, 0, 4.712388)
  addBorder(200, 0, 1.570796)
  -- A few crates.
  addObstacleSprite(texDefault, 12, 12, -60, 30, 0.3, 12, 12)
  addObstacleSprite(texDefault, 8, 20, 50, -40, 0, 8, 20)
  addObstacleSprite(texDefault, 16, 6, 90, 45, 1.2, 16, 6)
  setCameraHeight(100)
  -- No background picture: the camera keeps inside the walls by fixed extents
  -- (mode 3 leaves them as set).
  setCameraExtentMode(3)
  setCameraExtents(127, -127, 45, -45)
  setCameraPos(0, 0)
  -- The player's car in the middle of the field, a cannon left and oil right.
  local car = addBeing(carDemo, 0, 0, 0, 1)
  setWeapon(car, 1, gunCannon)
  setWeapon(car, 2, gunOil)
  setPlayerBeing(car)
  setCameraTrackMob(car)
end

buildLevel()
musicScore(true)
playTrack(0)
print("init.lua done")
