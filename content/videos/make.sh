#!/bin/sh
# Makes the game's videos in data/avi/: the two logo videos (tarnholm.avi,
# quennicklabs.avi, 5 s each, played at their own size), the intro
# (intro.avi, with a spoken German welcome) and the outro (extro.avi), both
# played scaled. 640 x 480, 25 pictures a second, MPEG-4 part 2 pictures
# and 16-bit PCM sound (22050 Hz, mono) in AVI.
#
# The logo cards are drawn here: colour fields, boxes and titles in
# Liberation Sans (fonts-liberation2), by ffmpeg's own filters, with
# melodies from sox's generators. The intro and the outro are rendered
# through the engine by makefilm (bin/linux/xsceneview; build first).
# Needs (Debian): ffmpeg, sox, espeak-ng, fonts-liberation2. The build and
# the tests never need them. Run from anywhere; commit the outputs.
#
#   content/videos/make.sh [--logos]
set -e
home=$(cd "$(dirname "$0")/../.." && pwd)
out="$home/data/avi"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fonts=/usr/share/fonts/truetype/liberation2
bold="$fonts/LiberationSans-Bold.ttf"
regular="$fonts/LiberationSans-Regular.ttf"
for f in "$bold" "$regular"; do
    [ -f "$f" ] || { echo "missing font $f (fonts-liberation2)" >&2; exit 1; }
done

# Texts go through files: no escaping of the filter syntax needed.
text() { printf '%s' "$2" > "$tmp/$1.txt"; }
# A title: file, font, size, colour, y, start, end (fades in and out).
title() {
    printf "drawtext=fontfile=%s:textfile=%s:fontsize=%s:fontcolor=%s:x=(w-text_w)/2:y=%s:enable='between(t,%s,%s)':alpha='min(1,min((t-%s)/0.6,(%s-t)/0.6))'" \
        "$2" "$tmp/$1.txt" "$3" "$4" "$5" "$6" "$7" "$6" "$7"
}
# Encodes pictures (a filter graph on a colour field) with a sound file.
encode() {
    name=$1 seconds=$2 background=$3 graph=$4 sound=$5
    ffmpeg -v error -y -f lavfi -i "color=c=$background:s=640x480:r=25:d=$seconds" -i "$sound" \
        -filter_complex "[0:v]$graph,format=yuv420p[v]" -map "[v]" -map 1:a \
        -c:v mpeg4 -q:v 4 -g 50 -bf 0 -c:a pcm_s16le -ar 22050 -ac 1 -t "$seconds" "$out/$name"
}
# A melody for sox: one note per argument, "name:seconds".
melody() {
    file=$1; shift
    i=0; list=""
    for n in "$@"; do
        note=${n%%:*}; len=${n##*:}
        sox -n -r 22050 -c 1 -b 16 "$tmp/$file.n$i.wav" synth "$len" pluck "$note" vol 0.5 fade 0 "$len" 0.05
        list="$list $tmp/$file.n$i.wav"; i=$((i + 1))
    done
    sox $list "$tmp/$file.wav"
}

# The logo cards stay as they are: their encoding is not byte-stable, so
# they are made again only when one is missing or with --logos.
if [ "$1" = "--logos" ] || [ ! -f "$out/tarnholm.avi" ] || [ ! -f "$out/quennicklabs.avi" ]; then
# The publisher's logo: a golden square slides in over a night-blue field,
# the name fades in below it.
text tarnholm "TARNHOLM"
text tarnholm2 "Lernen mit Spiel"
melody tarnholm C5:0.3 E5:0.3 G5:0.3 C6:1.2
sox "$tmp/tarnholm.wav" -r 22050 -c 1 -b 16 "$tmp/tarnholm_s.wav" pad 0.8 0 reverb 40 pad 0 2 trim 0 5
encode tarnholm.avi 5 0x12324a \
    "drawbox=x=0:y=300:w=640:h=4:color=0xe0b040:t=fill,drawbox=x=0:y=310:w=640:h=2:color=0x6080a0:t=fill,$(title tarnholm "$bold" 72 white 200 0.6 4.6),$(title tarnholm2 "$regular" 28 0xe0b040 330 1.2 4.6)[t];color=c=0xe0b040:s=100x100:r=25:d=5[sq];[t][sq]overlay=x='min(270,-100+t*400)':y=70,fade=t=out:st=4.4:d=0.6" \
    "$tmp/tarnholm_s.wav"

# The maker's logo: three coloured blocks fall into place, then the name.
text quennick "Quennick Labs"
text quennick2 "Spiele, die Wissen schaffen"
melody quennick G4:0.25 C5:0.25 E5:0.25 G5:0.25 E5:0.25 G5:1.0
sox "$tmp/quennick.wav" -r 22050 -c 1 -b 16 "$tmp/quennick_s.wav" pad 0.5 0 reverb 30 pad 0 2 trim 0 5
encode quennicklabs.avi 5 0x1f4d3a \
    "$(title quennick "$bold" 64 white 250 1.2 4.6),$(title quennick2 "$regular" 26 0xa0e0c0 340 1.6 4.6)[t];color=c=0xd04040:s=70x70:r=25:d=5[a];color=c=0x40a0d0:s=70x70:r=25:d=5[b];color=c=0xe0c040:s=70x70:r=25:d=5[c];[t][a]overlay=x=205:y='min(130,-70+t*400)'[t1];[t1][b]overlay=x=285:y='min(130,-70+(t-0.25)*400)'[t2];[t2][c]overlay=x=365:y='min(130,-70+(t-0.5)*400)',fade=t=out:st=4.4:d=0.6" \
    "$tmp/quennick_s.wav"
fi

# The intro and the outro: rendered through the engine over our levels,
# with the main theme and the spoken welcome (makefilm; build first).
python3 "$(dirname "$0")/makefilm"
ls -l "$out"
