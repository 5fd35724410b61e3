# Shared by the program tests that play the bundled game: a copy of the game
# folder with a probe script of the test's own appended to init.lua, the game
# under a private X server, menu clicks and key presses through xdotool, and
# waiting for the lines the probe writes. Source lib/x11.sh first.
#
# The probe (tests/programs/lib/probe.lua, appended with the log's path) logs
# a line for every script file the game runs ("file NAME"), every scene built
# ("scene NAME"), town entered ("town N") and mission won ("won KEY"), each
# with the career's cash and cargo, into $probe_log.

# game_test_begin: the start shared by the tests that play one game: a
# temporary folder (tmp) removed at the end with the game and its X server,
# and fail, which prints the probe's and the game's last lines and exits.
game_test_begin() {
  tmp="$(mktemp -d)"
  gpid=""
  trap game_test_cleanup EXIT
}
game_test_cleanup() {
  [[ -n "$gpid" ]] && kill -KILL "$gpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
fail() {
  echo "FAIL: $1"
  echo "--- probe"; tail -n 60 "$probe_log"
  echo "--- game"; tail -n 40 "$tmp/game.log"
  exit 1
}

# new_career NAME: from the main menu, a new career in the first slot under
# NAME typed key by key, until the career's first scene is built.
new_career() {
  click_to 30 27 "^file menu/menu_new.lua" || fail "New career"
  click_to 30 27 "^file menu/requester_name.lua" || fail "the first slot"
  sleep 0.3
  local c
  for c in $(grep -o . <<<"$1"); do tap "$c" 0.6; sleep 0.1; done
  click_to 40 42.7 "^scene newcareer" || fail "Start"
}

# game_prepare GAME TMP [EXTRA_LUA]: copies the game folder into TMP/game and
# appends the probe (and EXTRA_LUA, a file) to its init.lua.
game_prepare() {
  local src="$1" tmp="$2"
  gamedir="$tmp/game"
  probe_log="$tmp/probe.log"
  cp -r "$src" "$gamedir" || return 1
  printf 'WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 1\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH\n' >"$gamedir/config.txt"
  rm -f "$gamedir"/GAME_KVO_ENGLISH/saves/slot*.fsv
  {
    echo "probeLog = [[$probe_log]]"
    cat "$(dirname "${BASH_SOURCE[0]}")/probe.lua"
    [[ -n "${3:-}" ]] && cat "$3"
  } >>"$gamedir/GAME_KVO_ENGLISH/init.lua"
  : >"$probe_log"
}

# game_start LOG: starts the game in the copy; sets gpid and win.
game_start() {
  (cd "$gamedir" && DISPLAY="$disp" ALSOFT_DRIVERS=null exec ./Tarnwicket) >>"$1" 2>&1 &
  gpid=$!
  ptr_px=""
  win=""
  for _ in $(seq 1 300); do
    win="$(DISPLAY="$disp" xdotool search --name '^Tarnwicket$' 2>/dev/null | head -n 1)"
    [[ -n "$win" ]] && break
    kill -0 "$gpid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$win" ]] || { echo "no game window"; return 1; }
}

# game_ended SECONDS: waits for the game to end by itself; its exit code.
game_ended() {
  for _ in $(seq 1 $(($1 * 10))); do
    kill -0 "$gpid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$gpid" 2>/dev/null; then echo "the game did not end"; return 1; fi
  wait "$gpid"
  local code=$?
  gpid=""
  return $code
}

# probe_lines: how many lines the probe has written.
probe_lines() { wc -l <"$probe_log"; }

# await PATTERN [AFTER [SECONDS]]: waits until a probe line after line AFTER
# matches PATTERN (an extended regular expression); prints that line.
await() {
  local pattern="$1" after="${2:-0}" seconds="${3:-60}" line
  for _ in $(seq 1 $((seconds * 10))); do
    line="$(tail -n +"$((after + 1))" "$probe_log" | grep -E -m 1 -- "$pattern")"
    if [[ -n "$line" ]]; then echo "$line"; return 0; fi
    kill -0 "$gpid" 2>/dev/null || { echo "the game ended while waiting for: $pattern" >&2; return 1; }
    sleep 0.1
  done
  echo "no probe line matching: $pattern" >&2
  return 1
}

