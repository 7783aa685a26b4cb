// The title screen's frame drawn offscreen at 640 x 480, as the program composes it: the
// title picture with the blinking prompt and the open switch menu, and the greeting picture.
#include "offscreen.h"
#include "test_textures.h"

#include "game/game.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"
#include "title/title.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace {

void draw_title_frames(benchmark::State& state, float greeting) {
    Offscreen screen(640, 480);
    if (!screen.ok() || !load_test_textures()) {
        state.SkipWithError("no offscreen context or pictures");
        return;
    }
    scr_width = screen.width();
    scr_height = screen.height();
    init_gl_state();
    reset_program_state();
    title_state.greetingTimer = greeting;
    title_state.titleClock = 0.25f; // the prompt half faded in
    switch_menu.open = 1;
    rule_switches.showFps = 1;
    for (auto _ : state) {
        compose_frame();
        glFinish();
    }
}

// The rasterizer works on threads of its own, so the wall clock is the measure.
void BM_TitleFrame(benchmark::State& state) {
    draw_title_frames(state, 0);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreetingFrame(benchmark::State& state) {
    draw_title_frames(state, 4.0f);
}
BENCHMARK(BM_GreetingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
