#!/usr/bin/env bash
# Makes a few records of group 0 twice from one seed and compares the bytes; checks them; plays
# the first puzzle of stage 0 as each record from vorkane-solve's script in vorkane-sim, which
# must end it with "TRUE GENIUS!!"; then a par one too low must fail the check.
# usage: make_and_solve.sh MAKE_PUZZLES VORKANE_SOLVE VORKANE_SIM
set -euo pipefail
make=$1
solve=$2
sim=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/a" "$dir/b"
"$make" --seed 3 --out "$dir/a" --groups 0 --records 3 >/dev/null
"$make" --seed 3 --out "$dir/b" --groups 0 --records 3 >/dev/null
cmp "$dir/a/GROUP.NEW" "$dir/b/GROUP.NEW"
cmp "$dir/a/STEPS.BIN" "$dir/b/STEPS.BIN"
"$make" --check "$dir/a" --groups 0 --records 3
for k in 0 1 2; do
    "$solve" --stage 0 --pick "$k" --puzzle-dir "$dir/a" >"$dir/play.script"
    title=$("$sim" --start --switch STAGE_SELECT=0 --pick "$k" --puzzle-dir "$dir/a" \
        --ticks 2500 "$dir/play.script" | grep -m1 -E 'message (TRUE GENIUS!!|PERFECT!|GREAT!)$' || true)
    if [[ $title != *"TRUE GENIUS!!" ]]; then
        echo "record $k: the first perfect reads \"$title\""
        exit 1
    fi
done
par=$(od -An -tu1 -j0 -N1 "$dir/a/STEPS.BIN" | tr -d ' ')
printf "\\$(printf '%03o' $((par - 1)))" | dd of="$dir/a/STEPS.BIN" bs=1 seek=0 conv=notrunc status=none
if "$make" --check "$dir/a" --groups 0 --records 1 >/dev/null; then
    echo "a par one below the optimum passed the check"
    exit 1
fi
