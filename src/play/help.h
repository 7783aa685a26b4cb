// The "How to play" overlay's state. F1 opens it on the title screen (not while a game is
// starting) and in the pause menu; F1 or Mark closes it. While it shows, and in the tick Mark
// closes it, the title or the game sees no input at all: a recording made meanwhile holds no
// input for those ticks, so it replays as it was played.
#pragma once

extern bool help_shown;

// The help key pressed: opens or closes the overlay where it may show. Nothing while a recording
// is watched, or when a control is bound to the key.
void press_help_key();
// Called by the tick after sampling. Closes the overlay on Mark, and gives true when the tick's
// input is the overlay's: the input the rules see is then none.
bool help_takes_input();
