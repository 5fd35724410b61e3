#!/usr/bin/env bash
# The X server going away under the running game (the display closes, a
# remote session drops) ends the game within a few seconds, also when SIGTERM
# comes at the same moment; the game says why, and no process of the test is
# left behind, not even one stopped in the kernel.
set -uo pipefail
game="$1"
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/game.sh"
isolate "$@"
tmp="$(mktemp -d)"
mark_run "$tmp"
gpid=""
xpid=""
cleanup() {
  [[ -n "$gpid" ]] && kill -KILL "$gpid" 2>/dev/null
  [[ -n "$xpid" ]] && kill -KILL "$xpid" 2>/dev/null
  end_marked
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
game_prepare "$game" "$tmp" || exit 1
log="$tmp/game.log"

# A fresh X server and the game on it, past its start-up script.
start_game() {
  start_xvfb "$tmp" || exit 1
  local before
  before="$(probe_lines)"
  : >"$log"
  game_start "$log" || { cat "$log"; exit 1; }
  await '^scene' "$before" 240 >/dev/null || { cat "$log"; exit 1; }
}

# ends_within SECONDS WHAT: the game is gone that soon after WHAT; sets code
# and prints how long it took.
ends_within() {
  local t0 t1
  t0=$(date +%s%N)
  for _ in $(seq 1 $(($1 * 20))); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.05; done
  t1=$(date +%s%N)
  if kill -0 "$gpid" 2>/dev/null; then
    echo "the game still runs $1 s after $2:"
    ps -o pid,stat,pcpu,wchan:20,cmd -p "$gpid"
    cat "$log"
    exit 1
  fi
  wait "$gpid"
  code=$?
  gpid=""
  echo "ended $(((t1 - t0) / 1000000)) ms after $2 (exit code $code)"
  wait "$xpid" 2>/dev/null
  xpid=""
}

# No process but this script carries the run's mark any more.
none_left() {
  local env pid left=""
  for env in /proc/[0-9]*/environ; do
    pid="${env#/proc/}"
    pid="${pid%/environ}"
    [[ "$pid" == "$$" || "$pid" == "$BASHPID" ]] && continue
    if tr '\0' '\n' 2>/dev/null <"$env" | grep -qxF "TARN_TEST_RUN=$TARN_TEST_RUN"; then left+=" $pid"; fi
  done
  [[ -z "$left" ]] && return 0
  echo "processes left behind:"
  ps -o pid,stat,pcpu,cmd -p "${left# }"
  return 1
}

for how in TERM KILL; do
  start_game
  kill -"$how" "$xpid"
  ends_within 10 "the X server got SIG$how"
  grep -q "display connection lost" "$log" || { echo "no word of the lost display:"; cat "$log"; exit 1; }
  [[ $code -eq 1 ]] || { echo "exit code $code after the X server got SIG$how"; cat "$log"; exit 1; }
  none_left || exit 1
done

# SIGTERM and the end of the X server together, as when a session closes:
# either may be seen first, and the game ends either way.
start_game
kill -TERM "$gpid"
kill -KILL "$xpid"
ends_within 10 "SIGTERM with the X server killed"
[[ $code -eq 0 || $code -eq 1 ]] || { echo "exit code $code after SIGTERM with the X server killed"; cat "$log"; exit 1; }
none_left || exit 1
echo "display lost test passed"
