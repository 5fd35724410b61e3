# Shared by the multiplayer program tests: game processes in the test's own
# network namespace (isolate, x11.sh), driven by real keys and clicks under Xvfb,
# watched through the probe script (match_probe.lua) and the server's answer
# to the lobby's ping. Source x11.sh first. The key and button presses are
# game.sh's; they go to the window that has the focus.
source "$(dirname "${BASH_SOURCE[0]}")/game.sh"

# The game's relative mouse motion: 7 pixels of motion per UI unit at the
# default mouse sense; the view is 75 UI units high.
MATCH_PX_PER_UI=7

# make_match_folder GAME DIR: a copy of the game folder in DIR/game with a small
# window and the probe appended to init.lua.
make_match_folder() {
  local game="$1" dir="$2"
  cp -r "$game" "$dir/game" || return 1
  printf 'WIDTH 640\nHEIGHT 480\nWINDOWED 1\nVSYNC 1\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH\n' >"$dir/game/config.txt"
  cp "$(dirname "${BASH_SOURCE[0]}")/match_probe.lua" "$dir/game/GAME_KVO_ENGLISH/match_probe.lua" || return 1
  printf '\ngofile("match_probe.lua")\n' >>"$dir/game/GAME_KVO_ENGLISH/init.lua"
  match_dir="$dir"
}

# match_test_begin GAME: the start of every match test, after isolate: a
# temporary folder (tmp, match_dir) with the game folder and an X server,
# cleaned up by match_cleanup at the end.
match_test_begin() {
  tmp="$(mktemp -d)"
  match_dir="$tmp"
  trap match_cleanup EXIT
  start_xvfb "$tmp" || exit 1
  make_match_folder "$1" "$tmp" || exit 1
}

declare -A game_pid game_win
match_x=0

# start_game NAME WORD...: starts the game with its seven words; its probe
# files are $match_dir/NAME.*, its output $match_dir/NAME.out. Sets
# game_pid[NAME] and game_win[NAME] once the window is there.
start_game() {
  local name="$1"
  shift
  rm -f "$match_dir/$name".*
  (cd "$match_dir/game" && TARN_PROBE="$match_dir/$name" DISPLAY="$disp" ALSOFT_DRIVERS=null \
    exec ./Tarnwicket "$@" >"$match_dir/$name.out" 2>&1) &
  game_pid[$name]=$!
  # Its window: a game window of that process. On a loaded machine the
  # start takes a while.
  local w="" c until=$((SECONDS + 90))
  while ((SECONDS < until)); do
    for c in $(DISPLAY="$disp" xdotool search --name '^Tarnwicket$' 2>/dev/null); do
      [[ "$(DISPLAY="$disp" xdotool getwindowpid "$c" 2>/dev/null)" == "${game_pid[$name]}" ]] && w="$c"
    done
    [[ -n "$w" ]] && break
    alive "$name" || match_fail "$name ended at its start"
    sleep 0.2
  done
  [[ -n "$w" ]] || match_fail "$name: no game window"
  game_win[$name]="$w"
  # Side by side on the screen, four to it, so a screenshot shows them all;
  # a window off the screen would get no clicks.
  DISPLAY="$disp" xdotool windowmove "$w" $((match_x % 2 * 640)) $((match_x / 2 % 2 * 512)) 2>/dev/null
  match_x=$(((match_x + 1) % 4))
}

# step TEXT: says what the test does next, with the seconds since it began.
step() { echo "[$SECONDS s] $1"; }

