#!/usr/bin/env bash
# Bad puzzle and plans files: a record with a cell code outside 0..2 is refused by vorkane-solve
# and the check; a plans file cut short, damaged, or made for other records is refused by the
# check, vorkane-solve and the bot; each with one line and exit status 2.
# usage: bad_files.sh VORKANE_SOLVE MAKE_PUZZLES VORKANE_SIM
set -uo pipefail
solve=$1
make=$2
sim=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make" --seed 1 --out "$dir" --groups 0 --records 1 --quiet || exit 1
# The tools that play read a whole set only: the part, named as one.
mkdir "$dir/whole"
for file in GROUP.NEW STEPS.BIN PLANS.BIN; do
    cp "$dir/$file.part" "$dir/whole/$file"
done
good=$dir/PLANS.BIN.part

# expect TEXT COMMAND...: status 2 and one line naming TEXT.
expect() {
    local text=$1
    shift
    local errors status
    errors=$("$@" 2>&1 >/dev/null </dev/null)
    status=$?
    if [[ $status != 2 || $(wc -l <<<"$errors") != 1 || $errors != *"$text"* ]]; then
        echo "$*: status $status, \"$errors\", expected \"$text\""
        exit 1
    fi
}
plans_refused() {
    expect "$1" "$make" --check "$dir"
    cp "$dir/PLANS.BIN.part" "$dir/whole/PLANS.BIN"
    expect "$1" "$solve" --stage 0 --pick 0 --puzzle-dir "$dir/whole" --budget 100
    expect "$1" "$sim" --bot --quiet --seed 1 --puzzle-dir "$dir/whole"
    cp "$good.kept" "$good"
}

cp "$good" "$good.kept"
size=$(stat -c %s "$good")
head -c $((size - 5)) "$good.kept" >"$good"
plans_refused "cut short"
printf '\377' | dd of="$good" bs=1 seek=$((size - 2)) conv=notrunc status=none
plans_refused "damaged data"
# A padding byte of another record: the same records to play, but not the records planned.
cp "$dir/GROUP.NEW.part" "$dir/other"
printf '\001' | dd of="$dir/GROUP.NEW.part" bs=1 seek=$((200 * 70 - 1)) conv=notrunc status=none
cp "$dir/GROUP.NEW.part" "$dir/whole/GROUP.NEW"
plans_refused "the plans belong to other puzzle files"
cp "$dir/other" "$dir/GROUP.NEW.part"

# Group 0, record 0, row 1, column 2.
for place in "$dir/GROUP.NEW.part" "$dir/whole/GROUP.NEW"; do
    printf '\003' | dd of="$place" bs=1 seek=9 conv=notrunc status=none
done
expect "code other than 0, 1 or 2 at row 1, column 2" "$solve" --stage 0 --pick 0 --puzzle-dir "$dir/whole"
expect "code other than 0, 1 or 2 at row 1, column 2" "$make" --check "$dir" --groups 0 --records 1
