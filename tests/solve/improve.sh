#!/usr/bin/env bash
# make-puzzles --improve: a part made with a small budget, searched again with a larger one,
# keeps passing the check, and its pars only tighten, some of them.
# usage: improve.sh MAKE_PUZZLES
set -euo pipefail
make=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make" --seed 2 --out "$dir" --groups 3,9 --records 6 --budget 300 --quiet --jobs 2
pars() { for g in 3 9; do od -An -tu1 -j$((g * 200)) -N6 "$dir/STEPS.BIN.part"; done | tr -s ' \n' '  '; }
before=$(pars)
"$make" --improve "$dir" --seconds 3600 --budget 40000 --jobs 2 --quiet >"$dir/said"
after=$(pars)
grep -qE '^12 of 12 records searched again in [0-9]+ s, [1-9][0-9]* pars tightened' "$dir/said" ||
    { echo "unexpected summary: $(cat "$dir/said")"; exit 1; }
read -r -a b <<<"$before"
read -r -a a <<<"$after"
lower=0
for i in "${!b[@]}"; do
    ((a[i] <= b[i])) || { echo "par $i rose from ${b[i]} to ${a[i]}"; exit 1; }
    ((a[i] < b[i])) && lower=$((lower + 1))
done
((lower > 0)) || { echo "no par tightened: $before"; exit 1; }
"$make" --check "$dir" >/dev/null || { echo "the improved part fails the check"; exit 1; }
echo "pars $before -> $after"
