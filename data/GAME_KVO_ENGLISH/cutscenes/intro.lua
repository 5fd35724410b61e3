-- The intro comic, played over the main menu at start-up (Space skips it).
-- Pages: comicIntro of common/assets.lua.
gofile("cutscenes/pages.lua")
playComic(comicIntro)
