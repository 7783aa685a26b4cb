#!/usr/bin/env bash
# A make-puzzles run whose files cannot be written whole fails with one line and status 2, and
# leaves the files that stood there as they were, with no temporary file beside them.
#   limit: no file may grow past 100 KiB (ulimit -f), so GROUP.NEW.part cannot be written.
#   full:  on a small tmpfs (as root; status 77 where mount is not permitted), filled so that
#          GROUP.NEW.part's new copy is cut short, then so that it fits and STEPS.BIN.part's
#          does not.
# usage: keeps_old_files.sh MAKE_PUZZLES limit|full
set -uo pipefail
make=$1
mode=$2
dir=$(mktemp -d)
out=$dir/out
mkdir "$out"
cleanup() {
    mountpoint -q "$out" && umount "$out"
    rm -rf "$dir"
}
trap cleanup EXIT
failed=0
files=(GROUP.NEW.part STEPS.BIN.part PLANS.BIN.part)

# The old files: another seed's part, so that any write over them shows.
mkdir "$dir/old"
"$make" --seed 2 --out "$dir/old" --groups 0 --records 1 --quiet || exit 1

# attempt NAME TEXT [PREFIX...]: with the old files (and a filler, where there is one) in $out,
# make-puzzles run through PREFIX writes there and must fail naming TEXT, leaving all as it was.
attempt() {
    local name=$1 text=$2
    shift 2
    local before errors status
    before=$(ls -A "$out")
    errors=$("$@" "$make" --seed 1 --out "$out" --groups 0 --records 1 --quiet 2>&1 >/dev/null)
    status=$?
    if [[ $status != 2 || $(wc -l <<<"$errors") != 1 || $errors != *"$text"* ]]; then
        echo "$name: status $status, \"$errors\", expected \"$text\""
        failed=1
    fi
    for file in "${files[@]}"; do
        cmp -s "$dir/old/$file" "$out/$file" || { echo "$name: $file is not the old one"; failed=1; }
    done
    [[ $(ls -A "$out") == "$before" ]] || { echo "$name: left $(ls -A "$out" | tr '\n' ' ')"; failed=1; }
}

put_old_files() {
    rm -f "$out"/*
    cp "${files[@]/#/$dir/old/}" "$out/"
}

# No file past 100 KiB; a write past it fails instead of ending the program.
limited() {
    trap '' XFSZ
    ulimit -f 100
    "$@"
}

# fill_leaving BYTES: a filler takes all the room but that.
fill_leaving() {
    local free
    free=$(df --output=avail -B1 "$out" | tail -n 1)
    head -c $((free - $1)) /dev/zero >"$out/filler"
}

case $mode in
limit)
    put_old_files
    attempt "a file size limit" "cannot write \"$out/GROUP.NEW.part\": File too large" limited
    ;;
full)
    mount -t tmpfs -o size=640k tmpfs "$out" 2>/dev/null || exit 77
    page=$(getconf PAGESIZE)
    group_room=$(((238000 + page - 1) / page * page))
    put_old_files
    fill_leaving $((64 << 10))
    attempt "64 KiB free" "cannot write \"$out/GROUP.NEW.part\": No space left on device"
    put_old_files
    fill_leaving "$group_room"
    attempt "room for GROUP.NEW.part only" \
        "cannot write \"$out/STEPS.BIN.part\": No space left on device"
    ;;
*)
    echo "usage: keeps_old_files.sh MAKE_PUZZLES limit|full" >&2
    exit 2
    ;;
esac
exit $failed
