// Program shell: start-up in its fixed order, the main loop with its timer-driven tick, frame
// composition and shutdown. The mode flag and the per-tick logic are here too, free of SDL, so
// tools can run the game without a window.
#pragma once

#include <atomic>

// 0 on the title screen, 1 in a game.
extern int in_game;

// Frames swapped since the last once-a-second sample; shared with the timer thread.
extern std::atomic<int> frame_count;
// frame_count at the last once-a-second sample.
extern std::atomic<int> shown_fps;

// The deadline that follows DUE for a timer of PERIOD woken at NOW (NOW >= DUE), all in the
// same unit: the next step of its grid, or one period after NOW once the timer has fallen a
// whole period behind, so that a late wake never brings a burst of catch-up ticks.
long long next_timer_deadline(long long due, long long now, long long period);

// Puts the program back on the title screen.
void return_to_title();
// Leaves the title for a new game.
void start_game();

// Every value of the game, the input, the title and the mode as the process starts with them:
// no puzzle files, the switches at their defaults, the random generator at its first seed and
// no fixed seed. The settings and the seams (devices, sound sink, message observer) are left as
// they are. Tools and tests start from here.
void reset_program_state();

// The logic of one tick: sample the input, then advance the game or the title, and change
// between them where the game or the title asks for it.
void update_tick();
// One tick as the window runs it, without drawing: update_tick, then what the tick's frame
// advances in a game (the camera memory and the message scroll). Tools that run the rules
// headless call this.
void run_headless_tick();

// The platform side of start-up, one operation per step, so the order of the steps and their
// early returns can be followed without SDL.
struct StartupPlatform {
    bool (*initSdl)();            // audio, video and joystick
    bool (*desktopBpp)(int* bpp); // false when there is no video info
    void (*loadSettings)();
    bool (*shiftHeld)();   // read before any window exists
    int (*configDialog)(); // 0 when left with "Play"
    int (*padCount)();
    bool (*openPad)(int index);
    void (*openAudio)(); // its failure is not examined: no device, no sound
    void (*loadSamples)();
    void (*setGlAttributes)();
    void (*setCaption)(const char* caption);
    void (*hideCursor)();
    bool (*setVideoMode)(int width, int height, int bpp, bool fullscreen);
    void (*loadTextures)();
    void (*loadPuzzleFiles)();
    void (*initGl)();
    bool (*addTimers)();
    void (*mainLoop)();
    void (*shutdown)(); // closes the pad and SDL
    void (*showMessage)(const char* text, const char* title);
    void (*fatal)(const char* text, const char* title); // ends the process in the program
};

// Start-up, the main loop and shutdown. Every way out gives 0, the process's exit status.
int run_program(const StartupPlatform& platform);
