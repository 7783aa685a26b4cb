#!/usr/bin/env bash
# Makes a few records of two groups twice from one seed, with the groups in another order and
# one job the second time, and compares the bytes; a part of the set is written under ".part"
# names the game does not load, quietly with --quiet, and passes the check; a par changed by
# one, or a record too like another, fails it, naming the group and record, with status 1.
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
# expect_check WHAT PATTERN: the check of the part fails with status 1 and a line matching PATTERN.
expect_check() {
    local status=0
    "$make" --check "$dir/a" >"$dir/said" || status=$?
    if [[ $status != 1 ]] || ! grep -q "$2" "$dir/said"; then
        echo "$1: status $status, \"$(cat "$dir/said")\""
        exit 1
    fi
}
# Group 9, record 1: its par one step lower, then one step higher, where every plan still earns
# "TRUE GENIUS!!" but the par is not the one they show.
at=$((9 * 200 + 1))
par=$(od -An -tu1 -j"$at" -N1 "$dir/a/STEPS.BIN.part" | tr -d ' ')
set_par() {
    printf "\\$(printf '%03o' "$1")" | dd of="$dir/a/STEPS.BIN.part" bs=1 seek="$at" conv=notrunc status=none
}
set_par $((par - 1))
expect_check "a par one step low" \
    "^group 9 record 1: start 0 (stage 3, wave 2): par $((par - 1)), the plan ends \"PERFECT!\""
set_par $((par + 1))
expect_check "a par one step high" \
    "^group 9 record 1: par $((par + 1)), but the plans' largest count is $((par - 1))\$"
# Group 0, record 2 made the mirror image of record 0 with one cell changed: too like it to keep.
# The plans file is tied to the records again, so the check gets as far as the records.
group0=0
cp "$dir/a/GROUP.NEW.part" "$dir/records"
for row in 0 1; do
    for col in 0 1 2 3; do
        code=$(od -An -tu1 -j$((group0 + row * 7 + col)) -N1 "$dir/records" | tr -d ' ')
        [ "$row$col" = 00 ] && code=$(((code + 1) % 3))
        printf "\\$(printf '%03o' "$code")" |
            dd of="$dir/a/GROUP.NEW.part" bs=1 seek=$((group0 + 2 * 70 + row * 7 + 3 - col)) conv=notrunc status=none
    done
done
gzip -c "$dir/a/GROUP.NEW.part" | tail -c 8 | head -c 4 |
    dd of="$dir/a/PLANS.BIN.part" bs=1 seek=8 conv=notrunc status=none
expect_check "a record one cell from another's mirror image" \
    "^group 0 record 2: one cell from record 0 or its mirror image\$"
