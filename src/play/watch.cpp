/*
 * Turns the viewer's keys into a speed and a pause, runs that many ticks for each tick of the
 * clock, and finds the puzzle files a recording needs. The keys only change watch, which the next
 * run_clock_tick reads. Loading the files reads replay's mode, path and start, so playback has to
 * begin first.
 */
#include "play/watch.h"

#include "assets/assets.h"
#include "game/game.h"
#include "play/play.h"
#include "play/recording.h"

#include <cstdio>

Watch watch;

bool take_watch_key(int keySymbol) {
    if (keySymbol == 'p') {
        watch.paused = !watch.paused;
        return true;
    }
    // Key '3' gives index 2, speed 4; a symbol below '1' gives a negative index and is refused
    // like one past the table.
    const int choice = keySymbol - '1';
    if (choice < 0 || choice >= static_cast<int>(sizeof watch_speeds / sizeof *watch_speeds))
        return false;
    watch.speed = watch_speeds[choice];
    return true;
}

int ticks_per_clock_tick() {
    if (!watch.on) return 1;
    return watch.paused ? 0 : watch.speed;
}

bool run_clock_tick() {
    const int count = ticks_per_clock_tick();
    if (count == 0) return false;
    const SoundSink sounds = sound_sink;
    if (count >= muted_watch_speed) sound_sink = {};
    // At speed 4 this runs three ticks and update_tick the fourth; replay.over drops the rest, but
    // update_tick still runs.
    for (int i = 1; i < count && !replay.over; ++i)
        run_headless_tick();
    update_tick();
    sound_sink = sounds;
    return true;
}

int format_watch_mark(char* out, int size) {
    char speed[16] = "";
    if (watch.speed != 1) std::snprintf(speed, sizeof speed, " %dX", watch.speed);
    const int length = std::snprintf(out, static_cast<size_t>(size), "REPLAY%s%s", speed,
                                     watch.paused ? " PAUSED" : "");
    // snprintf returns the length of the uncut text, so a cut one counts as size - 1.
    return length < size ? length : size - 1;
}

std::vector<std::string> recording_puzzle_folders(const std::string& recordingPath,
                                                  const char* installedDirectory) {
    const size_t slash = recordingPath.rfind('/');
    const std::string own = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : recordingPath.substr(0, slash);
    std::vector<std::string> folders{own};
    if (own != ".") folders.push_back(".");
    folders.push_back(installedDirectory);
    return folders;
}

bool load_recording_puzzle_files(const std::vector<std::string>& folders) {
    forget_puzzle_files();
    if (!replay.start.puzzleFilesLoaded) return true;
    // Another set beside the recording, an older one say, is passed over for the next folder.
    for (const std::string& folder : folders) {
        load_puzzle_files_from(folder.c_str());
        if (puzzleFilesLoaded && puzzle_files_check() == replay.start.puzzleCheck) return true;
    }
    // The last folder tried may have left a set that does not match.
    forget_puzzle_files();
    return false;
}

void load_puzzle_files_for_run() {
    if (replay.mode == ReplayMode::Playing)
        load_recording_puzzle_files(recording_puzzle_folders(replay.path, VORKANE_PUZZLE_DIR));
    else
        load_puzzle_files();
}
