#!/bin/sh
# Renders the bundled songs with makemusic and encodes them as mono Ogg
# Vorbis into data/music.
# Usage: tools/make_music.sh BUILD_DIR [source dir]   (BUILD_DIR holds tools/makemusic)
set -eu
build=$1
root=${2:-$(dirname "$0")/..}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/tools/makemusic" "$tmp"
for wav in "$tmp"/*.wav; do
  name=$(basename "$wav" .wav)
  sox "$wav" -C 0 "$root/data/music/$name.ogg"
done
