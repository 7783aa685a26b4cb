// Start-up's asset loading, from the first sample to the last texture: all 37 sounds into a
// mixer on SDL's dummy driver, then all 8 pictures into an offscreen GL context; and the two
// halves apart.
#include "assets/assets_platform.h"
#include "offscreen.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

// The audio device as start-up opens it.
static void open_audio() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_AUDIO);
    Mix_OpenAudio(22050, AUDIO_U8, 1, 1024);
    Mix_AllocateChannels(64);
}

static void close_audio() {
    Mix_CloseAudio();
    SDL_Quit();
}

static void free_samples() {
    for (Mix_Chunk*& chunk : sample_chunks) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

static void free_textures() {
    glDeleteTextures(TextureCount, textures);
}

static void BM_LoadAllAssets(benchmark::State& state) {
    open_audio();
    Offscreen gl(64, 64);
    for (auto _ : state) {
        load_all_samples();
        load_all_textures();
        glFinish();
        state.PauseTiming();
        free_samples();
        free_textures();
        state.ResumeTiming();
    }
    state.counters["archive_bytes"] = static_cast<double>(archive_resource.size);
    close_audio();
}
BENCHMARK(BM_LoadAllAssets)->Unit(benchmark::kMillisecond);

static void BM_LoadSamples(benchmark::State& state) {
    open_audio();
    for (auto _ : state) {
        load_all_samples();
        state.PauseTiming();
        free_samples();
        state.ResumeTiming();
    }
    close_audio();
}
BENCHMARK(BM_LoadSamples)->Unit(benchmark::kMillisecond);

static void BM_LoadTextures(benchmark::State& state) {
    Offscreen gl(64, 64);
    for (auto _ : state) {
        load_all_textures();
        glFinish();
        state.PauseTiming();
        free_textures();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTextures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
