-- The victory command: the level's own handler (onVictory) settles the
-- stage; the game then clears the level and runs control.lua.
if onVictory then onVictory() end
