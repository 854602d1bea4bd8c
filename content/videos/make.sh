#!/bin/sh
# Makes the game's videos in data/avi/: the two logo videos (tarnholm.avi,
# quennicklabs.avi, 5 s each, played at their own size), the intro
# (intro.avi, with a spoken German line) and the outro (extro.avi), both
# played scaled. 640 x 480, 25 pictures a second, MPEG-4 part 2 pictures
# and 16-bit PCM sound (22050 Hz, mono) in AVI.
#
# The pictures are drawn here: colour fields, boxes and titles in
# Liberation Sans (fonts-liberation2), by ffmpeg's own filters. The music
# comes from sox's generators, the speech from espeak-ng's voice "de".
# Needs (Debian): ffmpeg, sox, espeak-ng, fonts-liberation2. The build and
# the tests never need them. Run from anywhere; commit the outputs.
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

# The intro: a landscape of colour fields (sky, hills, river), houses that
# appear one by one, the sun climbing, four titles, the spoken welcome over
# soft music.
text intro1 "Scholix Florantis"
text intro2 "Baue eine Stadt im Einklang mit der Natur"
text intro3 "Strom, Wasser und Arbeit für alle"
text intro4 "Viel Spaß beim Bauen!"
espeak-ng -v de -s 140 -w "$tmp/speech.wav" \
    "Willkommen in Florantis! Hier baust du eine Stadt, in der Menschen und Natur gut zusammen leben. Sorge für Strom, Wasser und Arbeit, und halte Luft und Wasser sauber. Viel Spaß beim Bauen!"
melody introtheme C4:0.5 E4:0.5 G4:0.5 C5:1 B4:0.5 G4:0.5 E4:1 F4:0.5 A4:0.5 C5:0.5 F5:1 E5:0.5 C5:0.5 G4:2
sox "$tmp/introtheme.wav" "$tmp/introtheme.wav" "$tmp/introtheme.wav" "$tmp/intro_music.wav"
sox -n -r 22050 -c 1 -b 16 "$tmp/intro_drone.wav" synth 26 sine 131 sine 196 vol 0.15 fade 2 26 3
sox -m -v 0.6 "$tmp/intro_music.wav" -v 1.0 "$tmp/intro_drone.wav" "$tmp/intro_bed.wav" trim 0 26
sox "$tmp/speech.wav" -r 22050 -c 1 -b 16 "$tmp/speech_r.wav" pad 4 0
sox -m -v 0.5 "$tmp/intro_bed.wav" -v 1.0 "$tmp/speech_r.wav" -r 22050 -c 1 -b 16 "$tmp/intro_s.wav" pad 0 26 trim 0 26 fade 0 26 2
houses=""
i=0
for x in 60 150 240 400 490; do
    houses="$houses,drawbox=x=$x:y=300:w=70:h=60:color=0xf0e0c0:t=fill:enable='gte(t,$((6 + i)))',drawbox=x=$((x + 25)):y=325:w=20:h=35:color=0x804020:t=fill:enable='gte(t,$((6 + i)))'"
    i=$((i + 1))
done
encode intro.avi 26 0x87c0f0 \
    "drawbox=x=0:y=290:w=640:h=190:color=0x4a9a40:t=fill,drawbox=x=0:y=400:w=640:h=40:color=0x3070c0:t=fill,drawbox=x=0:y=280:w=320:h=30:color=0x5aaa50:t=fill$houses,drawbox=x=330:y=230:w=30:h=130:color=0xd0d0d0:t=fill:enable='gte(t,12)',drawbox=x=560:y=250:w=8:h=110:color=0xffffff:t=fill:enable='gte(t,13)',$(title intro1 "$bold" 60 white 60 0.5 6),$(title intro2 "$bold" 30 white 60 6.5 12.5),$(title intro3 "$bold" 30 white 60 13 19),$(title intro4 "$bold" 44 white 60 19.5 25.5)[t];color=c=0xffd040:s=60x60:r=25:d=26[sun];[t][sun]overlay=x=540:y='200-t*5',fade=t=in:st=0:d=1,fade=t=out:st=25:d=1" \
    "$tmp/intro_s.wav"

# The outro: the town at dusk, its windows lighting up, the thanks and the
# makers' names.
text extro1 "Geschafft!"
text extro2 "Florantis blüht – dank dir"
text extro3 "Danke fürs Spielen"
text extro4 "Ein Spiel von Quennick Labs für Tarnholm"
melody extrotheme G4:0.5 A4:0.5 B4:0.5 D5:1 C5:0.5 B4:0.5 A4:1 G4:0.5 E4:0.5 D4:1 G4:2
sox "$tmp/extrotheme.wav" "$tmp/extrotheme.wav" "$tmp/extrotheme.wav" "$tmp/extro_music.wav"
sox -n -r 22050 -c 1 -b 16 "$tmp/extro_drone.wav" synth 22 sine 98 sine 147 vol 0.15 fade 2 22 3
sox -m -v 0.7 "$tmp/extro_music.wav" -v 1.0 "$tmp/extro_drone.wav" -r 22050 -c 1 -b 16 "$tmp/extro_s.wav" pad 0 22 trim 0 22 fade 0 22 3
windows=""
i=0
for x in 60 150 240 400 490; do
    windows="$windows,drawbox=x=$x:y=300:w=70:h=60:color=0x6a6070:t=fill,drawbox=x=$((x + 10)):y=310:w=15:h=15:color=0xffe080:t=fill:enable='gte(t,$((2 + i)))'"
    i=$((i + 1))
done
encode extro.avi 22 0x2a2050 \
    "drawbox=x=0:y=290:w=640:h=190:color=0x20402a:t=fill,drawbox=x=0:y=400:w=640:h=40:color=0x203a60:t=fill$windows,$(title extro1 "$bold" 64 white 60 0.5 6),$(title extro2 "$bold" 34 white 60 6.5 12.5),$(title extro3 "$bold" 44 white 60 13 17.5),$(title extro4 "$regular" 26 0xe0d0a0 80 17.5 21.5)[t];color=c=0xf0f0ff:s=40x40:r=25:d=22[moon];[t][moon]overlay=x=540:y='200-t*4',fade=t=in:st=0:d=1,fade=t=out:st=21:d=1" \
    "$tmp/extro_s.wav"
ls -l "$out"
