// The program shell's SDL side: start-up's steps on SDL, the mixer and the loaders, and the
// frame's swap, shared by the desktop's main loop (timer_loop.cpp: a timer thread posts the
// ticks) and the browser's (web_loop.cpp: the page's frame callback runs the ticks that are due).
#pragma once

#include "shell/shell.h"

#include <SDL.h>

#include <string>

// One frame, including the swap.
void draw_frame();

// Set by F12: the next frame is saved as a PNG in the user's folder before its swap.
extern bool screenshot_wanted;
// Saves the frame just drawn when a screenshot is wanted, and says where on standard error.
void take_wanted_screenshot();

// The desktop window's own keys: F1 (the help, unless bound), Alt+Enter, F12.
void take_display_key(const SDL_keysym& key);
// Between the window and full screen at the desktop's size.
void toggle_full_screen();

// True for an event that ends the program: Escape pressed, or a close request.
bool ends_program(const SDL_Event& event);

// SDL timer callback: takes the frame count once a second.
Uint32 fps_timer_callback(Uint32 interval, void* param);

// The steps of start-up the desktop and the browser take each in their own way.
struct OwnStartupSteps {
    bool (*desktopBpp)(int* bpp);
    void (*loadSettings)();
    int (*configDialog)();
    int (*padCount)();
    void (*loadPuzzleFiles)();
    bool (*addTimers)();
    void (*mainLoop)();
    void (*shutdown)();
};

// All of start-up's steps: those on SDL that both share, and OWN.
StartupPlatform sdl_startup_steps(const OwnStartupSteps& own);

// The whole of start-up's steps, for this build's main loop.
extern const StartupPlatform sdl_startup_platform;

// Where this build keeps the high scores and their recordings: the folder of its settings.
std::string scores_folder();

// Ends what the command line began (a recording being written, a failed playback's message);
// main calls it after the main loop, and the browser's loop when the game ends there.
void end_program();
