// The input devices on SDL: its key-state table and the one open game pad.
#pragma once

#include <SDL.h>

// The open game pad, or null. Start-up opens it; the configuration dialog opens and closes its
// own while it is shown and leaves it null.
extern SDL_Joystick* joystick;

// Opens pad index as joystick; false when SDL cannot.
bool open_pad(int index);
// Closes joystick, if open, and leaves it null.
void close_pad();

// Points input_devices at SDL's keyboard state and the open pad.
void use_sdl_input_devices();

#ifdef __EMSCRIPTEN__
// The key code the settings keep for an index of the browser's SDL key states, or -1 for one
// that stands for no such code.
int key_code_of_state_index(int index);
#endif
