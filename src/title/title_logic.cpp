// Title screen logic: the greeting, the start of a game, the access code and the hidden
// switch menu.
#include "title/title.h"

#include "game/game.h"

float greeting_timer;
float start_delay;
float title_clock;
int code_step;
int switch_menu_open;
int switch_cursor;

// The access code that opens the switch menu, entered while Interrupt is held.
const CodeEntry switch_menu_code[switch_menu_code_length] = {
    {true, Up},    {true, Up},    {true, Down},         {false, Advantage},
    {true, Left},  {true, Right}, {false, FastForward}, {true, Down},
    {true, Right}, {true, Left},  {false, Mark},
};

namespace {

// Buttons and directions are numbered separately, so isDirection decides which array the index
// belongs to.
bool entry_pressed(const CodeEntry& entry) {
    return entry.isDirection ? input_state.dirPressed[entry.index]
                             : input_state.pressed[entry.index];
}

// Ticks without a new press change nothing, so pauses between entries are allowed. A wrong press
// is not tried again as a first entry: after Up, Up, a third Up leaves code_step at 0, not 1.
void enter_code() {
    if (!input_state.anyPressed) return;
    if (!input_state.held[Interrupt]) {
        code_step = 0;
        return;
    }
    if (!entry_pressed(switch_menu_code[code_step])) {
        code_step = 0;
        return;
    }
    code_step += 1;
    if (code_step == switch_menu_code_length) {
        play_sample(SampleYukkuri);
        code_step = 0;
        switch_menu_open = 1;
    }
}

void run_switch_menu() {
    if (input_state.dirRepeat[Up] && --switch_cursor < 0) switch_cursor = switch_count - 1;
    if (input_state.dirRepeat[Down] && ++switch_cursor > switch_count - 1) switch_cursor = 0;
    // Taken after the cursor has moved, so Left or Right in the same tick changes the newly chosen
    // row. With minimum 0 and maximum 3, Left at 0 gives 3.
    DipSwitchDef& row = dip_switches[switch_cursor];
    int& value = *row.value;
    if (input_state.dirRepeat[Left] && --value < row.minimum) value = row.maximum;
    if (input_state.dirRepeat[Right] && ++value > row.maximum) value = row.minimum;
}

} // namespace

bool update_title() {
    if (greeting_timer > 0) {
        count_down(&greeting_timer);
        if (input_state.pressed[FastForward]) {
            halt_all_samples();
            greeting_timer = 0;
        }
        return false;
    }
    if (start_delay > 0) {
        count_down(&start_delay);
        // count_down stops at exactly 0, so the comparison is exact and holds on the one tick the
        // delay runs out.
        return start_delay == 0;
    }
    title_clock += tick_step;
    // Mark is also the last entry of the access code, entered with Interrupt held; without the
    // second test, completing the code would start a game.
    if (input_state.pressed[Mark] && !input_state.held[Interrupt]) {
        play_sample(SampleSynthSweep2);
        start_delay = 1.0f;
    }
    if (!switch_menu_open) enter_code();
    // Tested afresh, not as an else, so the menu already runs in the tick that completes the code.
    if (switch_menu_open) run_switch_menu();
    return false;
}
