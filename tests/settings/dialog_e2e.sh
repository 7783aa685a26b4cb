#!/usr/bin/env bash
# The configuration dialog as a player meets it, in a private X server:
#   dialog_e2e.sh SCENARIO VORKANE XCLOSE [SCREENSHOT]
# die         "Die", Escape and the close box end the program before any game window, status 0,
#             with the settings file byte for byte as it was; SCREENSHOT keeps a picture
# play        typed values and "Play": the file is written section by section in order and the
#             game window opens at the size typed
# shift       with skip=1 the dialog shows only while Shift is held at start; it opens with
#             no control focused; Enter plays
# unwritable  a settings file that cannot be written: the game still starts, nothing on disk
#             changes
# long        values longer than the screen edits are wide show whole, each digit apart
# lockedfolder  a player (nobody) who may not write the program's folder: a settings file beside
#             the program that the player may write is read and saved in place, its foreign
#             lines kept; once the player may not write it, ~/.config/vorkane/vorkane.ini is
#             used and the file beside the program stays as it is
# deleted     the program's file removed while the dialog is open: Enter saves to vorkane.ini
# sizes       the "How to play" panel shows text; a width larger than the screen is refused with
#             a message box, the dialog staying open, and once mended the game window opens at
#             the size typed
set -u
scenario=$1
game=$2
export E2E_XCLOSE=$3
shot=${4:-}
. "$(dirname "$0")/../support/e2e.sh"

dialog="vorkane configure"

window_exists() {
    [ -n "$(xdotool search --name "^$1\$" 2>/dev/null)" ]
}

# Waits for the program to end and fails if the game window shows up meanwhile.
expect_exit_without_game_window() {
    local i
    for i in $(seq 1 100); do
        window_exists vorkane && e2e_fail "$1: the game window opened"
        e2e_running "$E2E_GAME_PID" || break
        sleep 0.05
    done
    e2e_wait_exit 5
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$1: exit status $E2E_STATUS"
}

# Ends the game with Escape, as a player does, and expects status 0.
quit_game() {
    e2e_focus "$1"
    e2e_key Escape
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || e2e_fail "game: exit status $E2E_STATUS"
}

# probe FILE X Y R G B: the pixel within 8 of the colour.
probe() {
    local rgb r g b
    rgb=$(e2e_pixel "$1" "$2" "$3")
    read -r r g b <<<"$rgb"
    for pair in "$r $4" "$g $5" "$b $6"; do
        set -- $pair
        [ $(($1 > $2 ? $1 - $2 : $2 - $1)) -le 8 ] || e2e_fail "pixel $rgb, expected $4 $5 $6"
    done
}

e2e_start_xvfb
e2e_prepare_game "$game" ""
ini=$E2E_DIR/vorkane.ini

case $scenario in
die)
    # A hand-edited file: comments, unknown keys, odd spacing, CR LF line ends, no last line end.
    printf '; mine\r\n[config]\r\nskip = 0\r\ndipsw=0\r\nunknown=7\r\n\r\n[pad]\r\nmaxx=99' >"$ini"
    cp "$ini" "$E2E_DIR/before.ini"
    for way in click escape close; do
        e2e_launch SDL_AUDIODRIVER=dummy
        w=$(e2e_wait_window "$dialog" 20) || e2e_fail "$way: no dialog"
        window_exists vorkane && e2e_fail "$way: the game window opened before the dialog closed"
        read -r width height <<<"$(e2e_window_size "$w")"
        [ "$width $height" = "638 691" ] || e2e_fail "dialog is ${width}x$height"
        e2e_wait_drawn "$w" "$E2E_DIR/dialog.png" || e2e_fail "$way: the dialog is not drawn"
        if [ "$way" = click ]; then
            [ -n "$shot" ] && cp "$E2E_DIR/dialog.png" "$shot"
            probe "$E2E_DIR/dialog.png" 300 4 192 192 192 # window background
            probe "$E2E_DIR/dialog.png" 24 64 255 255 255 # the width edit, left of its text
            e2e_dialog_click "$w" 290 29                  # "Die"
        elif [ "$way" = escape ]; then
            e2e_focus "$w"
            e2e_key Escape
        else
            e2e_close "$w"
        fi
        expect_exit_without_game_window "$way"
        cmp -s "$ini" "$E2E_DIR/before.ini" || e2e_fail "$way: the settings file changed"
    done
    ;;
