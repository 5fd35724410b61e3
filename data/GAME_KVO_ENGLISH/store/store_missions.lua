-- The mission board of the current town: one button per available mission,
-- each opening the mission's requester. Run again after a mission is accepted.
gofile("menu/requester_ingamesetup.lua")
clearMenu()
setMenuButton(texMenuButton)
setMenuBullet(texMenuBullet)
setMenuRequester(texMenuButton)
setMenuEscape("deactivateMenu()")

addMenuStatus(1, true)
addMenuSpacer()
automissionboard()
addMenuSpacer()
addMenuButton(getString("back"), "deactivateMenu()")
addMenuSpacer()

setBackDrop(12, 12.5, 55, 1, -1, 0.85)
autoSizeBackDrop()
activateMenu()
