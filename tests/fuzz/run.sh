#!/usr/bin/env bash
# Runs one libFuzzer target briefly, as the test suite does (fuzz.NAME):
#   tests/fuzz/run.sh BINARY SECONDS FINDINGS
# Every kept seed of tests/fuzz/corpus/NAME runs first, then new inputs until
# the time is up (TARN_FUZZ_SECONDS overrides it). A crash, a sanitizer
# report, a leak, a timeout or a broken property fails the run, and the input
# that did it is kept as FINDINGS/NAME/crash-... (its path is printed). New
# inputs go to a scratch folder and are dropped with it.
set -euo pipefail

# In a network namespace of its own where one can be made, its loopback up:
# the datagram target's sockets then meet no other test's. Elsewhere it keeps
# to ports the system picks on the loopback interface.
if [[ "${TARN_FUZZ_ISOLATED:-}" != 1 ]] && command -v unshare >/dev/null && command -v ip >/dev/null; then
    ns=(--net)
    [[ $(id -u) -eq 0 ]] || ns=(--map-root-user --net)
    if unshare "${ns[@]}" true 2>/dev/null; then
        TARN_FUZZ_ISOLATED=1 exec unshare "${ns[@]}" -- bash "$0" "$@"
    fi
fi
[[ "${TARN_FUZZ_ISOLATED:-}" == 1 ]] && ip link set lo up

src="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$1"
seconds="${TARN_FUZZ_SECONDS:-$2}"
findings="$3"
name="$(basename "$bin")"
name="${name#fuzz_}"
[[ -x "$bin" ]] || { echo "$bin is not built"; exit 1; }
seeds="$src/tests/fuzz/corpus/$name"
[[ -d "$seeds" ]] || { echo "no seeds in $seeds"; exit 1; }

mkdir -p "$findings/$name"
# In memory where there is a tmpfs: the targets rewrite their files for every input.
scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus" "$scratch/files"
cd "$scratch"
TARN_FUZZ_SCRATCH="$scratch/files" "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name/" "$scratch/corpus" "$seeds"
