# Shared by the program tests: a network namespace of their own, ending what
# they started, and waiting for conditions.

# isolate "$@": call first. Runs the script again in a new network namespace
# with its loopback up, so that parallel tests (and other people's) never
# meet: its sockets, the fixed game port and broadcasts included, reach only
# its own loopback, and so does its X server's abstract socket. Where no such
# namespace can be made the test is skipped (exit 77).
isolate() {
  if [[ "${TARN_ISOLATED:-}" == 1 ]]; then
    ip link set lo up || { echo "skipped: the loopback device could not be brought up"; exit 77; }
    return 0
  fi
  if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
    echo "skipped: unshare (util-linux) and ip (iproute2) are needed"
    exit 77
  fi
  local ns=(--net)
  [[ $(id -u) -eq 0 ]] || ns=(--map-root-user --net)
  if ! unshare "${ns[@]}" true 2>/dev/null; then
    echo "skipped: this machine allows no network namespace here"
    exit 77
  fi
  TARN_ISOLATED=1 exec unshare "${ns[@]}" -- bash "$0" "$@"
}

# mark_run ID: every process the test starts from now on carries the mark in
# its environment, viewers that a program opens in sessions of their own too.
mark_run() { export TARN_TEST_RUN="$1"; }

# end_marked: ends, by their ids, the processes that still carry this run's mark.
end_marked() {
  local mark="TARN_TEST_RUN=$TARN_TEST_RUN" env pid
  for env in /proc/[0-9]*/environ; do
    pid="${env#/proc/}"
    pid="${pid%/environ}"
    [[ "$pid" == "$$" || "$pid" == "$BASHPID" ]] && continue
    if tr '\0' '\n' 2>/dev/null <"$env" | grep -qxF "$mark"; then kill -KILL "$pid" 2>/dev/null; fi
  done
}

# wait_for SECONDS COMMAND...: true as soon as the command succeeds, false
# once the seconds have passed. The limits are generous: a loaded machine is
# slow, and a met condition ends the wait at once.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
  return 0
}
