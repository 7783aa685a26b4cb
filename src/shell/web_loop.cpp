// The browser's main loop. A page has one thread here: the loop is the page's frame callback,
// which runs, in order, the ticks the clock says are due, then draws the last one's frame. The
// page keeps the settings file in its persistent storage and reads and writes single settings
// of it for its panel through the functions at the end.
#include "shell/shell_platform.h"

#include "assets/assets_platform.h"
#include "game/game.h"
#include "input/input_platform.h"
#include "play/recording.h"
#include "settings/settings.h"

#include <emscripten.h>
#include <ftw.h>

#include <cstdio>

namespace {

// The page mounts its persistent storage here before the program starts.
const char* const settings_path = "/vorkane/vorkane.ini";
// Where the page's file system holds the shipped puzzle files.
const char* const puzzle_folder = "/data";

// At most this many ticks run in one frame; a slower page runs slower, as a slow desktop does.
constexpr int max_ticks_per_frame = 3;
constexpr long long fps_period_ms = 1000;
long long tick_due, fps_due;
// Frames drawn since the start, for the page's measurements.
double frames_drawn = 0;

// Ticks of a recording being watched per tick of the clock; 0 runs as many as fit in
// fast_frame_ms of each frame. Playing runs at the clock's pace whatever it is.
int watch_speed = 1;
constexpr double fast_frame_ms = 12;

// How many ticks this frame runs for the DUE ticks of the clock; -1 for as many as fit.
int ticks_this_frame(int due) {
    if (due == 0 || replay.mode != ReplayMode::Playing || watch_speed == 1) return due;
    return watch_speed > 1 ? due * watch_speed : -1;
}

void end_game() {
    emscripten_cancel_main_loop();
    end_program();
    EM_ASM(if (Module.gameEnded) Module.gameEnded(););
}

// Whole milliseconds of the page's clock, the unit of next_timer_deadline.
long long now_ms() {
    return static_cast<long long>(emscripten_get_now());
}

void run_frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (ends_program(event)) return end_game();
    const long long now = now_ms();
    int due = 0;
    // Every step of the ticks' grid that has passed is due, up to a frame's most; the ticks
    // beyond that are dropped, as the desktop drops ticks that would wait behind too many.
    while (now >= tick_due && due < max_ticks_per_frame) {
        ++due;
        tick_due += tick_period_ms;
    }
    if (now >= tick_due) tick_due = now + tick_period_ms;
    // Each tick's frame moves the camera and the message lines on; only the last is drawn.
    const int count = ticks_this_frame(due);
    // As fast as it goes, the sounds would come faster than any mixer plays them.
    if (count < 0) sound_sink = {};
    const double fast_until = emscripten_get_now() + fast_frame_ms;
    for (int i = 1; count < 0 ? emscripten_get_now() < fast_until : i < count; ++i) {
        if (replay.over) break;
        run_headless_tick();
    }
    if (due > 0) {
        update_tick();
        draw_frame();
        ++frames_drawn;
    }
    if (count < 0) use_mixer_sound_sink();
    if (now >= fps_due) {
        fps_timer_callback(fps_period_ms, nullptr);
        fps_due = next_timer_deadline(fps_due, now, fps_period_ms);
    }
    if (replay.over) end_game();
}

// A page's colours are 32 bits. (Emscripten's SDL leaves the video information's pixel format
// unset, so it cannot be asked.)
bool page_bpp(int* bpp) {
    *bpp = 32;
    return true;
}

void load_page_settings() {
    load_settings_from(settings_path);
}

// One step of removing the settings file's place, what a folder holds before the folder.
int remove_entry(const char* path, const struct stat*, int, FTW*) {
    return std::remove(path);
}

void load_page_puzzle_files() {
    load_puzzle_files_from(puzzle_folder);
}

// Browsers list their empty gamepad slots as null, which Emscripten's SDL counts as pads.
int connected_pads() {
    return EM_ASM_INT(return navigator.getGamepads
                                 ? Array.from(navigator.getGamepads()).filter(Boolean).length
                                 : 0;);
}

// The page's panel stands in for the dialog.
int no_dialog() {
    return 0;
}

bool add_timers() {
    // The first tick comes at once rather than one period later.
    tick_due = now_ms();
    fps_due = tick_due + fps_period_ms;
    return true;
}

void main_loop() {
    EM_ASM(if (Module.gameStarted) Module.gameStarted(););
    // Never returns: main's stack is left, and the page calls run_frame from then on.
    emscripten_set_main_loop(run_frame, 0, 1);
}

void shutdown() {}

} // namespace

const StartupPlatform sdl_startup_platform =
    sdl_startup_steps({page_bpp, load_page_settings, no_dialog, connected_pads,
                       load_page_puzzle_files, add_timers, main_loop, shutdown});

// The panel's side: a setting as the stored file gives it, and a new value written into the
// file. Both know only the settings the game has; the save gives 0 where the file cannot be read
// or written.
extern "C" EMSCRIPTEN_KEEPALIVE int web_stored_setting(const char* section, const char* key) {
    const SettingDef* row = find_setting(section, key);
    return row ? stored_setting(settings_path, *row) : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_store_setting(const char* section, const char* key,
                                                      int value) {
    const SettingDef* row = find_setting(section, key);
    return row && store_setting(settings_path, *row, value) ? 1 : 0;
}

// Removes what stands where the settings file goes, a folder with all it holds included: a
// stored file the settings cannot replace (a folder, one too large to be a settings file) would
// refuse every save. The game read it as none, so no setting it uses is lost. 1 once it is gone.
extern "C" EMSCRIPTEN_KEEPALIVE int web_remove_settings_file() {
    return nftw(settings_path, remove_entry, 16, FTW_DEPTH | FTW_PHYS) == 0 ? 1 : 0;
}

// The largest file the recording reader takes: the page stores no larger one for it.
extern "C" EMSCRIPTEN_KEEPALIVE double web_recording_max_bytes() {
    return static_cast<double>(recording_max_bytes);
}

// The speed of a recording being watched: a whole number of ticks per tick of the clock, or 0
// for as fast as the page goes.
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_watch_speed(int speed) {
    watch_speed = speed < 0 ? 1 : speed;
}

// The ticks of the recording being watched that have run, and its length; and the frames drawn.
extern "C" EMSCRIPTEN_KEEPALIVE double web_watched_ticks() {
    return static_cast<double>(replay.ticks);
}

extern "C" EMSCRIPTEN_KEEPALIVE double web_recording_ticks() {
    return static_cast<double>(replay.totalTicks);
}

extern "C" EMSCRIPTEN_KEEPALIVE double web_frames_drawn() {
    return frames_drawn;
}

// The key code the settings keep for the key the browser's SDL reads from a keyboard event (the
// index of its key states), so the panel binds the very key the game then sees; -1 for none.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key_code(int stateIndex) {
    return key_code_of_state_index(stateIndex);
}

// The name the dialog shows for a key code, or null for a code it has no name for.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_key_name(int code) {
    return key_name_of(code);
}
