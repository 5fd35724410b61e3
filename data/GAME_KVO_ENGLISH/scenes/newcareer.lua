-- A new career (newGame runs control.lua with nextScene "newcareer"): the
-- profile, towns, missions and ghosts back to their start, then the career
-- map. Loading saves/newcareer.fsv puts the day clock back to day 0 (no
-- script function sets it) and builds the map through control.lua.
resetCareer()
nextScene = "career"
currentScene = nil
loadGame("newcareer")
if currentScene ~= "career" then buildScene("career") end
messageQ("Day 0. Trade between the towns, take missions from their boards.", 6)
