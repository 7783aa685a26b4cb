#!/usr/bin/env bash
# Every frame far longer than a tick, in a private X server; the program must still answer each
# way out within a second (six frames on a machine loaded so that frames take longer than
# 170 ms), with status 0:
#   slow_frames_e2e.sh WAY VORKANE XCLOSE SWAPLOG
# WAY is escape (the key), close (a close request from outside) or term (SIGTERM). SWAPLOG
# (tools/swaplog), preloaded into the real program, makes each swap 150 ms late, so frames are
# slow on a machine of any speed, and logs every swap, so the frame time is measured too.
set -u
way=$1
game=$2
export E2E_XCLOSE=$3
swaplog=$4
. "$(dirname "$0")/../support/e2e.sh"

e2e_launch_swap_logged "$game" 640 480 "$swaplog" 150
# Frames swapped over three seconds: long enough for ticks to pile up, as 128 of them fill
# SDL's queue in 2.6 s.
e2e_wait_until 60 e2e_swaps_span 3000 || e2e_fail "frames were not swapped for three seconds"
e2e_running "$E2E_GAME_PID" || e2e_fail "the program ended by itself"
frame_ms=$(e2e_median_gap "$E2E_SWAPS")
frame_ms=${frame_ms%.*}
[ -n "$frame_ms" ] || e2e_fail "fewer than two frames were swapped"
echo "median frame: $frame_ms ms"
((frame_ms >= 60)) || e2e_fail "frames take $frame_ms ms, not far longer than the 20 ms tick"

# Milliseconds from bash itself: a process started to read the clock would add its own start.
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}
case $way in
escape)
    e2e_focus "$E2E_WINDOW"
    began=$(now_ms)
    xdotool keydown Escape
    ;;
close)
    began=$(now_ms)
    e2e_close "$E2E_WINDOW" || e2e_fail "close request not sent"
    ;;
term)
    began=$(now_ms)
    kill -TERM "$E2E_GAME_PID"
    ;;
*)
    e2e_fail "unknown way out $way"
    ;;
esac
# wait returns the moment the program ends; a watchdog ends a program that does not.
(
    sleep 10
    kill -KILL "$E2E_GAME_PID"
) 2>/dev/null &
watchdog=$!
status=0
wait "$E2E_GAME_PID" || status=$?
took=$(($(now_ms) - began))
E2E_GAME_PID=
kill "$watchdog" 2>/dev/null
[ "$way" = escape ] && xdotool keyup Escape
echo "$way answered in $took ms"
[ "$status" = 0 ] || e2e_fail "$way: exit status $status after $took ms, expected 0"
# The answer is the frame under way, then the shutdown. On an idle machine a frame here takes
# about 150 ms and the answer 100 to 250 ms; where other work loads the machine, both the frame
# and the shutdown slow down alike, so beyond 1 s the limit is six frames. A program that does
# not answer at all is still ended by the watchdog, 10 s on.
limit=$((frame_ms * 6 > 1000 ? frame_ms * 6 : 1000))
((took <= limit)) || e2e_fail "$way took $took ms to end the program, more than $limit ms"
