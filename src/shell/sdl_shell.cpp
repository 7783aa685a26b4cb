// The shell on SDL: the main loop, the tick and frame timers, the frame's swap, and the steps
// of start-up that talk to SDL, the mixer and the loaders.
#include "shell/shell_platform.h"

#include "assets/assets_platform.h"
#include "desktop/desktop.h"
#include "game/game.h"
#include "dialog/dialog.h"
#include "input/input_platform.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "play/recording.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>

namespace {

// At most this many tick events wait at a time, so that a slow frame never fills SDL's
// 128-slot queue and key and quit events always find room; a slow machine runs slower.
constexpr int max_waiting_ticks = 3;
// Ticks posted and not yet run.
std::atomic<int> waiting_ticks{0};
// Posted by the tick timer and by SIGTERM and SIGINT; the main loop sleeps on it when idle.
sem_t wake_main_loop;
// Set by SIGTERM and SIGINT: the program ends as on a close request.
volatile std::sig_atomic_t stop_signalled = 0;

void on_stop_signal(int) {
    stop_signalled = 1;
    sem_post(&wake_main_loop); // safe in a signal handler
}

// The two timers run on a thread of our own that sleeps until the next deadline: SDL 1.2's
// timer thread wakes every millisecond to look at its timers, a few per cent of a core.
pthread_t timer_thread;
bool timers_running = false;
std::mutex timer_mutex;
std::condition_variable timer_stop;
bool timers_stopping = false; // guarded by timer_mutex

void* run_timers(void*) {
    using Clock = std::chrono::steady_clock;
    const long long tick_ns = tick_period_ms * 1000000LL, fps_ns = 1000000000LL;
    auto ns = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    // The first tick was posted as the timers started.
    const long long start = ns(Clock::now());
    long long tick_due = start + tick_ns, fps_due = start + fps_ns;
    std::unique_lock<std::mutex> lock(timer_mutex);
    while (!timers_stopping) {
        const Clock::time_point due{std::chrono::nanoseconds(std::min(tick_due, fps_due))};
        if (timer_stop.wait_until(lock, due, [] { return timers_stopping; })) break;
        const long long now = ns(Clock::now());
        if (now >= tick_due) {
            tick_timer_callback(tick_period_ms, nullptr);
            tick_due = next_timer_deadline(tick_due, now, tick_ns);
        }
        if (now >= fps_due) {
            fps_timer_callback(1000, nullptr);
            fps_due = next_timer_deadline(fps_due, now, fps_ns);
        }
    }
    return nullptr;
}

void stop_timers() {
    if (!timers_running) return;
    {
        std::lock_guard<std::mutex> lock(timer_mutex);
        timers_stopping = true;
    }
    timer_stop.notify_one();
    pthread_join(timer_thread, nullptr);
    timers_running = false;
}

} // namespace

Uint32 tick_timer_callback(Uint32 interval, void*) {
    if (waiting_ticks.fetch_add(1) < max_waiting_ticks) {
        SDL_Event tick{};
        tick.type = SDL_USEREVENT;
        tick.user.code = 0;
        // A tick that cannot be queued is lost.
        if (SDL_PushEvent(&tick) != 0) --waiting_ticks;
    } else {
        --waiting_ticks;
    }
    sem_post(&wake_main_loop);
    return interval;
}

Uint32 fps_timer_callback(Uint32 interval, void*) {
    shown_fps = frame_count.exchange(0);
    return interval;
}

void draw_frame() {
    compose_frame();
    SDL_GL_SwapBuffers();
    ++frame_count;
}

void run_tick() {
    update_tick();
    draw_frame();
}

int pump_events() {
    // The whole queue is taken before each tick runs, so Escape and a close request are
    // answered after the frame being drawn, not behind the ticks queued meanwhile.
    int due_ticks = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE) return 1;
                break;
            case SDL_QUIT:
                return 1;
            case SDL_USEREVENT:
                ++due_ticks;
                break;
            default:
                break;
            }
        }
        if (stop_signalled) return 1;
        if (due_ticks == 0) return 0;
        --due_ticks;
        --waiting_ticks;
        run_tick();
    }
}

namespace {

bool init_sdl() {
    // Without a display SDL 1.2 would fall back to drawing text on the terminal.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    exit_quietly_on_lost_display();
    use_sdl_input_devices();
    // The timers are the shell's own thread; SDL's timer subsystem would only add its thread.
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) == 0;
}

bool desktop_bpp(int* bpp) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info) return false;
    *bpp = info->vfmt->BitsPerPixel;
    return true;
}

void open_audio() {
    Mix_OpenAudio(22050, AUDIO_U8, 1, 1024);
    Mix_AllocateChannels(64);
}

void set_gl_attributes() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void set_caption(const char* caption) {
    SDL_WM_SetCaption(caption, nullptr);
}

void hide_cursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

bool set_video_mode(int width, int height, int bpp, bool fullscreen) {
    Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    const bool set = SDL_SetVideoMode(width, height, bpp, flags) != nullptr;
    // The samples and pictures were loading meanwhile; the mode's wait for the X server and the
    // GL context is mostly idle. Waited for on failure too, so no loader outlives start-up.
    finish_loading_assets();
    return set;
}

bool add_timers() {
    sem_init(&wake_main_loop, 0, 0);
    // The first tick comes at once rather than one period later.
    tick_timer_callback(tick_period_ms, nullptr);
    timers_running = pthread_create(&timer_thread, nullptr, run_timers, nullptr) == 0;
    return timers_running;
}

void main_loop() {
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    // Sleeps until the timer posts a tick or a signal comes; every tick wakes it, so key and
    // close events wait at most one tick. A recording being played ends the loop at its end.
    while (!pump_events() && !replay.over) {
        while (sem_wait(&wake_main_loop) != 0) {
        }
    }
}

void shutdown() {
    // Before SDL_Quit, which takes down the queue the tick timer posts to.
    stop_timers();
    close_pad();
    SDL_Quit();
}

void show_error(const char* text, const char* title) {
    show_message_box(text, title, true);
}

} // namespace

const StartupPlatform sdl_startup_platform = {
    init_sdl,
    desktop_bpp,
    load_settings,
    shift_key_held,
    run_config_dialog,
    SDL_NumJoysticks,
    open_pad,
    open_audio,
    start_loading_assets,
    set_gl_attributes,
    set_caption,
    hide_cursor,
    set_video_mode,
    upload_loaded_textures,
    load_puzzle_files,
    init_gl_state,
    add_timers,
    main_loop,
    shutdown,
    show_error,
    fatal_exit,
};
