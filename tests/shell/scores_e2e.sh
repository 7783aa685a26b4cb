#!/usr/bin/env bash
# High scores as a player meets them, the real program in a private X server:
#   scores_e2e.sh SCENARIO VORKANE VORKANE_SIM PUZZLE_DIR [SHOT_DIR]
#   game     Mark starts a game on the title and nothing more is pressed until it is over: the
#            table then holds that game, --scores prints it, vorkane-sim --replay of its kept
#            recording agrees with every check value and ends on its score, and --play-best 1
#            watches it to its end
#   tab      Tab shows the table over the title, drawn in the game's font, and hides it again;
#            Mark closes it without starting a game; with Tab bound to Mark, Tab is Mark
#   damaged  a damaged scores file: the program starts, says so in one line and on Tab, and
#            the file is left as it was, a game played or not; --play-best of a missing or
#            damaged kept recording is one line and status 2
# As root the settings, and with them the table, lie beside the program: in the test's folder.
set -u
scenario=$1
game=$2
sim=$3
puzzles=$4
shots=${5:-}
. "$(dirname "$0")/../support/e2e.sh"

e2e_prepare_quiet_game "$game" 640 480
cp "$puzzles/GROUP.NEW" "$puzzles/STEPS.BIN" "$E2E_DIR/" || e2e_fail "no puzzle files in $puzzles"
e2e_start_xvfb
table=$E2E_DIR/scores.txt

# The program with the arguments given, its output in $E2E_OUT and $E2E_ERR.
launch() {
    (cd "$E2E_DIR" && exec env SDL_AUDIODRIVER=dummy ./vorkane "$@") </dev/null >"$E2E_OUT" \
        2>"$E2E_ERR" &
    E2E_GAME_PID=$!
}

# The window, once the title is drawn, with the keyboard's focus.
start_game_window() {
    launch
    w=$(e2e_wait_window vorkane) || e2e_fail "no window captioned vorkane"
    e2e_focus "$w"
    e2e_wait_drawn "$w" "$E2E_DIR/title.png" || e2e_fail "no title drawn"
}

# Holds a key a fifth of a second, so that a slow frame cannot miss it.
hold_key() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

quit_game() {
    e2e_key Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
}

# The mean brightness (0..1) of a screenshot, or of the rectangle WxH+X+Y of it.
brightness() {
    /usr/bin/convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -format '%[fx:mean]' info:
}

# The share of a rectangle's pixels in the yellow of the table's heading.
heading_share() {
    /usr/bin/convert "$1" -crop 240x24+200+38 +repage -fx 'r>0.8&&g>0.65&&b<0.4' \
        -format '%[fx:mean]' info:
}

# Whether a screenshot, kept as table.png, shows the table's heading.
shown() {
    e2e_screenshot "$w" "$E2E_DIR/table.png" &&
        awk -v s="$(heading_share "$E2E_DIR/table.png")" 'BEGIN { exit !(s > 0.05) }'
}

table_entries() {
    (cd "$E2E_DIR" && ./vorkane --scores) | grep -c '^ *[0-9]'
}

game_over_and_kept() {
    [ "$(table_entries)" -ge 1 ]
}

case $scenario in
game)
    start_game_window
    hold_key space
    # About 50 s of play at the window's pace until the block fills the platform and the
    # game-over fall runs out; a loaded machine runs slower.
    e2e_wait_until 400 game_over_and_kept || e2e_fail "no game was kept in the table"
    quit_game
    (cd "$E2E_DIR" && ./vorkane --scores) >"$E2E_DIR/scores.out" 2>"$E2E_DIR/scores.err" ||
        e2e_fail "--scores: status $?"
    cat "$E2E_DIR/scores.out"
    [ "$(wc -l <"$E2E_DIR/scores.out")" = 2 ] || e2e_fail "--scores does not print one entry"
    read -r number score stages _ <<<"$(sed -n 2p "$E2E_DIR/scores.out")"
    [ "$number" = 1 ] && [ "$stages" = 0 ] || e2e_fail "unexpected entry: $(sed -n 2p "$E2E_DIR/scores.out")"
    recording=$(sed -n 2p "$table" | cut -d' ' -f8)
    [ -s "$E2E_DIR/$recording" ] || e2e_fail "no kept recording \"$recording\""
    ls "$E2E_DIR" | grep -q in-progress && e2e_fail "a game's recording was left in progress"
    "$sim" --replay "$E2E_DIR/$recording" --puzzle-dir "$E2E_DIR" --fields score,in_game \
        >"$E2E_DIR/replay.txt" 2>"$E2E_DIR/replay.err" ||
        e2e_fail "vorkane-sim --replay: $(cat "$E2E_DIR/replay.err")"
    grep -q "sound begin.wav" "$E2E_DIR/replay.txt" || e2e_fail "the replay started no game"
    last=$(grep ' state ' "$E2E_DIR/replay.txt" | tail -n 1)
    [ "$last" = "${last% state *} state score=$score in_game=0" ] ||
        e2e_fail "the replay ends on \"$last\", not on score $score back on the title"
    # Watched at 16x it ends by itself, with no "Error" box.
    launch --play-best 1
    w=$(e2e_wait_window vorkane) || e2e_fail "no window for --play-best 1"
    e2e_focus "$w"
    hold_key 4
    e2e_wait_exit 120
    [ "$E2E_STATUS" = 0 ] || e2e_fail "--play-best 1: exit status $E2E_STATUS"
    [ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ] || e2e_fail "an Error box for --play-best"
    ;;
