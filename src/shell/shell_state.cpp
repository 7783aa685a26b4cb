#include "shell/shell.h"

#include "game/game.h"
#include "input/input.h"
#include "shell/recording.h"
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

void update_tick() {
    sample_input();
    if (!replay_input()) return;
    if (in_game)
        update_game();
    else
        update_title();
    replay_check();
}
