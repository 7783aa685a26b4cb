#!/usr/bin/env bash
# Makes the game's icons, packaging/icons/SIZExSIZE/vorkane.png at 48, 64, 128 and 256 pixels:
# a green cube built from the game's own green cube face (data/advface.PNG), each face set in
# place by a perspective distortion and shaded as the scene's light shades it, drawn at 256
# pixels and scaled down. Needs ImageMagick; the results are kept in the repository, so
# building does not.   Usage: packaging/make_icon.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
face=$here/../data/advface.PNG
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert # Debian's, whatever else may shadow it on PATH

# side NAME "SOURCE,DESTINATION corner pairs" BRIGHTNESS, on a 256-pixel canvas
side() {
    "$convert" "$face" -alpha set -virtual-pixel transparent \
        -define distort:viewport=256x256+0+0 -distort Perspective "$2" \
        -modulate "$3" "$work/$1.png"
}
side top "0,0 128,12  64,0 236,72  64,64 128,132  0,64 20,72" 110
side left "0,0 20,72  64,0 128,132  64,64 128,248  0,64 20,188" 75
side right "0,0 128,132  64,0 236,72  64,64 236,188  0,64 128,248" 55
"$convert" -size 256x256 xc:none "$work/top.png" -composite "$work/left.png" -composite \
    "$work/right.png" -composite "$work/cube.png"
for size in 48 64 128 256; do
    mkdir -p "$here/icons/${size}x$size"
    "$convert" "$work/cube.png" -filter Lanczos -resize "${size}x$size" -strip -depth 8 \
        "$here/icons/${size}x$size/vorkane.png"
done
