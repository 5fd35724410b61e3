-- Asks for the player's name for a new game in the slot just chosen with
-- setSlot; the name starts the game.
gofile("menu/requester_ingamesetup.lua")
popMenuTexter("Enter your name", "Start", "Cancel", "newGame", "menuUnPop()")
