#!/usr/bin/env bash
# The greeting as a player meets it: the real program in a private X server, its sound written
# by SDL's disk audio driver at real-time pace. With skipmavuko 0 the first seconds carry the
# greeting chord and show the greeting picture; with skipmavuko 1 they are silent and show the
# title picture.
#   greeting_e2e.sh PROGRAM DATA_DIR SKIPMAVUKO
set -u
. "$(dirname "$0")/../support/e2e.sh"
program=$1
data=$2
skip=$3

e2e_start_xvfb
e2e_prepare_game "$program" "[config]
skip=1
skipmavuko=$skip"
audio=$E2E_DIR/audio.raw
e2e_launch SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=46
w=$(e2e_wait_window vorkane) || e2e_fail "no window"
picture=$data/vt.png
[ "$skip" = 0 ] && picture=$data/mavuko.png

# True once the picture on screen is the one expected: probes where it is bright and where it
# is dark match the source picture within a small tolerance. Otherwise $mismatch says where not.
shows_picture() {
    local probe r g b er eg eb d
    e2e_screenshot "$w" "$E2E_DIR/shot.png" || return 1
    for probe in "300 400" "324 118" "20 20" "320 240" "250 300" "600 60"; do
        set -- $probe
        read -r r g b <<<"$(e2e_pixel "$E2E_DIR/shot.png" "$1" "$2")"
        read -r er eg eb <<<"$(e2e_pixel "$picture" "$1" "$2")"
        for d in $((r - er)) $((g - eg)) $((b - eb)); do
            if [ "${d#-}" -gt 8 ]; then
                mismatch="pixel $1,$2 is $r $g $b where $(basename "$picture") has $er $eg $eb"
                return 1
            fi
        done
    done
}
# Three seconds of sound (unsigned 8-bit mono at 22050 Hz) are written at real-time pace.
sound_written() {
    [ "$(stat -c %s "$audio" 2>/dev/null || echo 0)" -ge $((22050 * 3)) ]
}
mismatch="no screenshot"
# The greeting picture fades in over two seconds.
e2e_wait_until 30 shows_picture || e2e_fail "$mismatch"
e2e_wait_until 30 sound_written || e2e_fail "less than three seconds of audio were written"
e2e_focus "$w"
e2e_key Escape
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"

# The sound: silence is 128. The greeting is a chord of 262, 330
# and 392 Hz; its strength at those notes is compared with notes it does not hold.
[ -s "$audio" ] || e2e_fail "no audio was written"
verdict=$(head -c $((22050 * 3)) "$audio" | od -An -tu1 -v | awk '
    BEGIN {
        split("262 330 392", chord, " ")
        split("200 460 700", other, " ")
        for (i = 1; i <= 3; ++i) {
            cc[i] = 2 * cos(2 * 3.14159265 * chord[i] / 22050)
            co[i] = 2 * cos(2 * 3.14159265 * other[i] / 22050)
        }
    }
    {
        for (k = 1; k <= NF; ++k) {
            x = $k - 128
            if (x != 0) ++sounding
            for (i = 1; i <= 3; ++i) {
                s = x + cc[i] * c1[i] - c2[i]; c2[i] = c1[i]; c1[i] = s
                s = x + co[i] * o1[i] - o2[i]; o2[i] = o1[i]; o1[i] = s
            }
        }
    }
    END {
        for (i = 1; i <= 3; ++i) {
            pc += c1[i] ^ 2 + c2[i] ^ 2 - cc[i] * c1[i] * c2[i]
            po += o1[i] ^ 2 + o2[i] ^ 2 - co[i] * o1[i] * o2[i]
        }
        printf "%d %.1f\n", sounding, pc / (po + 1)
    }')
read -r sounding ratio <<<"$verdict"
if [ "$skip" = 0 ]; then
    # At least a second of sound, far stronger at the chord's notes than between them.
    [ "$sounding" -ge 22050 ] || e2e_fail "only $sounding samples of sound in the first seconds"
    awk -v r="$ratio" 'BEGIN { exit !(r >= 20) }' ||
        e2e_fail "the sound is not the greeting chord (chord to other notes $ratio)"
else
    [ "$sounding" -eq 0 ] || e2e_fail "$sounding samples of sound where silence was expected"
fi
echo "ok: skipmavuko=$skip, $sounding sounding samples, chord ratio $ratio"
