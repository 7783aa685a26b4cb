#!/usr/bin/env bash
# vorkane-sim --record, from a script and from the bot, then --replay: the same trace; a recording that disagrees ends with one
# line naming the tick and status 1; a damaged one, or one that is no regular file, with one
# line and status 2.
# usage: replay_tool.sh SIM SCRIPT
set -uo pipefail
. "$(dirname "$0")/../../support/recording.sh"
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

# The bot's game: its solver tries moves through the real tick, and none of them is recorded.
"$sim" --bot --record "$dir/bot.vkr" --seed 3 --ticks 1500 >"$dir/bot-recorded.txt" 2>/dev/null ||
    fail "recording the bot exited with $?"
"$sim" --replay "$dir/bot.vkr" >"$dir/bot-replayed.txt" 2>"$dir/err.txt" ||
    fail "replaying the bot exited with $?: $(cat "$dir/err.txt")"
diff -u "$dir/bot-recorded.txt" "$dir/bot-replayed.txt" || fail "the bot's replay differs"

size=$(stat -c %s "$dir/game.vkr")
recording_flip_last_check "$dir/game.vkr" "$dir/other.vkr" || fail "no check record"
"$sim" --replay "$dir/other.vkr" >/dev/null 2>"$dir/err.txt"
status=$?
[[ $status == 1 ]] || fail "a disagreeing recording gave status $status"
grep -qx "vorkane-sim: the game disagrees with the recording at tick [0-9]*" "$dir/err.txt" ||
    fail "unexpected message: $(cat "$dir/err.txt")"

head -c $((size - 2)) "$dir/game.vkr" >"$dir/cut.vkr"
printf 'not a recording' >"$dir/foreign.vkr"
# What is no regular file is refused without waiting on it: a pipe no one writes, a folder.
mkfifo "$dir/pipe.vkr"
mkdir "$dir/folder.vkr"
for bad in cut foreign missing pipe folder; do
    timeout 20 "$sim" --replay "$dir/$bad.vkr" >/dev/null 2>"$dir/err.txt"
    status=$?
    [[ $status == 2 ]] || fail "$bad: status $status"
    [[ $(wc -l <"$dir/err.txt") == 1 ]] || fail "$bad: not one line: $(cat "$dir/err.txt")"
done
echo ok
