#!/usr/bin/env bash
# A short game played as a player does, in a private X server:
#   play_e2e.sh VORKANE TITLE_PICTURE SHOT_DIR
# the title screen shows the title picture; Mark starts a game whose stage intro replaces it;
# after the intro the player walks, marks and arms a cell; the pause menu opens over the scene;
# QUIT returns to the title; Escape ends the program with status 0. Screenshots of each step
# are kept in SHOT_DIR for a look.
set -u
game=$1
title_picture=$2
shots=$3
. "$(dirname "$0")/../support/e2e.sh"

e2e_prepare_game "$game" "[config]
skip=1
skipmavuko=1
[screen]
width=640
height=480"

mkdir -p "$shots"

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

# How much bluer than red the middle of the pause panel is, 0..1.
panel_blueness() {
    /usr/bin/convert "$shots/$1.png" -crop 200x120+220+180 -format '%[fx:mean.b-mean.r]' info:
}

e2e_start_xvfb
e2e_launch SDL_AUDIODRIVER=dummy
w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
e2e_focus "$w"
sleep 0.5

shot 1-title
is_title 1-title || e2e_fail "the title screen does not show the title picture ($(title_difference 1-title))"

e2e_key space
sleep 1.6
shot 2-intro
is_title 2-intro && e2e_fail "Mark did not start a game"

# The intro lasts 3.2 s of game time from the start; walk, mark and arm after it.
sleep 3.5
xdotool keydown Left
sleep 0.4
xdotool keyup Left
e2e_key space
sleep 0.2
shot 3-marked
e2e_key space
sleep 0.2
shot 4-armed

e2e_key v
sleep 0.3
shot 5-paused
awk -v b="$(panel_blueness 5-paused)" 'BEGIN { exit !(b > 0.1) }' ||
    e2e_fail "no pause panel over the scene"

# The menu opens on RESUME: two steps down to QUIT, then Mark.
e2e_key Down
e2e_key Down
e2e_key space
sleep 0.5
shot 6-title-again
is_title 6-title-again || e2e_fail "QUIT did not return to the title ($(title_difference 6-title-again))"

e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended by itself"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS, expected 0"
