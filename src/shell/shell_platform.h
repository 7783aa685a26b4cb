// The program shell's SDL and desktop side: the open game pad, message boxes, start-up.
#pragma once

#include "shell/shell.h"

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

// A lost connection to the X server ends the program at once, quietly, with status 0. SDL
// passes it on from its own handler when this is set before SDL_Init.
void exit_quietly_on_lost_display();

// True while a Shift key is down; asks the X server directly, so it works before any window.
bool shift_key_held();

// The main loop's body: handles the queued events, running one tick per tick event. 1 when
// the program is to end (Escape, a close request), 0 once the queue is empty.
int pump_events();

// SDL timer callbacks: one posts a tick event, the other takes the frame count once a second.
Uint32 tick_timer_callback(Uint32 interval, void* param);
Uint32 fps_timer_callback(Uint32 interval, void* param);

// Start-up's steps on SDL, the mixer, FLTK and the desktop.
extern const StartupPlatform sdl_startup_platform;
