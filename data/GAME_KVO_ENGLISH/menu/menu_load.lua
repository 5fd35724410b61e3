-- Loading a career: one button per used save slot.
menuBegin('gofile("menu/menu_main.lua")')
menuTitle("Load a career")
autosavecontinue()
addMenuSpacer()
addMenuButton(getString("back"), 'gofile("menu/menu_main.lua")')
menuEnd()
