#!/usr/bin/env bash
# Starts the launcher under Xvfb from a copy of the game folder: its window
# shows the background picture; "Run in a Window" then "Exit" writes
# config.txt; SIGTERM and the window manager's close request end it without
# writing.
set -uo pipefail
game="$1"
tmp="$(mktemp -d)"
source "$(dirname "$0")/lib/x11.sh"
start_xvfb 141 190 "$tmp" || exit 1
lpid=""
cleanup() {
  [[ -n "$lpid" ]] && kill -KILL "$lpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# The launcher writes config.txt into its folder: run it from a copy.
folder="$tmp/folder"
mkdir -p "$folder"
cp "$game/Varnoth" "$game"/varnoth_*.png "$folder"/ || exit 1
cp -r "$game/GAME_KVO_ENGLISH" "$folder"/ || exit 1
cd "$folder" || exit 1

prog=./Varnoth
title="KVO Launch"
log="$tmp/launcher.log"

# 1. The window shows its picture where no control covers it, then
#    "Run in a Window" (35,220) and "Exit" (335,400) write the settings.
start
DISPLAY="$disp" import -window "$win" "$tmp/shot.png" || fail "screenshot failed"
size="$(identify -format '%wx%h' "$tmp/shot.png")"
[[ "$size" == "500x470" ]] || fail "window is $size, expected 500x470"
convert "$tmp/shot.png" -crop 240x150+250+30 +repage "$tmp/shot_part.png"
convert varnoth_back.png -crop 240x150+250+30 +repage "$tmp/back_part.png"
diff="$(compare -metric AE -fuzz 3% "$tmp/shot_part.png" "$tmp/back_part.png" null: 2>&1)"
[[ "$diff" =~ ^[0-9]+$ && "$diff" -lt 200 ]] || fail "background picture not shown ($diff pixels differ)"
click 45 230
click 407 415
ended "Exit"
expected=$'WIDTH 800\nHEIGHT 600\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH'
[[ "$(cat config.txt)" == "$expected" ]] || { echo "config.txt:"; cat config.txt; fail "unexpected config.txt"; }

# 2. SIGTERM ends it without writing.
printf 'WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_KVO_ENGLISH\nKEEP me\n' >config.txt
cp config.txt "$tmp/config.before"
start
kill -TERM "$lpid"
ended "SIGTERM"
cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on SIGTERM"

# 3. The close box (the window manager's delete request) ends it without writing.
if command -v python3 >/dev/null 2>&1; then
  start
  send_close_request "$win" || fail "could not send the close request"
  ended "the close request"
  cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on close"
else
  echo "python3 missing: close request not checked"
fi

cat "$tmp/launcher.log"
echo "launcher smoke test passed"
