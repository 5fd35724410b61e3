#!/usr/bin/env bash
# Fuzzes the hand-written DDS, TGA and BMP decoders with libFuzzer for a short
# while, starting from the seed corpus. Fails on any crash, sanitizer report
# or broken result.
set -euo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${TARN_FUZZ_SECONDS:-20}"
cxx="${TARN_FUZZ_CXX:-clang++-14}"

if ! command -v "$cxx" >/dev/null; then
    echo "fuzz_images: $cxx not found (packages clang-14, libclang-rt-14-dev)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$src/tests/fuzz/fuzz_images.cpp" \
    "$src/platform/image/dds.cpp" "$src/platform/image/tga.cpp" "$src/platform/image/bmp.cpp" \
    -o "$work/fuzz_images"

mkdir "$work/corpus"
# A crashing input is kept beside the game folder (the build folder) when one
# is given, else it is only printed.
artifacts="$work/"
if [ -n "${1:-}" ] && [ -d "$1/.." ]; then artifacts="$(cd "$1/.." && pwd)/fuzz_images-"; fi
# New inputs go into the scratch corpus; the seeds in the tree stay as they are.
cd "$work"
ASAN_OPTIONS=detect_leaks=1 ./fuzz_images -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$work/corpus" "$src/tests/fuzz/corpus"
