#!/usr/bin/env bash
# A short game played as a player does, in a private X server:
#   play_e2e.sh VORKANE TITLE_PICTURE SHOT_DIR SCENE_POINTS
# the title screen shows the title picture; Mark starts a game whose stage intro replaces it;
# after the intro the player walks left to the platform's edge, marks the cell there and arms
# it; the pause menu opens over the scene; QUIT returns to the title; Escape ends the program
# with status 0. SCENE_POINTS is the e2e_scene_points tool: it gives where the game's camera
# shows the player's cell, the floor beside it and the space beyond the edge. Every step waits
# for what it expects under a time limit. Screenshots of each step are kept in SHOT_DIR.
set -u
game=$1
title_picture=$2
shots=$3
scene_points=$4
. "$(dirname "$0")/../support/e2e.sh"

e2e_prepare_quiet_game "$game" 640 480

mkdir -p "$shots"
points=$("$scene_points" 640 480) || e2e_fail "no scene points"
point() { awk -v n="$1" '$1 == n { print $2, $3 }' <<<"$points"; }
read -r cell_x cell_y <<<"$(point cell)"
read -r floor_x floor_y <<<"$(point floor)"
read -r beside_x beside_y <<<"$(point beside)"

shot() {
    e2e_screenshot "$w" "$shots/$1.png" || e2e_fail "no screenshot for $1"
}

# Root-mean-square difference, 0..1, between the upper part of a screenshot and of the title
# picture; the blinking prompt and the switch line below it are left out.
title_difference() {
    /usr/bin/compare -metric RMSE "$shots/$1.png" "$title_picture" -crop 640x380+0+0 null: 2>&1 |
        sed 's/.*(\(.*\))/\1/'
}

is_title() { awk -v d="$(title_difference "$1")" 'BEGIN { exit !(d < 0.08) }'; }
shows_title() { shot "$1" && is_title "$1"; }
shows_no_title() { shot "$1" && ! is_title "$1"; }

# How much bluer than red the middle of the pause panel is, 0..1.
panel_blueness() {
    /usr/bin/convert "$shots/$1.png" -crop 200x120+220+180 -format '%[fx:mean.b-mean.r]' info:
}
shows_panel() { shot "$1" && awk -v b="$(panel_blueness "$1")" 'BEGIN { exit !(b > 0.1) }'; }

# probe SHOT X Y: the mean "r g b" of the 3 x 3 pixels around a point, each 0..255.
probe() {
    /usr/bin/convert "$shots/$1.png" -crop "3x3+$(($2 - 1))+$(($3 - 1))" +repage -format \
        '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]\n' info:
}
probes() { echo "cell $(probe "$1" "$cell_x" "$cell_y") floor $(probe "$1" "$floor_x" "$floor_y")" \
    "beside $(probe "$1" "$beside_x" "$beside_y")"; }

# The player stands at the left edge and the camera has stopped: beyond the edge is dark, the
# player's cell and the one beside it show the same bright empty floor, and two screenshots in a
# row agree at the probes.
last_probes=
at_left_edge() {
    shot "$1" || return 1
    local now
    now=$(probes "$1")
    [ "$now" = "$last_probes" ] || { last_probes=$now; return 1; }
    awk -v p="$now" 'BEGIN { split(p, v, " ");
        exit !(v[2] + v[3] + v[4] > 150 && v[10] + v[11] + v[12] < 60 &&
               (v[2] - v[6]) ^ 2 + (v[3] - v[7]) ^ 2 + (v[4] - v[8]) ^ 2 < 900) }'
}

# cell_tinted SHOT blue|red: the player's cell shows the colour of a mark (blue) or of an armed
# cell (red), clearly above the other two channels and the empty floor beside it.
cell_tinted() {
    shot "$1" || return 1
    awk -v p="$(probes "$1")" -v tint="$2" 'BEGIN { split(p, v, " ");
        c = tint == "blue" ? v[4] : v[2]; o = tint == "blue" ? v[2] : v[4];
        exit !(c > o + 40 && c > v[3] + 40) }'
}

e2e_start_xvfb
e2e_launch SDL_AUDIODRIVER=dummy
w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
e2e_focus "$w"

e2e_wait_until 20 shows_title 1-title ||
    e2e_fail "the title screen does not show the title picture ($(title_difference 1-title))"

e2e_key space
e2e_wait_until 20 shows_no_title 2-intro || e2e_fail "Mark did not start a game"

# Left held through the intro walks the player to the edge as soon as play begins.
walk_to_left_edge() {
    last_probes=
    xdotool keydown Left
    e2e_wait_until 30 at_left_edge 3-walked
    local status=$?
    xdotool keyup Left
    [ "$status" = 0 ] || e2e_fail "the player did not walk to the left edge ($(probes 3-walked))"
}

# The next resolution uses up an armed cell, and resolutions come every 0.8 s once the cubes
# roll, so Pause follows the arming Mark within a few ticks and holds the armed cell for the
# screenshot. Mark stays held meanwhile: pressed in the tick of the pause it would resume.
# When a resolution still falls between the two, or both keys land in one tick, the cell goes
# unseen: RESTART plays the stage again from its start and the player tries once more.
arm_and_pause() {
    xdotool keydown space sleep 0.05 keydown v sleep 0.1 keyup v sleep 0.05 keyup space
}

walk_to_left_edge
armed=
for attempt in 1 2 3 4 5; do
    e2e_key space
    e2e_wait_until 10 cell_tinted 4-marked blue ||
        e2e_fail "no mark on the player's cell ($(probes 4-marked))"
    arm_and_pause
    if ! e2e_wait_until 5 shows_panel 5-armed; then
        e2e_key v
        e2e_wait_until 10 shows_panel 5-armed || e2e_fail "no pause panel over the scene"
    fi
    cell_tinted 5-armed red && armed=1 && break
    echo "attempt $attempt: the armed cell went unseen ($(probes 5-armed)); restarting the stage"
    e2e_key Down
    e2e_key space
    walk_to_left_edge
done
[ -n "$armed" ] || e2e_fail "the marked cell was not armed ($(probes 5-armed))"

# The menu opens on RESUME: two steps down to QUIT, then Mark. Each key is held for a fifth of a
# second, so that a tick sees it even when a loaded machine draws slow frames, and released well
# before the menu's 0.3 s repeat.
menu_key() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.1
}
menu_key Down
menu_key Down
menu_key space
e2e_wait_until 20 shows_title 6-title-again ||
    e2e_fail "QUIT did not return to the title ($(title_difference 6-title-again))"

e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended by itself"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS, expected 0"
