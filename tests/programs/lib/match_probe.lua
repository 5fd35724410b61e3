-- The multiplayer program tests' probe: appended to init.lua in a copy of the
-- bundled data, so it runs in every game process of the test. It writes what
-- a script can see to files named by the environment's TARN_PROBE and takes
-- commands from the test. Scripts run only when the engine runs one, so the
-- probe hooks gofile: every script file the engine or a menu runs is logged,
-- and the pause menu (Escape, the test's real key press) writes a snapshot.
--
--   TARN_PROBE.log    one line per script file run: "ran <file>" (the car
--                     shop's also with the player's cash)
--   TARN_PROBE.state  the snapshot, rewritten at every pause menu
--   TARN_PROBE.rules  script text run after netServer.lua and every map
--   TARN_PROBE.cmd    script text run once at the next pause menu, then removed

local base = os.getenv("TARN_PROBE")
if base and not probeLoaded then
  probeLoaded = true
  local realGofile = gofile
  local snapshots = 0

  local function append(file, text)
    local f = io.open(file, "a")
    if f then
      f:write(text)
      f:close()
    end
  end

  local function runFile(file, keep)
    local f = io.open(file, "r")
    if not f then return end
    local text = f:read("*a")
    f:close()
    if not keep then os.remove(file) end
    local chunk, err = loadstring(text)
    if chunk then
      local ok, msg = pcall(chunk)
      if not ok then append(base .. ".log", "error " .. tostring(msg) .. "\n") end
    else
      append(base .. ".log", "error " .. tostring(err) .. "\n")
    end
  end

  -- Every mob the script functions can see: index, structure and maximum.
  local function snapshot()
    snapshots = snapshots + 1
    local lines = {
      "seq " .. snapshots,
      "mode " .. getGameMode() .. " " .. netGetStartMode(),
      "cash " .. getPlayerCash(),
      "car " .. getPlayerMobValue() .. " " .. getMobStructure() .. " " .. getMobMaxStructure(),
    }
    for i = 0, 127 do
      local max = getMobMaxStructure(i)
      if max > 0 then table.insert(lines, "mob " .. i .. " " .. getMobStructure(i) .. " " .. max) end
    end
    local tmp = base .. ".state.tmp"
    local f = io.open(tmp, "w")
    if not f then return end
    f:write(table.concat(lines, "\n"), "\n")
    f:close()
    os.rename(tmp, base .. ".state")
  end

  function gofile(name)
    local result = realGofile(name)
    if name == "mpgui/mpgui_deathmatchBuy.lua" then
      append(base .. ".log", "ran " .. name .. " with cash " .. getPlayerCash() .. "\n")
    end
    append(base .. ".log", "ran " .. tostring(name) .. "\n")
    if name == "netServer.lua" or string.find(tostring(name), "^multiplayer/") then
      runFile(base .. ".rules", true)
    elseif name == "mpgui/mpgui_pause.lua" then
      runFile(base .. ".cmd", false)
      snapshot()
    end
    return result
  end
end
