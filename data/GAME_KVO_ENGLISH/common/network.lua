-- What every machine of a network game shares (init.lua runs this for a
-- network start, on the server and on each client): the look of the chat
-- panel and of the scoreboard, and the helper the maps of the rotation
-- (multiplayer/) build with.

-- Dark panels behind the chat lines and the scoreboard rows, whose texts are
-- white; with the engine's white texture they could not be read.
setChatMap(texChatBack)
setScoreBack(texScoreBack)
setScoreEntry(texScoreEntry)

-- Builds a map of the rotation from its layout file (maps/): the picture,
-- terrain, walls, obstacles and waypoints, which are the spawn points of the
-- cars and the bots' round. The camera starts over the middle.
function buildArena(file)
  local lay = loadLayout(file)
  buildMap(lay)
  setCameraPos(0, 0)
  return lay
end
