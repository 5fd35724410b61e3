#!/usr/bin/env bash
# Draws the launcher's background picture and window icon with ImageMagick.
# Usage: tools/make_launcher_art.sh OUTPUT_DIR (the game folder's source, data/)
set -euo pipefail
out="${1:?usage: make_launcher_art.sh OUTPUT_DIR}"
font=DejaVu-Sans-Bold

# 500 x 470 like the window: asphalt, a road bending up to the right with its
# lane marks and skid marks, the title in the free top-right corner. The
# controls cover the left panel and the bottom row.
convert -size 500x470 gradient:'#30343b'-'#111317' -fill none \
  -stroke '#575d66' -strokewidth 104 -draw "path 'M 300,500 C 330,380 400,290 540,240'" \
  -stroke '#3d424a' -strokewidth 96 -draw "path 'M 300,500 C 330,380 400,290 540,240'" \
  -stroke '#e0c341' -strokewidth 4 -draw "stroke-dasharray 18 14 path 'M 300,500 C 330,380 400,290 540,240'" \
  -stroke '#1c1e22' -strokewidth 5 \
  -draw "path 'M 262,420 C 290,350 340,300 420,268 M 280,428 C 306,362 352,314 430,284'" \
  -stroke none -fill '#00000066' -font "$font" -pointsize 92 -annotate +248+128 'KVO' \
  -fill '#ece7dc' -annotate +244+124 'KVO' \
  -fill '#e0c341' -pointsize 22 -annotate +252+158 'L A U N C H' \
  -strip "PNG24:$out/varnoth_back.png"

convert -size 32x32 xc:'#30343b' \
  -fill '#e0c341' -stroke '#111317' -strokewidth 1 -draw "roundrectangle 1,1 30,30 6,6" \
  -fill '#111317' -stroke none -font "$font" -pointsize 22 -gravity center -annotate +0+1 'K' \
  -strip "PNG24:$out/varnoth_icon.png"
