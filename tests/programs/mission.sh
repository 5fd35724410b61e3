#!/usr/bin/env bash
# A mission taken from a town's board and won, with real input: a new career,
# Brassmoor's board offers "Spare Parts", accepted; car parts bought, driven
# through Kettleford to the depot north of it: the mission pays, takes the
# parts and moves the career on a stage.
set -uo pipefail
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/game.sh"
isolate "$@"
game_test_begin

start_xvfb 0 0 "$tmp" || exit 1
game_prepare "$1" "$tmp" || fail "no copy of the game"
game_start "$tmp/game.log" || fail "the game did not start"
skip_intro || fail "no main menu"

new_career maya

drive_until "^town 1" || fail "driving north into Brassmoor"
click_to 30 47 "^file store/store_missions.lua" || fail "Mission board"
click_to 30 27 "^file menu/requester_ingamesetup.lua" || fail "the mission's row"
click_to 40.7 53 "^file store/store_missions.lua" || fail "Accept"
click_to 30 32 "^file store/store_town.lua" || fail "the board's Back"
click_to 30 32 "^file store/store_trade.lua" || fail "Trade goods"
pointer_to 58 32
press_button 3
click_to 30 62 "^file store/store_town.lua" || fail "the trader's Back"
parts="$(field parts "$(tail -n 1 "$probe_log")")"
cash="$(field cash "$(tail -n 1 "$probe_log")")"
[[ "$parts" -ge 6 ]] || fail "only $parts car parts bought"
click_to 30 62 "^leave" || fail "Back on the road"

drive_until "^town 2" || fail "driving north into Kettleford"
click_to 30 62 "^leave" || fail "Kettleford's Back on the road"
drive_until "^won parts" || fail "driving on to the depot"
won="$(await '^won parts')"
echo "before: cash $cash parts $parts; won: $won"
[[ "$(field cash "$won")" == $((cash + 4000)) ]] || fail "the mission did not pay \$4,000"
[[ "$(field parts "$won")" == $((parts - 6)) ]] || fail "the six parts were not handed over"
[[ "$(field stage "$won")" == 1 ]] || fail "the career did not move on a stage"

kill -TERM "$gpid"
game_ended 90 || fail "the game did not end on SIGTERM"
no_script_errors "$tmp/game.log" || fail "script errors"
echo "mission test passed"
