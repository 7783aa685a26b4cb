#!/usr/bin/env bash
# vorkane-sim --record, then --replay: the same trace; a recording that disagrees ends with one
# line naming the tick and status 1; a damaged one with one line and status 2.
# usage: replay_tool.sh SIM SCRIPT
set -uo pipefail
sim=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

"$sim" --record "$dir/game.vkr" --seed 12 --fields playerX,score "$script" >"$dir/recorded.txt" ||
    fail "recording exited with $?"
"$sim" --replay "$dir/game.vkr" --fields playerX,score >"$dir/replayed.txt" 2>"$dir/err.txt" ||
    fail "replay exited with $?: $(cat "$dir/err.txt")"
diff -u "$dir/recorded.txt" "$dir/replayed.txt" || fail "the replay's trace differs"

# Flip one bit of the last check value (the seed makes the file the same on every run).
size=$(stat -c %s "$dir/game.vkr")
last_check=$(grep -obaP 'C' "$dir/game.vkr" | tail -n 1 | cut -d: -f1)
cp "$dir/game.vkr" "$dir/other.vkr"
byte=$(od -An -tu1 -j $((last_check + 5)) -N1 "$dir/game.vkr" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 1)))" |
    dd of="$dir/other.vkr" bs=1 seek=$((last_check + 5)) conv=notrunc status=none
"$sim" --replay "$dir/other.vkr" >/dev/null 2>"$dir/err.txt"
status=$?
[[ $status == 1 ]] || fail "a disagreeing recording gave status $status"
grep -qx "vorkane-sim: the game disagrees with the recording at tick [0-9]*" "$dir/err.txt" ||
    fail "unexpected message: $(cat "$dir/err.txt")"

head -c $((size - 2)) "$dir/game.vkr" >"$dir/cut.vkr"
printf 'not a recording' >"$dir/foreign.vkr"
for bad in cut foreign missing; do
    "$sim" --replay "$dir/$bad.vkr" >/dev/null 2>"$dir/err.txt"
    status=$?
    [[ $status == 2 ]] || fail "$bad: status $status"
    [[ $(wc -l <"$dir/err.txt") == 1 ]] || fail "$bad: not one line: $(cat "$dir/err.txt")"
done
echo ok
