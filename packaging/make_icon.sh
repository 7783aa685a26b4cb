#!/usr/bin/env bash
# Makes the release's icon, vorkane.png: a green cube of 128 x 128 pixels built from the game's
# own green cube face (data/advface.PNG), each face set in place by a perspective distortion
# and shaded as the scene's light shades it. Needs ImageMagick; the result is kept in the
# repository, so building does not.   Usage: packaging/make_icon.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
face=$here/../data/advface.PNG
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert # Debian's, whatever else may shadow it on PATH

# side NAME "SOURCE,DESTINATION corner pairs" BRIGHTNESS
side() {
    "$convert" "$face" -alpha set -virtual-pixel transparent \
        -define distort:viewport=128x128+0+0 -distort Perspective "$2" \
        -modulate "$3" "$work/$1.png"
}
side top "0,0 64,6  64,0 118,36  64,64 64,66  0,64 10,36" 110
side left "0,0 10,36  64,0 64,66  64,64 64,124  0,64 10,94" 75
side right "0,0 64,66  64,0 118,36  64,64 118,94  0,64 64,124" 55
"$convert" -size 128x128 xc:none "$work/top.png" -composite "$work/left.png" -composite \
    "$work/right.png" -composite -strip -depth 8 "$here/vorkane.png"
