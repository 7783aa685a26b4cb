#!/usr/bin/env bash
# install-menu-entry.sh from folders whose names hold what a desktop entry must escape: the
# entry it installs is valid, and the desktop's launcher starts the program in its folder.
#   check_menu_entry.sh
# The program is a stand-in that writes the folder it was started in.
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
names=("plain" "100% done" "a %f b %%" 'say "hi"' 'cost $HOME' 'tick `x`' 'back\slash' "it's")
for name in "${names[@]}"; do
    folder="$dir/$name"
    mkdir -p "$folder"
    cp "$here/install-menu-entry.sh" "$here/vorkane.desktop" "$folder/"
    cp "$here/icons/128x128/vorkane.png" "$folder/vorkane.png"
    printf '#!/bin/sh\npwd >"%s/started"\n' "$dir" >"$folder/vorkane"
    chmod +x "$folder/vorkane"
    rm -f "$dir/started"
    XDG_DATA_HOME="$dir/data" "$folder/install-menu-entry.sh" >/dev/null ||
        fail "$name: install-menu-entry.sh failed"
    entry="$dir/data/applications/vorkane.desktop"
    desktop-file-validate "$entry" || fail "$name: the entry is not valid"
    (cd / && env -u DISPLAY gio launch "$entry") || fail "$name: the launcher refused the entry"
    for _ in $(seq 1 100); do
        [ -s "$dir/started" ] && break
        sleep 0.1
    done
    [ "$(cat "$dir/started" 2>/dev/null)" = "$folder" ] ||
        fail "$name: the program was not started in its folder"
done
echo ok
