#!/bin/sh
# Puts vorkane into this user's application menu: its icon into the user's icon folder, and
# its desktop entry, started in this folder by its full path. Run it again after moving the
# folder. Usage: ./install-menu-entry.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
case $here in
*'
'*)
    echo "install-menu-entry.sh: the folder's path holds a line break" >&2
    exit 1
    ;;
esac
data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications" "$data/icons/hicolor/128x128/apps"
cp "$here/vorkane.png" "$data/icons/hicolor/128x128/apps/vorkane.png"
# Path= runs the program in its folder, where optional puzzle files are looked for, so Exec
# names it there and holds no part of the folder's path: a % in it would be read as a field
# code, and launchers look for a program named with the %% that escapes one. The folder's path
# is a plain string of the file, with every backslash doubled.
work_path=$(printf '%s' "$here" | sed 's/\\/\\\\/g')
entry=$data/applications/vorkane.desktop
{
    grep -v '^Exec=' "$here/vorkane.desktop"
    printf 'Exec=sh -c "exec ./vorkane"\nPath=%s\n' "$work_path"
} >"$entry"
echo "vorkane is in the menu: $entry"
