-- Mission "Last Stand at the Pass", the last of the career: four waves in
-- the snow of the pass. Winning it ends the career.
currentScene = "fight"
buildFight{
  map = "maps/pass.lua", won = missionLevelWon, lost = careerFightLost,
  intro = "Last Stand: hold Kettle Pass!",
  waves = {
    {threshold = 0,
     {car = carRaider, at = "north", ai = 5, guns = {gunMachineGun}},
     {car = carRaider, at = "northeast", ai = 6, guns = {gunCannon}},
     {car = carRaider, at = "northwest", ai = 5, guns = {gunCannon}}},
    {threshold = 1,
     {car = carInterceptor, at = "north", ai = 6, guns = {gunRocket}},
     {car = carRaider, at = "east", ai = 2, guns = {gunMachineGun, gunMines}}},
    {threshold = 1,
     {car = carPickup, at = "west", ai = 5, guns = {gunScattergun}},
     {car = carInterceptor, at = "northeast", ai = 7, guns = {gunLaser}},
     {car = carRaider, at = "northwest", ai = 2, guns = {gunCannon, gunOil}}},
    {threshold = 0,
     {car = carArmoured, at = "north", ai = 6, guns = {gunRocket, gunMachineGun}},
     {car = carInterceptor, at = "east", ai = 5, guns = {gunCannon}},
     {car = carInterceptor, at = "west", ai = 5, guns = {gunCannon}}},
  },
}
