#!/usr/bin/env bash
# Bad puzzle and plans files: a record with a cell code outside 0..2 is refused by vorkane-solve
# and the check, and a pipe as the puzzle file by the check; a plans file cut short, damaged,
# made for other records, claiming more plans than its bytes can hold, or no regular file (a
# link to /dev/zero, a pipe) is refused by the check, vorkane-solve and the bot; each with one
# line and exit status 2. Each tool runs with a time limit, so that one waiting on a pipe
# fails, and under a memory limit, so that one allocating what a file claims fails rather than
# takes the machine's memory.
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
    errors=$(ulimit -v $((2 << 20)) && timeout 120 "$@" 2>&1 >/dev/null </dev/null)
    status=$?
    if [[ $status != 2 || $(wc -l <<<"$errors") != 1 || $errors != *"$text"* ]]; then
        echo "$*: status $status, \"$errors\", expected \"$text\""
        exit 1
    fi
}
# plans_refused TEXT: the plans file at $good, and a copy of it (a link or a pipe as such) as the
# whole set's, refused by all three tools; then the good file is put back in both places.
plans_refused() {
    expect "$1" "$make" --check "$dir"
    rm -f "$dir/whole/PLANS.BIN"
    cp -a "$good" "$dir/whole/PLANS.BIN"
    expect "$1" "$solve" --stage 0 --pick 0 --puzzle-dir "$dir/whole" --budget 100
    expect "$1" "$sim" --bot --quiet --seed 1 --puzzle-dir "$dir/whole"
    rm -f "$good" "$dir/whole/PLANS.BIN"
    cp "$good.kept" "$good"
    cp "$good.kept" "$dir/whole/PLANS.BIN"
}

cp "$good" "$good.kept"
size=$(stat -c %s "$good")
head -c $((size - 5)) "$good.kept" >"$good"
plans_refused "cut short"
printf '\377' | dd of="$good" bs=1 seek=$((size - 2)) conv=notrunc status=none
plans_refused "damaged data"
# 80 bytes with the right check sums: the header of the records made, then all 17 groups of
# 200 records, a payload of 17000 bytes and its CRC-32, and that payload deflated: 3400 plans,
# each one run of 2^20 ticks of nothing (01 80 80 40 00).
head -c 12 "$good.kept" >"$good"
printf '\xff\xff\x01\x00\xc8\x00\x00\x00\x68\x42\x00\x00\x46\x62\x5d\xc5\x78' >>"$good"
printf '\xda\xed\xc4\x41\x11\x00\x00\x08\x03\x20\xd7\xcc\x68\x8b\x6e\x0f\x0f' >>"$good"
printf '\x1e\xa4\xdd\x89\x24\x49\x92\x24\x49\x92\x24\x49\x92\x24\x49\x92\x24' >>"$good"
printf '\x49\x92\x24\x49\x92\x24\x49\x92\x24\x49\x92\xbe\x77\xad\xfe\xa8\x39' >>"$good"
plans_refused "damaged plans"
rm -f "$good"
ln -s /dev/zero "$good"
plans_refused "not a regular file"
rm -f "$good"
mkfifo "$good"
plans_refused "not a regular file"
# A padding byte of another record: the same records to play, but not the records planned.
cp "$dir/GROUP.NEW.part" "$dir/other"
printf '\001' | dd of="$dir/GROUP.NEW.part" bs=1 seek=$((200 * 70 - 1)) conv=notrunc status=none
cp "$dir/GROUP.NEW.part" "$dir/whole/GROUP.NEW"
plans_refused "the plans belong to other puzzle files"
cp "$dir/other" "$dir/GROUP.NEW.part"

# A pipe in place of the puzzle file: no whole set nor part there, and no wait on it.
mv "$dir/GROUP.NEW.part" "$dir/other"
mkfifo "$dir/GROUP.NEW.part"
expect "no complete GROUP.NEW and STEPS.BIN (nor a part)" "$make" --check "$dir"
rm "$dir/GROUP.NEW.part"
mv "$dir/other" "$dir/GROUP.NEW.part"

# Group 0, record 0, row 1, column 2.
for place in "$dir/GROUP.NEW.part" "$dir/whole/GROUP.NEW"; do
    printf '\003' | dd of="$place" bs=1 seek=9 conv=notrunc status=none
done
expect "code other than 0, 1 or 2 at row 1, column 2" "$solve" --stage 0 --pick 0 --puzzle-dir "$dir/whole"
expect "code other than 0, 1 or 2 at row 1, column 2" "$make" --check "$dir" --groups 0 --records 1
