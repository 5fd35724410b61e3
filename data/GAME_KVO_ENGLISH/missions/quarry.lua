-- Mission "Quarry Rats": three waves of raiders in the quarry.
currentScene = "fight"
buildFight{
  map = "maps/quarry.lua", won = missionLevelWon, lost = careerFightLost,
  intro = "Quarry Rats: three waves of raiders!",
  waves = {
    {threshold = 0,
     {car = carRaider, at = "north", ai = 5, guns = {gunMachineGun}},
     {car = carRaider, at = "east", ai = 5, guns = {gunCannon}}},
    {threshold = 0,
     {car = carRaider, at = "west", ai = 6, guns = {gunCannon}},
     {car = carRaider, at = "south", ai = 2, guns = {gunMachineGun, gunOil}}},
    {threshold = 1,
     {car = carPickup, at = "north", ai = 5, guns = {gunScattergun, gunMines}},
     {car = carRaider, at = "east", ai = 6, guns = {gunMachineGun}}},
  },
}
