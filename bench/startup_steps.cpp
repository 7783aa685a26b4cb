// vorkane-startup-steps: the program's own start-up on SDL, each step timed, then the wait for
// the first tick and the first frame's drawing, ending at its swap like vorkane-first-frame.
// Prints one line per timed step:
//   STEP MILLISECONDS
// so start-up's time can be split, asset loading included, in the same cold process.
#include "first_swap.h"

#include "shell/frame_gl.h"
#include "shell/shell_platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <ctime>

namespace {

StartupPlatform real_steps;
double step_began;

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Ends the current step: prints its time and starts the next one.
void step_done(const char* name) {
    const double now = now_ms();
    std::printf("%s %.3f\n", name, now - step_began);
    std::fflush(stdout);
    step_began = now;
}

} // namespace

int main() {
    step_began = now_ms();
    real_steps = sdl_startup_platform;
    StartupPlatform timed = real_steps;
    timed.initSdl = [] {
        const bool ok = real_steps.initSdl();
        step_done("sdl");
        return ok;
    };
    timed.openAudio = [] {
        real_steps.openAudio();
        step_done("settings+audio");
    };
    timed.loadSamples = [] {
        real_steps.loadSamples();
        step_done("loader");
    };
    timed.setVideoMode = [](int width, int height, int bpp, bool fullscreen) {
        const bool ok = real_steps.setVideoMode(width, height, bpp, fullscreen);
        step_done("video-mode");
        return ok;
    };
    timed.loadTextures = [] {
        real_steps.loadTextures();
        step_done("textures");
    };
    timed.mainLoop = [] {
        step_done("puzzles+timers");
        if (!wait_for_first_tick()) return;
        step_done("first-tick-wait");
        // The first tick's work, finished before the clock is read.
        update_tick();
        compose_frame();
        glFinish();
        step_done("first-frame");
        swap_and_end();
    };
    return run_program(timed);
}