tab)
    start_game_window
    title=$(brightness "$E2E_DIR/title.png")
    hold_key Tab
    e2e_wait_until 20 shown || e2e_fail "Tab showed no table heading"
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$E2E_DIR/table.png" "$shots/"
    # The title darkened under the table, its text in white where "NO SCORES YET" goes.
    awk -v t="$title" -v s="$(brightness "$E2E_DIR/table.png")" 'BEGIN { exit !(s < t * 0.6) }' ||
        e2e_fail "the table does not cover the title"
    awk -v s="$(brightness "$E2E_DIR/table.png" 300x24+170+198)" 'BEGIN { exit !(s > 0.1) }' ||
        e2e_fail "no text where the empty table says so"
    hidden() {
        e2e_screenshot "$w" "$E2E_DIR/after.png" &&
            awk -v t="$title" -v s="$(brightness "$E2E_DIR/after.png")" \
                'BEGIN { exit !(s > t * 0.9 && s < t * 1.1) }'
    }
    for closer in Tab space; do
        hold_key "$closer"
        e2e_wait_until 20 hidden || e2e_fail "$closer did not hide the table"
        [ "$closer" = space ] && break
        hold_key Tab
        e2e_wait_until 20 shown || e2e_fail "Tab did not show the table again"
    done
    # The Mark that closed it started no game: the title stays, not fading to black.
    sleep 2
    hidden || e2e_fail "the Mark that closed the table left the title"
    quit_game
    # Tab bound to Mark: Tab starts a game, and no table shows.
    printf '[key]\na=9\n' >>"$E2E_DIR/vorkane.ini"
    start_game_window
    hold_key Tab
    dark() {
        e2e_screenshot "$w" "$E2E_DIR/start.png" &&
            awk -v t="$title" -v s="$(brightness "$E2E_DIR/start.png")" 'BEGIN { exit !(s < t * 0.3) }'
    }
    e2e_wait_until 20 dark || e2e_fail "Tab bound to Mark started no game"
    awk -v s="$(heading_share "$E2E_DIR/start.png")" 'BEGIN { exit !(s < 0.01) }' ||
        e2e_fail "the table showed with Tab bound to Mark"
    quit_game
    ;;
damaged)
    printf 'vorkane scores 1\n100 1 0 0 0 0 yesterday game.vkr\n' >"$table"
    cp "$table" "$E2E_DIR/scores.before"
    start_game_window
    # Tab says so where the table would be.
    hold_key Tab
    e2e_wait_until 20 shown || e2e_fail "Tab showed no table heading over a damaged file"
    awk -v s="$(brightness "$E2E_DIR/table.png" 520x24+60+198)" 'BEGIN { exit !(s > 0.1) }' ||
        e2e_fail "no word of the damaged file where the table goes"
    hold_key Tab
    hold_key space
    sleep 3
    quit_game
    cmp -s "$table" "$E2E_DIR/scores.before" || e2e_fail "the damaged scores file was changed"
    ls "$E2E_DIR" | grep -q '\.vkr$' && e2e_fail "a game left unfinished left its recording"
    [ "$(wc -l <"$E2E_ERR")" = 1 ] && grep -q "scores.txt" "$E2E_ERR" ||
        e2e_fail "not one line about the scores file: $(cat "$E2E_ERR")"
    (cd "$E2E_DIR" && ./vorkane --scores) >/dev/null 2>"$E2E_DIR/scores.err"
    [ $? = 1 ] && [ "$(wc -l <"$E2E_DIR/scores.err")" = 1 ] || e2e_fail "--scores of a damaged file"
    (cd "$E2E_DIR" && ./vorkane --play-best 1) 2>"$E2E_DIR/best.err"
    [ $? = 2 ] && [ "$(wc -l <"$E2E_DIR/best.err")" = 1 ] || e2e_fail "--play-best of a damaged file"
    # A table whose kept recordings are missing or damaged: one line each, status 2, no
    # window, the files as they were.
    printf 'vorkane scores 1\n200 1 0 0 0 0 2027-01-02T00:00:00Z gone.vkr\n100 1 0 0 0 0 2027-01-01T00:00:00Z bad.vkr\n' >"$table"
    printf 'VKRECORD\001\000junk' >"$E2E_DIR/bad.vkr"
    cp "$E2E_DIR/bad.vkr" "$E2E_DIR/bad.before"
    for n in 1 2 3; do
        (cd "$E2E_DIR" && ./vorkane --play-best $n) 2>"$E2E_DIR/best.err"
        [ $? = 2 ] && [ "$(wc -l <"$E2E_DIR/best.err")" = 1 ] ||
            e2e_fail "--play-best $n: $(cat "$E2E_DIR/best.err")"
        cat "$E2E_DIR/best.err"
    done
    cmp -s "$E2E_DIR/bad.vkr" "$E2E_DIR/bad.before" || e2e_fail "the damaged recording was changed"
    ;;
*)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo ok
