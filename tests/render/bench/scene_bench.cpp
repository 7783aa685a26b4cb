// One game frame of the busiest state, drawn offscreen at 640 x 480, to hold against the 20 ms
// tick.
#include "../busy_game.h"
#include "offscreen.h"
#include "test_textures.h"

#include "game/game.h"
#include "render/render_local.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace {

void prepare(benchmark::State& state, Offscreen& screen) {
    if (!screen.ok() || !load_test_textures()) state.SkipWithError("no offscreen context");
    scr_width = screen.width();
    scr_height = screen.height();
    init_gl_state();
    make_busy_game();
    // Settle the camera where play leaves it, so the paused frame holds a real view.
    for (int i = 0; i < 300; ++i)
        advance_camera();
}

// The whole frame as the program composes it, finished before the clock stops. The rasterizer
// works on threads of its own, so the wall clock is the measure.
void BM_BusyGameFrame(benchmark::State& state) {
    Offscreen screen(640, 480);
    prepare(state, screen);
    const GameState busy = game_state;
    for (auto _ : state) {
        game_state = busy; // the overlay scrolls the messages away otherwise
        compose_frame();
        glFinish();
    }
}
BENCHMARK(BM_BusyGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame while paused, with the menu over it.
void BM_PausedBusyGameFrame(benchmark::State& state) {
    Offscreen screen(640, 480);
    prepare(state, screen);
    game_state.paused = 1;
    game_state.pauseSelection = 1;
    const GameState busy = game_state;
    for (auto _ : state) {
        game_state = busy;
        compose_frame();
        glFinish();
    }
}
BENCHMARK(BM_PausedBusyGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
