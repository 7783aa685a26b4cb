#!/usr/bin/env bash
# Regenerates data/, the game's own pictures and sounds, from Debian tools alone: ImageMagick
# for the pictures, the DejaVu font for the glyphs, espeak-ng for the voices and sox for the
# effects. Two runs give identical files.
#   tools/make_assets/make_assets.sh [output folder, data/ by default]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/data}

. "$root/scripts/setup.sh"
ensure_packages imagemagick sox espeak-ng fonts-dejavu-core

# A stand-in may shadow convert on PATH; these pictures need Debian's own.
im=/usr/bin/convert
fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf
bold_oblique=$fonts/DejaVuSans-BoldOblique.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Pictures leave out ImageMagick's time stamps, so the bytes depend on the drawing alone.
# PNG24 forces RGB and PNG32 RGBA, whatever colours the picture happens to use.
save() {
    local format=$1 file=$2
    shift 2
    "$im" "$@" -strip -define png:exclude-chunks=date,time "$format:$out/$file"
}

# Cube faces: a shaded panel with a dark rim and a light inner line, so cube edges read.
tile() { # file, centre colour, edge colour, rim colour, line colour
    save PNG24 "$1" -size 64x64 radial-gradient:"$2"-"$3" \
        -fill none -stroke "$5" -strokewidth 2 -draw 'rectangle 4,4 59,59' \
        -stroke "$4" -strokewidth 4 -draw 'rectangle 1,1 62,62' \
        -fill "$4" -stroke none -draw 'rectangle 27,27 36,36' -fill "$5" -draw 'rectangle 29,29 34,34'
}
tile face.png '#a3a8b0' '#80858d' '#3a3e46' '#d4d8de'
tile advface.PNG '#4cbc58' '#2f933b' '#135a1f' '#a0eca9'
tile forface.PNG '#2c2d34' '#1c1d22' '#060608' '#5e6270'

# Hidden cubes: faint white, the rim a little less faint.
save PNG32 transp.png -size 64x64 xc:'rgba(255,255,255,0.12)' \
    -fill none -stroke 'rgba(255,255,255,0.09)' -strokewidth 4 -draw 'rectangle 1,1 62,62'

# Light columns: white, opaque in the top row, fading to transparent in the bottom row.
save PNG32 white.png -size 64x64 xc:white \( -size 64x64 gradient:white-black \) \
    -alpha off -compose CopyOpacity -composite

# Font atlas: 16 x 16 cells of 32 x 32, character c in cell c - 32, white glyphs whose alpha
# is the shape: every printable character, since a key's name may be any of them. Each glyph is
# centred across its cell on a common baseline and keeps a clear border, so linear filtering
# never bleeds one cell into the next; the grave accent, which would touch the top, sits lower.
cells=()
for ((code = 33; code < 127; ++code)); do
    ch=$(printf "\\$(printf '%03o' "$code")")
    text=$ch
    case $ch in
    %) text=%% ;;   # ImageMagick's escapes
    '\') text='\\' ;;
    @) text='\@' ;; # a leading @ names a file to read the text from
    esac
    offset=+0-3
    [ "$ch" = '`' ] && offset=+0-1
    n=$((code - 32))
    "$im" -size 32x32 xc:none -font "$bold" -pointsize 26 -fill white -gravity North \
        -annotate "$offset" "$text" "PNG32:$work/glyph$n.png"
    cells+=("$work/glyph$n.png" -geometry +$((n % 16 * 32))+$((n / 16 * 32)) -composite)
done
save PNG32 font1.png -size 512x512 xc:none "${cells[@]}"

# Greeting: a white line drawing on black.
save PNG32 mavuko.png -size 640x480 xc:black -draw "$(cat "$here/greeting.mvg")" \
    -fill white -font "$bold_oblique" -pointsize 60 -annotate +402+162 'hello!' \
    -gravity south -pointsize 26 -annotate +0+22 'welcome, have a good game' -alpha set

# Title: the name over a platform with its cubes, under a starry sky. The bottom stays dark
# for the text the game writes there.
awk 'BEGIN {
    s = 12345
    for (i = 0; i < 90; ++i) {
        s = (s * 1103515245 + 12345) % 2147483648; x = s % 640
        s = (s * 1103515245 + 12345) % 2147483648; y = s % 200
        s = (s * 1103515245 + 12345) % 2147483648; g = 90 + s % 140
        printf "fill rgb(%d,%d,%d) point %d,%d\n", g, g, g + 20, x, y
    }
}' >"$work/stars.mvg"
awk -f "$here/scene.awk" >"$work/scene.mvg"
# Each layer of the name is a colour with a grey mask as its alpha.
"$im" -size 640x150 xc:black -font "$bold" -pointsize 100 -kerning 2 -gravity center \
    -fill white -annotate +0+0 vorkane "$work/mask.png"
