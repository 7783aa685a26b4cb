# End-to-end helpers: run the real program in a private X server and drive it as a player does.
# Source this file from a bash test script; it starts nothing by itself.
#
#   . "$(dirname "$0")/../support/e2e.sh"
#   e2e_start_xvfb                       # private Xvfb; sets DISPLAY; stopped on exit
#   e2e_prepare_game "$1" "$ini_text"    # copy of the program beside a test vorkane.ini, in $E2E_DIR
#   e2e_launch [ENV ARGS]                # starts it in $E2E_DIR; e.g. e2e_launch -u DISPLAY X=1
#   w=$(e2e_wait_window vorkane)         # window id once it is mapped ('^vorkane$')
#   e2e_launch_swap_logged "$1" 320 240 "$swaplog" [DELAY_MS]   # quiet game, swaps logged
#                                                   # (each frame DELAY_MS longer); sets E2E_WINDOW
#   e2e_wait_until 60 e2e_swaps_span 3000; e2e_median_gap "$E2E_SWAPS"
#   e2e_median <numbers.txt              # the middle number (the lower of an even count)
#   e2e_focus "$w"; e2e_key Escape       # a key pressed the long way, so a 20 ms tick sees it
#   e2e_screenshot "$w" "$E2E_DIR/a.png"; e2e_pixel "$E2E_DIR/a.png" 10 10   # -> "r g b"
#   e2e_zuza_share "$w"                  # how much of the title's "ZUZA" corner is white
#   e2e_wait_drawn "$w" "$E2E_DIR/a.png" # screenshot once the window shows more than one colour
#   e2e_wait_until 10 CMD ARGS           # until CMD succeeds, or fails after 10 s
#   e2e_dialog_click "$d" 290 12         # a click in the settings dialog, in dialog units ("Play")
#   E2E_XCLOSE=/path/to/xclose e2e_close "$w"   # close request (WM_DELETE_WINDOW)
#   e2e_wait_exit 10                     # sets E2E_STATUS: exit status, or "timeout"
#   e2e_fail "message"                   # prints the message and the program's output, exits 1
#
# Variables: E2E_DIR (temporary folder, removed on exit), E2E_SWAPS, E2E_WINDOW, E2E_GAME_PID,
# E2E_XVFB_PID, E2E_STATUS, E2E_OUT and E2E_ERR (the program's standard output and error),
# E2E_XCLOSE (path of the xclose tool; set it before calling e2e_close). Every wait has a time limit, so a hung program
# fails its test instead of hanging the suite.

E2E_DIR=$(mktemp -d /tmp/vorkane-e2e-XXXXXX)
E2E_OUT=$E2E_DIR/stdout.txt
E2E_ERR=$E2E_DIR/stderr.txt
E2E_GAME_PID=
E2E_XVFB_PID=
: "${E2E_XCLOSE:=}"

# Stops what this script started, and only that.
e2e_cleanup() {
    if [ -n "$E2E_GAME_PID" ] && e2e_running "$E2E_GAME_PID"; then
        kill "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -s "$E2E_ERR" ]; then
        echo "--- program's standard error:" >&2
        tail -n 20 "$E2E_ERR" >&2
    fi
    exit 1
}

# Starts Xvfb on a display number the server picks itself (-displayfd), so that tests started
# together never share one, and waits until it answers.
e2e_start_xvfb() {
    local number_file=$E2E_DIR/xvfb.display n i
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    for i in $(seq 1 200); do
        # read fails until the whole line, number and line end, is there.
        if { read -r n <"$number_file"; } 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    e2e_fail "no Xvfb could be started"
}

# e2e_prepare_game BINARY INI_TEXT: copies the program into $E2E_DIR as vorkane, beside a
# vorkane.ini holding INI_TEXT.
e2e_prepare_game() {
    cp "$1" "$E2E_DIR/vorkane" || e2e_fail "cannot copy $1"
    printf '%s\n' "$2" >"$E2E_DIR/vorkane.ini"
}

# e2e_prepare_quiet_game PROGRAM WIDTH HEIGHT: e2e_prepare_game with settings that skip the
# dialog and the greeting and open a WIDTH x HEIGHT window.
e2e_prepare_quiet_game() {
    e2e_prepare_game "$1" "[config]
skip=1
skipmavuko=1
[screen]
width=$2
height=$3"
}

# e2e_launch_swap_logged GAME WIDTH HEIGHT SWAPLOG [DELAY_MS]: the program, with a quiet settings
# file at that window size, started in a private X server with every swap logged to $E2E_SWAPS
# by SWAPLOG (tools/swaplog), each swap DELAY_MS later than it would be (0 by default); sets
# E2E_WINDOW once its window is mapped.
e2e_launch_swap_logged() {
    e2e_prepare_quiet_game "$1" "$2" "$3"
    e2e_start_xvfb
    E2E_SWAPS=$E2E_DIR/swaps.txt
    e2e_launch LD_PRELOAD="$4" SWAPLOG="$E2E_SWAPS" SWAPLOG_DELAY_MS="${5:-0}" SDL_AUDIODRIVER=dummy
    E2E_WINDOW=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
}

# e2e_swaps_span MS: whether the swaps logged so far span MS milliseconds.
e2e_swaps_span() {
    awk -v ms="$1" 'NR == 1 { first = $1 } { last = $1 } END { exit !(NR > 1 && last - first >= ms) }' \
        "$E2E_SWAPS" 2>/dev/null
}

