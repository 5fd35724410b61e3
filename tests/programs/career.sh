#!/usr/bin/env bash
# A new career played through the menus with real input: the name typed, the
# car driven into Brassmoor, car parts bought, driven on to Kettleford and sold
# at a profit, tequila bought, the career saved and the game quit; started
# again, Continue loads the slot and the cash and cargo are back.
set -uo pipefail
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/game.sh"
isolate "$@"
game_test_begin

start_xvfb 0 0 "$tmp" || exit 1
game_prepare "$1" "$tmp" || fail "no copy of the game"
game_start "$tmp/game.log" || fail "the game did not start"
skip_intro || fail "no main menu"

new_career tester
start_cash="$(field cash "$(await '^scene newcareer')")"
[[ "$start_cash" == 12000 ]] || fail "a new career starts with \$12,000, not $start_cash"

drive_until "^town 1" || fail "driving north into Brassmoor"
click_to 30 32 "^file store/store_trade.lua" || fail "Trade goods"
pointer_to 58 32
press_button 3
click_to 30 62 "^file store/store_town.lua" || fail "the trader's Back"
line="$(tail -n 1 "$probe_log")"
bought="$(field parts "$line")"
cash_after_buying="$(field cash "$line")"
[[ "$bought" -gt 0 ]] || fail "no car parts bought"
click_to 30 62 "^leave" || fail "Back on the road"

drive_until "^town 2" || fail "driving north into Kettleford"
click_to 30 32 "^file store/store_trade.lua" || fail "Kettleford's Trade goods"
before="$(probe_lines)"
click_to 30 57 "^file store/store_trade.lua" || fail "Sell all cargo"
line="$(tail -n 1 "$probe_log")"
[[ "$(field parts "$line")" == 0 ]] || fail "the parts were not sold: $line"
cash_after_selling="$(field cash "$line")"
echo "bought $bought parts: cash $start_cash -> $cash_after_buying -> $cash_after_selling"
[[ "$cash_after_selling" -gt "$start_cash" ]] || fail "no profit"
pointer_to 58 37
press_button 1.2
click_to 30 62 "^file store/store_town.lua" || fail "the trader's Back"
click_to 30 57 "^saved" || fail "Save the career"
saved="$(await '^saved')"
saved_cash="$(field cash "$saved")"
saved_tequila="$(field tequila "$saved")"
[[ "$saved_tequila" -gt 0 ]] || fail "no tequila bought"
[[ -f "$gamedir/GAME_KVO_ENGLISH/saves/slot0.fsv" ]] || fail "no save file"

before="$(probe_lines)"
tap Escape
await "^file menu/menu_pause.lua" "$before" 10 >/dev/null || fail "no pause menu"
sleep 0.3
pointer_to 30 52
press_button 1
game_ended 90 || fail "Quit did not end the game cleanly"

before="$(probe_lines)"
game_start "$tmp/game.log" || fail "the game did not start again"
await "^scene title" "$before" 60 >/dev/null || fail "no main menu the second time"
tap space 3
click_to 30 32 "^file menu/menu_load.lua" || fail "Continue"
click_to 30 27 "^scene career" || fail "the saved slot"
loaded="$(await '^scene career' "$before")"
echo "saved: $saved"
echo "loaded: $loaded"
[[ "$(field cash "$loaded")" == "$saved_cash" ]] || fail "the cash is not back"
[[ "$(field tequila "$loaded")" == "$saved_tequila" ]] || fail "the tequila is not back"

kill -TERM "$gpid"
game_ended 90 || fail "the game did not end on SIGTERM"
no_script_errors "$tmp/game.log" || fail "script errors"
echo "career test passed"
