-- A used slot was chosen for a new game: confirm before its save is replaced.
gofile("menu/requester_ingamesetup.lua")
popMenuRequester("Overwrite this game?", getString("yes"), getString("no"),
                 "gofile(\"menu/requester_name.lua\")", "menuUnPop()")
