#!/bin/sh
# Generates the bundled built-in sounds and the bundled song with SoX.
# Usage: tools/make_sounds.sh [source dir]   (writes data/sounds and data/music)
set -eu
root=${1:-$(dirname "$0")/..}
sounds=$root/data/sounds
music=$root/data/music
mkdir -p "$sounds" "$music"
fmt="-R -r 22050 -c 1 -b 16"

# Impact: a low thump with a short noisy crack on top.
sox $fmt -n /tmp/tarn_thump.wav synth 0.35 sine 70-40 fade q 0.002 0.35 0.3
sox $fmt -n /tmp/tarn_crack.wav synth 0.35 brownnoise fade q 0.001 0.35 0.33 lowpass 1800
sox $fmt -m /tmp/tarn_thump.wav /tmp/tarn_crack.wav "$sounds/MS_ImpactDefault.wav" gain -n -3
# Scrape: band-passed noise that grinds along.
sox $fmt -n "$sounds/MS_Impactscrape.wav" synth 0.6 pinknoise bandpass 2200 1.2q tremolo 23 60 fade q 0.02 0.6 0.2 gain -n -4
# Skid on hard ground: a wavering squeal over hiss, loopable (whole seconds, no fades).
sox $fmt -n /tmp/tarn_squeal.wav synth 1.0 sine 880 synth 1.0 sine fmod 6 8
sox $fmt -n /tmp/tarn_hiss.wav synth 1.0 whitenoise gain -18 highpass 3000
sox $fmt -m /tmp/tarn_squeal.wav /tmp/tarn_hiss.wav "$sounds/ML_SkidCon.wav" gain -n -6
# Skid on snow: a soft crunching rustle, loopable.
sox $fmt -n "$sounds/ML_SkidSnow.wav" synth 1.0 brownnoise bandpass 900 0.8q tremolo 14 70 gain -n -6

# A short bundled song: a plucked arpeggio over a bass line, eight seconds.
notes=""
i=0
for n in A3 C4 E4 A4 G3 B3 D4 G4 F3 A3 C4 F4 E3 G3 B3 E4; do
  for rep in 1 2; do
    sox -R -r 44100 -c 1 -b 16 -n -r 22050 /tmp/tarn_note_$i.wav synth 0.25 pluck $n gain -6 rate 22050
    notes="$notes /tmp/tarn_note_$i.wav"
    i=$((i + 1))
  done
done
sox $fmt $notes /tmp/tarn_melody.wav
bass=""
for n in A2 G2 F2 E2; do
  sox $fmt -n /tmp/tarn_bass_$n.wav synth 2 sine $n synth 2 sine amod 2 80 fade q 0.02 2 0.1 gain -14
  bass="$bass /tmp/tarn_bass_$n.wav"
done
sox $fmt $bass /tmp/tarn_bass.wav
sox $fmt -m /tmp/tarn_melody.wav /tmp/tarn_bass.wav -C 0 "$music/tarn_theme.ogg" fade q 0.01 8 0.5 gain -n -3

rm -f /tmp/tarn_thump.wav /tmp/tarn_crack.wav /tmp/tarn_squeal.wav /tmp/tarn_hiss.wav /tmp/tarn_note_*.wav \
      /tmp/tarn_melody.wav /tmp/tarn_bass.wav /tmp/tarn_bass_*.wav
