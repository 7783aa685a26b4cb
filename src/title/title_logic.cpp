// Title screen logic: the greeting, the start of a game, the access code and the hidden
// switch menu.
#include "title/title.h"

#include "game/game.h"

TitleState title_state;
SwitchMenu switch_menu;

// The access code that opens the switch menu, entered while Interrupt is held.
const CodeEntry switch_menu_code[switch_menu_code_length] = {
    Direction::Up,
    Direction::Up,
    Direction::Down,
    LogicalButton::Advantage,
    Direction::Left,
    Direction::Right,
    LogicalButton::FastForward,
    Direction::Down,
    Direction::Right,
    Direction::Left,
    LogicalButton::Mark,
};

namespace {

bool entry_pressed(const CodeEntry& entry) {
    return entry.isDirection ? input_state.dirPressed[entry.direction]
                             : input_state.pressed[entry.button];
}

// Progress lives in title_state.codeStep, which stays between 0 and 10 from tick to tick, so it
// can index the code table directly.
void enter_code() {
    // A tick without a press keeps the progress, so there is no time limit between entries.
    if (!input_state.anyPressed) return;
    if (!input_state.held[LogicalButton::Interrupt]) {
        title_state.codeStep = 0;
        return;
    }
    // The failing press is not tried again as a first entry: Up, Up, Up leaves 0 matched, not 1.
    if (!entry_pressed(switch_menu_code[title_state.codeStep])) {
        title_state.codeStep = 0;
        return;
    }
    title_state.codeStep += 1;
    if (title_state.codeStep == switch_menu_code_length) {
        play_sample(SampleYukkuri);
        title_state.codeStep = 0;
        switch_menu.open = 1;
    }
}

void run_switch_menu() {
    // Stepping up from row 0 gives -1, which wraps to the last row.
    if (input_state.dirRepeat[Direction::Up] && --switch_menu.cursor < 0)
        switch_menu.cursor = switch_count - 1;
    if (input_state.dirRepeat[Direction::Down] && ++switch_menu.cursor > switch_count - 1)
        switch_menu.cursor = 0;
    DipSwitchDef& row = dip_switches[switch_menu.cursor];
    // A reference, so a change takes effect in the switch's own variable at once.
    int& value = *row.value;
    if (input_state.dirRepeat[Direction::Left] && --value < row.minimum) value = row.maximum;
    if (input_state.dirRepeat[Direction::Right] && ++value > row.maximum) value = row.minimum;
}

} // namespace

bool update_title() {
    if (title_state.greetingTimer > 0) {
        count_down(&title_state.greetingTimer);
        if (input_state.pressed[LogicalButton::FastForward]) {
            halt_all_samples();
            title_state.greetingTimer = 0;
        }
        return false;
    }
    if (title_state.startDelay > 0) {
        count_down(&title_state.startDelay);
        // count_down stops at exactly 0, so this holds on the one tick that ends the delay.
        return title_state.startDelay == 0;
    }
    title_state.titleClock += tick_step;
    // The code ends with Mark while Interrupt is held; without the second test, completing it
    // would also start a game.
    if (input_state.pressed[LogicalButton::Mark] && !input_state.held[LogicalButton::Interrupt]) {
        play_sample(SampleSynthSweep2);
        title_state.startDelay = 1.0f;
    }
    if (!switch_menu.open) enter_code();
    if (switch_menu.open) run_switch_menu();
    return false;
}