# A value of a probe line: field NAME LINE gives the word after NAME=.
field() { sed -nE "s/.*[[:space:]]$1=([^[:space:]]*).*/\1/p" <<<"$2"; }

# The game's mouse moves one UI unit (a 75th of the view's height) for 7
# pixels of motion at the default sensitivity, and stops at the view's edges:
# a long move up and left puts it in the top-left corner. Moves that reach the
# game within one frame add up, and a move into the corner followed at once by
# one out of it would end in the corner; so the corner move waits for a frame
# of its own, once per scene (a scene's camera height changes how many world
# units a UI unit is), and later moves go from where the pointer is.
ptr_px=""
ptr_py=""
ptr_scenes=""
pointer_to() {
  local scenes tx ty
  scenes="$(grep -c '^scene ' "$probe_log")"
  if [[ -z "$ptr_px" || "$scenes" != "$ptr_scenes" ]]; then
    DISPLAY="$disp" xdotool mousemove_relative -- -4000 -4000
    sleep "${ptr_settle:-0.5}"
    ptr_px=0
    ptr_py=0
    ptr_scenes="$scenes"
  fi
  tx="$(awk "BEGIN{print int($1 * 7 + 0.5)}")"
  ty="$(awk "BEGIN{print int($2 * 7 + 0.5)}")"
  DISPLAY="$disp" xdotool mousemove_relative -- $((tx - ptr_px)) $((ty - ptr_py))
  ptr_px="$tx"
  ptr_py="$ty"
  sleep 0.1
}

# press_button SECONDS: holds the left mouse button.
press_button() {
  DISPLAY="$disp" xdotool mousedown 1
  sleep "$1"
  DISPLAY="$disp" xdotool mouseup 1
}

# click_to UX UY PATTERN: clicks the menu row at UI units (UX, UY) until the
# probe reports PATTERN (the screen the row opens). A click can come before
# the new screen has laid its rows out, so it is repeated, but only after long
# enough that a click that worked has been reported even on a loaded machine.
# The button is held for a second: on a loaded machine a frame can take a
# good part of one, and a press and release between two of the game's input
# polls would not be seen (a plain button fires on the release).
click_to() {
  local before
  before="$(probe_lines)"
  local try
  for try in 1 2 3; do
    # A retry starts again from the corner and waits longer there: on a
    # loaded machine the corner move and the one out of it may have reached
    # the game in one frame, leaving the pointer in the corner.
    ptr_settle=0.5
    if ((try > 1)); then ptr_px=""; ptr_settle=2; fi
    pointer_to "$1" "$2"
    press_button 1
    await "$3" "$before" 10 >/dev/null 2>&1 && return 0
  done
  echo "clicking ($1, $2) never led to: $3" >&2
  return 1
}

# tap KEY [SECONDS]: presses a key for a moment.
tap() {
  DISPLAY="$disp" xdotool keydown "$1"
  sleep "${2:-0.5}"
  DISPLAY="$disp" xdotool keyup "$1"
}

# drive_until PATTERN: holds W (accelerate) until the probe reports PATTERN.
drive_until() {
  local before
  before="$(probe_lines)"
  DISPLAY="$disp" xdotool keydown w
  await "$1" "$before" 90
  local ok=$?
  DISPLAY="$disp" xdotool keyup w
  return $ok
}

# skip_intro: the intro comic ends on Space, held over a few of the game's
# frames (the first ones after start-up are slow); the main menu is built
# before the comic, and Space does nothing to it.
skip_intro() {
  await "^scene title" 0 60 >/dev/null || return 1
  tap space 3
}

# no_script_errors LOG: the engine writes each script error to standard error.
no_script_errors() {
  if grep -E "^gofile:" "$1"; then echo "the game reported script errors"; return 1; fi
  return 0
}
