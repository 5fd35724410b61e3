-- Run by the game after a stage has ended and after a game is started or loaded.
if buildLevel then
  buildLevel()
else
  gofile("init.lua")
end
