#!/usr/bin/env bash
# Starts the lobby under Xvfb from a copy of the game folder: its window shows
# its picture; the search buttons run without anything leaving the machine;
# "Start Server" starts the game program with its words and the lobby stays;
# "Save and Exit" writes netconfig.txt; SIGTERM and the window manager's close
# request end it without writing.
set -uo pipefail
game="$1"
tmp="$(mktemp -d)"
source "$(dirname "$0")/lib/x11.sh"
start_xvfb 191 240 "$tmp" || exit 1
lpid=""
cleanup() {
  [[ -n "$lpid" ]] && kill -KILL "$lpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Searches stay on this machine: the broadcast goes to loopback and the
# listing host refuses at once.
export TARN_LAN_BROADCAST=127.255.255.255
export TARN_LISTING_HOST=127.0.0.1:1

# The lobby writes netconfig.txt into its folder: run it from a copy. In place
# of the game a script notes the words it was started with.
folder="$tmp/folder"
mkdir -p "$folder"
cp "$game/Quillomber" "$game"/quillomber_*.png "$folder"/ || exit 1
cp -r "$game/GAME_KVO_ENGLISH" "$folder"/ || exit 1
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >started.txt\n' >"$folder/Tarnwicket"
chmod +x "$folder/Tarnwicket"
cd "$folder" || exit 1

prog=./Quillomber
title="KVO Multiplayer"
log="$tmp/lobby.log"
alive() { kill -0 "$lpid" 2>/dev/null || fail "lobby ended after $1"; }

# 1. The window and its picture at (200, 310).
start
DISPLAY="$disp" import -window "$win" "$tmp/shot.png" || fail "screenshot failed"
size="$(identify -format '%wx%h' "$tmp/shot.png")"
[[ "$size" == "540x540" ]] || fail "window is $size, expected 540x540"
convert "$tmp/shot.png" -crop 300x115+200+310 +repage "$tmp/shot_part.png"
diff="$(compare -metric AE -fuzz 3% "$tmp/shot_part.png" quillomber_back.png null: 2>&1)"
[[ "$diff" =~ ^[0-9]+$ && "$diff" -lt 200 ]] || fail "picture not shown ($diff pixels differ)"

# 2. "Local Games" (188,470), "Internet Games" (15,470) and "Refresh List"
#    (188,435) search; nobody answers and the lobby keeps running.
click 260 485
click 87 485
click 260 450
alive "the searches"

# 3. "Start Server" (360,65) starts the game with its words (no game type
#    chosen: five) and writes netconfig.txt; the lobby stays open.
click 432 80
for _ in $(seq 1 50); do [[ -s started.txt ]] && break; sleep 0.1; done
[[ "$(cat started.txt 2>/dev/null)" == $'sl\n127.0.0.1\nNewb\nNewbLand\n0' ]] ||
  { echo "started with:"; cat started.txt; fail "unexpected game words"; }
alive "Start Server"

# 4. "Save and Exit" (360,470) writes the settings and ends the lobby.
rm -f netconfig.txt
click 432 485
ended "Save and Exit"
[[ "$(cat netconfig.txt)" == $'PLAYER Newb\nSERVER NewbLand\nPOST 0' ]] ||
  { echo "netconfig.txt:"; cat netconfig.txt; fail "unexpected netconfig.txt"; }

# 5. SIGTERM ends it without writing.
printf 'PLAYER Big_Al\nSERVER Al_Land\nPOST 1\nKEEP me\n' >netconfig.txt
cp netconfig.txt "$tmp/netconfig.before"
start
kill -TERM "$lpid"
ended "SIGTERM"
cmp -s netconfig.txt "$tmp/netconfig.before" || fail "netconfig.txt changed on SIGTERM"

# 6. The close box (the window manager's delete request) ends it without writing.
if command -v python3 >/dev/null 2>&1; then
  start
  send_close_request "$win" || fail "could not send the close request"
  ended "the close request"
  cmp -s netconfig.txt "$tmp/netconfig.before" || fail "netconfig.txt changed on close"
else
  echo "python3 missing: close request not checked"
fi

cat "$tmp/lobby.log"
echo "lobby smoke test passed"
