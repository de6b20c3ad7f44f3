#!/usr/bin/env bash
# Rebuilds the game's two sound effects from scratch. The WAV files are committed, so the
# build never needs this script; run it only to change the sounds. Needs sox and awk.
# The waveforms are drawn by awk with its own pseudo-random generator (not awk's rand(), whose
# sequence differs between awk versions), so every run gives the same files.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The move click: a struck block of hard wood. A short noise tick for the strike, then a few
# inharmonic modes that die away within a few tens of milliseconds. 1,258 samples at
# 22,050 Hz are 2,516 bytes of 16-bit data, about 57 ms.
awk -v rate=22050 -v count=1258 'BEGIN {
    seed = 20240611
    print "; Sample Rate " rate
    print "; Channels 1"
    split("820 1960 3370 5150", f, " ")
    split("1.0 0.62 0.40 0.22", a, " ")
    split("0.0105 0.0062 0.0037 0.0022", tau, " ")
    pi = 3.141592653589793
    prev = 0
    for (i = 0; i < count; i++) {
        t = i / rate
        seed = (seed * 16807) % 2147483647
        noise = seed / 1073741823.5 - 1
        strike = (noise - prev) * exp(-t / 0.0006) * 0.8
        prev = noise
        body = 0
        for (k = 1; k <= 4; k++)
            body += a[k] * exp(-t / tau[k]) * sin(2 * pi * f[k] * t)
        attack = (t < 0.0003) ? t / 0.0003 : 1
        printf "%.8f %.8f\n", t, 0.5 * (strike + body * attack)
    }
}' > "$tmp/click.dat"
sox -R -D "$tmp/click.dat" -r 22050 -c 1 -e signed-integer -b 16 "$here/tlwclick.wav" \
    highpass 300 gain -n -1 fade t 0 1258s 0.008

# The applause: a small crowd, each clapper striking at their own pace with a little jitter,
# starting one after another, then stopping one by one towards the end. Every clap is a
# burst of noise with a sharp attack and a fast decay, coloured a little differently for each
# pair of hands. Mono at 8,000 Hz as 4-bit Microsoft ADPCM in 256-byte blocks of 500 samples:
# 23,000 samples fill 46 blocks exactly (about 2.9 s), so decoders that play whole blocks and
# those that stop at the stored sample count agree on the length.
awk -v rate=8000 -v count=23000 'function rnd() {
        seed = (seed * 16807) % 2147483647
        return seed / 2147483647
    }
    BEGIN {
    seed = 7041991
    print "; Sample Rate " rate
    print "; Channels 1"
    for (i = 0; i < count; i++) s[i] = 0
    clappers = 11
    for (c = 0; c < clappers; c++) {
        period = 0.19 + 0.12 * rnd()
        loud = 0.45 + 0.55 * rnd()
        tone = 0.15 + 0.6 * rnd()      # one-pole low-pass: higher is darker
        decay = 0.0035 + 0.005 * rnd()
        t = 0.02 + 0.35 * rnd()
        stop = 1.9 + 0.85 * rnd()
        while (t < stop) {
            start = int((t + 0.012 * (rnd() - 0.5)) * rate)
            gain = loud * (0.75 + 0.25 * rnd())
            lp = 0
            last = 0
            for (j = 0; j < 0.045 * rate && start + j < count; j++) {
                x = 2 * rnd() - 1
                lp = tone * lp + (1 - tone) * x
                y = lp - 0.6 * last        # keep the thump out, the slap in
                last = lp
                u = j / rate
                env = (u < 0.0006) ? u / 0.0006 : exp(-(u - 0.0006) / decay)
                if (start + j >= 0) s[start + j] += gain * env * y
            }
            t += period * (0.92 + 0.16 * rnd())
        }
    }
    for (i = 0; i < count; i++) printf "%.6f %.8f\n", i / rate, s[i] * 0.3
}' > "$tmp/clap.dat"
sox -R -D "$tmp/clap.dat" -r 8000 -c 1 -e ms-adpcm -b 4 "$here/tlwclap.wav" \
    sinc 250-3600 reverb 30 60 45 gain -n -1 fade t 0.01 23000s 0.5

for f in tlwclick.wav tlwclap.wav; do
    soxi "$here/$f"
done
