// The program shell's SDL and desktop side: the open game pad, message boxes, start-up.
#pragma once

#include <SDL.h>

// The open game pad, or null. Start-up opens it; the configuration dialog opens and closes its
// own while it is shown and leaves it null.
extern SDL_Joystick* joystick;

// A modal message box with one OK button, or the same title and text on standard error where
// no display can be opened. Returns once it is dismissed.
void show_message_box(const char* text, const char* title, bool errorIcon);

// Shows a fatal message, then ends the process with exit status 0.
[[noreturn]] void fatal_exit(const char* text, const char* title);

// Points input_devices at SDL's keyboard state and the open pad.
void use_sdl_input_devices();
