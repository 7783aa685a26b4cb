#!/usr/bin/env bash
# Builds the release archive with cpack in build-release/ and checks it as its user meets it, in
# a private Xvfb: unpacked into a fresh folder whose path holds a space and a dot, the archive
# holds what it should, its desktop entry is valid; the program started from another folder
# shows the settings dialog, "Play" opens the game window with the greeting, Escape ends it
# with status 0 and the settings file is written beside the program; the menu entry installed
# by install-menu-entry.sh is valid and starts the game through the desktop's launcher in its
# own folder, where the puzzle files are (when data/ holds them): its title shows "ZUZA".
# Leaves the archive in build-release/. Usage: packaging/check_release.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/setup.sh"
# shellcheck disable=SC2086
ensure_packages $runtime_packages $test_packages
build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORKANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorkane >/dev/null
(cd "$build" && cpack >/dev/null)
archive=$(ls "$build"/vorkane-*-Linux.tar.gz)

. "$root/tests/support/e2e.sh"
place="$E2E_DIR/unpacked here.1"
mkdir -p "$place"
tar -xzf "$archive" -C "$place"
folder=$(echo "$place"/vorkane-*)
expected="COPYING README.md install-menu-entry.sh vorkane vorkane.desktop vorkane.png "
puzzles=0
if [ -f "$root/data/GROUP.NEW" ] && [ -f "$root/data/STEPS.BIN" ]; then
    puzzles=1
    expected="COPYING GROUP.NEW README.md STEPS.BIN install-menu-entry.sh vorkane vorkane.desktop vorkane.png "
fi
contents=$(cd "$folder" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$contents" = "$expected" ] ||
    e2e_fail "the archive holds: $contents"
desktop-file-validate "$folder/vorkane.desktop" || e2e_fail "the desktop entry is not valid"

e2e_start_xvfb
export SDL_AUDIODRIVER=dummy
# First start, from another folder, with no settings file yet: the dialog, then "Play".
(cd / && exec "$folder/vorkane") </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
E2E_GAME_PID=$!
d=$(e2e_wait_window "vorkane configure" 30) || e2e_fail "no settings dialog"
e2e_dialog_click "$d" 290 12 # "Play"
w=$(e2e_wait_window vorkane 30) || e2e_fail "no game window after Play"
e2e_wait_drawn "$w" "$build/release-greeting.png" || e2e_fail "the game window shows one flat colour"
e2e_focus "$w"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
grep -qx '\[config\]' "$folder/vorkane.ini" || e2e_fail "no settings file beside the program"

# The menu entry, through the desktop's launcher, now without the dialog.
sed -i 's/^skip=0/skip=1/; s/^skipmavuko=0/skipmavuko=1/' "$folder/vorkane.ini"
export XDG_DATA_HOME="$E2E_DIR/data"
"$folder/install-menu-entry.sh" >/dev/null
entry="$XDG_DATA_HOME/applications/vorkane.desktop"
desktop-file-validate "$entry" || e2e_fail "the installed menu entry is not valid"
[ -f "$XDG_DATA_HOME/icons/hicolor/128x128/apps/vorkane.png" ] || e2e_fail "no icon installed"
(cd / && gio launch "$entry") || e2e_fail "the launcher refused the menu entry"
w=$(e2e_wait_window vorkane 30) || e2e_fail "no game window from the menu entry"
if [ "$puzzles" = 1 ]; then
    share=$(e2e_zuza_share "$w") || e2e_fail "no screenshot of the title"
    awk -v s="$share" 'BEGIN { exit !(s > 0.1) }' ||
        e2e_fail "the title started from the menu entry shows no ZUZA: no puzzle files loaded"
fi
e2e_focus "$w"
e2e_key Escape
for _ in $(seq 1 100); do
    [ -z "$(xdotool search --name '^vorkane$' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --name '^vorkane$' 2>/dev/null)" ] ||
    e2e_fail "the game started from the menu entry did not end on Escape"
echo "release checked: $archive ($(du -k "$archive" | cut -f1) kB);" \
    "greeting in $build/release-greeting.png"
