#!/usr/bin/env bash
# The sound of a recorded game as a player hears it: the real program watches the recording in
# a private X server while SDL's disk audio driver writes the mixed stream (unsigned 8-bit mono,
# 22050 Hz) at real-time pace. Prints the share of clipped samples (0 or 255) over the whole
# stream and in its busiest second. Run by hand, not by CTest: the won game takes 69 minutes.
#   won_game_audio.sh PROGRAM DATA_DIR [RECORDING, DATA_DIR/won-game.vkr] [KEEP_RAW_AS]
set -u
. "$(dirname "$0")/../../support/e2e.sh"
program=$1
data=$2
recording=${3:-$data/won-game.vkr}
keep=${4:-}

e2e_start_xvfb
e2e_prepare_game "$program" "[config]
skip=1
skipmavuko=1"
cp "$data/GROUP.NEW" "$data/STEPS.BIN" "$E2E_DIR/" || e2e_fail "no puzzle files in $data"
cp "$recording" "$E2E_DIR/game.vkr" || e2e_fail "cannot copy $recording"
audio=$E2E_DIR/audio.raw
# One rasterizer thread: the drawing is not what is measured.
(cd "$E2E_DIR" && exec env LP_NUM_THREADS=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    SDL_DISKAUDIODELAY=46 ./vorkane --play game.vkr) </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
E2E_GAME_PID=$!
# The recording's ticks at 50 a second, and room for the start.
ticks=$(od -An -tu4 -j $(($(stat -c %s "$recording") - 4)) -N 4 "$recording" | tr -d ' ')
e2e_wait_exit $((ticks / 50 + 120))
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
[ -s "$audio" ] || e2e_fail "no audio was written"
[ -n "$keep" ] && cp "$audio" "$keep"

# A line of od is a second of sound.
od -An -v -tu1 -w22050 "$audio" | awk '
    {
        c = 0
        for (k = 1; k <= NF; ++k) if ($k == 0 || $k == 255) ++c
        clipped += c
        samples += NF
        if (c > worst) { worst = c; at = NR - 1 }
    }
    END {
        printf "%d s of sound, %d of %d samples clipped (%.3f %%)\n", samples / 22050, clipped,
            samples, 100 * clipped / samples
        printf "busiest second: %d s from the start, %d clipped (%.2f %%)\n", at, worst,
            100 * worst / 22050
    }'
