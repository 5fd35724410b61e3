
-- The program tests' probe (tests/programs/lib/game.sh), appended to a copy of
-- init.lua after probeLog = [[the log's path]]. It logs what the game does,
-- with the career's state, one line each.
function probeWrite(what)
  local f = io.open(probeLog, "a")
  if not f then return end
  f:write(string.format("%s cash=%d parts=%d tequila=%d stage=%d scene=%s mode=%d\n", what,
                        getPlayerCash(), getPlayerCarParts(), getPlayerTequlia(), getStage(),
                        tostring(currentScene), getGameMode()))
  f:close()
end

-- Each function of the game named here logs a line once it has run.
local function follow(name, line)
  local real = _G[name]
  _G[name] = function(...)
    real(...)
    probeWrite(line(...))
  end
end
follow("gofile", function(file) return "file " .. tostring(file) end)
follow("buildScene", function(scene) return "scene " .. tostring(scene) end)
follow("enterTown", function(town) return "town " .. tostring(town) end)
follow("leaveTown", function() return "leave" end)
follow("careerSave", function() return "saved" end)
follow("missionWon", function(key) return "won " .. tostring(key or missionKey) end)

-- Ghosts on the roads are left out of the way of the tests' drives.
function meetGhost(key) probeWrite("ghost " .. tostring(key)) end

probeWrite("scene " .. tostring(currentScene))