# e2e_median: the middle of the numbers on standard input (the lower one of an even count).
e2e_median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# e2e_median_gap FILE: the median gap between the times (ms) FILE lists, a line each.
e2e_median_gap() {
    awk 'NR > 1 { print $1 - last } { last = $1 }' "$1" | e2e_median
}

# e2e_launch [ENV ARGS]: starts the copied program in the background from $E2E_DIR, through
# env(1) with the arguments given (-u NAME, NAME=VALUE); its output goes to $E2E_OUT, $E2E_ERR.
e2e_launch() {
    (cd "$E2E_DIR" && exec env "$@" ./vorkane) </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
    E2E_GAME_PID=$!
}

# e2e_wait_window NAME [SECONDS]: prints the id of the first mapped window named exactly NAME,
# once the same id has been seen twice in a row: a program may replace its window while it
# sets its video mode, and a vanished id makes import fall back to asking for a mouse click.
e2e_wait_window() {
    local limit=$((${2:-20} * 5)) i w last=
    for ((i = 0; i < limit; i++)); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        if [ -n "$w" ] && [ "$w" = "$last" ]; then
            echo "$w"
            return 0
        fi
        last=$w
        sleep 0.2
    done
    return 1
}

# There is no window manager: give the window the keyboard focus directly.
e2e_focus() {
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.1
}

# Presses and releases a key with time between, so a program that samples the key state every
# 20 ms sees it down.
e2e_key() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

# e2e_window_size WINDOW: prints "WIDTH HEIGHT".
e2e_window_size() {
    (
        eval "$(xdotool getwindowgeometry --shell "$1")"
        echo "$WIDTH $HEIGHT"
    )
}

# e2e_screenshot WINDOW FILE.png. Given an id that no longer exists, import would grab the
# server and wait for a click that never comes, freezing every client: the time limit ends it.
e2e_screenshot() {
    timeout 10 /usr/bin/import -window "$1" "$2"
}

# e2e_pixel FILE X Y: prints the pixel's "r g b", each 0..255.
e2e_pixel() {
    /usr/bin/convert "$1" -format \
        "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]\n" info:
}

# e2e_zuza_share WINDOW: the share of near-white pixels where a 640 x 480 title draws "ZUZA"
# (48 x 16 pixels from (588, 464)), once two screenshots in a row agree; empty when no
# screenshot could be taken. The last screenshot stays in $E2E_DIR/zuza.png.
e2e_zuza_share() {
    local shot=$E2E_DIR/zuza.png share last= i
    for i in $(seq 1 50); do
        e2e_screenshot "$1" "$shot" || return 1
        share=$(/usr/bin/convert "$shot" -crop 48x16+588+464 +repage -fx 'min(r,g,b)>0.85' \
            -format '%[fx:mean]' info:)
        [ "$share" = "$last" ] && break
        last=$share
        sleep 0.1
    done
    echo "$share"
}

# e2e_wait_until SECONDS CMD [ARGS]: runs CMD every 0.1 s until it succeeds; fails once the
# time is up. Waits on what the program does, where a fixed sleep would only guess its pace.
e2e_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

e2e_shot_is_drawn() {
    e2e_screenshot "$1" "$2" || return 1
    [ "$(/usr/bin/convert "$2" -format '%[fx:standard_deviation>0.02]' info:)" = 1 ]
}

# e2e_wait_drawn WINDOW FILE [SECONDS]: takes screenshots into FILE until one shows a drawn
# frame, not one flat colour.
e2e_wait_drawn() {
    e2e_wait_until "${3:-20}" e2e_shot_is_drawn "$1" "$2"
}

# Dialog units to window pixels, as the settings dialog lays itself out (dialog_px_x and
# dialog_px_y in src/dialog).
e2e_dialog_px_x() { echo $(($1 * 2)); }
e2e_dialog_px_y() { echo $((($1 * 7 + 2) / 4)); }

# e2e_dialog_click WINDOW X_UNITS Y_UNITS: a click at that place of the settings dialog.
e2e_dialog_click() {
    xdotool mousemove --window "$1" "$(e2e_dialog_px_x "$2")" "$(e2e_dialog_px_y "$3")" click 1
    sleep 0.2
}

# Sends the window a close request, as a window manager's close button does.
e2e_close() {
    [ -x "$E2E_XCLOSE" ] || e2e_fail "E2E_XCLOSE does not name the xclose tool"
    "$E2E_XCLOSE" "$1"
}

# True while the process runs (a finished child stays a zombie until waited for).
e2e_running() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}

# e2e_wait_exit [SECONDS]: waits for the launched program and sets E2E_STATUS to its exit
# status, or to "timeout" (the program is then left running for e2e_cleanup). Call it in the
# script's own shell, not in $(...): only the shell that launched the program can wait for it.
e2e_wait_exit() {
    local limit=$((${1:-20} * 10)) i
    E2E_STATUS=timeout
    for ((i = 0; i < limit; i++)); do
        if ! e2e_running "$E2E_GAME_PID"; then
            E2E_STATUS=0
            wait "$E2E_GAME_PID" || E2E_STATUS=$?
            E2E_GAME_PID=
            return 0
        fi
        sleep 0.1
    done
}
