#!/usr/bin/env bash
# A game recorded in the real window and watched again, in a private X server:
#   record_e2e.sh VORKANE VORKANE_SIM SHOT_DIR WATCH_MARK
# a short game is played with --record while keys are pressed; vorkane-sim --replay runs the
# recording and every check value agrees; --play shows it again, and the paused scene it shows
# is the one screenshot while recording, with the REPLAY mark in its corner where the game
# played showed none (WATCH_MARK is the e2e_watch_mark tool); at its end the program exits 0 by
# itself. A recording the game disagrees with ends in an "Error" box and status 0; one
# vorkane-sim recorded plays to its end; SIGHUP and SIGKILL while recording leave a file that
# plays; a foreign file or a pipe ends with status 2.
set -u
game=$1
sim=$2
shots=$3
WATCH_MARK=$4
. "$(dirname "$0")/../support/e2e.sh"
. "$(dirname "$0")/../support/recording.sh"
. "$(dirname "$0")/watch_mark.sh"

e2e_prepare_quiet_game "$game" 640 480
mkdir -p "$shots"

launch() {
    (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy ./vorkane "$@") </dev/null >"$E2E_OUT" \
        2>"$E2E_ERR" &
    E2E_GAME_PID=$!
}

# Root-mean-square difference, 0..1, of two screenshots, the corner where a recording being
# watched is marked left out of both.
difference() {
    without_watch_mark "$1" "$E2E_DIR/one.png" && without_watch_mark "$2" "$E2E_DIR/other.png" &&
        /usr/bin/compare -metric RMSE "$E2E_DIR/one.png" "$E2E_DIR/other.png" null: 2>&1 |
        sed 's/.*(\(.*\))/\1/'
}

e2e_start_xvfb
launch --record game.vkr
w=$(e2e_wait_window vorkane) || e2e_fail "no window while recording"
e2e_focus "$w"
e2e_wait_drawn "$w" "$E2E_DIR/title.png" || e2e_fail "no title drawn while recording"
e2e_key space
title_gone() {
    e2e_screenshot "$w" "$E2E_DIR/game.png" &&
        [ "$(/usr/bin/compare -metric AE "$E2E_DIR/title.png" "$E2E_DIR/game.png" null: 2>&1)" != 0 ]
}
e2e_wait_until 20 title_gone || e2e_fail "the game did not start from the title"
# The start delay and the stage intro take 3.2 s of game time; then walk, mark and arm.
sleep 4
xdotool keydown Left
sleep 0.5
xdotool keyup Left
e2e_key space
e2e_key space
xdotool keydown Right
sleep 0.3
xdotool keyup Right
e2e_key v
# The camera's glide and the message lines settle while the game stands paused.
sleep 5
e2e_screenshot "$w" "$shots/recorded.png" || e2e_fail "no screenshot while recording"
sleep 1
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "recording: exit status $E2E_STATUS"
[ -s "$E2E_DIR/game.vkr" ] || e2e_fail "no recording written"

(cd "$E2E_DIR" && "$sim" --replay game.vkr >"$shots/replay.txt" 2>"$E2E_DIR/replay.err")
status=$?
[ "$status" = 0 ] || e2e_fail "vorkane-sim --replay: status $status: $(cat "$E2E_DIR/replay.err")"
# Under load the keys may reach the game before its intro is over; a game must have started.
grep -q "sound begin.wav" "$shots/replay.txt" || e2e_fail "the replay started no game"

launch --play game.vkr
w=$(e2e_wait_window vorkane) || e2e_fail "no window while playing"
best=1
for i in $(seq 1 60); do
    e2e_running "$E2E_GAME_PID" || break
    e2e_screenshot "$w" "$shots/played.png" 2>/dev/null || break
    d=$(difference "$shots/recorded.png" "$shots/played.png")
    if awk -v d="$d" 'BEGIN { exit !(d < 0.01) }'; then
        best=$d
        break
    fi
    sleep 0.25
done
awk -v d="$best" 'BEGIN { exit !(d < 0.01) }' ||
    e2e_fail "playback never showed the paused scene screenshot while recording"
[ "$(watch_mark "$shots/played.png")" = REPLAY ] || e2e_fail "no REPLAY mark in the watched game"
[ "$(watch_mark "$shots/recorded.png")" = none ] || e2e_fail "a REPLAY mark in the game played"
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "playback: exit status $E2E_STATUS (or it did not end by itself)"

# A recording the game disagrees with: one bit of its last check value flipped. The window
# plays up to that check, then says so in an "Error" box and exits 0.
recording_flip_last_check "$E2E_DIR/game.vkr" "$E2E_DIR/other.vkr" || e2e_fail "no check record"
(cd "$E2E_DIR" && "$sim" --replay other.vkr >/dev/null 2>&1)
[ $? = 1 ] || e2e_fail "the altered recording was not a disagreeing one for vorkane-sim"
launch --play other.vkr
box=$(e2e_wait_window Error 40) || e2e_fail "no \"Error\" box for a disagreeing recording"
e2e_focus "$box"
e2e_key Return
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "disagreeing playback: exit status $E2E_STATUS"

# A recording vorkane-sim made from a script plays in the window to its end: a disagreement
# would stop it in an "Error" box that waits for a key.
printf '60 -\n2 Mark\n300 -\n20 Left\n2 Mark\n1 -\n2 Mark\n60 Right\n' |
    (cd "$E2E_DIR" && "$sim" --record sim.vkr --quiet) || e2e_fail "vorkane-sim could not record"
launch --play sim.vkr
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the tool's recording in the window: exit status $E2E_STATUS"
[ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ] || e2e_fail "an Error box for the tool's recording"

# Whatever ends the program, the recording plays up to its last second: SIGHUP ends it as
# SIGTERM does, with the recording whole; after SIGKILL the file still plays, to a check value
# of the last second.
for signal in HUP KILL; do
    launch --record "$signal.vkr"
    e2e_wait_window vorkane >/dev/null || e2e_fail "no window while recording for SIG$signal"
    sleep 3
    kill -"$signal" "$E2E_GAME_PID"
    e2e_wait_exit 20
    expected=0
    [ "$signal" = KILL ] && expected=137
    [ "$E2E_STATUS" = "$expected" ] || e2e_fail "SIG$signal while recording: exit status $E2E_STATUS"
    (cd "$E2E_DIR" && "$sim" --replay "$signal.vkr" >/dev/null 2>"$E2E_DIR/replay.err") ||
        e2e_fail "SIG$signal: the recording does not play: $(cat "$E2E_DIR/replay.err")"
    ticks=$(recording_ticks "$E2E_DIR/$signal.vkr")
    echo "SIG$signal after 3 s: $ticks ticks recorded"
    [ "${ticks:-0}" -ge 50 ] || e2e_fail "SIG$signal: only ${ticks:-no} ticks recorded in 3 s"
done

# A file that is no recording, or a pipe: one line on standard error, status 2, no window.
printf 'not a recording' >"$E2E_DIR/foreign.vkr"
mkfifo "$E2E_DIR/pipe.vkr"
for bad in foreign pipe; do
    launch --play "$bad.vkr"
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 2 ] || e2e_fail "$bad: exit status $E2E_STATUS"
    [ "$(wc -l <"$E2E_ERR")" = 1 ] || e2e_fail "$bad: $(cat "$E2E_ERR")"
done
echo ok
