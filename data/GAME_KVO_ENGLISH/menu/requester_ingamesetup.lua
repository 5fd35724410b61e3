-- Prepares the look of a requester: the mission requesters of the career map
-- and the mission board, the store rows' requesters and the name entry.
menuLook()
-- Escape closes the requester first, then leaves the screen: at the title
-- back to the main menu, in a town out of the town (keeping what was traded
-- there), elsewhere back to the game.
if currentScene == "title" then
  setMenuEscape('gofile("menu/menu_main.lua")')
elseif currentTownNo then
  setMenuEscape("leaveTown()")
else
  setMenuEscape("deactivateMenu()")
end
