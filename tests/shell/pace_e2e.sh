#!/usr/bin/env bash
# The pace of the real program in a private X server: one tick, so one frame, every 20 ms, on
# the grid of its timer, never faster:
#   pace_e2e.sh VORKANE SWAPLOG
# SWAPLOG (tools/swaplog) logs every swap. A machine loaded by other work may delay a frame,
# and the ticks that wait then run one after the other, but it cannot make more of them.
set -u
game=$1
swaplog=$2
. "$(dirname "$0")/../support/e2e.sh"

e2e_launch_swap_logged "$game" 320 240 "$swaplog"
e2e_wait_until 60 e2e_swaps_span 4000 || e2e_fail "frames were not swapped for four seconds"
e2e_focus "$E2E_WINDOW"
e2e_key Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS, expected 0"

# The first second is left out: start-up's first frames draw the title's shaders.
awk 'NR == 1 { first = $1 } $1 >= first + 1000' "$E2E_SWAPS" >"$E2E_DIR/steady.txt"
frames=$(wc -l <"$E2E_DIR/steady.txt")
span=$(awk 'NR == 1 { first = $1 } { last = $1 } END { print last - first }' "$E2E_DIR/steady.txt")
median=$(e2e_median_gap "$E2E_DIR/steady.txt")
echo "$frames frames over $span ms, median $median ms apart"
awk -v m="$median" 'BEGIN { exit !(m >= 19 && m <= 21) }' ||
    e2e_fail "frames $median ms apart at the median, expected 20"
# Frames on a 20 ms grid: over SPAN ms at most SPAN / 20 + 1 of them, and the two ticks that
# may have waited when the span began.
awk -v n="$frames" -v s="$span" 'BEGIN { exit !(n <= s / 20 + 3) }' ||
    e2e_fail "$frames frames in $span ms: faster than one tick each 20 ms"
