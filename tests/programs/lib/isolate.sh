# Shared by the program tests: namespaces of their own, and waiting for conditions.

# isolate "$@": call first, before making any temporary folder. Runs the
# script again in new network, process and mount namespaces with a private
# /tmp, so that parallel tests (and other people's) never meet: its sockets,
# the fixed game port and broadcasts included, reach only its own loopback;
# its X server's display number, lock file and sockets are its own; and every
# process it started, viewers the programs open included, ends with it.
# Where such namespaces can't be made the test is skipped (exit 77).
isolate() {
  if [[ "${TARN_ISOLATED:-}" == 1 ]]; then
    mount -t tmpfs -o mode=1777 tmpfs /tmp || { echo "skipped: no private /tmp could be mounted"; exit 77; }
    ip link set lo up || { echo "skipped: the loopback device could not be brought up"; exit 77; }
    return 0
  fi
  if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
    echo "skipped: unshare (util-linux) and ip (iproute2) are needed"
    exit 77
  fi
  local ns=(--net --pid --fork --kill-child --mount --mount-proc)
  [[ $(id -u) -eq 0 ]] || ns=(--map-root-user "${ns[@]}")
  if ! unshare "${ns[@]}" true 2>/dev/null; then
    echo "skipped: this machine allows no network, process and mount namespaces here"
    exit 77
  fi
  TARN_ISOLATED=1 exec unshare "${ns[@]}" -- bash "$0" "$@"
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
