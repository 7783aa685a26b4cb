// The desktop's main loop: a timer thread of our own posts a tick event every period, and the
// main thread sleeps until one comes, then runs the queued events and ticks.
#include "shell/shell_platform.h"

#include "desktop/desktop.h"
#include "dialog/dialog.h"
#include "game/game.h"
#include "input/input_platform.h"
#include "play/kept_games.h"
#include "play/recording.h"
#include "play/watch.h"
#include "settings/settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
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

// Posts a tick event, unless max_waiting_ticks already wait.
void post_tick() {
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
            post_tick();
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

// A paused recording's frame, drawn as often as a running one's: drawing moves the camera and the
// message lines on, which are put back so that the frame stands still.
void draw_paused_frame() {
    const GameState shown = game_state;
    draw_frame();
    game_state = shown;
}

// A key the program itself answers, apart from the game's controls: the window's own (F1,
// Alt+Enter, F12); the viewer's keys while a recording is watched (it alone gives the rules
// their input), else Tab's high scores unless Tab is bound to a control.
void take_program_key(const SDL_keysym& key) {
    take_display_key(key);
    if (watch.on)
        take_watch_key(key.sym);
    else if (key.sym == SDLK_TAB && !key_bound_to_control(SDLK_TAB))
        toggle_scores();
}

// Handles the queued events, running one tick of the clock and its frame per tick event. 1 when
// the program is to end, 0 once the queue is empty.
int pump_events() {
    // The whole queue is taken before each tick runs, so Escape and a close request are
    // answered after the frame being drawn, not behind the ticks queued meanwhile.
    int due_ticks = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (ends_program(event)) return 1;
            if (event.type == SDL_USEREVENT) ++due_ticks;
            if (event.type == SDL_KEYDOWN) take_program_key(event.key.keysym);
        }
        if (stop_signalled) return 1;
        if (due_ticks == 0) return 0;
        --due_ticks;
        --waiting_ticks;
        if (run_clock_tick())
            draw_frame();
        else
            draw_paused_frame();
    }
}

bool add_timers() {
    sem_init(&wake_main_loop, 0, 0);
    // The first tick comes at once rather than one period later.
    post_tick();
    timers_running = pthread_create(&timer_thread, nullptr, run_timers, nullptr) == 0;
    return timers_running;
}

void main_loop() {
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    watch.on = replay.mode == ReplayMode::Playing;
    // Every game played, none watched, is recorded for the high scores.
    if (!watch.on) begin_keeping_games(scores_folder());
    // Sleeps until the timer posts a tick or a signal comes; every tick wakes it, so key and
    // close events wait at most one tick. A recording being played ends the loop at its end.
    while (!pump_events() && !replay.over) {
        while (sem_wait(&wake_main_loop) != 0) {
        }
    }
}

// Before any mode is set, the video info is the desktop's: its depth, and its size kept for the
// dialog and the full screen.
bool desktop_bpp(int* bpp) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info) return false;
    *bpp = info->vfmt->BitsPerPixel;
    desktop_size = {info->current_w, info->current_h};
    return true;
}

void shutdown() {
    // Before SDL_Quit, which takes down the queue the tick timer posts to.
    stop_timers();
    close_pad();
    SDL_Quit();
}

} // namespace

std::string scores_folder() {
    return user_folder();
}

const StartupPlatform sdl_startup_platform =
    sdl_startup_steps({desktop_bpp, load_settings, run_config_dialog, SDL_NumJoysticks,
                       load_puzzle_files_for_run, add_timers, main_loop, shutdown});
