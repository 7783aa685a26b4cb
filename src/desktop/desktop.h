// What the program asks of the desktop outside its window: the X display handed to FLTK,
// message boxes, the end of the process after a fatal error and the Shift key at start.
#pragma once

// Opens the X display for FLTK once and hands it over; false when there is none. FLTK itself
// would end the process with status 1 where no display can be opened.
bool open_fltk_display();

// A modal message box with one OK button, or the same title and text on standard error where
// no display can be opened. Returns once it is dismissed.
void show_message_box(const char* text, const char* title, bool errorIcon);

// Shows a fatal message, then ends the process with exit status 0.
[[noreturn]] void fatal_exit(const char* text, const char* title);

// A lost connection to the X server ends the program at once, quietly, with status 0. SDL
// passes it on from its own handler when this is set before SDL_Init.
void exit_quietly_on_lost_display();

// SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\) end the program as SIGTERM does, whatever
// answers SIGTERM at the time: the dialog, a message box, the main loop, which ends a recording
// whole.
void take_hangup_and_quit_as_term();

// True while a Shift key is down; asks the X server directly, so it works before any window.
bool shift_key_held();

// The screen's size in pixels as the program found it, before it set a video mode of its own;
// 0 x 0 while unknown. Start-up reads it; the dialog and the full screen go by it.
struct DesktopSize {
    int width, height;
};
extern DesktopSize desktop_size;
