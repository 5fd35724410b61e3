#!/usr/bin/env bash
# Draws the lobby's picture and window icon with ImageMagick.
# Usage: tools/make_lobby_art.sh OUTPUT_DIR (the game folder's source, data/)
set -euo pipefail
out="${1:?usage: make_lobby_art.sh OUTPUT_DIR}"
font=DejaVu-Sans-Bold

# 300 x 115, shown right of the sort buttons: a stretch of road with two cars
# side by side and the title.
convert -size 300x115 gradient:'#30343b'-'#111317' -fill none \
  -stroke '#3d424a' -strokewidth 70 -draw "line 0,78 300,78" \
  -stroke '#e0c341' -strokewidth 3 -draw "stroke-dasharray 16 12 line 0,78 300,78" \
  -stroke none -fill '#b8412f' -draw "roundrectangle 186,52 232,70 5,5" \
  -fill '#3f76b5' -draw "roundrectangle 222,86 268,104 5,5" \
  -fill '#00000066' -font "$font" -pointsize 40 -annotate +14+44 'KVO' \
  -fill '#ece7dc' -annotate +12+42 'KVO' \
  -fill '#e0c341' -pointsize 15 -annotate +112+40 'M U L T I P L A Y E R' \
  -strip "PNG24:$out/quillomber_back.png"

convert -size 32x32 xc:'#30343b' \
  -fill '#3f76b5' -stroke '#111317' -strokewidth 1 -draw "roundrectangle 1,1 30,30 6,6" \
  -fill '#ece7dc' -stroke none -font "$font" -pointsize 22 -gravity center -annotate +0+1 'M' \
  -strip "PNG24:$out/quillomber_icon.png"
