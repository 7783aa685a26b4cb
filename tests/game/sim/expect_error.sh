#!/usr/bin/env bash
# Runs vorkane-sim with a bad option or script: it must exit with status 2 and name the bad
# part on standard error.
# usage: expect_error.sh SIM TEXT [SIM ARGUMENTS...]
set -uo pipefail
sim=$1
text=$2
shift 2
errors=$("$sim" "$@" 2>&1 >/dev/null </dev/null)
status=$?
if [[ $status != 2 ]]; then
    echo "exit status $status, expected 2"
    exit 1
fi
if ! grep -qF -- "$text" <<<"$errors"; then
    echo "standard error does not name \"$text\": $errors"
    exit 1
fi
