-- Fights in the waves mode: an arena map, the player's car at the layout's
-- start, and waves of enemies that come in from the layout's spawn points
-- (they drive through the walls). The stage is won when the last wave is
-- beaten and lost when the player's car is destroyed.

-- The career's car as it left the map.
function careerCar()
  return {type = playerCar, gun1 = playerWeapon1, gun2 = playerWeapon2, health = getPlayerHealth()}
end

-- Plays a song unless the player switched the music off.
function sceneMusic(song)
  if musicPlaying() and song then playTrack(song) end
end

-- spec: map (layout file), car (as careerCar gives; the career's car when
-- left out), waves (a list of {threshold = n, enemy, enemy, ...}; a wave comes
-- once at most threshold enemies of the earlier ones are left; an enemy is
-- {car = type, at = spawn point, ai = mode, guns = {gun1, gun2}}), won and
-- lost (the victory and failure handlers), intro (a message at the start).
function buildFight(spec)
  local lay = loadLayout(spec.map)
  buildMap(lay)
  setGameMode(1)
  local car = spec.car or careerCar()
  local s = lay.start
  spawnPlayer(car.type, s.x, s.y, s.angle, car.gun1, car.gun2, car.health)
  setCameraHeight(100)
  setCameraTrackMob(playerMob)
  for _, w in ipairs(spec.waves) do
    local wave = addWave(w.threshold or 0)
    for _, e in ipairs(w) do
      local at = lay.spawns[e.at]
      setWaveEntry(wave, e.car, at[1], at[2], 2, e.ai or 5, e.guns[1] or -1, e.guns[2] or -1)
    end
  end
  onVictory = spec.won
  onFailure = spec.lost
  sceneMusic(songBattle)
  if spec.intro then messageQ(spec.intro, 5) end
end
