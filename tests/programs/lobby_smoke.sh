#!/usr/bin/env bash
# Starts the lobby under Xvfb from a copy of the game folder: its window shows
# its picture; Enter in the name fields does nothing; the search buttons run
# against this test's own loopback; "Start Server" starts the game program
# with its words and the lobby stays; a name field takes no more than fits;
# "Save and Exit" writes netconfig.txt; captions longer than their control are
# cut there; SIGTERM and the window manager's close request end it without
# writing.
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
listing=""
cleanup() {
  [[ -n "$lpid" ]] && kill -KILL "$lpid" 2>/dev/null
  [[ -n "$listing" ]] && kill "$listing" 2>/dev/null
  kill "$xpid" 2>/dev/null
  end_marked
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Searches stay in this test's network namespace: the broadcast goes to its
# loopback, and the listing server is a stand-in that counts the requests it
# answers (with an empty list).
export TARN_LAN_BROADCAST=127.255.255.255
python3 - "$tmp/requests" >"$tmp/listing.log" 2>&1 <<'PYEOF' &
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 8080))
s.listen(8)
open(sys.argv[1] + ".tmp", "w").close()
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
count = 0
while True:
    c, _ = s.accept()
    c.settimeout(10)
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = c.recv(4096)
        if not chunk:
            break
        data += chunk
    count += 1
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write("%d\n" % count)
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    c.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<servers></servers>\r\n")
    c.close()
PYEOF
listing=$!
export TARN_LISTING_HOST=127.0.0.1:8080
wait_for 30 test -e "$tmp/requests" || { cat "$tmp/listing.log"; echo "the listing stand-in did not start"; exit 1; }
requests() { [[ "$(cat "$tmp/requests")" == "$1" ]]; }
asked() { [[ -s "$tmp/requests" ]]; }

# The lobby writes netconfig.txt into its folder: run it from a copy. In place
# of the game a script notes the words it was started with.
folder="$tmp/folder"
mkdir -p "$folder"
cp "$game/Quillomber" "$game"/quillomber_*.png "$folder"/ || exit 1
cp -r "$game/GAME_KVO_ENGLISH" "$folder"/ || exit 1
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >started.tmp && mv started.tmp started.txt\n' >"$folder/Tarnwicket"
chmod +x "$folder/Tarnwicket"
cd "$folder" || exit 1

prog=./Quillomber
title="KVO Multiplayer"
log="$tmp/lobby.log"
alive() { kill -0 "$lpid" 2>/dev/null || fail "lobby ended after $1"; }

# 1. The window and its picture at (200, 310).
shows_picture() {
  shoot "$tmp/shot.png" || return 1
  [[ "$(identify -format '%wx%h' "$tmp/shot.png")" == "540x540" ]] || return 1
  convert "$tmp/shot.png" -crop 300x115+200+310 +repage "$tmp/shot_part.png"
  same_picture "$tmp/shot_part.png" quillomber_back.png
}
start
wait_for 30 shows_picture || fail "the 540x540 window with its picture is not shown"

# 2. A new player name ends with Enter, and Enter in the server name too:
#    neither searches. Then "Internet Games" (15,470) asks the listing server
#    once; "Local Games" (188,470) and "Refresh List" (188,435) search the
#    local network, where nobody answers.
click 90 450
keys End
keys --repeat 8 BackSpace
typed "Big Al"
keys Return
click 100 75
keys Return
click 87 485
click 260 485
click 260 450
wait_for 30 asked || fail "Internet Games did not ask the listing server"

# 3. "Start Server" (360,65) starts the game with its words (no game type
#    chosen: five) and writes netconfig.txt; the lobby stays open. By then
#    every earlier input was handled: the listing server was asked once only.
click 432 80
wait_for 30 test -s started.txt || fail "Start Server started nothing"
[[ "$(cat started.txt)" == $'sl\n127.0.0.1\nBig_Al\nNewbLand\n0' ]] ||
  { echo "started with:"; cat started.txt; fail "unexpected game words"; }
requests 1 || fail "Enter searched: the listing server was asked $(cat "$tmp/requests") times"
alive "Start Server"

# 4. The player name field takes no more than fits in it; "Save and Exit"
#    (360,470) writes the settings and ends the lobby.
rm -f netconfig.txt
click 90 450
keys End
keys --repeat 8 BackSpace
typed "WWWWWWWWWWWWWWWWWWWWWWWWW"
click 432 485
ended "Save and Exit"
name="$(sed -n 's/^PLAYER //p' netconfig.txt)"
[[ "$name" =~ ^W{4,18}$ ]] || { echo "netconfig.txt:"; cat netconfig.txt; fail "the name field took more than fits"; }
[[ "$(sed -n '2,$p' netconfig.txt)" == $'SERVER NewbLand\nPOST 0' ]] ||
  { echo "netconfig.txt:"; cat netconfig.txt; fail "unexpected netconfig.txt"; }

# 5. Captions longer than their control stop at its edge: the check box
#    (360,35, 120 wide) before the "?" button at 490, and the centred
#    "Local Games" button (188,470, 145 wide) before "Save and Exit" at 360.
sed -i 's/^!POST .*/!POST Post_this_server_on_the_Internet_list_for_everyone/; s/^!LOCAL .*/!LOCAL Local_Games_on_this_network_and_the_next_one/' \
  GAME_KVO_ENGLISH/local_multiplayer.txt
start
cut_at_edges() {
  shoot "$tmp/shot.png" || return 1
  one_colour "$tmp/shot.png" 8x18+481+36 && one_colour "$tmp/shot.png" 24x26+334+472
}
wait_for 30 cut_at_edges || fail "a long caption runs over the window"
cp -r "$game/GAME_KVO_ENGLISH/local_multiplayer.txt" GAME_KVO_ENGLISH/
kill -TERM "$lpid"
ended "SIGTERM"

# 6. SIGTERM ends it without writing.
printf 'PLAYER Big_Al\nSERVER Al_Land\nPOST 1\nKEEP me\n' >netconfig.txt
cp netconfig.txt "$tmp/netconfig.before"
start
kill -TERM "$lpid"
ended "SIGTERM"
cmp -s netconfig.txt "$tmp/netconfig.before" || fail "netconfig.txt changed on SIGTERM"

# 7. The close box (the window manager's delete request) ends it without writing.
start
send_close_request "$win" || fail "could not send the close request"
ended "the close request"
cmp -s netconfig.txt "$tmp/netconfig.before" || fail "netconfig.txt changed on close"

cat "$tmp/lobby.log"
echo "lobby smoke test passed"
