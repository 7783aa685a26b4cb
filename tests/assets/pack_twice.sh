#!/usr/bin/env bash
# The packer's bytes depend on the files alone: packing the pictures and sounds of data/ twice
# more, from another folder, gives the archive the build embedded, byte for byte.
#   pack_twice.sh PACKER BUILT_ARCHIVE DATA_DIR
set -eu
packer=$1
built=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build packs in name order, as a byte-wise sort gives it.
mapfile -t files < <(LC_ALL=C ls -d "$data"/*.wav "$data"/*.png "$data"/*.PNG)
(cd "$work" && "$packer" one.zip "${files[@]}")
"$packer" "$work/two.zip" "${files[@]}"
cmp "$work/one.zip" "$work/two.zip"
cmp "$work/one.zip" "$built"
echo "ok: ${#files[@]} files, $(stat -c %s "$built") bytes"
