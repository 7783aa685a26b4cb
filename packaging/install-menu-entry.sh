#!/bin/sh
# Puts vorkane into this user's application menu: its icon into the user's icon folder, and
# its desktop entry, pointed at this folder by its full path. Run it again after moving the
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
# The program's path as one quoted argument of Exec: \ " ` $ escaped for the argument, then
# every backslash doubled for the file. Path= runs it in its folder, where optional puzzle
# files are looked for.
exec_path=$(printf '%s/vorkane' "$here" | sed 's/[\\"`$]/\\&/g; s/\\/\\\\/g')
work_path=$(printf '%s' "$here" | sed 's/\\/\\\\/g')
entry=$data/applications/vorkane.desktop
{
    grep -v '^Exec=' "$here/vorkane.desktop"
    printf 'Exec="%s"\nPath=%s\n' "$exec_path" "$work_path"
} >"$entry"
echo "vorkane is in the menu: $entry"
