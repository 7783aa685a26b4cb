// The program shell's SDL side: the main loop, its timers, the frame's swap and start-up.
#pragma once

#include "shell/shell.h"

#include <SDL.h>

// One whole tick: update_tick, then draw_frame.
void run_tick();
// One frame, including the swap.
void draw_frame();

// The main loop's body: handles the queued events, running one tick per tick event. 1 when
// the program is to end (Escape, a close request), 0 once the queue is empty.
int pump_events();

// SDL timer callbacks: one posts a tick event, the other takes the frame count once a second.
Uint32 tick_timer_callback(Uint32 interval, void* param);
Uint32 fps_timer_callback(Uint32 interval, void* param);

// Start-up's steps on SDL, the mixer, FLTK and the desktop.
extern const StartupPlatform sdl_startup_platform;
