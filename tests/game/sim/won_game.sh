#!/usr/bin/env bash
# The shipped recording of a whole game the bot won replays with the shipped puzzle files, every
# check value agreeing to the last tick, and its trace ends with every stage cleared. When the rules
# change, this is the first test to tell.
#   won_game.sh SIM RECORDING PUZZLE_DIR
set -uo pipefail
sim=$1
recording=$2
puzzles=$3
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
"$sim" --replay "$recording" --puzzle-dir "$puzzles" --fields stageIndex,allStagesCleared \
    >"$trace" </dev/null
status=$?
if [[ $status != 0 ]]; then
    echo "the replay ended with status $status"
    echo "if the rules or the state's fields changed on purpose, run scripts/refresh-recordings"
    exit 1
fi
last=$(grep ' state ' "$trace" | tail -n 1)
if [[ $last != *" stageIndex=8 allStagesCleared=1" ]]; then
    echo "the trace does not end with every stage cleared: $last"
    exit 1
fi
