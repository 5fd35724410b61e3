#!/usr/bin/env bash
# Starts the game from a copy of the assembled folder under Xvfb, with an empty
# start-up script so that nothing covers the view, checks that the window shows
# the clear colour and that SIGTERM ends it cleanly.
set -uo pipefail
game="$1"
lib="$(dirname "$0")/lib"
source "$lib/isolate.sh"
source "$lib/x11.sh"
isolate "$@"
tmp="$(mktemp -d)"
mark_run "$tmp"
start_xvfb "$tmp" || exit 1
lpid=""
cleanup() {
  [[ -n "$lpid" ]] && kill -KILL "$lpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  end_marked
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

cp -r "$game" "$tmp/game" || exit 1
echo '-- nothing: the clear colour fills the window' > "$tmp/game/GAME_KVO_ENGLISH/init.lua"
cd "$tmp/game" || exit 1
prog=./Tarnwicket
title=Tarnwicket
log="$tmp/game.log"
start ALSOFT_DRIVERS=null

# A spot away from the cursor (centre) and the debug texts (top) shows the
# clear colour once the first frame is drawn; start-up takes longer on a
# loaded machine, so wait for it.
pixel=""
clear_colour() {
  DISPLAY="$disp" import -window root "$tmp/shot.png" 2>/dev/null || return 1
  pixel="$(convert "$tmp/shot.png" -format '%[pixel:p{100,650}]' info:)"
  [[ "$pixel" == "srgb(255,173,55)" ]]
}
wait_for 120 clear_colour || fail "expected the clear colour, got $pixel"
kill -TERM "$lpid"
ended "SIGTERM"
cat "$log"
echo "window smoke test passed"
