#!/bin/sh
# Paints every map of the bundled data: the background picture and the
# terrain-info map of each layout file in GAME_KVO_ENGLISH/maps/, into
# data/textures. Usage: tools/make_maps.sh [layout.lua ...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/data/GAME_KVO_ENGLISH
bin=${TMPDIR:-/tmp}/tarn_mappaint
c++ -std=c++17 -O2 -o "$bin" "$root/tools/mappaint.cpp" $(pkg-config --cflags --libs lua5.1-c++)
if [ $# -eq 0 ]; then set -- "$data"/maps/*.lua; fi
for layout in "$@"; do
  "$bin" "$data/common/surfaces.lua" "$layout" "$root/data/textures"
done
rm -f "$bin"
