#!/bin/sh
# Generates every bundled sound with SoX: the built-in collision and skid
# sounds, the effects (MS_*) and the engine loops (ML_*), as 16-bit mono WAV
# at 22050 Hz. Loops are exactly one second of whole cycles, cut from the
# steady middle of a longer take so that the seam does not click; the engine
# plays a loop at 22050 Hz times its pitch, so they must stay at that rate.
# Usage: tools/make_sounds.sh [source dir]   (writes data/sounds)
set -eu
root=${1:-$(dirname "$0")/..}
out=$root/data/sounds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt="-G -R -r 22050 -c 1 -b 16"

# tone NAME SECONDS SYNTH-ARGS... : a raw layer in $tmp (effects may follow
# the synth arguments).
tone() {
  name=$1 secs=$2
  shift 2
  sox $fmt -n "$tmp/$name.wav" synth "$secs" "$@"
}
# mixdown OUT GAIN LAYERS... [-- EFFECTS]: mixes the layers into data/sounds,
# normalised to GAIN dB, with the effects after "--".
mixdown() {
  dest=$1 level=$2
  shift 2
  layers=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do layers="$layers $tmp/$1.wav"; shift; done
  [ $# -gt 0 ] && shift
  if [ "$(echo $layers | wc -w)" -gt 1 ]; then
    sox $fmt -m $layers "$out/$dest" "$@" gain -n "$level"
  else
    sox $fmt $layers "$out/$dest" "$@" gain -n "$level"
  fi
}
# later NAME SECONDS: the layer NAME delayed by SECONDS.
later() { sox $fmt "$tmp/$1.wav" "$tmp/$1_d.wav" pad "$2"; mv "$tmp/$1_d.wav" "$tmp/$1.wav"; }
# loop DEST SECONDS-OF-TAKE LAYERS... -- EFFECTS: one steady second from the take.
loop() {
  dest=$1
  shift
  layers=""
  while [ "$1" != "--" ]; do layers="$layers $tmp/$1.wav"; shift; done
  shift
  if [ "$(echo $layers | wc -w)" -gt 1 ]; then sox $fmt -m $layers "$tmp/take.wav" "$@"; else sox $fmt $layers "$tmp/take.wav" "$@"; fi
  sox $fmt "$tmp/take.wav" "$out/$dest" trim 1 1 gain -n -4
}

# --- built-in: collisions and skids ---
tone thump 0.35 sine 70-40 fade q 0.002 0.35 0.3
tone crack 0.35 brownnoise fade q 0.001 0.35 0.33 lowpass 1800
mixdown MS_ImpactDefault.wav -3 thump crack
tone scrape 0.6 pinknoise bandpass 2200 1.2q tremolo 23 60 fade q 0.02 0.6 0.2
mixdown MS_Impactscrape.wav -4 scrape
tone squeal 3 sine 880 synth 3 sine fmod 6 8
tone hiss 3 whitenoise gain -18 highpass 3000
loop ML_SkidCon.wav squeal hiss --
tone crunch 3 brownnoise bandpass 900 0.8q tremolo 14 70
loop ML_SkidSnow.wav crunch --

# --- guns ---
tone boom 0.8 sine 120-35 fade l 0.002 0.8 0.75
tone blast 0.8 brownnoise lowpass 900 fade l 0.001 0.8 0.78
mixdown MS_GunCannon.wav -1 boom blast -- overdrive 12 reverb 25
tone crack 0.16 whitenoise highpass 900 fade l 0.001 0.16 0.15
tone kick 0.16 square 180-60 fade l 0.001 0.16 0.15 gain -8
mixdown MS_GunMachine.wav -2 crack kick -- overdrive 8
tone pop 1.1 brownnoise lowpass 700 fade l 0.001 0.25 0.24
tone whoosh 1.1 pinknoise highpass 400 lowpass 3200 tremolo 31 25 fade q 0.06 1.1 0.9
tone whine 1.1 sine 320-1100 fade q 0.1 1.1 0.8 gain -14
mixdown MS_GunRocket.wav -2 pop whoosh whine
tone burst 0.5 whitenoise lowpass 3500 fade l 0.001 0.5 0.48
tone body 0.5 brownnoise lowpass 500 fade l 0.001 0.5 0.45
mixdown MS_GunShotgun.wav -1 burst body -- overdrive 10 reverb 30
tone zap 0.35 square 1700-180 fade l 0.001 0.35 0.33 gain -6
tone zing 0.35 sine 3400-500 fade l 0.001 0.35 0.33
mixdown MS_GunLaser.wav -3 zap zing -- phaser 0.8 0.74 3 0.4 0.5 -t
tone sizzle 0.3 whitenoise bandpass 4200 1q tremolo 60 90 fade l 0.001 0.3 0.28
tone drop 0.3 sine 900-250 fade l 0.001 0.3 0.28 gain -6
mixdown MS_LaserHit.wav -4 sizzle drop
tone clunk 0.75 sine 95-45 fade l 0.001 0.12 0.11
tone motor 0.75 sawtooth 160-520 tremolo 38 40 lowpass 2500 fade q 0.08 0.75 0.3 gain -8
later motor 0.08
mixdown MS_RCLaunch.wav -3 clunk motor
tone glug 0.55 sine 260-70 synth 0.55 sine fmod 11 30 fade l 0.01 0.55 0.5
tone splat 0.55 brownnoise lowpass 450 fade l 0.002 0.35 0.33
mixdown MS_OilDrop.wav -3 glug splat
tone clank 0.4 sine 820 sine 1290 sine 2030 fade l 0.001 0.4 0.39
tone tick 0.4 whitenoise highpass 3000 fade l 0.001 0.03 0.029
mixdown MS_MineDrop.wav -4 clank tick
tone click 0.5 whitenoise highpass 2500 fade l 0.001 0.04 0.039
tone clack 0.5 whitenoise bandpass 1400 2q fade l 0.001 0.08 0.079
tone clackb 0.5 sine 600 fade l 0.001 0.08 0.079 gain -6
later clack 0.26
later clackb 0.26
mixdown MS_Reload.wav -4 click clack clackb -- trim 0 0.5
tone ping 0.28 sine 2650-2250 fade l 0.001 0.28 0.27
tone hit 0.28 whitenoise highpass 1500 fade l 0.001 0.05 0.049
mixdown MS_BulletHit.wav -5 ping hit

# --- explosions ---
tone rumble 2.0 brownnoise lowpass 450 fade l 0.003 2.0 1.95
tone low 2.0 sine 65-25 fade l 0.003 2.0 1.9
tone crackle 2.0 whitenoise lowpass 2400 tremolo 23 90 fade l 0.002 1.2 1.15 gain -6
mixdown MS_Explosion.wav -1 rumble low crackle -- overdrive 14 reverb 55
tone rumble 0.9 brownnoise lowpass 700 fade l 0.002 0.9 0.88
tone low 0.9 sine 90-40 fade l 0.002 0.9 0.85
mixdown MS_ExplosionSmall.wav -2 rumble low -- overdrive 10 reverb 30
tone rumble 2.2 brownnoise lowpass 450 fade l 0.003 2.2 2.15
tone low 2.2 sine 60-25 fade l 0.003 2.2 2.1
tone crunch 2.2 pinknoise bandpass 1300 1.5q tremolo 17 80 fade l 0.002 0.9 0.85 gain -4
tone clink 2.2 sine 1900 sine 2900 fade l 0.001 0.25 0.24 gain -10
later clink 0.7
mixdown MS_CarWreck.wav -1 rumble low crunch clink -- overdrive 12 reverb 50 trim 0 2.2

# --- money, pickups, menus, missions ---
tone drawer 0.8 whitenoise bandpass 2000 1q fade l 0.001 0.06 0.059 gain -4
tone bell1 0.8 sine 1568 sine 3136 fade l 0.001 0.5 0.49
tone bell2 0.8 sine 2093 sine 4186 fade l 0.001 0.6 0.59
later bell2 0.11
mixdown MS_Cash.wav -3 drawer bell1 bell2 -- trim 0 0.8
tone p1 0.08 square 1047 fade l 0.002 0.08 0.07
tone p2 0.08 square 1319 fade l 0.002 0.08 0.07
tone p3 0.16 square 1568 fade l 0.002 0.16 0.15
sox $fmt "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav" "$out/MS_Pickup.wav" lowpass 4000 gain -n -6
tone tick 0.05 sine 1900 fade l 0.001 0.05 0.045
mixdown MS_MenuClick.wav -6 tick
for n in C5:0.14 E5:0.14 G5:0.14 C6:0.8; do
  note=${n%%:*} len=${n##*:}
  tone "f_$note" "$len" sawtooth "$note" sawtooth "$note" lowpass 2200 fade q 0.01 "$len" 0.08
done
sox $fmt "$tmp/f_C5.wav" "$tmp/f_E5.wav" "$tmp/f_G5.wav" "$tmp/f_C6.wav" "$out/MS_MissionDone.wav" tremolo 6 20 reverb 30 gain -n -3
for n in G4:0.3 Gb4:0.3 F4:0.3 E4:1.0; do
  note=${n%%:*} len=${n##*:}
  tone "s_$note" "$len" sawtooth "$note" lowpass 900 fade q 0.03 "$len" 0.1
done
sox $fmt "$tmp/s_G4.wav" "$tmp/s_Gb4.wav" "$tmp/s_F4.wav" "$tmp/s_E4.wav" "$out/MS_MissionFail.wav" tremolo 5 30 reverb 20 gain -n -3
tone chime1 0.6 sine E6 sine E7 fade l 0.001 0.4 0.39
tone chime2 0.6 sine A6 sine A7 fade l 0.001 0.45 0.44
later chime2 0.12
mixdown MS_Checkpoint.wav -5 chime1 chime2 -- trim 0 0.6
tone swish 0.4 pinknoise highpass 1500 lowpass 6000 fade q 0.12 0.4 0.25
mixdown MS_PageTurn.wav -8 swish

# --- multiplayer: crowd, lead, buzzer, yell ---
tone roar 3.0 pinknoise bandpass 800 0.7q tremolo 5 30 fade q 0.4 3.0 1.4
tone roar2 3.0 pinknoise bandpass 1700 1q tremolo 7 40 fade q 0.5 3.0 1.6 gain -4
for v in 1 2 3 4 5; do
  f=$((170 + v * 23))
  tone "voice$v" 3.0 sawtooth "$f-$((f + 40))" synth 3.0 sine fmod "$((4 + v))" 3 bandpass 900 1q bandpass 1300 2q \
    fade q 0.3 3.0 1.3 gain -10
done
mixdown MS_Crowd.wav -3 roar roar2 voice1 voice2 voice3 voice4 voice5 -- reverb 60
tone horn1 0.25 sawtooth A4 square A4 lowpass 2000 fade q 0.01 0.25 0.05
tone horn2 0.7 sawtooth D5 square D5 lowpass 2000 fade q 0.01 0.7 0.25
sox $fmt "$tmp/horn1.wav" "$tmp/horn2.wav" "$out/MS_Lead.wav" tremolo 5 15 reverb 25 gain -n -3
tone buzz1 1.2 square 196 fade t 0.005 1.2 0.05
tone buzz2 1.2 square 207 fade t 0.005 1.2 0.05
tone buzz3 1.2 sawtooth 98 fade t 0.005 1.2 0.05
mixdown MS_Buzzer.wav -3 buzz1 buzz2 buzz3 -- lowpass 3000 overdrive 6
tone hey 0.6 sawtooth 250-340 bandpass 700 1.5q bandpass 1150 2q fade q 0.03 0.6 0.3
tone hey2 0.6 sawtooth 500-680 bandpass 2400 2q fade q 0.03 0.6 0.3 gain -8
mixdown MS_Yell.wav -3 hey hey2 -- reverb 30

# --- engine loops: whole-hertz parts and whole-hertz throbs, one second ---
tone fire 3 sawtooth 50 square 100 tremolo 25 45
tone grit 3 brownnoise lowpass 300 gain -14
loop ML_Engine.wav fire grit -- lowpass 1400 overdrive 6
tone fire 3 sawtooth 35 square 70 tremolo 18 55
tone grit 3 brownnoise lowpass 220 gain -10
loop ML_EngineBig.wav fire grit -- lowpass 800 overdrive 10
tone fire 3 sawtooth 80 sawtooth 160 tremolo 40 35
tone grit 3 pinknoise lowpass 900 gain -20
loop ML_EngineSport.wav fire grit -- lowpass 2600 overdrive 12
tone fire 3 square 220 sawtooth 440 tremolo 50 30
loop ML_EngineRC.wav fire -- highpass 180 lowpass 4000 gain -6
