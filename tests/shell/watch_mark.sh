# The mark of a recording being watched, read from screenshots by the end-to-end scripts. Source
# it after support/e2e.sh, with WATCH_MARK set to the e2e_watch_mark tool.

# watch_mark SHOT.png: prints the mark the screenshot shows ("REPLAY 4X"), or "none".
watch_mark() {
    /usr/bin/convert "$1" "$E2E_DIR/watch_mark.ppm" && "$WATCH_MARK" "$E2E_DIR/watch_mark.ppm" 2>/dev/null
}

# without_watch_mark SHOT.png OUT.png: a 640 x 480 screenshot with the corner e2e_watch_mark
# reads painted black, so that a watched frame compares with one played.
without_watch_mark() {
    /usr/bin/convert "$1" -fill black -draw "rectangle 0,424 223,479" "$2"
}
