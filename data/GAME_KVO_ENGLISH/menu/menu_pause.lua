-- The Escape key's menu. At the title it is the main menu; elsewhere the
-- pause menu, with Save on the career map.
if currentScene == "title" then
  gofile("menu/menu_main.lua")
else
  menuBegin("deactivateMenu()")
  menuTitle("Paused")
  addMenuButton("Resume", "deactivateMenu()")
  if currentScene == "career" then addMenuButton("Save", "careerSave()") end
  addMenuButton("Settings", 'openSubMenu("menu/menu_settings.lua", "menu/menu_pause.lua")')
  addMenuButton("Controls", 'openSubMenu("menu/menu_controls.lua", "menu/menu_pause.lua")')
  addMenuButton("Quit to main menu", "quitToMainMenu()")
  addMenuButton("Quit", "quit()")
  menuEnd()
end
