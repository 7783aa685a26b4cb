/*
 * Switches between title and game on in_game: each tick samples input first, then runs one of the
 * two, whose true result hands over to the other from the next tick.
 */
#include "shell/shell.h"

#include "game/game.h"
#include "input/input.h"
#include "title/title.h"

int in_game;
std::atomic<int> frame_count{0};
std::atomic<int> shown_fps{0};

void return_to_title() {
    in_game = 0;
    greeting_timer = 0;
    start_delay = 0;
    title_clock = 0;
    code_step = 0;
}

void start_game() {
    in_game = 1;
    new_game();
}

void update_tick() {
    sample_input();
    if (in_game) {
        if (update_game()) return_to_title();
    } else if (update_title()) {
        start_game();
    }
}
