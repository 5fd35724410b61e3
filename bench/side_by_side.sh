#!/usr/bin/env bash
# Draws the same quads through the game and through LOVE, side by side on one
# private X server, and times both the same way from outside: the interval
# between buffer swaps, taken by a preloaded library (swapclock.c). Prints
# both medians and their ratio, and the time from launch to the first frame
# of each, and of the game on its bundled data.
#
#   bench/side_by_side.sh [ROUNDS]     (default 3 rounds of 600 frames each)
#
# LOVE (the Debian package "love") is needed only here; it is installed when
# missing. Builds the game in Release into build/bench (TARN_BENCH_BUILD).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
[[ "$rounds" =~ ^[1-9][0-9]?$ ]] || { echo "usage: $0 [ROUNDS 1-99]"; exit 2; }
build="${TARN_BENCH_BUILD:-$root/build/bench}"

if ! command -v love >/dev/null; then
  echo "installing LOVE (package love) for the comparison"
  if [[ $(id -u) -eq 0 ]]; then apt-get install -y love >/dev/null
  else sudo apt-get install -y love >/dev/null; fi
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF -DTARN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tarnwicket swapclock >/dev/null
shim="$build/bench/swapclock.so"
game="$build/game/Tarnwicket"

work="$(mktemp -d /tmp/tarn_side_by_side.XXXXXX)"
xpid=""
cleanup() {
  [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The one texture of every quad: 64 x 64, a soft-edged disc in white.
python3 - "$work/bench_quad.png" <<'PYEOF'
import struct, sys, zlib
w = h = 64
rows = b""
for y in range(h):
    rows += b"\0"
    for x in range(w):
        u, v = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        a = max(0.0, min(1.0, (1.0 - (u * u + v * v)) * 3))
        rows += bytes((255, 255, 255, int(a * 255)))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PYEOF

# The game's folder: its settings, the benchmark's data directory and the
# built-in art; LOVE's: main.lua, conf.lua and the same layout and texture.
side="$root/bench/sidebyside"
mkdir -p "$work/game/textures" "$work/love"
cp -r "$side/BENCH_QUADS" "$work/game/"
cp "$side/layout.lua" "$work/game/BENCH_QUADS/"
cp "$root"/data/textures/*.dds "$work/game/textures/"
cp "$work/bench_quad.png" "$work/game/textures/"
printf 'WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY BENCH_QUADS\n' >"$work/game/config.txt"
cp "$side/love/main.lua" "$side/love/conf.lua" "$side/layout.lua" "$work/bench_quad.png" "$work/love/"

# A private X server of the window's size.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
n=""
for _ in $(seq 1 300); do
  n="$(head -n 1 "$work/display" 2>/dev/null)"
  [[ -n "$n" ]] && break
  sleep 0.05
done
[[ -n "$n" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy

# run NAME FRAMES DIR COMMAND...: one timed run of FRAMES frames (0: the
# first only); its intervals go to $work/NAME.
run() {
  local name="$1" frames="$2" dir="$3"
  shift 3
  (cd "$dir" && SWAPCLOCK_OUT="$work/$name" SWAPCLOCK_FRAMES="$frames" SWAPCLOCK_START="$(date +%s%N)" \
     SWAPCLOCK_STARTUP_OUT="$work/$name.startup" LD_PRELOAD="$shim" timeout 120 "$@" >"$work/$name.log" 2>&1) ||
    { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
}
for r in $(seq 1 "$rounds"); do
  run "game.$r" 600 "$work/game" "$game"
  run "love.$r" 600 "$work/love" love .
  run "bundled.$r" 0 "$build/game" "$game"
done

python3 - "$work" "$rounds" <<'PYEOF'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def frames(name):
    out = []
    for r in range(1, rounds + 1):
        out += [float(v) for v in open(f"{work}/{name}.{r}")]
    return out
def cpu(name):
    return statistics.median(float(open(f"{work}/{name}.{r}.cpu").read()) for r in range(1, rounds + 1))
def startup(name):
    return statistics.median(float(open(f"{work}/{name}.{r}.startup").read()) for r in range(1, rounds + 1))
g, l = statistics.median(frames("game")), statistics.median(frames("love"))
print(f"frame time, median of {rounds} x 600 frames (1024 x 768, 417 quads):")
print(f"  game  {g / 1000:.3f} ms")
print(f"  LOVE  {l / 1000:.3f} ms")
print(f"  ratio {g / l:.2f} (game / LOVE)")
print(f"processor time per frame, all threads: game {cpu('game') / 1000:.3f} ms, LOVE {cpu('love') / 1000:.3f} ms")
print(f"load average while measured: {open('/proc/loadavg').read().split()[1]} (5 minutes)")
print(f"launch to first frame, median: game {startup('game'):.0f} ms, LOVE {startup('love'):.0f} ms "
      f"(these quads); game on its bundled data {startup('bundled'):.0f} ms")
PYEOF
