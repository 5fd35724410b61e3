-- The town's mission board: one button per mission on offer here, each
-- opening its requester. The game runs this file again after a mission is
-- accepted.
menuBegin("leaveTown()")
addMenuButton(getStoreName() .. ": mission board", "", true)
addMenuSpacer()
automissionboard()
addMenuSpacer()
addMenuButton(getString("back"), 'gofile("store/store_town.lua")')
menuEnd()