"$im" "$work/mask.png" -blur 0x9 -level 0,70% "$work/glow_mask.png"
"$im" "$work/mask.png" -morphology Dilate Disk:3 "$work/outline_mask.png"
layer() { # colour or gradient, mask, result
    "$im" -size 640x150 "$1" \( "$2" \) -alpha off -compose CopyOpacity -composite "$3"
}
layer gradient:'#ffffff'-'#5cb8ff' "$work/mask.png" "$work/name.png"
layer xc:'#2f7cff' "$work/glow_mask.png" "$work/glow.png"
layer xc:'#040818' "$work/outline_mask.png" "$work/outline.png"
save PNG32 vt.png -size 640x480 gradient:'#0d1a3a'-'#000000' -draw "$(cat "$work/stars.mvg")" \
    -strokewidth 1 -draw "$(cat "$work/scene.mvg")" \
    "$work/glow.png" -composite "$work/outline.png" -composite "$work/name.png" -composite \
    -font "$bold" -pointsize 20 -fill '#a8dcff' -gravity north -annotate +0+132 \
    'step onto the platform' -alpha set

# --- Sounds: RIFF WAVE, 16-bit PCM, 22050 Hz mono -------------------------------------------
# sox runs in repeatable mode (-R), so its noise and dither are the same every run. Layers are
# kept as floating point, so they never clip before the final level is set.
sx() { sox -R "$@"; }
synth() { # file, length, synth arguments and effects...
    local file=$1 length=$2
    shift 2
    sx -n -r 22050 -e floating-point -b 32 -c 1 "$work/$file" synth "$length" "$@"
}
# Mixes the listed layers in the work folder into an entry, normalised to -1 dB.
effects=()
mix() { # entry, layers...
    local entry=$1
    shift
    effects+=("$entry")
    local layers=()
    for layer in "$@"; do layers+=("$work/$layer"); done
    if [ ${#layers[@]} -eq 1 ]; then
        sx "${layers[0]}" -b 16 "$out/$entry" norm -1
    else
        sx -m "${layers[@]}" -b 16 "$out/$entry" norm -1
    fi
}
# A spoken line, trimmed of silence at both ends, with a little room around it. Its words are
# evened out here; level_voices brings it to the effects' loudness once they are made.
voices=()
voice() { # entry, espeak voice, speed, pitch, text, extra sox effects...
    local entry=$1 v=$2 speed=$3 pitch=$4 text=$5
    shift 5
    voices+=("$entry")
    espeak-ng -v "$v" -s "$speed" -p "$pitch" -w "$work/voice.wav" "$text"
    sx "$work/voice.wav" -e floating-point -b 32 "$work/said_$entry" silence 1 0.02 0.5% \
        reverse silence 1 0.02 0.5% reverse "$@" reverb 20 50 60 pad 0 0.15 \
        compand 0.001,0.1 6:-60,-50,-30,-16,0,-10 0 -30 norm -1
}
loudness() { "$here/loudness.sh" "$@" | awk '{ print $2 }'; }
# Speech peaks far above its average, so a line is raised to the effects' median loudness
# (loudness.sh) in a few passes of gain and a peak limiter holding -1 dB: each pass gets back
# what the limiter took from the last. Lengths stay as they are.
level_voices() {
    local target line
    target=$(for e in "${effects[@]}"; do loudness "$out/$e"; done | sort -g |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    for line in "${voices[@]}"; do
        local said=$work/said_$line
        for _ in 1 2 3; do
            # sox's compander takes no level above 0 dB: gain and limiter work 12 dB down.
            sx "$said" -e floating-point -b 32 "$work/limited.wav" \
                gain "$(awk -v t="$target" -v l="$(loudness "$said")" 'BEGIN { print t - l - 12 }')" \
                compand 0,0.03 2:-16,-16,-13,-13,0,-13 gain 12
            mv "$work/limited.wav" "$said"
        done
        sx "$said" -b 16 "$out/$line"
    done
}

# Announcer: a low male voice, a little slow.
announce() { voice "$1" en-us+m3 135 35 "$2"; }
announce perfect.wav "perfect!"
announce again.wav "again!"
announce great.wav "great!"
announce excellent.wav "excellent!"
announce 1st.wav "first stage"
announce 2nd.wav "second stage"
announce 3rd.wav "third stage"
announce 4th.wav "fourth stage"
announce 5th.wav "fifth stage"
announce 6th.wav "sixth stage"
announce 7th.wav "seventh stage"
announce 8th.wav "eighth stage"
announce final.wav "final stage"

# Exclamations: a lighter voice, pitched by the feeling.
voice oh.wav en-us+f3 140 70 "oh!"
voice G2.wav en-us+m1 130 25 "ugh!"
voice uwaaa.wav en-us+f3 90 80 "oowaaaaah!" pitch -300
voice perfectaah.wav en-us+f4 110 90 "aaah!"
voice yukkuri.wav en-us+f3 120 60 "take it easy!"

# A mark placed: a short bright blip falling a little.
synth pon.wav 0.09 sine 1500-900 fade q 0.003 0.09 0.06
mix tm2_pon000.wav pon.wav
# A mark armed: a buzzing zap.
synth zap.wav 0.2 square 1800-500 fade q 0.003 0.2 0.12 lowpass 4000
synth zap2.wav 0.2 sine 2600-700 fade q 0.003 0.2 0.15
mix tm2_laser002_r.wav zap.wav zap2.wav
# One roll step: a low thud.
synth thud.wav 0.25 brownnoise lowpass 180 fade q 0.002 0.25 0.2
synth thud2.wav 0.25 sine 90-45 fade q 0.002 0.25 0.22
mix tm2r_bom26_c_r.wav thud.wav thud2.wav
# The Advantage blast: a rising sweep with a long tail.
synth sweep.wav 0.7 sawtooth 150-2400 lowpass 3000 fade q 0.01 0.7 0.3 reverb 40
synth sweep2.wav 0.7 sine 300-4800 fade q 0.01 0.7 0.35
mix tm2_laser000.wav sweep.wav sweep2.wav
# A capture: a quick bright slash of noise.
synth slash.wav 0.22 whitenoise gain -6 highpass 2500 fade q 0.002 0.22 0.18
synth slash2.wav 0.22 sine 5000-1200 fade q 0.002 0.22 0.2
mix tm2_slash000.wav slash.wav slash2.wav
# A row breaking off: crackling noise over a low rumble.
synth crackle.wav 1.0 whitenoise tremolo 23 95 tremolo 9 80 bandpass 2200 1.5q fade q 0.005 1.0 0.6
synth crackle2.wav 1.0 brownnoise lowpass 150 fade q 0.005 1.0 0.7
mix tm2_lightning000.wav crackle.wav crackle2.wav
# Cubes rolling off the edge: a falling whistle and a distant thump.
synth whistle.wav 0.7 sine 1400-180 fade q 0.01 0.7 0.2
synth thump.wav 0.7 brownnoise lowpass 120 fade q 0.5 0.7 0.18
mix fall.wav whistle.wav thump.wav
# The raised block rising: a short rumble.
synth rumble.wav 0.4 brownnoise lowpass 110 fade q 0.05 0.4 0.2
synth rumble2.wav 0.4 sine 55-70 fade q 0.05 0.4 0.2
mix elevate.wav rumble.wav rumble2.wav
# Footsteps: four soft taps of different colour.
step() { # entry, lowpass, length
    synth "$1" "$3" brownnoise highpass 60 lowpass "$2" fade q 0.002 "$3" 0.05
    mix "$1" "$1"
}
step foot1.wav 900 0.07
step foot2.wav 700 0.08
step foot3.wav 1100 0.06
step foot4.wav 800 0.075
# Chimes: plucked notes in turn; each note is delayed by its start.
chime() { # entry, length, tail reverb, then start:frequency pairs...
    local entry=$1 length=$2 tail=$3
    shift 3
    local layers=() i=0
    for note in "$@"; do
        synth "note$i.wav" "$length" pluck "${note#*:}" fade q 0.002 "$length" \
            "$(awk -v l="$length" 'BEGIN { print l * 0.8 }')" pad "${note%%:*}" 0
        layers+=("note$i.wav")
        i=$((i + 1))
    done
    sx -m "${layers[@]/#/$work/}" "$work/chime.wav" reverb "$tail"
    mix "$entry" chime.wav
}
# A stage starts: three quick rising notes.
chime begin.wav 0.5 30 0:880 0.1:1109 0.2:1319
# Game over, three seconds in: a slow descending minor chime.
chime tm2_mind001.wav 1.4 60 0:659 0.3:523 0.6:440 0.9:330
# Stage cleared: a rising major fanfare.
chime soft-z02.wav 1.0 50 0:523 0.12:659 0.24:784 0.36:1047 0.36:1319
# The greeting: a soft chord that swells and fades over four seconds.
synth pad1.wav 4.0 sine 262 fade h 1.2 4.0 2.0
synth pad2.wav 4.0 sine 330 fade h 1.4 4.0 1.8
synth pad3.wav 4.0 sine 392 fade h 1.6 4.0 1.6
synth pad4.wav 4.0 triangle 523 fade h 1.8 4.0 1.4 tremolo 5 20
mix soft-z03.wav pad1.wav pad2.wav pad3.wav pad4.wav
# An explosion: a long low burst.
synth boom.wav 1.4 brownnoise lowpass 300 fade p 0.005 1.4 1.3 overdrive 10 gain -6
synth boom2.wav 1.4 sine 70-30 fade p 0.005 1.4 1.2
mix Bomb.wav boom.wav boom2.wav
# A crash: a splash of bright noise.
synth crash.wav 1.2 pinknoise highpass 1500 fade p 0.002 1.2 1.1 reverb 40
mix crash-attack_r.wav crash.wav
# A choice confirmed: a quick upward sweep.
synth confirm.wav 0.35 sawtooth 300-1800 lowpass 2500 fade q 0.005 0.35 0.15
synth confirm2.wav 0.35 sine 600-3600 fade q 0.005 0.35 0.2
mix synth-sweep2.wav confirm.wav confirm2.wav

# The spoken lines last, as loud as the effects.
level_voices
