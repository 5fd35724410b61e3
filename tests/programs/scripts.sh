#!/usr/bin/env bash
# Every script file of the bundled data runs in the real game without an
# error: the probe starts a career and runs each file through the engine's
# gofile, in the situation it is made for; the engine writes every script
# error ("gofile: ...") to standard error.
set -uo pipefail
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/game.sh"
isolate "$@"
game_test_begin

data="$1/GAME_KVO_ENGLISH"
{
  echo "probeFiles = {"
  (cd "$data" && find . -name '*.lua' ! -name init.lua | sed 's|^\./||' | sort | sed 's/.*/  "&",/')
  echo "}"
  cat <<'LUA'
-- What each file needs to find in place; the others need a career only.
local prepared = {
  ["scenes/encounter.lua"] = "encounterKey = 'bandits'",
  ["missions/quarry.lua"] = "missionKey = 'quarry'",
  ["missions/pass.lua"] = "missionKey = 'pass'",
  ["missions/flagrun.lua"] = "missionKey = 'flagrun'",
  ["store/store_town.lua"] = "enterTown(1)",
  ["store/store_trade.lua"] = "currentTownNo = 1",
  ["store/store_dealer.lua"] = "currentTownNo = 1",
  ["store/store_guns.lua"] = "currentTownNo = 2",
  ["store/store_missions.lua"] = "currentTownNo = 2",
  ["menu/menu_settings.lua"] = "menuReturn = 'menu/menu_main.lua'",
  ["menu/menu_controls.lua"] = "menuReturn = 'menu/menu_main.lua'",
}
nextScene = "newcareer"
setSlot(4)
newGame("Scripts")
for _, file in ipairs(probeFiles) do
  if currentScene ~= "career" then buildScene("career") end
  if prepared[file] then assert(loadstring(prepared[file]))() end
  gofile(file)
end
probeWrite("done " .. #probeFiles)
quit()
LUA
} >"$tmp/scripts.lua"

start_xvfb 0 0 "$tmp" || exit 1
game_prepare "$1" "$tmp" "$tmp/scripts.lua" || fail "no copy of the game"
game_start "$tmp/game.log" || fail "the game did not start"
game_ended 240 || fail "the game did not end by itself"
done_line="$(grep -m 1 "^done" "$probe_log")" || fail "the probe did not get through the files"
echo "$done_line"
ran="$(grep -c "^file " "$probe_log")"
[[ "$ran" -gt 40 ]] || fail "only $ran files ran"
no_script_errors "$tmp/game.log" || fail "script errors"
echo "scripts test passed"
