#!/usr/bin/env bash
# The window's own keys as a player presses them, in a private X server:
#   display_keys_e2e.sh help|bound|fullscreen|screenshot|unwritable VORKANE TITLE_PICTURE SHOT_DIR
# help: F1 shows "How to play" over the title; Mark closes it without starting a game (F1 opens
# it again, which it would not while a game starts); F1 closes it; in a game's pause menu F1
# shows it, and Mark closes it with the menu still open.
# bound: with Mark bound to F1, F1 is Mark: it starts a game and shows no help.
# fullscreen: Alt+Enter makes the window the screen's size showing the title, F12 there saves a
# picture of the screen's size, Alt+Enter again gives the window back at its size, and Mark
# then starts a game.
# screenshot: F12 saves the title as a PNG of the window's size in the settings' folder and
# prints its path; two presses make two files.
# unwritable: as another user whose settings' folder cannot be written, F12 says on standard error that
# the picture could not be saved, and the game runs on.
# Screenshots of each step are kept in SHOT_DIR.
set -u
scenario=$1
game=$2
title_picture=$3
shots=$4
. "$(dirname "$0")/../support/e2e.sh"

mkdir -p "$shots"
shot() {
    e2e_screenshot "$w" "$shots/$scenario-$1.png" || e2e_fail "no screenshot for $1"
}

# Root-mean-square difference, 0..1, between a picture scaled to 640 x 480 and the title
# picture, the blinking prompt below left out.
title_difference() {
    /usr/bin/convert "$1" -resize '640x480!' "$E2E_DIR/scaled.png"
    /usr/bin/compare -metric RMSE "$E2E_DIR/scaled.png" "$title_picture" -crop 640x380+0+0 \
        null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
is_title() { awk -v d="$(title_difference "$1")" 'BEGIN { exit !(d < 0.08) }'; }
shows_title() { shot "$1" && is_title "$shots/$scenario-$1.png"; }
shows_no_title() { shot "$1" && ! is_title "$shots/$scenario-$1.png"; }

# The help: a dark screen with the yellow heading at its top.
help_measures() {
    local file=$shots/$scenario-$1.png
    echo "$(/usr/bin/convert "$file" -crop 240x30+200+8 +repage \
        -fx 'r>0.7&&g>0.55&&b<0.45' -format '%[fx:mean]' info:)" \
        "$(/usr/bin/convert "$file" -format '%[fx:mean]' info:)"
}
shows_help() {
    shot "$1" && awk -v m="$(help_measures "$1")" 'BEGIN { split(m, v, " ");
        exit !(v[1] > 0.04 && v[2] < 0.3) }'
}

# How much bluer than red the middle of the pause panel is, 0..1.
panel_blueness() {
    /usr/bin/convert "$shots/$scenario-$1.png" -crop 200x120+220+180 \
        -format '%[fx:mean.b-mean.r]' info:
}
shows_panel() { shot "$1" && awk -v b="$(panel_blueness "$1")" 'BEGIN { exit !(b > 0.1) }'; }

# Keys the ticks sample are held a fifth of a second, so a loaded machine's slow frames do not
# miss them, and released before any repeat; the window's own keys act on the key press.
hold_key() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    sleep 0.1
}
alt_enter() {
    xdotool keydown alt keydown Return
    sleep 0.1
    xdotool keyup Return keyup alt
}

size_is() { [ "$(e2e_window_size "$w")" = "$1" ]; }
# The root window's picture, which shows a full-screen game whatever window holds it.
root_shows_title() {
    timeout 10 /usr/bin/import -window root "$shots/$scenario-$1.png" &&
        is_title "$shots/$scenario-$1.png"
}

# Lines of standard error that name a saved picture, and the pictures themselves.
saved_lines() { grep -c '^vorkane: screenshot saved as ' "$E2E_ERR"; }
saved_count_is() { [ "$(saved_lines)" = "$1" ]; }
saved_path() { sed -n "s/^vorkane: screenshot saved as //p" "$E2E_ERR" | sed -n "$1p"; }
png_size() { /usr/bin/identify -format '%m %w %h' "$1" 2>/dev/null; }

start_game_window() {
    e2e_start_xvfb
    e2e_launch "$@" SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
    e2e_focus "$w"
    e2e_wait_until 20 shows_title 1-title ||
        e2e_fail "the title screen does not show ($(title_difference "$shots/$scenario-1-title.png"))"
}

open_pause_menu() {
    local attempt
    for attempt in $(seq 1 20); do
        hold_key v
        e2e_wait_until 2 shows_panel 6-paused && return 0
    done
    e2e_fail "no pause panel ($(panel_blueness 6-paused))"
}

