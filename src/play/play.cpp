/*
 * Runs the program tick by tick and moves it between the title and a game. Each tick samples the
 * input, offers it to the score table and the help, then runs the rules between replay_input and
 * replay_check. So playback can set the input before the rules run, and the state they leave can
 * be checked.
 */
#include "play/play.h"

#include "game/game.h"
#include "input/input.h"
#include "play/help.h"
#include "play/kept_games.h"
#include "play/recording.h"
#include "title/title.h"

int in_game;

void return_to_title() {
    in_game = 0;
    title_state = TitleState{};
}

void reset_program_state() {
    game_state = GameState{};
    input_state = InputState{};
    game_srand(1);
    game_seed_fixed = false;
    game_fixed_seed = 0;
    file_puzzle_pick = -1;
    forget_puzzle_files();
    apply_switch_defaults();
    return_to_title();
    help_shown = false;
    switch_menu = SwitchMenu{};
}

void start_game() {
    in_game = 1;
    new_game();
}

void run_headless_tick() {
    update_tick();
    if (!in_game) return;
    advance_camera();
    advance_message_scroll();
}

namespace {

void run_rules_tick() {
    // Once a playback is over or has failed, neither the title nor the game advances.
    if (!replay_input()) return;
    if (in_game) {
        if (update_game()) return_to_title();
    } else if (update_title()) {
        start_game();
    }
    replay_check();
    keep_games_after_tick();
}

} // namespace

void update_tick() {
    sample_input();
    take_scores_input();
    const InputState sampled = input_state;
    const bool helpTook = help_takes_input();
    run_rules_tick();
    // The next tick's edges are the devices' own: a Mark that closed the help and is still
    // held presses nothing then.
    if (helpTook) input_state = sampled;
}
