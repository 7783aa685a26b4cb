#!/usr/bin/env bash
# Runs vorkane-sim and compares what it prints with a committed trace, line by line.
# usage: run_golden.sh SIM EXPECTED [SIM ARGUMENTS...]
# After a look at a changed trace, VORKANE_REFRESH_GOLDEN=1 rewrites EXPECTED instead.
set -euo pipefail
sim=$1
expected=$2
shift 2
if [[ ${VORKANE_REFRESH_GOLDEN:-0} == 1 ]]; then
    "$sim" "$@" </dev/null >"$expected"
    exit 0
fi
"$sim" "$@" </dev/null | diff -u "$expected" -
