// The browser's main loop. A page has one thread here: the loop is the page's frame callback,
// which runs, in order, the ticks the clock says are due, then draws the last one's frame. The
// page keeps the settings file, the high scores and their recordings in its persistent storage;
// its panel reads and writes single settings, and reads the table, through the functions at the
// end.
#include "shell/shell_platform.h"

#include "assets/assets_platform.h"
#include "game/game.h"
#include "input/input.h"
#include "input/input_platform.h"
#include "play/help.h"
#include "play/kept_games.h"
#include "play/play.h"
#include "play/recording.h"
#include "render/render.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"

#include <emscripten.h>
#include <ftw.h>

#include <cstdio>
#include <string>

namespace {

// The page mounts its persistent storage here before the program starts.
const char* const settings_path = "/vorkane/vorkane.ini";
// The high scores and their recordings lie beside the settings, in the persistent storage.
const char* const kept_folder = "/vorkane";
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

// The page out of sight: it lost the keyboard's focus, or was hidden. A game being played then
// pauses as though Pause were pressed, at the first tick the rules let it; a hidden page runs no
// tick at all until it shows again, so the pause stays owed after it shows.
bool page_unfocused, pause_owed;
// The Pause pressed for the page out of sight went down for the previous tick: a press needs a
// tick without it first.
bool unseen_pause_held;

// The touch controls the fingers hold, and those that went down since the last tick: a tap
// shorter than a tick still reaches one.
ScreenControls fingers, touched_since_tick;

bool pause_for_unseen_page() {
    const bool playing = in_game && !game_state.paused && replay.mode != ReplayMode::Playing;
    // Owed until the game pauses or is left: the rules refuse a pause in some moments.
    if (!playing) pause_owed = false;
    const bool wanted = playing && (page_unfocused || pause_owed);
    unseen_pause_held = wanted && !unseen_pause_held;
    return unseen_pause_held;
}

// Before each tick: the screen's controls as the fingers and the page's focus hold them.
void run_tick(void (*tick)()) {
    for (LogicalButton b : all_buttons)
        screen_controls.button[b] = fingers.button[b] || touched_since_tick.button[b];
    for (Direction d : all_directions)
        screen_controls.direction[d] = fingers.direction[d] || touched_since_tick.direction[d];
    touched_since_tick = {};
    if (pause_for_unseen_page()) screen_controls.button[LogicalButton::Pause] = true;
    tick();
}

// The desktop's F1 shows the help here too, and Tab the high scores unless Tab is bound to a
// control or a recording is being watched; the page has no other window key of its own.
void take_page_key(const SDL_keysym& key) {
    const int code = key_code_of_state_index(key.sym);
    if (code == key_code_named(help_key_name)) press_help_key();
    const int tab = key_code_named("Tab");
    if (code == tab && kept_games.on && !key_bound_to_control(tab)) toggle_scores();
}

// The table saves seen by the page: it stores its files after each new one.
int tables_stored = 0;

void store_kept_games() {
    if (kept_games.tablesSaved == tables_stored) return;
    tables_stored = kept_games.tablesSaved;
    EM_ASM(if (Module.scoresSaved) Module.scoresSaved(););
}

// The title's copy of its picture has the old frame's size: the picture is loaded again, for a
// copy of the new size.
void remake_title_picture() {
    forget_title_copy();
    if (textures[TexVt] != 0) return;
    AssetArchive archive = open_asset_archive();
    load_texture(archive, TexVt);
    close_asset_archive(archive);
}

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
    while (SDL_PollEvent(&event)) {
        if (ends_program(event)) return end_game();
        if (event.type == SDL_KEYDOWN) take_page_key(event.key.keysym);
    }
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
        run_tick(run_headless_tick);
    }
    if (due > 0) {
        run_tick(update_tick);
        draw_frame();
        ++frames_drawn;
    }
    if (count < 0) use_mixer_sound_sink();
    store_kept_games();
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
    // Every game played, none watched, is kept for the high scores, as on the desktop.
    if (replay.mode != ReplayMode::Playing) begin_keeping_games(kept_folder);
    // A phone held upright still shows the platform from side to side.
    frame_keeps_width = true;
    EM_ASM(if (Module.gameStarted) Module.gameStarted(););
    // Never returns: main's stack is left, and the page calls run_frame from then on.
    emscripten_set_main_loop(run_frame, 0, 1);
}

void shutdown() {}

} // namespace

std::string scores_folder() {
    return kept_folder;
}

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

// The page's touch controls: CONTROL is a LogicalButton's number, or button_count + a
// Direction's; DOWN whether it is held. Other numbers are no control.
extern "C" EMSCRIPTEN_KEEPALIVE void web_screen_control(int control, int down) {
    bool* held = nullptr;
    bool* since = nullptr;
    if (control >= 0 && control < button_count) {
        held = &fingers.button[all_buttons[control]];
        since = &touched_since_tick.button[all_buttons[control]];
    } else if (control >= button_count && control < button_count + direction_count) {
        held = &fingers.direction[all_directions[control - button_count]];
        since = &touched_since_tick.direction[all_directions[control - button_count]];
    } else {
        return;
    }
    *held = down != 0;
    if (*held) *since = true;
}

// 1 when the page has the keyboard's focus and shows, 0 when it lost either.
extern "C" EMSCRIPTEN_KEEPALIVE void web_page_focused(int focused) {
    page_unfocused = focused == 0;
    if (page_unfocused) pause_owed = true;
}

// The canvas's drawing size, which follows the page's window: the frame's size from the next
// frame on. Sizes under one pixel are none.
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_frame_size(int width, int height) {
    if (width < 1 || height < 1 || (width == scr_width && height == scr_height)) return;
    scr_width = width;
    scr_height = height;
    remake_title_picture();
}

// A pad the browser connected after the start, in its slot INDEX: the game takes it when it has
// none open and the settings use a pad, with the settings' bindings. A pad that goes is let go.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pad_connected(int index) {
    if (!joystick && pad_id >= 0 && index >= 0) open_pad(index);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_pad_disconnected(int index) {
    if (joystick && SDL_JoystickIndex(joystick) == index) close_pad();
}

// What the player is in: 0 the title, 1 a game, 2 a game's pause menu.
extern "C" EMSCRIPTEN_KEEPALIVE int web_play_state() {
    if (!in_game) return 0;
    return game_state.paused ? 2 : 1;
}

// The how-to-play text for the bindings in force, its paragraphs one a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_how_to_play() {
    static std::string text;
    text.clear();
    for (const std::string& paragraph : how_to_play_now())
        text += paragraph + "\n";
    return text.c_str();
}

// The high score table as its file holds it: the file's lines (docs/scores.md), the table's
// as the shared reader gives them, or one line "damaged: REASON" for a file that is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_score_table() {
    static std::string text;
    ScoreTable table;
    std::string error;
    text.clear();
    if (read_score_table(score_table_path(kept_folder), &table, &error) == ScoreRead::Damaged)
        return (text = "damaged: " + error).c_str();
    for (const std::string& line : score_table_lines(table))
        text += line + "\n";
    return text.c_str();
}