play)
    rm -f "$ini"
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog without a settings file"
    window_exists vorkane && e2e_fail "the game window opened before the dialog closed"
    for edit in "20 37 800" "55 37 600"; do # width and height edits: select all, type
        read -r x y value <<<"$edit"
        e2e_dialog_click "$w" "$x" "$y"
        xdotool key ctrl+a
        xdotool type --delay 50 "${value:0:1}x${value:1}" # the x is refused
    done
    e2e_dialog_click "$w" 70 12  # "Don't ask next"
    e2e_dialog_click "$w" 290 12 # "Play"
    g=$(e2e_wait_window vorkane 20) || e2e_fail "no game window after Play"
    window_exists "$dialog" && e2e_fail "the dialog is still up"
    read -r width height <<<"$(e2e_window_size "$g")"
    [ "$width $height" = "800 600" ] || e2e_fail "game window ${width}x$height, typed 800x600"
    [ -f "$ini" ] || e2e_fail "Play wrote no settings file"
    sections=$(grep '^\[' "$ini" | tr -d '\n')
    [ "$sections" = "[config][screen][key][pad]" ] || e2e_fail "sections in order $sections"
    for line in skip=1 width=800 height=600 fullscr=0 a=32 axr=275 id=0 maxy=32767; do
        grep -qx "$line" "$ini" || e2e_fail "no line $line in the saved file"
    done
    grep -q '^dipsw' "$ini" && e2e_fail "dipsw is never written"
    quit_game "$g"
    ;;
shift)
    printf '[config]\nskip=1\n' >"$ini"
    xdotool keydown Shift_L
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20)
    xdotool keyup Shift_L
    [ -n "$w" ] || e2e_fail "Shift held at start: no dialog"
    e2e_focus "$w"
    e2e_key space # no control has the focus yet, so Space presses nothing
    sleep 0.3
    window_exists vorkane && e2e_fail "Space at open started the game"
    window_exists "$dialog" || e2e_fail "Space at open closed the dialog"
    e2e_key Return # "Play" is the default button
    g=$(e2e_wait_window vorkane 20) || e2e_fail "no game window after Enter"
    quit_game "$g"

    e2e_launch SDL_AUDIODRIVER=dummy
    g=$(e2e_wait_window vorkane 20) || e2e_fail "skip=1 without Shift: no game window"
    window_exists "$dialog" && e2e_fail "skip=1 without Shift: the dialog showed"
    quit_game "$g"
    ;;
unwritable)
    # A directory where the file should be: it reads as no file and cannot be replaced.
    rm -f "$ini"
    mkdir "$ini"
    listing() { (cd "$E2E_DIR" && find . -path ./stdout.txt -prune -o -path ./stderr.txt \
        -prune -o -path ./xvfb.log -prune -o -printf '%p %s\n' | sort); }
    before=$(listing)
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog"
    e2e_dialog_click "$w" 290 12 # "Play"
    g=$(e2e_wait_window vorkane 20) || e2e_fail "the game did not start"
    [ "$(listing)" = "$before" ] || e2e_fail "the folder changed: $(listing)"
    quit_game "$g"
    ;;
