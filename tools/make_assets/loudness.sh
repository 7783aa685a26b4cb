#!/usr/bin/env bash
# Prints the loudness of each sound given, the one measure the game's sounds are levelled by:
# the RMS level in dBFS (full scale 0 dB) of the sound's sounding part, that is of its 50 ms
# blocks (rate / 20 samples, the last one maybe shorter) whose own RMS reaches -40 dBFS.
# Silence at the ends and between words, and the faint end of a tail, count for nothing.
# tests/assets/ measures the shipped sounds the same way. The peak in dBFS follows.
#   tools/make_assets/loudness.sh FILE.wav...   -> "NAME LOUDNESS_DB PEAK_DB", a line each
set -euo pipefail
for file in "$@"; do
    rate=$(soxi -r "$file")
    sox "$file" -t raw -e floating-point -b 32 -c 1 - | od -An -v -tf4 -w4 |
        awk -v name="$(basename "$file")" -v block=$((rate / 20)) '
            function flush() {
                if (n && sum / n >= gate) { kept += sum; keptN += n }
                sum = 0; n = 0
            }
            BEGIN { gate = 10 ^ (-40 / 10) }
            {
                x = $1 + 0; sum += x * x; ++n
                if (x < 0) x = -x
                if (x > peak) peak = x
                if (n == block) flush()
            }
            END {
                flush()
                loud = keptN ? 10 * log(kept / keptN) / log(10) : -999
                printf "%s %.2f %.2f\n", name, loud, peak ? 20 * log(peak) / log(10) : -999
            }'
done