match_fail() {
  echo "FAILED: $1"
  match_failed=1
  local g
  for g in "${!game_pid[@]}"; do
    if alive "$g"; then echo "$g runs (window ${game_win[$g]:-none})"; else echo "$g has ended"; fi
  done
  echo "game windows: $(DISPLAY="$disp" xdotool search --name '^Tarnwicket$' 2>/dev/null | tr '\n' ' ')"
  local f
  for f in "$match_dir"/*.out "$match_dir"/*.log; do
    [[ -f "$f" ]] || continue
    echo "--- $(basename "$f")"
    tail -n 40 "$f"
  done
  [[ -n "${disp:-}" ]] && DISPLAY="$disp" import -window root "$match_dir/failure.png" 2>/dev/null &&
    echo "screenshot: $match_dir/failure.png"
  exit 1
}

# wait_until SECONDS DESCRIPTION COMMAND...: the same, and the test fails
# when COMMAND never held.
wait_until() {
  local seconds="$1" what="$2"
  shift 2
  wait_for "$seconds" "$@" || match_fail "timed out after ${seconds}s: $what"
}

alive() { kill -0 "${game_pid[$1]}" 2>/dev/null; }

# focus NAME: keyboard and mouse go to that game's window.
focus() {
  local w="${game_win[$1]}" n
  [[ "$(DISPLAY="$disp" xdotool getwindowfocus 2>/dev/null)" == "$w" ]] && return 0
  for n in 1 2 3 4 5; do
    timeout 5 env DISPLAY="$disp" xdotool windowfocus --sync "$w" 2>/dev/null
    # The game takes the keyboard and the mouse a frame or two later.
    sleep 0.4
    [[ "$(DISPLAY="$disp" xdotool getwindowfocus 2>/dev/null)" == "$w" ]] && return 0
  done
  match_fail "$1: its window does not take the focus"
}

# The game reads its keys and its mouse once a frame, and on a loaded
# machine a frame may take a good part of a second: every key and button is
# held, and every step of the mouse waits, this long (TARN_MATCH_PACE).
MATCH_PACE="${TARN_MATCH_PACE:-0.6}"

tap_key() {
  focus "$1"
  tap "$2" "$MATCH_PACE"
  sleep "$MATCH_PACE"
}
hold_key() {
  focus "$1"
  tap "$2" "$3"
}

# point NAME X Y: the game's cursor to (X, Y) in UI units from the view's
# top-left corner: pushed into the corner first (the game holds it inside
# the view), then moved by relative motion in a later frame.
point() {
  focus "$1"
  DISPLAY="$disp" xdotool mousemove_relative -- -4000 -4000
  sleep "$MATCH_PACE"
  DISPLAY="$disp" xdotool mousemove_relative -- $(($2 * MATCH_PX_PER_UI)) $(($3 * MATCH_PX_PER_UI))
  sleep "$MATCH_PACE"
}

# click NAME X Y: a left click at (X, Y) in UI units.
click_ui() {
  point "$1" "$2" "$3"
  press_button "$MATCH_PACE"
  sleep "$MATCH_PACE"
  # TARN_MATCH_SHOTS=1 keeps a screenshot after every click, to see why a test failed.
  if [[ -n "${TARN_MATCH_SHOTS:-}" ]]; then
    match_shots=$((${match_shots:-0} + 1))
    DISPLAY="$disp" import -window root "$match_dir/click$(printf %03d "$match_shots")-$1.png" 2>/dev/null
  fi
}

# hold_button NAME SECONDS: holds the left mouse button where the cursor is.
hold_button() {
  focus "$1"
  press_button "$2"
}

# The probe's files.
probe_log() { cat "$match_dir/$1.log" 2>/dev/null; }
probe_ran() { grep -c "^ran $2\$" "$match_dir/$1.log" 2>/dev/null || true; }
state_value() { awk -v k="$2" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$match_dir/$1.state" 2>/dev/null; }
state_mobs() { awk '$1 == "mob" { print $2, $3, $4 }' "$match_dir/$1.state" 2>/dev/null; }

# snapshot NAME: opens the game's pause menu (the probe writes its snapshot
# there) and closes it again with Escape. Escape in another menu (a shop
# that just opened) runs that menu's escape instead: then it tries again.
try_snapshot() {
  local before n
  before="$(state_value "$1" seq)"
  focus "$1"
  DISPLAY="$disp" xdotool keydown Escape
  for n in $(seq 1 50); do
    if [[ "$(state_value "$1" seq)" != "$before" && -n "$(state_value "$1" seq)" ]]; then
      DISPLAY="$disp" xdotool keyup Escape
      sleep "$MATCH_PACE"
      tap_key "$1" Escape
      return 0
    fi
    sleep 0.1
  done
  DISPLAY="$disp" xdotool keyup Escape
  return 1
}
snapshot() {
  local n
  for n in 1 2 3; do
    try_snapshot "$1" && return 0
    sleep 1
  done
  match_fail "$1: the pause menu wrote no snapshot"
}

# probe_cmd NAME TEXT: script text the probe runs at that game's next pause menu.
probe_cmd() { printf '%s\n' "$2" >>"$match_dir/$1.cmd"; }
probe_rules() { printf '%s\n' "$2" >>"$match_dir/$1.rules"; }

# pong_field FIELD: the server's answer to the lobby's ping on 127.0.0.1, as
# the lobby reads it: players, maxplayers, name or type; empty without an answer.
pong_field() {
  python3 - "$1" <<'PYEOF'
import socket, struct, sys
magic = bytes([0xFF, 0xFE]) + b"TarnPg"
ping = magic + b"P" + struct.pack("<I", 0) + b"\0"
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(1.0)
try:
    # As the lobby pings: padded to hold any answer (a server answers no
    # ping smaller than its answer), and the short form too.
    s.sendto(ping + b"\0" * 400, ("127.0.0.1", 55100))
    s.sendto(ping, ("127.0.0.1", 55100))
    data, _ = s.recvfrom(2048)
except OSError:
    sys.exit(0)
if len(data) < 13 + 84 or data[:8] != magic or data[8:9] != b"Q":
    sys.exit(0)
info = data[13:13 + 84]
text = lambda b: b.split(b"\0")[0].decode("latin-1")
fields = {"name": text(info[0:20]), "players": struct.unpack("<i", info[44:48])[0],
          "maxplayers": struct.unpack("<i", info[48:52])[0], "type": text(info[56:76])}
print(fields[sys.argv[1]])
PYEOF
}
players_are() { [[ "$(pong_field players)" == "$1" ]]; }

# end_game NAME: waits for the process to end and checks it ended cleanly:
# exit code 0, no sanitizer report and no script error.
end_game() {
  local name="$1" code
  for _ in $(seq 1 150); do alive "$name" || break; sleep 0.1; done
  alive "$name" && match_fail "$name did not end"
  wait "${game_pid[$name]}"
  code=$?
  unset "game_pid[$name]"
  [[ $code -eq 0 ]] || match_fail "$name ended with exit code $code"
  if grep -qE "ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:" "$match_dir/$name.out"; then
    match_fail "$name: sanitizer report"
  fi
  no_script_errors "$match_dir/$name.out" || match_fail "$name: script errors"
}

# The trap of every match test: kills what still runs and removes the
# test's folder, which a failed test keeps for a look (its path is printed).
match_cleanup() {
  local p
  for p in "${game_pid[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [[ -n "${xpid:-}" ]] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  if [[ -n "${match_failed:-}" ]]; then
    echo "the test's files: $match_dir"
  else
    rm -rf "$match_dir"
  fi
}

# --- what a player does, through the bundled menus ---
# The menus' rows: 5 UI units apart from y 15 at x 15 (menu/, mpgui/).

ran_more() { [[ "$(probe_ran "$1" "$2")" -gt "$3" ]]; }
has_car() { snapshot "$1"; [[ "$(state_value "$1" car | cut -d' ' -f1)" -gt 0 ]]; }
has_no_car() { snapshot "$1"; [[ "$(state_value "$1" car | cut -d' ' -f1)" -eq 0 ]]; }
cash_of() { snapshot "$1"; state_value "$1" cash; }

# buy_car NAME [GUNROW]: a left click opens the car shop (in soccer, with
# match_soccer=1, it gives the team's car at once), a click on a row (10 UI
# units high from y 34) buys that car, which
# waits in the gun shop; a click on GUNROW's left-mount button buys that gun
# (0 first); "Drive" lets the car go.
buy_car() {
  local name="$1" gunrow="${2:-}" guns shops n row
  for n in 1 2 3; do
    # The first row, then the second: both hold cheap cars.
    row=$(((n - 1) % 2))
    guns="$(probe_ran "$name" mpgui/mpgui_buyguns.lua)"
    shops="$(probe_ran "$name" mpgui/mpgui_deathmatchBuy.lua)"
    click_ui "$name" 50 50
    if [[ "${match_soccer:-0}" != 1 ]]; then
      wait_for 10 ran_more "$name" mpgui/mpgui_deathmatchBuy.lua "$shops" || continue
      click_ui "$name" 40 $((34 + 10 * row))
    fi
    # The frozen car runs the gun shop's file in every frame until it drives.
    wait_for 15 ran_more "$name" mpgui/mpgui_buyguns.lua "$guns" && break
    # The car shop's row was not hit: Escape closes the shop, try again.
    tap_key "$name" Escape
  done
  [[ "$(probe_ran "$name" mpgui/mpgui_buyguns.lua)" -gt "$guns" ]] ||
    match_fail "$name: no car from the car shop ($(grep 'with cash' "$match_dir/$name.log" | tail -n 1))"
  sleep 1
  if [[ -n "$gunrow" ]]; then click_ui "$name" 73 $((32 + 5 * gunrow)); fi
  click_ui "$name" 30 67
  # Should "Drive" have been missed, Escape in the gun shop drives too.
  wait_until 40 "$name: drives a car of its own" has_car "$name"
  step "$name has a car"
}

# quit_game NAME [ROW]: "Quit" in the pause menu (row 3, or 4 in team games).
quit_game() {
  local row="${2:-3}"
  tap_key "$1" Escape
  sleep 0.5
  click_ui "$1" 30 $((17 + 5 * row))
}

# Cars in a snapshot: "index structure max" for mobs whose maximum structure
# is a car's (plain mobs and free slots show 99, bullets 1).
state_cars() { state_mobs "$1" | awk '$3 > 20 && $3 != 99'; }

# agrees NAME...: each NAME sees the server's cars, each with the structure
# the server gave it. The server's snapshots just before and just after a
# client's bracket what that client shows, so fighting meanwhile does not
# matter.
agrees() {
  local name
  snapshot host
  state_cars host >"$match_dir/agree.before"
  for name in "$@"; do
    snapshot "$name"
    state_cars "$name" >"$match_dir/agree.seen"
    snapshot host
    state_cars host >"$match_dir/agree.after"
    awk -v who="$name" '
      FILENAME ~ /before$/ { bs[$1] = $2; bm[$1] = $3; next }
      FILENAME ~ /after$/ { as[$1] = $2; am[$1] = $3; next }
      { seen[$1] = 1
        ok = 0
        if (($1 in bm) && bm[$1] == $3 && ($1 in am) && am[$1] == $3) {
          lo = bs[$1] < as[$1] ? bs[$1] : as[$1]; hi = bs[$1] < as[$1] ? as[$1] : bs[$1]
          ok = $2 >= lo && $2 <= hi
        } else if (($1 in bm) && bm[$1] == $3 && !($1 in am)) ok = $2 <= bs[$1]
        else if (($1 in am) && am[$1] == $3 && !($1 in bm)) ok = $2 >= as[$1]
        if (!ok) { print who ": car " $1 " shows " $2 "/" $3 " against the server'"'"'s " bs[$1] "/" bm[$1] " then " as[$1] "/" am[$1]; bad = 1 } }
      END { for (i in bm) if ((i in am) && bm[i] == am[i] && !(i in seen)) { print who ": car " i " is missing"; bad = 1 }
            exit bad }' "$match_dir/agree.before" "$match_dir/agree.after" "$match_dir/agree.seen" || return 1
    mv "$match_dir/agree.after" "$match_dir/agree.before"
  done
}

# check_agrees NAME...: agrees, with two more tries while cars come and go.
check_agrees() {
  local n
  for n in 1 2 3; do
    agrees "$@" >"$match_dir/agree.out" && return 0
    sleep 1
  done
  cat "$match_dir/agree.out"
  match_fail "a client does not see the server's cars"
}

# sees_cars NAME: NAME has every car of the server's last snapshot.
sees_cars() {
  snapshot "$1"
  [[ -z "$(comm -23 <(state_cars host | cut -d' ' -f1 | sort) <(state_cars "$1" | cut -d' ' -f1 | sort))" ]]
}

# rig_cars SCRIPT ASSIGN NAME...: the server runs SCRIPT, which sets out cars;
# once every NAME has them (a car a script sets out reaches the clients with
# the next state update), the server runs ASSIGN, which hands them over.
rig_cars() {
  local make="$1" assign="$2" name
  shift 2
  probe_cmd host "$make"
  snapshot host
  for name in "$@"; do wait_until 30 "$name gets the cars the server set out" sees_cars "$name"; done
  probe_cmd host "$assign"
  snapshot host
  sleep 1
}
