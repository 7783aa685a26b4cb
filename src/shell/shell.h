// Program shell: start-up in its fixed order, the main loop with its timer-driven tick, frame
// composition and shutdown. The tick's logic it runs is headless play's (play/play.h).
#pragma once

#include "play/play.h"

#include <atomic>

// Frames swapped since the last once-a-second sample; shared with the timer thread.
extern std::atomic<int> frame_count;
// frame_count at the last once-a-second sample.
extern std::atomic<int> shown_fps;

// The deadline that follows DUE for a timer of PERIOD woken at NOW (NOW >= DUE), all in the
// same unit: the next step of its grid, or one period after NOW once the timer has fallen a
// whole period behind, so that a late wake never brings a burst of catch-up ticks.
long long next_timer_deadline(long long due, long long now, long long period);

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
