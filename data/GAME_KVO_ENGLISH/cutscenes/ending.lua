-- The end of the career, after the last mission.
gofile("cutscenes/pages.lua")
playComic(comicEnding)
