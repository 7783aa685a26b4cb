#!/usr/bin/env bash
# Builds the Debian package with cpack -G DEB in build-deb/ and checks it as a system install,
# as root on this machine (it installs and removes the package; not for CI):
#   lintian, pedantic and with its informational tags, reports no tag at all; the program is
#   hardened as Debian's are (packaging/check_hardening.sh and hardening-check) and carries no
#   .comment section; the installed desktop entry passes
#   desktop-file-validate and the metainfo appstreamcli validate; apt installs the package;
#   the installed game, run by a user who cannot write /usr/games in a private Xvfb, shows the
#   settings dialog, saves to ~/.config/vorkane/vorkane.ini on "Play", shows the title with
#   "ZUZA" exactly when puzzle files are installed, and ends with status 0 on Escape; apt
#   removes the package and nothing of it is left under /usr.
# Leaves the package and the screenshot in build-deb/. Usage: packaging/check_deb.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/setup.sh"
# shellcheck disable=SC2086
ensure_packages $runtime_packages $test_packages dpkg-dev lintian desktop-file-utils appstream \
    devscripts
[ "$(id -u)" = 0 ] || {
    echo "check_deb.sh installs a package: run it as root" >&2
    exit 2
}
if dpkg-query -W -f='${Status}' vorkane 2>/dev/null | grep -q "install ok installed"; then
    echo "check_deb.sh: a vorkane package is installed already; remove it first" >&2
    exit 2
fi
build="$root/build-deb"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORKANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorkane deb_files >/dev/null
rm -f "$build"/vorkane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/vorkane_*_"$(dpkg --print-architecture)".deb)

. "$root/tests/support/e2e.sh"
echo "package: $package ($(du -k "$package" | cut -f1) kB)"
dpkg-deb --field "$package" Depends Recommends | sed 's/^/  /'

# Lintian's own complaint about running as root goes to standard error; its tags, one a line
# as "E: vorkane: tag ...", to standard output.
lintian --pedantic -I --tag-display-limit 0 "$package" >"$E2E_DIR/lintian.txt" \
    2>"$E2E_DIR/lintian-errors.txt" || true
echo "lintian --pedantic -I: $(grep -c '^[A-Z]: ' "$E2E_DIR/lintian.txt") tags"
sed 's/^/  /' "$E2E_DIR/lintian.txt"
grep -q '^[A-Z]: ' "$E2E_DIR/lintian.txt" && e2e_fail "lintian reports tags"
grep -qv 'running with root privileges' "$E2E_DIR/lintian-errors.txt" &&
    e2e_fail "lintian failed: $(cat "$E2E_DIR/lintian-errors.txt")"

unpacked="$E2E_DIR/unpacked"
dpkg-deb -x "$package" "$unpacked"
"$root/packaging/check_hardening.sh" "$unpacked/usr/games/vorkane" ||
    e2e_fail "the packaged program is not hardened"
# Debian 12's C library start files carry no control-flow protection mark, so no program linked
# here, Debian's own included, has it: hardening-check is asked for everything else.
hardening-check --nocfprotection "$unpacked/usr/games/vorkane" | sed 's/^/  /' ||
    e2e_fail "hardening-check finds the packaged program wanting"
desktop-file-validate "$unpacked/usr/share/applications/vorkane.desktop" ||
    e2e_fail "the desktop entry is not valid"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.vorkane.vorkane.metainfo.xml" ||
    e2e_fail "the metainfo is not valid"
for size in 48 64 128 256; do
    icon="$unpacked/usr/share/icons/hicolor/${size}x$size/apps/vorkane.png"
    [ "$(/usr/bin/identify -format '%wx%h' "$icon")" = "${size}x$size" ] ||
        e2e_fail "no ${size}x$size icon"
done

find /usr | sort >"$E2E_DIR/usr-before.txt"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$package" >"$E2E_DIR/apt.txt" 2>&1 ||
    e2e_fail "apt cannot install the package: $(tail -n 5 "$E2E_DIR/apt.txt")"
removed=0
remove_package() {
    [ $removed = 1 ] && return
    removed=1
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vorkane >"$E2E_DIR/apt.txt" 2>&1
}
trap 'set +e; remove_package; e2e_cleanup' EXIT
[ -x /usr/games/vorkane ] || e2e_fail "no /usr/games/vorkane"
puzzles=0
[ -f /usr/share/games/vorkane/GROUP.NEW ] && [ -f /usr/share/games/vorkane/STEPS.BIN ] && puzzles=1

# A player's home, and a user who cannot write /usr/games.
home=$(mktemp -d /tmp/vorkane-deb-home-XXXXXX)
chown nobody:nogroup "$home"
as_player() {
    (cd "$home" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u XDG_CONFIG_HOME HOME="$home" SDL_AUDIODRIVER=dummy "$@")
}

e2e_start_xvfb
as_player /usr/games/vorkane </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
E2E_GAME_PID=$!
d=$(e2e_wait_window "vorkane configure" 30) || e2e_fail "no settings dialog"
e2e_dialog_click "$d" 290 12 # "Play"
w=$(e2e_wait_window vorkane 30) || e2e_fail "no game window after Play"
settings="$home/.config/vorkane/vorkane.ini"
[ -f "$settings" ] || e2e_fail "Play saved no $settings"
grep -qx '\[config\]' "$settings" || e2e_fail "$settings holds no settings"
[ "$(stat -c %U "$settings")" = nobody ] || e2e_fail "$settings is not the player's"
[ ! -e /usr/games/vorkane.ini ] || e2e_fail "a settings file was written in /usr/games"

# The greeting lasts 8 s of title time; then the title picture, and "ZUZA" at the bottom right
# (x 588..636, y 464..480) when the puzzle files are installed.
e2e_focus "$w"
shot="$build/deb-title.png"
title=0
for _ in $(seq 1 40); do
    e2e_screenshot "$w" "$shot" || e2e_fail "no screenshot"
    # compare's status says whether the pictures differ at all: only its figure counts.
    difference=$( (/usr/bin/compare -metric RMSE "$shot" "$root/data/vt.png" -crop 640x380+0+0 \
        null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
    if awk -v d="$difference" 'BEGIN { exit !(d < 0.08) }'; then
        title=1
        break
    fi
    sleep 0.5
done
[ $title = 1 ] || e2e_fail "the title picture never showed"
corner=$(/usr/bin/convert "$shot" -crop 48x16+588+464 -format '%[fx:maxima.r>0.95 && maxima.g>0.95]' info:)
[ "$corner" = $puzzles ] || e2e_fail "\"ZUZA\" shown: $corner, puzzle files installed: $puzzles"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
rm -rf "$home"

remove_package
find /usr | sort >"$E2E_DIR/usr-after.txt"
left=$(diff "$E2E_DIR/usr-before.txt" "$E2E_DIR/usr-after.txt" || true)
[ -z "$left" ] || e2e_fail "left under /usr after removal: $left"
echo "package checked: installed, played as nobody (puzzle files: $puzzles), removed clean;" \
    "title in $shot"
