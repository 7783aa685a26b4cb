#!/usr/bin/env bash
# A search that reaches --memory ends with its best result so far and says so in one line:
# vorkane-solve's script for a shipped record, searched within 1 MiB and without the stored
# plans, still plays to a perfect, with more steps than the search finds with its default
# memory; make-puzzles within 1 MiB still makes records whose plans pass the check.
# usage: memory_bound.sh VORKANE_SOLVE VORKANE_SIM MAKE_PUZZLES DATA_DIR
set -euo pipefail
solve=$1
sim=$2
make=$3
data=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files" "$dir/made"
cp "$data/GROUP.NEW" "$data/STEPS.BIN" "$dir/files/"

# Stage 0, record 12: 2 steps, proven, with the default memory; the layered search that finds it
# holds more than 1 MiB.
"$solve" --stage 0 --pick 12 --puzzle-dir "$dir/files" 2>"$dir/said" >/dev/null
grep -qx 'vorkane-solve: 2 steps, proven the fewest' "$dir/said" ||
    { echo "default memory: \"$(cat "$dir/said")\""; exit 1; }
"$solve" --stage 0 --pick 12 --puzzle-dir "$dir/files" --memory 1 >"$dir/play.script" 2>"$dir/said"
if [[ $(grep -c 'memory bound' "$dir/said") != 1 ]] ||
    ! grep -qx 'vorkane-solve: the memory bound (1 MiB) ended the search after [0-9]* nodes, with its best result so far' "$dir/said" ||
    ! grep -qx 'vorkane-solve: 3 steps, not proven the fewest (lower bound 2)' "$dir/said"; then
    echo "--memory 1: \"$(cat "$dir/said")\""
    exit 1
fi
title=$("$sim" --start --switch STAGE_SELECT=0 --pick 12 --puzzle-dir "$dir/files" "$dir/play.script" |
    grep -m1 -E 'message (TRUE GENIUS!!|PERFECT!|GREAT!)$' || true)
[[ -n $title ]] || { echo "--memory 1: the plan does not end the puzzle perfect"; exit 1; }

"$make" --seed 1 --out "$dir/made" --groups 0 --records 2 --budget 100000 --memory 1 --quiet \
    >/dev/null 2>"$dir/said"
[[ $(wc -l <"$dir/said") == 1 ]] &&
    grep -qx 'make-puzzles: group 0: the memory bound (1 MiB) ended [0-9]* searches, each with its best result so far' "$dir/said" ||
    { echo "make-puzzles --memory 1: \"$(cat "$dir/said")\""; exit 1; }
"$make" --check "$dir/made" >/dev/null
