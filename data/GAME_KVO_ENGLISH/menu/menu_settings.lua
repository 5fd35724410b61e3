-- Settings: music, mouse and difficulty. The difficulty is the damage the
-- enemies take (the career's saves keep it).
local difficulties = {[0] = "Hard", [1] = "Normal", [2] = "Easy"}

function toggleMusic()
  if musicPlaying() then stopMusic() else musicScore(true) end
  gofile("menu/menu_settings.lua")
end

function nextDifficulty()
  setDifficulty((getDifficulty() + 1) % 3)
  gofile("menu/menu_settings.lua")
end

menuBegin("menuBack()")
menuTitle("Settings")
addMenuButton(musicPlaying() and "Music: on" or "Music: off", "toggleMusic()")
addMenuSlider("Music volume", "setMusicVol", getMusicVol())
addMenuSlider("Mouse speed", "mouseSense", getMouseSense())
addMenuButton("Difficulty: " .. (difficulties[getDifficulty()] or "Normal"), "nextDifficulty()")
addMenuSpacer()
addMenuButton(getString("back"), "menuBack()")
menuEnd()
