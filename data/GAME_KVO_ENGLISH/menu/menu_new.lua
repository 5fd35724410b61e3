-- A new career: the slot to save it in; a used slot asks first
-- (requester_overwrite.lua), then the name (requester_name.lua) starts it.
menuBegin('gofile("menu/menu_main.lua")')
menuTitle("New career: pick a slot")
autosavenew()
addMenuSpacer()
addMenuButton(getString("back"), 'gofile("menu/menu_main.lua")')
menuEnd()
