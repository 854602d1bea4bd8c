#!/bin/sh
# Makes the game's effects and music below data/sounds/ with sox (Debian:
# sox, libsox-fmt-all for Ogg Vorbis). Effects: 16-bit PCM (format tag 1),
# 22050 Hz, mono, a second or two, at the effects' level of the loudness
# scheme. Music: the score of genmusic, Ogg Vorbis. Run from anywhere;
# commit the outputs.
set -e
here=$(cd "$(dirname "$0")" && pwd)
home=$(cd "$here/../.." && pwd)
fx="$home/data/sounds/effects"
mu="$home/data/sounds/music"
mkdir -p "$fx" "$mu"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each effect is drawn by sox, then brought to the effects' level of the
# loudness scheme (loudness.py).
wav() {
    out=$1; shift
    sox -n -r 22050 -c 1 -t wavpcm -b 16 -e signed-integer "$tmp/$out" "$@"
    python3 "$here/loudness.py" effects "$tmp/$out" "$fx/$out"
}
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

# The music: one score, synthesised and encoded by genmusic.
python3 "$here/genmusic" --out "$mu"
