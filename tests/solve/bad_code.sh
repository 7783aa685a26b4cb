#!/usr/bin/env bash
# A record with a cell code outside 0..2: vorkane-solve and the check refuse it with one line
# and exit status 2.
# usage: bad_code.sh VORKANE_SOLVE MAKE_PUZZLES
set -uo pipefail
solve=$1
make=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make" --seed 1 --out "$dir" --groups 0 --records 1 >/dev/null || exit 1
# Group 0, record 0, row 1, column 2.
printf '\003' | dd of="$dir/GROUP.NEW" bs=1 seek=9 conv=notrunc status=none
for run in "$solve --stage 0 --pick 0 --puzzle-dir $dir" "$make --check $dir --groups 0 --records 1"; do
    errors=$($run 2>&1 >/dev/null)
    status=$?
    if [[ $status != 2 || $(wc -l <<<"$errors") != 1 ||
          $errors != *"code other than 0, 1 or 2 at row 1, column 2"* ]]; then
        echo "$run: status $status, \"$errors\""
        exit 1
    fi
done
