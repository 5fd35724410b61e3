-- Prepares the look of a requester opened over the game: a mission's
-- requester from the career map and the requesters of the store rows.

-- Texture slots are never given back: load the menu's art once.
if not menuArtLoaded then
  texMenuButton = addTexture("ui_button.dds")
  texMenuBullet = addTexture("ui_bullet.dds")
  menuArtLoaded = true
end

setMenuButton(texMenuButton)
setMenuBullet(texMenuBullet)
setMenuRequester(texMenuButton)

-- Escape closes the requester and returns to the game.
setMenuEscape("deactivateMenu()")
