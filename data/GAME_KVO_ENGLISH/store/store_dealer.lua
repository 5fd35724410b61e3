-- The town's car dealer: the player's car (its trade-in value) and the cars
-- on the lot. Buying one swaps it with the player's car, guns and all.
menuBegin("leaveTown()")
addMenuButton(getStoreName() .. ": car dealer", "", true)
autodealership()
addMenuButton(getString("back"), 'gofile("store/store_town.lua")')
menuEnd(66)
