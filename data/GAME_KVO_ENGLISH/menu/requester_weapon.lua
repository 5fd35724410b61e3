-- Prepares the look of the weapon popup: the gun store's install and sell
-- requester and the free gun of a mission.

-- Texture slots are never given back: load the menu's art once.
if not menuArtLoaded then
  texMenuButton = addTexture("ui_button.dds")
  texMenuBullet = addTexture("ui_bullet.dds")
  menuArtLoaded = true
end

setMenuButton(texMenuButton)
setMenuBullet(texMenuBullet)
setMenuRequester(texMenuButton)
