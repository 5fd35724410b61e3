#!/usr/bin/env bash
# Builds the game and starts it from the assembled game folder.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF -DTARN_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)"
cd "$root/build/release/game"
exec ./Tarnwicket "$@"
