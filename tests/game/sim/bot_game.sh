#!/usr/bin/env bash
# The bot plays a whole game from the title with puzzle files and seed 1, and must clear all
# nine stages with every puzzle perfect in fewer steps than its par and no escape.
#   bot_game.sh SIM [PUZZLE_DIR]
# Without PUZZLE_DIR the test writes files of its own: every record all green cubes, every par
# 100.
set -euo pipefail
sim=$1
dir=${2:-}
if [ -z "$dir" ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    head -c 238000 /dev/zero | tr '\0' '\1' >"$dir/GROUP.NEW"
    head -c 3400 /dev/zero | tr '\0' 'd' >"$dir/STEPS.BIN"
fi
summary=$("$sim" --bot --quiet --seed 1 --puzzle-dir "$dir" 2>&1 >/dev/null </dev/null)
echo "$summary"
if ! [[ $summary =~ \;\ 9\ stages\ cleared\;\ ([0-9]+)\ puzzles,\ ([0-9]+)\ perfect,\ ([0-9]+)\ of\ them\ under\ par\;\ 0\ escapes\; ]]; then
    echo "not every stage cleared without an escape"
    exit 1
fi
if [[ ${BASH_REMATCH[2]} != "${BASH_REMATCH[1]}" || ${BASH_REMATCH[3]} != "${BASH_REMATCH[1]}" ]]; then
    echo "not every puzzle perfect under its par"
    exit 1
fi