case $scenario in
help)
    e2e_prepare_quiet_game "$game" 640 480
    start_game_window
    xdotool key F1
    e2e_wait_until 10 shows_help 2-help || e2e_fail "F1 shows no help ($(help_measures 2-help))"
    hold_key space
    e2e_wait_until 10 shows_title 3-closed || e2e_fail "Mark did not close the help"
    xdotool key F1
    e2e_wait_until 10 shows_help 4-again ||
        e2e_fail "F1 shows no help after Mark closed it: did Mark start a game?"
    xdotool key F1
    e2e_wait_until 10 shows_title 4-closed || e2e_fail "F1 did not close the help"
    hold_key space
    e2e_wait_until 20 shows_no_title 5-game || e2e_fail "Mark did not start a game"
    open_pause_menu
    xdotool key F1
    e2e_wait_until 10 shows_help 7-help-paused || e2e_fail "F1 shows no help in the pause menu"
    hold_key space
    e2e_wait_until 10 shows_panel 8-paused-again ||
        e2e_fail "Mark closing the help did not leave the pause menu open"
    ;;
bound)
    e2e_prepare_game "$game" "[config]
skip=1
skipmavuko=1
[key]
a=282"
    start_game_window
    hold_key F1
    e2e_wait_until 20 shows_no_title 2-game || e2e_fail "F1 bound to Mark did not start a game"
    shows_help 2-game && e2e_fail "F1 bound to Mark showed the help"
    ;;
fullscreen)
    e2e_prepare_quiet_game "$game" 640 480
    start_game_window
    read -r screen_w screen_h <<<"$(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')"
    alt_enter
    e2e_wait_until 20 size_is "$screen_w $screen_h" ||
        e2e_fail "Alt+Enter left the window at $(e2e_window_size "$w"), not $screen_w x $screen_h"
    e2e_wait_until 20 root_shows_title 2-full ||
        e2e_fail "the full screen shows no title ($(title_difference "$shots/$scenario-2-full.png"))"
    xdotool key F12
    e2e_wait_until 10 saved_count_is 1 || e2e_fail "F12 saved nothing in full screen"
    [ "$(png_size "$(saved_path 1)")" = "PNG $screen_w $screen_h" ] ||
        e2e_fail "the full screen's picture is $(png_size "$(saved_path 1)")"
    alt_enter
    e2e_wait_until 20 size_is "640 480" ||
        e2e_fail "Alt+Enter again left the window at $(e2e_window_size "$w")"
    e2e_focus "$w"
    e2e_wait_until 20 shows_title 3-window || e2e_fail "the window shows no title again"
    hold_key space
    e2e_wait_until 20 shows_no_title 4-game || e2e_fail "Mark did not start a game after"
    ;;
screenshot)
    e2e_prepare_quiet_game "$game" 640 480
    start_game_window
    xdotool key F12
    e2e_wait_until 10 saved_count_is 1 || e2e_fail "F12 said nothing of a saved picture"
    first=$(saved_path 1)
    [ "$(dirname "$first")" = "$E2E_DIR" ] || e2e_fail "the picture went to $first"
    [ "$(png_size "$first")" = "PNG 640 480" ] || e2e_fail "the picture is $(png_size "$first")"
    is_title "$first" || e2e_fail "the picture is not the title ($(title_difference "$first"))"
    cp "$first" "$shots/$scenario-saved.png"
    xdotool key F12 sleep 0.1 key F12
    e2e_wait_until 10 saved_count_is 3 || e2e_fail "two more presses saved $(saved_lines) in all"
    [ "$(saved_path 1)" != "$(saved_path 2)" ] && [ "$(saved_path 2)" != "$(saved_path 3)" ] ||
        e2e_fail "two pictures share a name"
    for n in 2 3; do [ -s "$(saved_path $n)" ] || e2e_fail "picture $n is missing"; done
    ;;
unwritable)
    e2e_prepare_quiet_game "$game" 640 480
    # Another user, who may write neither the program's folder nor the folder of the settings
    # in their home, which are then the ones read: the picture has nowhere to go.
    mkdir -p "$E2E_DIR/home/.config/vorkane"
    cp "$E2E_DIR/vorkane.ini" "$E2E_DIR/home/.config/vorkane/"
    chmod -R a+rX "$E2E_DIR"
    e2e_start_xvfb
    (cd "$E2E_DIR" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u XDG_CONFIG_HOME HOME="$E2E_DIR/home" SDL_AUDIODRIVER=dummy ./vorkane) \
        </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
    E2E_GAME_PID=$!
    w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
    e2e_focus "$w"
    e2e_wait_until 20 shows_title 1-title || e2e_fail "the title screen does not show"
    xdotool key F12
    refused() { grep -q '^vorkane: the screenshot could not be saved as ' "$E2E_ERR"; }
    e2e_wait_until 10 refused || e2e_fail "a picture that could not be saved went unsaid"
    [ "$(wc -l <"$E2E_ERR")" = 1 ] || e2e_fail "more than one line on standard error"
    xdotool key F1
    e2e_wait_until 10 shows_help 2-help-after || e2e_fail "the game did not run on"
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac

e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended by itself"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS, expected 0"
