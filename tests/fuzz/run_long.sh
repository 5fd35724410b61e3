#!/usr/bin/env bash
# Fuzzes for longer than the test suite does:
#   tests/fuzz/run_long.sh [-t SECONDS] [-j JOBS] [NAME...]
# Builds the targets into build/fuzz (clang, configured on first use), then
# runs each named target (every one of tests/fuzz/targets.cmake by default)
# for SECONDS (600) with JOBS workers (4), from the kept seeds and what earlier
# long runs found (build/fuzz/corpus/NAME, kept between runs). Inputs that
# crash or break a property land in build/fuzz/findings/NAME/. docs/fuzzing.md
# says how to keep a finding as a seed.
set -euo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
seconds=600
jobs=4
while getopts "t:j:" opt; do
    case "$opt" in
    t) seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [NAME...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

build="$src/build/fuzz"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE=Fuzz -DTARN_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
    mapfile -t names < <(sed -n 's/^ *\([a-z]*\):[0-9]*.*/\1/p' "$src/tests/fuzz/targets.cmake")
fi

status=0
for name in "${names[@]}"; do
    bin="$build/tests/fuzz/fuzz_$name"
    [[ -x "$bin" ]] || { echo "no target $name"; status=1; continue; }
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    work="$build/work/$name"
    mkdir -p "$corpus" "$findings" "$work"
    echo "== $name: ${seconds}s, $jobs workers"
    fork=()
    [[ "$jobs" -gt 1 ]] && fork=(-fork="$jobs" -ignore_crashes=1)
    if ! (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
            "${fork[@]}" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
            "$src/tests/fuzz/corpus/$name"); then
        status=1
    fi
    if compgen -G "$findings/*" >/dev/null; then
        echo "findings of $name:"
        ls -1 "$findings"
        status=1
    fi
done
exit $status