long)
    printf '[screen]\nwidth=1920\nheight=100000\nbpp=32\n' >"$ini"
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog"
    e2e_wait_drawn "$w" "$E2E_DIR/dialog.png" || e2e_fail "the dialog is not drawn"
    [ -n "$shot" ] && cp "$E2E_DIR/dialog.png" "$shot"
    # Inside each edit's frame, the runs of columns holding dark pixels: one per digit.
    for edit in "10 4" "45 6" "80 2"; do
        read -r x digits <<<"$edit"
        left=$(($(e2e_dialog_px_x "$x") + 2))
        width=$(($(e2e_dialog_px_x $((x + 20))) - left - 2))
        top=$(($(e2e_dialog_px_y 30) + 2))
        height=$(($(e2e_dialog_px_y 44) - top - 2))
        runs=$(/usr/bin/convert "$E2E_DIR/dialog.png" -crop "${width}x$height+$left+$top" \
            -threshold 50% -negate -scale "${width}x1!" -threshold 0 txt:- | awk -F'[,: ]+' '
            /^[0-9]/ { ink = $0 ~ /#FFFFFF|white/; if (ink && !last) n++; last = ink }
            END { print n + 0 }')
        [ "$runs" = "$digits" ] || e2e_fail "edit at $x shows $runs digits of $digits"
    done
    e2e_dialog_click "$w" 290 29 # "Die"
    expect_exit_without_game_window die
    ;;
sizes)
    rm -f "$ini"
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog"
    e2e_wait_drawn "$w" "$E2E_DIR/dialog.png" || e2e_fail "the dialog is not drawn"
    [ -n "$shot" ] && cp "$E2E_DIR/dialog.png" "$shot"
    # The panel's inside, below the bindings: dark letters on white.
    left=$(e2e_dialog_px_x 12) top=$(e2e_dialog_px_y 253)
    ink=$(/usr/bin/convert "$E2E_DIR/dialog.png" \
        -crop "$(($(e2e_dialog_px_x 296)))x$(($(e2e_dialog_px_y 60)))+$left+$top" +repage \
        -fx 'max(r,g,b)<0.4' -format '%[fx:mean]' info:)
    awk -v i="$ink" 'BEGIN { exit !(i > 0.02) }' || e2e_fail "the How to play panel shows no text ($ink)"
    type_width() {
        e2e_dialog_click "$w" 20 37
        xdotool key ctrl+a
        xdotool type --delay 50 "$1"
    }
    dialogs() { xdotool search --onlyvisible --name "^$dialog\$" 2>/dev/null | wc -l; }
    dialogs_are() { [ "$(dialogs)" = "$1" ]; }
    type_width 2000
    e2e_dialog_click "$w" 290 12 # "Play"
    e2e_wait_until 10 dialogs_are 2 || e2e_fail "no message box for a width beyond the screen"
    box=$(xdotool search --onlyvisible --name "^$dialog\$" | grep -vx "$w" | head -n 1)
    e2e_focus "$box"
    e2e_key Return
    e2e_wait_until 10 dialogs_are 1 || e2e_fail "the message box did not close"
    window_exists vorkane && e2e_fail "the game window opened for a width beyond the screen"
    [ -f "$ini" ] && e2e_fail "the refused size was saved"
    type_width 1024
    e2e_dialog_click "$w" 290 12
    g=$(e2e_wait_window vorkane 20) || e2e_fail "no game window after the mended size"
    read -r width height <<<"$(e2e_window_size "$g")"
    [ "$width $height" = "1024 480" ] || e2e_fail "game window ${width}x$height, typed 1024x480"
    quit_game "$g"
    ;;
lockedfolder)
    # The program's folder is root's; the player's home is their own.
    chmod 0755 "$E2E_DIR"
    home=$E2E_DIR/home
    mkdir "$home"
    chown nobody:nogroup "$home"
    as_player() {
        (cd "$E2E_DIR" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
            env -u XDG_CONFIG_HOME HOME="$home" SDL_AUDIODRIVER=dummy ./vorkane) \
            </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
        E2E_GAME_PID=$!
    }
    # play_as_player WIDTH HEIGHT: the dialog, "Play", a game window of that size, Escape.
    play_as_player() {
        as_player
        w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog"
        e2e_dialog_click "$w" 290 12 # "Play"
        g=$(e2e_wait_window vorkane 20) || e2e_fail "no game window after Play"
        read -r width height <<<"$(e2e_window_size "$g")"
        [ "$width $height" = "$1 $2" ] || e2e_fail "game window ${width}x$height, expected $1x$2"
        quit_game "$g"
    }
    printf '; mine\n[screen]\nwidth=800\nheight=600\n[mine]\nx=1\n' >"$ini"
    chown nobody:nogroup "$ini"
    inode=$(stat -c %i "$ini")
    play_as_player 800 600
    [ "$(stat -c '%i %U' "$ini")" = "$inode nobody" ] || e2e_fail "the file was not saved in place"
    for line in '; mine' '[mine]' x=1 width=800 height=600 a=32 maxy=32767; do
        grep -qxF "$line" "$ini" || e2e_fail "no line $line in the saved file"
    done
    [ ! -e "$home/.config" ] || e2e_fail "a file the player may write was passed over"

    # The same file, now root's: the player's own file takes its place.
    chown root:root "$ini"
    cp "$ini" "$E2E_DIR/before.ini"
    play_as_player 640 480
    cmp -s "$ini" "$E2E_DIR/before.ini" || e2e_fail "a file the player may not write changed"
    grep -qx width=640 "$home/.config/vorkane/vorkane.ini" ||
        e2e_fail "Play saved no ~/.config/vorkane/vorkane.ini"
    ;;
deleted)
    rm -f "$ini"
    e2e_launch SDL_AUDIODRIVER=dummy
    w=$(e2e_wait_window "$dialog" 20) || e2e_fail "no dialog"
    rm "$E2E_DIR/vorkane"
    e2e_focus "$w"
    e2e_key Return
    g=$(e2e_wait_window vorkane 20) || e2e_fail "no game window after Enter"
    quit_game "$g"
    saved=$(cd "$E2E_DIR" && ls -- *.ini 2>/dev/null | tr '\n' ' ')
    [ "$saved" = "vorkane.ini " ] || e2e_fail "settings saved as: $saved"
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "ok: $scenario"
