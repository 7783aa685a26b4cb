#include "play/help.h"

#include "game/game.h"
#include "input/input.h"
#include "play/play.h"
#include "play/recording.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"
#include "title/title.h"

bool help_shown;

namespace {

// On the title while no game is starting, or in a game with its pause menu open.
bool help_may_show() {
    return in_game ? game_state.paused != 0 : title_state.startDelay <= 0;
}

} // namespace

void press_help_key() {
    if (replay.mode == ReplayMode::Playing || help_key_bound(key_button, key_dir)) return;
    help_shown = !help_shown && help_may_show();
}

bool help_takes_input() {
    if (!help_shown) return false;
    if (!help_may_show() || input_state.pressed[LogicalButton::Mark]) help_shown = false;
    apply_recorded_input(RecordedInput{});
    return true;
}
