# Shell helpers for tests of recordings (the format is in docs/recording.md).

# recording_flip_last_check IN OUT: copies IN to OUT with one bit of the value of its last check
# record flipped, found by walking the records from the end of the header.
recording_flip_last_check() {
    local bytes at=70 last=-1
    read -r -a bytes <<<"$(od -An -v -tu1 "$1" | tr -s ' \n' '  ')"
    while [ "$at" -lt "${#bytes[@]}" ]; do
        case ${bytes[$at]} in
        73) at=$((at + 17)) ;;              # I
        83) at=$((at + 5)) ;;               # S
        67) last=$at at=$((at + 9)) ;;      # C
        *) break ;;                         # E
        esac
    done
    [ "$last" -ge 0 ] || return 1
    cp "$1" "$2"
    printf "$(printf '\\%03o' $((bytes[last + 5] ^ 1)))" |
        dd of="$2" bs=1 seek=$((last + 5)) conv=notrunc status=none
}

# recording_ticks FILE: the number of ticks its end record gives (the file's last four bytes).
recording_ticks() {
    local size
    size=$(stat -c %s "$1") || return 1
    [ "$size" -ge 4 ] || return 1
    od -An -tu4 -j $((size - 4)) "$1" | tr -d ' '
}
