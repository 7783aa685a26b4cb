#!/usr/bin/env bash
# vorkane-solve's script for the first puzzle of every stage, fed to vorkane-sim as the README
# shows, earns "TRUE GENIUS!!" with the shipped puzzle files, and says whether its count is
# proven: the 8th stage's and the FINAL's first puzzles too, which are met at starts of their
# own.
# usage: shipped_solve.sh VORKANE_SOLVE VORKANE_SIM DATA_DIR
set -euo pipefail
solve=$1
sim=$2
data=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for case in "0 5" "1 63" "2 111" "3 8" "4 17" "5 150" "6 199" "7 94" "8 42"; do
    read -r stage pick <<<"$case"
    "$solve" --stage "$stage" --pick "$pick" --puzzle-dir "$data" --budget 20000 \
        >"$dir/play.script" 2>"$dir/said"
    grep -qE '^vorkane-solve: [0-9]+ steps, (proven|not proven) the fewest' "$dir/said" ||
        { echo "stage $stage, record $pick: \"$(cat "$dir/said")\""; exit 1; }
    title=$("$sim" --start --switch STAGE_SELECT="$stage" --pick "$pick" --puzzle-dir "$data" \
        "$dir/play.script" | grep -m1 -E 'message (TRUE GENIUS!!|PERFECT!|GREAT!)$' || true)
    if [[ $title != *"TRUE GENIUS!!" ]]; then
        echo "stage $stage, record $pick: the first perfect reads \"$title\""
        exit 1
    fi
done
