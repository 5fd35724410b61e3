-- The town's gun shop: the guns it sells, then selling the player's guns.
menuBegin("leaveTown()")
addMenuButton(getStoreName() .. ": gun shop", "", true)
addMenuStatus(5, false)
addMenuSpacer()
for _, gun in ipairs(townData[currentTownNo].guns) do addMenuWeapon(gun) end
addMenuWeapon(-1)
addMenuButton(getString("back"), 'gofile("store/store_town.lua")')
menuEnd(72)
