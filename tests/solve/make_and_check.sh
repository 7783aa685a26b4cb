#!/usr/bin/env bash
# Makes a few records of two groups twice from one seed, with the groups in another order and
# one job the second time, and compares the bytes; a part of the set is written under ".part"
# names the game does not load, quietly with --quiet, and passes the check; a par changed by
# one fails it, naming the group and record, with status 1.
# usage: make_and_check.sh MAKE_PUZZLES
set -euo pipefail
make=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/a" "$dir/b"
"$make" --seed 3 --out "$dir/a" --groups 0,9 --records 3 --quiet >"$dir/said" 2>&1
"$make" --seed 3 --out "$dir/b" --groups 9,0 --records 3 --jobs 1 >/dev/null 2>&1
[ ! -s "$dir/said" ] || { echo "--quiet said: $(cat "$dir/said")"; exit 1; }
for file in GROUP.NEW STEPS.BIN PLANS.BIN; do
    cmp "$dir/a/$file.part" "$dir/b/$file.part"
    [ ! -e "$dir/a/$file" ] || { echo "a part of the set was written as $file"; exit 1; }
done
"$make" --check "$dir/a" >/dev/null
# Group 9, record 1: its par one step lower.
at=$((9 * 200 + 1))
par=$(od -An -tu1 -j"$at" -N1 "$dir/a/STEPS.BIN.part" | tr -d ' ')
printf "\\$(printf '%03o' $((par - 1)))" | dd of="$dir/a/STEPS.BIN.part" bs=1 seek="$at" conv=notrunc status=none
status=0
"$make" --check "$dir/a" >"$dir/said" || status=$?
if [[ $status != 1 ]] || ! grep -q "^group 9 record 1: par $((par - 1)), the plan ends \"PERFECT!\"" "$dir/said"; then
    echo "a par one step low: status $status, \"$(cat "$dir/said")\""
    exit 1
fi
