#!/usr/bin/env bash
# The title as a player sees it, in a private X server: started in a folder that holds the
# puzzle files, the game shows "ZUZA" in the bottom-right corner of its title; with the files
# deleted, the corner shows the title picture alone.
#   zuza_e2e.sh VORKANE [PUZZLE_DIR [SCREENSHOT]]
# Without PUZZLE_DIR the test writes files of its own: every record all ordinary cubes.
set -u
game=$1
puzzles=${2:-}
shot=${3:-}
. "$(dirname "$0")/../support/e2e.sh"

e2e_prepare_quiet_game "$game" 640 480
if [ -n "$puzzles" ]; then
    cp "$puzzles/GROUP.NEW" "$puzzles/STEPS.BIN" "$E2E_DIR/" || e2e_fail "no puzzle files in $puzzles"
else
    head -c 238000 /dev/zero >"$E2E_DIR/GROUP.NEW"
    head -c 3400 /dev/zero >"$E2E_DIR/STEPS.BIN"
fi
e2e_start_xvfb

# Sets share from a run of the game, ended with Escape.
title_corner() {
    e2e_launch SDL_AUDIODRIVER=dummy
    local w
    w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
    share=$(e2e_zuza_share "$w") || e2e_fail "no screenshot"
    e2e_focus "$w"
    e2e_key Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
}

title_corner
with=$share
[ -n "$shot" ] && cp "$E2E_DIR/zuza.png" "$shot"
rm "$E2E_DIR/GROUP.NEW" "$E2E_DIR/STEPS.BIN"
title_corner
# The glyphs cover about a fifth of the corner.
awk -v w="$with" -v wo="$share" 'BEGIN { exit !(w > 0.1 && wo < 0.02) }' ||
    e2e_fail "near-white share of the corner: $with with the files, $share without"
