-- A roadside fight against the ghost the player met (encounterKey, an entry
-- of career/encounters.lua). Won: the reward and back to the map.
local e = encounters[encounterKey]
currentScene = "fight"
buildFight{map = e.map, waves = e.waves, won = encounterWon, lost = careerFightLost,
           intro = e.title .. "!"}
