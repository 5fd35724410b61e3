-- The title: a view over Kettleford behind the main menu (game mode 4: no
-- HUD, no day clock, no player car).
local lay = loadLayout("maps/career.lua")
currentScene = "title"
nextScene = "title"
currentTownNo = nil
buildMap(lay)
setGameMode(4)
for _, t in ipairs(lay.towns) do addBaseSprite(townIcons[t.icon], t.x, t.y, 0) end
parkCar(carMuscle, 8, 120, 0.4)
parkCar(carPickup, -14, 128, 5.6)
parkCar(carRaider, 30, 96, 2.2)
setCameraHeight(95)
setCameraPos(10, 130)
addTopSprite(texMenuTitle, 32, 16, 45, 150, 0)
onVictory = nil
onFailure = nil
sceneMusic(songTheme)
gofile("menu/menu_main.lua")
