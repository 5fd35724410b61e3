-- Helpers shared by every menu screen. A screen is a file under menu/ or
-- store/ that calls menuBegin, adds its rows and calls menuEnd.

-- Quotes a text as a Lua string literal for a row's command.
function quote(s)
  return string.format("%q", tostring(s))
end

-- The look of every menu and requester; rows copy the textures when added.
function menuLook()
  setMenuButton(texMenuButton)
  setMenuButtonWide(texMenuButtonWide)
  setMenuBullet(texMenuBullet)
  setMenuSlider(texMenuSlider)
  setMenuRequester(texMenuRequester)
  setMenuShadow(texMenuShadow)
end

-- Starts a screen: an empty menu in the bundled look. escape is the script
-- text that the Escape key runs (nothing when left out).
function menuBegin(escape)
  clearMenu()
  menuLook()
  setMenuEscape(escape or "")
end

-- A caption row and a gap below it.
function menuTitle(text)
  addMenuButton(text, "", true)
  addMenuSpacer()
end

-- A long text as rows without a command, broken between words so that each
-- row's text stays inside its button (about 30 characters of the menu font).
function menuText(text, width)
  width = width or 30
  local line, pos = "", 1
  while true do
    local s, e, word = string.find(text, "(%S+)", pos)
    if not s then break end
    if line ~= "" and string.len(line) + 1 + string.len(word) > width then
      addMenuButton(line, "")
      line = word
    elseif line == "" then
      line = word
    else
      line = line .. " " .. word
    end
    pos = e + 1
  end
  if line ~= "" then addMenuButton(line, "") end
end

-- Ends a screen: the panel behind the rows (width in UI units), then shows it.
function menuEnd(width)
  addMenuSpacer()
  setBackDrop(12, 12.5, width or 55, 1, texMenuBackdrop, 0.9)
  autoSizeBackDrop()
  activateMenu()
end

-- Screens that several screens open (settings, controls) go back to the
-- screen that opened them: menuReturn names its file.
menuReturn = menuReturn or "menu/menu_pause.lua"
function openSubMenu(file, back)
  menuReturn = back
  gofile(file)
end
function menuBack()
  gofile(menuReturn)
end
