#!/bin/sh
# Makes the game's effects and music below data/sounds/ with sox (Debian:
# sox, libsox-fmt-all for Ogg Vorbis). Effects: 16-bit PCM (format tag 1),
# 22050 Hz, mono, a second or two. Music: Ogg Vorbis from the note
# sequences below. Run from anywhere; commit the outputs.
set -e
home=$(cd "$(dirname "$0")/../.." && pwd)
fx="$home/data/sounds/effects"
mu="$home/data/sounds/music"
mkdir -p "$fx" "$mu"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

wav() { out=$1; shift; sox -n -r 22050 -c 1 -t wavpcm -b 16 -e signed-integer "$fx/$out" "$@"; }
wav buildroad.wav synth 0.6 brownnoise vol 0.4 fade 0 0.6 0.3
wav buildtrack.wav synth 0.15 square 220 vol 0.3 repeat 3
wav buildingprofit.wav synth 0.12 sine 880 sine 1320 vol 0.4 repeat 1 fade 0 0.3 0.1
wav buildingtask.wav synth 0.3 sine 660 vol 0.4 fade 0 0.3 0.1
wav buildingstrike.wav synth 0.8 sawtooth 110 vol 0.3 fade 0 0.8 0.3
wav buildingfire.wav synth 2 pinknoise vol 0.3 lowpass 1500
wav message.wav synth 0.2 sine 523 vol 0.4 repeat 1
wav mail.wav synth 0.15 sine 784 vol 0.4 repeat 2
wav attention.wav synth 0.25 square 440 vol 0.25 repeat 2
wav testeffect.wav synth 0.5 sine 440 vol 0.4
wav productbread.wav synth 0.3 sine 392 vol 0.4 fade 0 0.3 0.1
wav productcheese.wav synth 0.3 sine 440 vol 0.4 fade 0 0.3 0.1
wav productcow.wav synth 0.9 sawtooth 120-90 vol 0.3 lowpass 800 fade 0.1 0.9 0.3
wav productfruit.wav synth 0.3 sine 494 vol 0.4 fade 0 0.3 0.1
wav productgrain.wav synth 0.4 whitenoise vol 0.2 lowpass 3000 fade 0 0.4 0.2
wav productherbs.wav synth 0.3 sine 587 vol 0.4 fade 0 0.3 0.1
wav productmedicine.wav synth 0.3 sine 659 vol 0.4 fade 0 0.3 0.1
wav productsausage.wav synth 0.3 sine 349 vol 0.4 fade 0 0.3 0.1
wav productswine.wav synth 0.6 sawtooth 300-200 vol 0.3 lowpass 1200 fade 0.05 0.6 0.2
wav truckdrive.wav synth 2 brownnoise vol 0.5 lowpass 400
wav traindrive.wav synth 0.25 brownnoise vol 0.5 lowpass 600 repeat 7
wav planefly.wav synth 2 pinknoise vol 0.3 lowpass 900
wav shiphorn.wav synth 1.5 sawtooth 98 sawtooth 147 vol 0.3 lowpass 700 fade 0.1 1.5 0.3
wav birds.wav synth 0.1 sine 2500-3500 vol 0.3 pad 0 0.15 repeat 5

# A melody: one note per argument, "name:seconds" (name as sox knows it).
melody() {
    out=$1; shift
    i=0; list=""
    for n in "$@"; do
        note=${n%%:*}; len=${n##*:}
        sox -n -r 22050 -c 1 -b 16 "$tmp/n$i.wav" synth "$len" pluck "$note" vol 0.5 fade 0 "$len" 0.05
        list="$list $tmp/n$i.wav"; i=$((i + 1))
    done
    sox $list "$tmp/$out.wav"
}
melody theme C4:0.4 E4:0.4 G4:0.4 C5:0.8 B4:0.4 G4:0.4 E4:0.8 F4:0.4 A4:0.4 C5:0.4 F5:0.8 E5:0.4 C5:0.4 G4:1.6
sox "$tmp/theme.wav" "$tmp/theme.wav" -C 0 "$mu/maintheme.ogg"
# The ambient loop ends where it starts: a drone faded in and out at the
# same level, so the seam is silent.
sox -n -r 22050 -c 1 -C 0 "$mu/ambient1.ogg" synth 20 sine 110 sine 165 vol 0.2 tremolo 0.25 40 fade 1 20 1
# The song: the melody and its variations, 180 seconds in all.
melody verse G4:0.5 A4:0.5 B4:0.5 D5:1 C5:0.5 B4:0.5 A4:1 G4:0.5 E4:0.5 D4:1 G4:2
sox "$tmp/verse.wav" "$tmp/verse1.wav" pad 0 9 trim 0 9
sox "$tmp/theme.wav" "$tmp/theme1.wav" pad 0 9 trim 0 9
sox "$tmp/verse1.wav" "$tmp/theme1.wav" "$tmp/pair.wav"
sox "$tmp/pair.wav" -C 0 "$mu/song1.ogg" repeat 9 trim 0 180
