#!/usr/bin/env bash
# Quick battle from the main menu, won and then lost: the test's probe leaves
# one enemy and strikes the arena with a blast at the first tick of the fight,
# sparing the player's car the first time. Each ends with the engine's
# victory or failure command and the main menu.
set -uo pipefail
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/game.sh"
isolate "$@"
game_test_begin

cat >"$tmp/battle.lua" <<'LUA'
probeBattles = 0
probeBlast = addBulletType(0, 0.1, 0.1, texBlank, true, 9999, 0, 4000)
local realBuildFight = buildFight
function buildFight(spec)
  spec.waves = {{threshold = 0, {car = carRaider, at = "north", ai = 5, guns = {gunCannon}}}}
  realBuildFight(spec)
  local s = loadLayout(spec.map).start
  addLinkPoint(s.x, s.y, 40, false, false, "probeStrike()")
end
function probeStrike()
  probeBattles = probeBattles + 1
  if probeBattles == 1 then freeze(playerMob, true) end
  addBullet(probeBlast, 0, 0, 0, 0)
  probeWrite("strike " .. probeBattles)
end
LUA

start_xvfb 0 0 "$tmp" || exit 1
game_prepare "$1" "$tmp" "$tmp/battle.lua" || fail "no copy of the game"
game_start "$tmp/game.log" || fail "the game did not start"
skip_intro || fail "no main menu"

for outcome in victory failure; do
  before="$(probe_lines)"
  click_to 30 42 "^scene battle" || fail "Quick battle ($outcome)"
  line="$(await '^scene battle' "$before")"
  [[ "$(field mode "$line")" == 1 ]] || fail "the battle is not in the waves mode: $line"
  await "^strike" "$before" 30 >/dev/null || fail "the probe's strike"
  await "^file stage_$outcome.lua" "$before" 60 >/dev/null || fail "no $outcome command"
  await "^scene title" "$before" 60 >/dev/null || fail "no main menu after the $outcome"
  if [[ $outcome == victory ]]; then
    grep -q "^file stage_failure.lua" "$probe_log" && fail "the won battle ran the failure command"
  fi
  sleep 0.5
done

kill -TERM "$gpid"
game_ended 90 || fail "the game did not end on SIGTERM"
no_script_errors "$tmp/game.log" || fail "script errors"
echo "quick battle test passed"
