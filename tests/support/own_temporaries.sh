#!/usr/bin/env bash
# A command run as root must make its temporary files under fresh names: a link another user
# planted in the temporary folder, at a name the command could have used, is never written
# through, and the command leaves nothing behind.
#   own_temporaries.sh NAME COMMAND [ARG...]
# runs COMMAND with TMPDIR set to a new folder holding only NAME, a link to a file outside it.
set -u
name=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
printf 'kept\n' >"$dir/victim"
ln -s "$dir/victim" "$dir/tmp/$name"
TMPDIR=$dir/tmp "$@" >"$dir/out" 2>&1
status=$?
[ "$status" = 0 ] || {
    echo "FAIL: the command exited with $status: $(head -c 2000 "$dir/out")"
    exit 1
}
[ "$(cat "$dir/victim")" = kept ] || {
    echo "FAIL: the command wrote through the link $name"
    exit 1
}
left=$(ls -A "$dir/tmp" | grep -vx "$name")
[ -z "$left" ] || {
    echo "FAIL: the command left $left in its temporary folder"
    exit 1
}
echo ok
