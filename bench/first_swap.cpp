/*
 * Polls the event queue without sleeping, so no sleep adds to the measured time, then draws and
 * swaps a single frame.
 */
#include "first_swap.h"

#include "shell/frame_gl.h"
#include "shell/shell.h"

#include <SDL.h>

#include <unistd.h>

bool wait_for_first_tick() {
    SDL_Event event;
    for (;;) {
        if (!SDL_PollEvent(&event)) continue;
        if (event.type == SDL_USEREVENT) return true;
        if (event.type == SDL_QUIT) return false;
    }
}

void swap_and_end() {
    SDL_GL_SwapBuffers();
    // Skips exit handlers and static destructors.
    _exit(0);
}

void run_until_first_frame() {
    if (!wait_for_first_tick()) return;
    update_tick();
    compose_frame();
    swap_and_end();
}
