#!/usr/bin/env python3
"""The game's one loudness scheme for music, effects and speech.

Every sound kind has a target loudness and a peak ceiling, in dB below full
scale. Loudness is the RMS of the sound's active part: the 50 ms windows
whose own RMS is above -50 dBFS, so that pauses between words or notes do
not count. A sound is brought to its kind's target by one gain, lowered
where the peak would pass the ceiling; nothing is compressed or clipped.

    kind     target   ceiling   why
    speech   -20      -3        clear over the music, the loudest kind
    effects  -24      -6        heard over the music, never over speech
    music    -26      -8        a calm bed under everything

    python3 loudness.py KIND IN.wav OUT.wav

levels a 16-bit PCM wave file (any rate, mono or stereo) into OUT.wav, the
same format. Other generators import gain() and level_samples().
"""
import array
import math
import sys
import wave

SCHEME = {
    "speech": (-20.0, -3.0),
    "effects": (-24.0, -6.0),
    "music": (-26.0, -8.0),
}
GATE = -50.0
WINDOW = 0.05
FULL = 32767.0


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -200.0


def measure(samples, rate):
    """(active RMS in dBFS, peak in dBFS) of samples scaled to +-1."""
    n = max(1, int(rate * WINDOW))
    gate = 10.0 ** (GATE / 20.0)
    total, count, peak = 0.0, 0, 0.0
    for start in range(0, len(samples), n):
        w = samples[start:start + n]
        s = math.fsum(x * x for x in w)
        if w and math.sqrt(s / len(w)) > gate:
            total += s
            count += len(w)
        peak = max(peak, max(abs(x) for x in w) if w else 0.0)
    rms = math.sqrt(total / count) if count else 0.0
    return db(rms), db(peak)


def gain(kind, samples, rate):
    """The linear gain that brings samples (scaled to +-1) to the kind's
    target without passing its ceiling; 1 for silence."""
    target, ceiling = SCHEME[kind]
    rms, peak = measure(samples, rate)
    if rms < -150.0:
        return 1.0
    return 10.0 ** (min(target - rms, ceiling - peak) / 20.0)


def read_pcm16(path):
    """(samples scaled to +-1, rate, channels) of a 16-bit PCM wave file."""
    try:
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                raise ValueError("%s: not 16-bit PCM" % path)
            data = array.array("h", w.readframes(w.getnframes()))
            rate, channels = w.getframerate(), w.getnchannels()
    except wave.Error as e:
        raise ValueError("%s: %s" % (path, e)) from e
    if sys.byteorder != "little":
        data.byteswap()
    return [x / FULL for x in data], rate, channels


def write_pcm16(path, samples, rate, channels=1):
    data = array.array("h", (max(-32768, min(32767, int(round(x * FULL)))) for x in samples))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def level_samples(kind, samples, rate):
    g = gain(kind, samples, rate)
    return [x * g for x in samples]


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in SCHEME:
        sys.exit("usage: loudness.py %s IN.wav OUT.wav" % "|".join(sorted(SCHEME)))
    kind, src, dst = sys.argv[1:]
    try:
        samples, rate, channels = read_pcm16(src)
    except (OSError, EOFError, ValueError) as e:
        sys.exit("loudness.py: cannot read %s: %s" % (src, e))
    write_pcm16(dst, level_samples(kind, samples, rate), rate, channels)


if __name__ == "__main__":
    main()
