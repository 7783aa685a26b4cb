#!/usr/bin/env bash
# The program's window and its ways out, as a player meets them, in a private X server:
#   shell_e2e.sh SCENARIO VORKANE XCLOSE [SCREENSHOT]
# escape      the window opens captioned "vorkane" at the configured size and shows frames;
#             Escape ends the program with status 0; SCREENSHOT keeps a picture of it
# close       a close request from outside (WM_DELETE_WINDOW) ends it with status 0
# no-gl       a video mode that cannot be set (SDL's dummy driver has no OpenGL): the "Error"
#             box says so with the error icon and one "OK" button; Return or Escape dismisses
#             it, status 0; so do SIGTERM and SIGHUP
# no-display  no X display at all: the message goes to standard error, status 0
# lost-x      the X server goes away under the game window, and under the configuration
#             dialog: the program ends quietly with status 0
set -u
scenario=$1
game=$2
export E2E_XCLOSE=$3
shot=${4:-}
. "$(dirname "$0")/../support/e2e.sh"

e2e_prepare_quiet_game "$game" 800 600

expect_status_0() {
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$scenario: exit status $E2E_STATUS, expected 0"
}

case $scenario in
escape | close)
    e2e_start_xvfb
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
    size=$(e2e_window_size "$w")
    [ "$size" = "800 600" ] || e2e_fail "window is $size, expected 800 600"
    # A frame was drawn and swapped: the window is not one flat colour.
    e2e_wait_drawn "$w" "$E2E_DIR/window.png" || e2e_fail "the window shows one flat colour"
    e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended by itself"
    if [ "$scenario" = escape ]; then
        [ -n "$shot" ] && cp "$E2E_DIR/window.png" "$shot"
        e2e_focus "$w"
        e2e_key Escape
    else
        e2e_close "$w" || e2e_fail "close request not sent"
    fi
    expect_status_0
    ;;
no-gl)
    e2e_start_xvfb
    for key in Return Escape; do
        e2e_launch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
        box=$(e2e_wait_window Error) || e2e_fail "no message box titled Error"
        e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended before the box was dismissed"
        e2e_screenshot "$box" "$E2E_DIR/box.png" || e2e_fail "no screenshot"
        [ -n "$shot" ] && cp "$E2E_DIR/box.png" "$shot"
        [ "$(e2e_pixel "$E2E_DIR/box.png" 34 30)" = "0 0 255" ] || e2e_fail "no error icon"
        # The dark runs of the lowest dark row are the buttons' lower edges. FLTK sizes a
        # button to its label: "OK" with its Return mark is 60 pixels wide, "Close" 79.
        runs=$(/usr/bin/convert "$E2E_DIR/box.png" -threshold 40% txt:- | awk -F'[,: ]+' '
            /#000000/ { if ($2 > y) { y = $2; row = "" } if ($2 == y) row = row " " $1 }
            END {
                n = split(row, x, " ")
                for (i = 1; i <= n; i++)
                    if (i == 1 || x[i] != x[i - 1] + 1) { if (i > 1) printf "%d ", w; w = 1 }
                    else w++
                print w
            }')
        [ "$runs" = 60 ] || e2e_fail "buttons of widths $runs, expected one \"OK\" of 60"
        e2e_focus "$box"
        e2e_key "$key"
        expect_status_0
    done
    # A stop signal while the box is up ends the program as it does while the window is.
    for signal in TERM HUP; do
        e2e_launch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
        e2e_wait_window Error >/dev/null || e2e_fail "no message box titled Error"
        kill -"$signal" "$E2E_GAME_PID"
        expect_status_0
    done
    ;;
no-display)
    e2e_launch -u DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy
    expect_status_0
    grep -qx "Error: Cannot initialize SDL." "$E2E_ERR" ||
        e2e_fail "standard error does not carry the message"
    ;;
lost-x)
    for window in vorkane "vorkane configure"; do
        [ "$window" = vorkane ] || printf '[config]\nskip=0\n' >"$E2E_DIR/vorkane.ini"
        e2e_start_xvfb
        e2e_launch SDL_AUDIODRIVER=dummy
        w=$(e2e_wait_window "$window") || e2e_fail "no window captioned $window"
        e2e_wait_drawn "$w" "$E2E_DIR/window.png" || e2e_fail "$window: nothing drawn"
        kill "$E2E_XVFB_PID"
        wait "$E2E_XVFB_PID" 2>/dev/null
        expect_status_0
        if [ -s "$E2E_ERR" ]; then e2e_fail "$window: the program did not end quietly"; fi
    done
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
