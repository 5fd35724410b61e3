-- Roadside fights: what happens when the player meets a ghost of
-- career/ghosts.lua. Each is a level of scenes/encounter.lua on the map of
-- "map", with the waves of enemies given (at = a spawn point of that map's
-- layout, ai = the AI mode: 5 chases and aims, 6 chases and leads its shots,
-- 2 chases and drops things behind it).
encounters = {
  bandits = {title = "Road Bandits", hostile = true, toll = 1500, reward = 3000, map = "maps/roadside.lua",
    text = {"Two raiders block the road.", "\"Your money or your wheels!\""},
    waves = {{threshold = 0,
      {car = carRaider, at = "north", ai = 5, guns = {gunMachineGun}},
      {car = carRaider, at = "east", ai = 2, guns = {gunCannon, gunOil}}}}},
  smugglers = {title = "Smugglers", reward = 4500, map = "maps/roadside.lua",
    text = {"A smuggler's pickup with an escort.", "Their cargo is worth a lot."},
    waves = {{threshold = 0,
      {car = carPickup, at = "north", ai = 2, guns = {gunMines}},
      {car = carRaider, at = "west", ai = 6, guns = {gunCannon}}},
      {threshold = 0, {car = carRaider, at = "south", ai = 5, guns = {gunScattergun}}}}},
  patrol = {title = "Raider Patrol", hostile = true, toll = 4000, reward = 6000, map = "maps/roadside.lua",
    text = {"A raider interceptor patrol.", "They don't take prisoners."},
    waves = {{threshold = 0,
      {car = carInterceptor, at = "north", ai = 6, guns = {gunRocket}},
      {car = carRaider, at = "east", ai = 5, guns = {gunMachineGun}},
      {car = carRaider, at = "west", ai = 2, guns = {gunMines}}}}},
  greyGhost = {title = "The Grey Ghost", hostile = true, mission = "greyGhost", map = "maps/roadside.lua",
    text = {"The grey interceptor rams you.", "There is no way round it."},
    waves = {{threshold = 0,
      {car = carInterceptor, at = "north", ai = 7, guns = {gunLaser, gunMachineGun}}}}},
}
