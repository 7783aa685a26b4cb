#!/usr/bin/env bash
# A recording watched as a viewer does, in a private X server:
#   watch_e2e.sh VORKANE VORKANE_SIM WATCH_MARK XCLOSE DATA_DIR SHOT_DIR
# The won game is played from a folder of its own that holds its puzzle files, the program
# started in another folder that holds another set: it plays, "REPLAY" in the corner. Key 3
# runs it at 4x and key 4 at 16x, and the mark says so; P pauses it (two screenshots a second
# apart are the same) and P again lets it go on; Escape ends it with status 0. The check value
# picks the set, not the order of the folders: with the set in the working folder and another
# beside the recording, it plays too, and a close request ends it in pause. A short game
# vorkane-sim recorded, watched at 16x, plays to its end with every check value agreeing and
# exits 0 by itself. WATCH_MARK is the e2e_watch_mark tool; screenshots are kept in SHOT_DIR.
set -u
game=$1
sim=$2
WATCH_MARK=$3
E2E_XCLOSE=$4
data=$5
shots=$6
. "$(dirname "$0")/../support/e2e.sh"
. "$(dirname "$0")/watch_mark.sh"

e2e_prepare_quiet_game "$game" 640 480
mkdir -p "$shots" "$E2E_DIR/away"
cp "$data/won-game.vkr" "$E2E_DIR/away/" || e2e_fail "no won game in $data"

# puzzle_set FOLDER same|other: the shipped puzzle files in FOLDER, or them with one byte of
# GROUP.NEW changed: another set, whose check value differs.
puzzle_set() {
    cp "$data/GROUP.NEW" "$data/STEPS.BIN" "$1/" || e2e_fail "no puzzle files in $data"
    [ "$2" = same ] && return
    local byte
    byte=$(od -An -tu1 -j100 -N1 "$1/GROUP.NEW")
    printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$1/GROUP.NEW" bs=1 seek=100 conv=notrunc \
        2>/dev/null
}

launch() {
    (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy ./vorkane "$@") </dev/null >"$E2E_OUT" \
        2>"$E2E_ERR" &
    E2E_GAME_PID=$!
}

shot() {
    e2e_screenshot "$w" "$shots/$1.png" || e2e_fail "no screenshot for $1"
}

# shows_mark TEXT: the window's corner shows the mark TEXT ("none" for no mark).
shows_mark() {
    e2e_screenshot "$w" "$E2E_DIR/mark.png" && [ "$(watch_mark "$E2E_DIR/mark.png")" = "$1" ]
}

# press_for KEY TEXT: KEY pressed, then the mark TEXT shows.
press_for() {
    e2e_key "$1"
    e2e_wait_until 20 shows_mark "$2" || e2e_fail "key $1: the mark is \"$(watch_mark "$E2E_DIR/mark.png")\", not \"$2\""
    cp "$E2E_DIR/mark.png" "$shots/mark-$1.png"
}

same_shots() {
    [ "$(/usr/bin/compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1)" = 0 ]
}

moved_on() {
    shot resumed && ! same_shots paused-a resumed
}

no_error_box() {
    [ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ]
}

# Watching from elsewhere, another set in the working folder.
puzzle_set "$E2E_DIR" other
puzzle_set "$E2E_DIR/away" same
e2e_start_xvfb
launch --play away/won-game.vkr
w=$(e2e_wait_window vorkane) || e2e_fail "no window for the recording beside its puzzle files"
e2e_focus "$w"
e2e_wait_until 20 shows_mark REPLAY ||
    e2e_fail "no REPLAY mark (\"$(watch_mark "$E2E_DIR/mark.png")\"): refused, or not marked"
no_error_box || e2e_fail "the recording was refused beside its puzzle files"
press_for 3 "REPLAY 4X"
press_for 4 "REPLAY 16X"
press_for p "REPLAY 16X PAUSED"
shot paused-a
sleep 1
shot paused-b
same_shots paused-a paused-b || e2e_fail "the frame moved in pause"
e2e_key p
e2e_wait_until 20 moved_on || e2e_fail "the game did not go on after P again"
e2e_wait_until 20 shows_mark "REPLAY 16X" || e2e_fail "the mark stayed paused after P again"
press_for 1 REPLAY
e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended while watching"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "Escape while watching: exit status $E2E_STATUS"

# The recording's set in the working folder, another beside it; a close request in pause.
puzzle_set "$E2E_DIR" same
puzzle_set "$E2E_DIR/away" other
launch --play away/won-game.vkr
w=$(e2e_wait_window vorkane) || e2e_fail "no window with the set in the working folder"
e2e_focus "$w"
e2e_wait_until 20 shows_mark REPLAY || e2e_fail "no REPLAY mark with the set in the working folder"
press_for p "REPLAY PAUSED"
e2e_close "$w"
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "close request in pause: exit status $E2E_STATUS"

# A short recording at 16x, to its end; a disagreement would stop it in an "Error" box.
printf '60 -\n2 Mark\n300 -\n20 Left\n2 Mark\n1 -\n2 Mark\n60 Right\n4000 -\n' |
    (cd "$E2E_DIR" && "$sim" --record short.vkr --quiet) || e2e_fail "vorkane-sim could not record"
launch --play short.vkr
w=$(e2e_wait_window vorkane) || e2e_fail "no window for the short recording"
e2e_focus "$w"
press_for 4 "REPLAY 16X"
e2e_wait_exit 150
[ "$E2E_STATUS" = 0 ] || e2e_fail "the short recording at 16x: exit status $E2E_STATUS"
no_error_box || e2e_fail "an Error box for the short recording at 16x"
echo ok
