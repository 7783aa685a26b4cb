#!/usr/bin/env bash
# Tick counts that do not fit: a script line, the lines' sum or --ticks past 2^50 ticks is
# refused with one line on standard error and status 2, before a tick is run; a script of
# exactly 2^50 ticks is taken, and --ticks then runs as many as it asks.
# usage: script_counts.sh SIM
set -uo pipefail
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# refused NAME TEXT SCRIPT [ARGUMENTS...]: status 2, nothing printed, one line naming TEXT; with a
# time limit, so that a count taken fails the test rather than runs for ever.
refused() {
    local name=$1 text=$2 script=$3
    shift 3
    printf '%b' "$script" >"$dir/script"
    local errors status
    errors=$(timeout 120 "$sim" "$@" "$dir/script" 2>&1 >"$dir/out" </dev/null)
    status=$?
    if [[ $status != 2 || $(wc -l <<<"$errors") != 1 || $errors != *"$text"* || -s $dir/out ]]; then
        echo "$name: status $status, \"$errors\", $(wc -l <"$dir/out") lines printed; expected \"$text\""
        failed=1
    fi
}

max=9223372036854775807
refused "two lines of the largest count" 'script line 1: "9223372036854775807 -" brings the script past 1125899906842624 ticks' \
    "$max -\n$max Mark\n"
refused "a line one past 2^50" "script line 2" "3 -\n1125899906842625 Mark\n"
refused "lines that add up past 2^50" "script line 3" "562949953421312 -\n0 -\n562949953421313 Left\n"
refused "--ticks past 2^50" '--ticks: "1125899906842625" (0 to 1125899906842624)' "1 -\n" \
    --ticks 1125899906842625 --fields playerX

# The sum at the bound is taken; --ticks 3 plays three of its ticks.
printf '562949953421312 -\n562949953421312 Mark\n' >"$dir/script"
if ! out=$("$sim" --ticks 3 --fields playerX "$dir/script" 2>&1 </dev/null) ||
    [[ $(grep -c ' state ' <<<"$out") != 3 ]]; then
    echo "a script of 2^50 ticks with --ticks 3: \"$out\""
    failed=1
fi
exit $failed
