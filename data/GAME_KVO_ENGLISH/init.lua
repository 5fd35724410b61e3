-- Tarnwicket start-up script, run once by the game from this folder.
-- Written in the part of Lua that 5.0 and 5.1 share (see script/README.md);
-- docs/content.md describes how the bundled game is organised.

-- The art and every type template, then the helpers of levels and menus.
gofile("common/types.lua")
gofile("common/world.lua")
gofile("common/menus.lua")
gofile("common/fights.lua")

-- Builds a scene: a file under scenes/ (title, career, newcareer, battle,
-- encounter). control.lua builds the one nextScene names.
function buildScene(name)
  gofile("scenes/" .. name .. ".lua")
end

-- The console and the debug texts are for developers: TARN_DEBUG=1 in the
-- environment keeps them.
setDebug(os.getenv("TARN_DEBUG") == "1")

-- A network game (the lobby's command line) builds its own levels
-- (netServer.lua, multiplayer/); single player starts at the main menu,
-- with the intro comic over it.
if netGetStartMode() == 0 then
  gofile("career/career.lua")
  musicScore(true)
  buildScene("title")
  gofile("cutscenes/intro.lua")
else
  gofile("common/network.lua")
end
print("init.lua done")
