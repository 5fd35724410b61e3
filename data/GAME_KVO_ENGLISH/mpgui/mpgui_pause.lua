-- The pause menu of a network game (Escape during play; the engine clears
-- the menu first). The match goes on behind it.
menuBegin("deactivateMenu()")
menuTitle("Paused")
addMenuButton("Resume", "deactivateMenu()")
if netIsTeams() then addMenuButton("Change team", "netChangeTeam(); deactivateMenu()") end
addMenuButton("Quit", "quit()")
menuEnd()
