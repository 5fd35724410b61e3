-- Quick battle from the main menu: a muscle car against three waves in the
-- scrapyard. Won or lost, back to the main menu.
currentScene = "battle"
buildFight{
  map = "maps/scrapyard.lua",
  car = {type = carMuscle, gun1 = gunCannon, gun2 = gunMachineGun, health = 1},
  intro = "Quick battle: survive three waves!",
  waves = {
    {threshold = 0,
     {car = carRaider, at = "north", ai = 5, guns = {gunMachineGun}},
     {car = carRaider, at = "east", ai = 6, guns = {gunCannon}}},
    {threshold = 1,
     {car = carRaider, at = "west", ai = 2, guns = {gunCannon, gunMines}},
     {car = carPickup, at = "south", ai = 5, guns = {gunScattergun}}},
    {threshold = 0,
     {car = carInterceptor, at = "north", ai = 6, guns = {gunRocket}},
     {car = carRaider, at = "east", ai = 5, guns = {gunMachineGun, gunOil}}},
  },
  won = function()
    messageQ("You won the quick battle!", 5)
    nextScene = "title"
  end,
  lost = function()
    messageQ("Wrecked! Better luck next time.", 5)
    buildScene("title")
  end,
}
