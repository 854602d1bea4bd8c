#!/bin/sh
# Makes the wave reader's fixtures with sox (run once; the outputs are
# committed). "wavpcm" keeps sox from writing the extensible format record.
set -e
cd "$(dirname "$0")"
tone="-r 8000 -c 1 -n"
syn="synth 0.1 sine 440 vol 0.5"
sox $tone -t wavpcm -b 16 -e signed-integer tone16.wav $syn
sox $tone -t wavpcm -b 8 -e unsigned-integer tone8.wav $syn
sox $tone -t wavpcm -b 24 -e signed-integer tone24.wav $syn
sox $tone -t wavpcm -b 32 -e signed-integer tone32.wav $syn
sox $tone -t wavpcm -b 32 -e floating-point tonefloat.wav $syn
sox $tone -t wavpcm -e a-law tonealaw.wav $syn
sox $tone -t wavpcm -e u-law tonemulaw.wav $syn
sox $tone -t wavpcm -e ima-adpcm toneima.wav $syn
sox $tone -t wavpcm -e ms-adpcm tonems.wav $syn
# 10000 frames of 16-bit stereo: 40000 bytes of data.
sox -r 22050 -c 2 -n -t wavpcm -b 16 -e signed-integer stereo40000.wav synth 10000s sine 300 vol 0.5
