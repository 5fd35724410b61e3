#!/usr/bin/env bash
# Starts the launcher under Xvfb from a copy of the game folder: its window
# shows the background picture; "Run in a Window" then "Exit" writes
# config.txt; "ReadMe" shows the readme in a viewer, or says why it can't;
# SIGTERM and the window manager's close request end it without writing.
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
convert varnoth_back.png -crop 240x150+250+30 +repage "$tmp/back_part.png"
shows_picture() {
  shoot "$tmp/shot.png" || return 1
  [[ "$(identify -format '%wx%h' "$tmp/shot.png")" == "500x470" ]] || return 1
  convert "$tmp/shot.png" -crop 240x150+250+30 +repage "$tmp/shot_part.png"
  same_picture "$tmp/shot_part.png" "$tmp/back_part.png"
}
start
wait_for 30 shows_picture || fail "the 500x470 window with its background picture is not shown"
click 45 230
click 407 415
ended "Exit"
expected=$'WIDTH 800\nHEIGHT 600\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH'
[[ "$(cat config.txt)" == "$expected" ]] || { echo "config.txt:"; cat config.txt; fail "unexpected config.txt"; }

# 2. "ReadMe" (140,175) shows the chosen directory's readme in a viewer. The
#    machine's own file associations are left out (the opener then takes the
#    browser the package list installs), and the viewer keeps its files here.
mkdir -p "$tmp/home" "$tmp/none"
viewer=(HOME="$tmp/home" XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="$tmp/none" XDG_CONFIG_HOME="$tmp/none"
        XDG_CONFIG_DIRS="$tmp/none")
start "${viewer[@]}"
click 180 190
wait_for 120 windows_titled 'readme\.txt' 1 || fail "no viewer window shows readme.txt"
grep -q "Could not open" "$log" && fail "the launcher reported a failure"
# Closing the viewer ends the opener well; the launcher goes on.
send_close_request "$(DISPLAY="$disp" xdotool search --onlyvisible --name 'readme\.txt' | head -n 1)"
wait_for 30 windows_titled 'readme\.txt' 0 || fail "the viewer did not close"
click 407 415
ended "Exit after ReadMe"
grep -q "Could not open" "$log" && fail "the launcher reported a failure"

# 3. Without the desktop's opener, "ReadMe" says so in a message box; the
#    launcher goes on once it is closed.
start PATH="$tmp/none"
click 180 190
says_why() { grep -q "Could not open GAME_KVO_ENGLISH/readme.txt: the desktop's opener xdg-open is not installed" "$log"; }
wait_for 30 says_why || fail "no message about the missing opener"
# The box has the launcher's title.
box_shown() {
  box="$(DISPLAY="$disp" xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$win" | head -n 1)"
  [[ -n "$box" ]]
}
wait_for 30 box_shown || fail "no message box shown"
send_close_request "$box" || fail "could not close the message box"
wait_for 30 windows_titled "^$title\$" 1 || fail "the message box did not close"
click 407 415
ended "Exit after the message"

# 4. SIGTERM ends it without writing.
printf 'WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_KVO_ENGLISH\nKEEP me\n' >config.txt
cp config.txt "$tmp/config.before"
start
kill -TERM "$lpid"
ended "SIGTERM"
cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on SIGTERM"

# 5. The close box (the window manager's delete request) ends it without writing.
start
send_close_request "$win" || fail "could not send the close request"
ended "the close request"
cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on close"

cat "$tmp/launcher.log"
echo "launcher smoke test passed"
