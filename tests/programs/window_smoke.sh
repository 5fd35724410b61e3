#!/usr/bin/env bash
# Starts the game from a copy of the assembled folder under Xvfb, with an empty
# start-up script so that nothing covers the view, checks that the window shows
# the clear colour and that SIGTERM ends it cleanly.
set -uo pipefail
game="$1"
tmp="$(mktemp -d)"
source "$(dirname "$0")/lib/x11.sh"
start_xvfb 91 140 "$tmp" || exit 1
gpid=""
cleanup() {
  [[ -n "$gpid" ]] && kill -KILL "$gpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

cp -r "$game" "$tmp/game" || exit 1
echo '-- nothing: the clear colour fills the window' > "$tmp/game/GAME_KVO_ENGLISH/init.lua"
cd "$tmp/game" || exit 1
DISPLAY="$disp" ALSOFT_DRIVERS=null ./Tarnwicket >"$tmp/game.log" 2>&1 &
gpid=$!
found=""
for _ in $(seq 1 150); do
  if DISPLAY="$disp" xdotool search --name '^Tarnwicket$' >/dev/null 2>&1; then found=1; break; fi
  kill -0 "$gpid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$found" ]]; then
  echo "no window titled Tarnwicket"; cat "$tmp/game.log"; exit 1
fi
# A spot away from the cursor (centre) and the debug texts (top) shows the
# clear colour once the first frame is drawn; start-up (the scripts loading
# every texture and sound) takes longer on a loaded machine, so wait for it.
pixel=""
for _ in $(seq 1 200); do
  DISPLAY="$disp" import -window root "$tmp/shot.png" || { echo "screenshot failed"; exit 1; }
  pixel="$(convert "$tmp/shot.png" -format '%[pixel:p{100,650}]' info:)"
  [[ "$pixel" == "srgb(255,173,55)" ]] && break
  kill -0 "$gpid" 2>/dev/null || break
  sleep 0.1
done
echo "pixel: $pixel"
kill -TERM "$gpid"
code=0
for _ in $(seq 1 100); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$gpid" 2>/dev/null; then echo "game did not end on SIGTERM"; exit 1; fi
wait "$gpid"; code=$?
gpid=""
cat "$tmp/game.log"
if [[ "$pixel" != "srgb(255,173,55)" ]]; then echo "expected the clear colour, got $pixel"; exit 1; fi
if [[ $code -ne 0 ]]; then echo "exit code $code"; exit 1; fi
echo "window smoke test passed"
