-- The pause menu. Escape during play clears the menu, sets its escape command
-- to quit() and activates it, then runs this file to fill it.

-- Texture slots are never given back: load the menu's art once.
if not menuArtLoaded then
  texMenuButton = addTexture("ui_button.dds")
  texMenuBullet = addTexture("ui_bullet.dds")
  menuArtLoaded = true
end

setMenuButton(texMenuButton)
setMenuBullet(texMenuBullet)

-- Escape in the open menu resumes the game rather than quitting it.
setMenuEscape("deactivateMenu()")

addMenuButton("Paused", "", true)
addMenuSpacer()
addMenuButton("Resume", "deactivateMenu()")
addMenuButton("Quit", "quit()")
addMenuSpacer()

-- The panel behind the rows: the default texture (slot -1), 5 UI units per
-- row, the last spacer its bottom margin.
setBackDrop(12, 12.5, 55, 1, -1, 0.85)
autoSizeBackDrop()
