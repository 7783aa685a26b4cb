#!/usr/bin/env bash
# make-puzzles --improve: a part made with a small budget, searched again with a larger one,
# keeps passing the check, and its pars only tighten, some of them. A record cleared perfect in
# one step, put in place of one, fails the check, and --improve makes it again.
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

# Group 0, record 2 becomes a 4 x 2 record that one capture resolution clears perfect.
weak=$dir/weak
mkdir "$weak"
"$make" --seed 2 --out "$weak" --groups 0 --records 6 --budget 300 --quiet --jobs 2
printf '\001\001\001\000\000\000\000\002\000\000\001\000\000\000' |
    dd of="$weak/GROUP.NEW.part" bs=1 seek=140 conv=notrunc status=none
# The plans file names the records it belongs to by their CRC-32, which gzip's trailer holds.
gzip -c "$weak/GROUP.NEW.part" | tail -c 8 | head -c 4 |
    dd of="$weak/PLANS.BIN.part" bs=1 seek=8 conv=notrunc status=none
! "$make" --check "$weak" >/dev/null || { echo "the check passed a record cleared in one step"; exit 1; }
"$make" --improve "$weak" --seconds 3600 --budget 40000 --jobs 2 --quiet >"$weak/said" 2>"$weak/told"
grep -q '1 records made again as too easy, 0 too easy left' "$weak/said" ||
    { echo "unexpected summary: $(cat "$weak/said")"; exit 1; }
grep -qx 'make-puzzles: group 0 record 2: made again, too easy (par [0-9]*)' "$weak/told" ||
    { echo "unexpected report: $(cat "$weak/told")"; exit 1; }
"$make" --check "$weak" >/dev/null || { echo "the record made again fails the check"; exit 1; }
# --from K searches each group from record K on.
"$make" --improve "$weak" --seconds 3600 --budget 300 --from 4 --quiet >"$weak/said"
grep -q '^2 of 2 records searched again' "$weak/said" || { echo "--from 4: $(cat "$weak/said")"; exit 1; }
