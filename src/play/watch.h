// Watching a recording in the window: the puzzle files it was made with, looked for beside it
// first; the viewer's speed and pause, which only the shell's key events change; and the corner
// mark that says a recording is showing. The recording alone drives the rules, tick by tick.
#pragma once

#include <string>
#include <vector>

// Ticks of the recording per tick of the clock, chosen with the keys 1 to 4.
constexpr int watch_speeds[] = {1, 2, 4, 16};
// From this speed on the ticks' sounds are muted: they would start faster than they end.
constexpr int muted_watch_speed = 16;

struct Watch {
    bool on;       // the window shows a recording with the viewer's keys and the mark
    int speed = 1; // one of watch_speeds
    bool paused;   // no ticks run; the frame is still drawn
};
extern Watch watch;

// A key pressed while watching, by its SDL 1.2 key symbol: 1 to 4 choose a speed, P pauses and
// resumes. False for any other key, which changes nothing.
bool take_watch_key(int keySymbol);

// Ticks one tick of the clock runs: the speed while watching (0 while paused), else 1.
int ticks_per_clock_tick();
// One tick of the clock: its ticks as the window runs them, each but the last with the camera
// and message lines moved on as its frame would (run_headless_tick), the last by update_tick,
// whose frame the caller draws. Stops early at the recording's end. False when no tick ran.
bool run_clock_tick();

// The mark's text: "REPLAY", then the speed when it is not 1 ("4X"), then "PAUSED" while
// paused. Gives its length; out holds at most size - 1 characters and the end.
int format_watch_mark(char* out, int size);

// Where the puzzle files of the recording at recordingPath are looked for, in order: its own
// folder, then where the game looks for them (the working folder, then installedDirectory).
std::vector<std::string> recording_puzzle_folders(const std::string& recordingPath,
                                                  const char* installedDirectory);
// Loads the puzzle files of the first folder whose files' check value is the one of the
// recording being played, or none when it was made without any. False, with no files loaded,
// when no folder holds its set: the first tick then refuses the recording, as it says.
bool load_recording_puzzle_files(const std::vector<std::string>& folders);
// The puzzle files for this run: for a recording being played, the ones it was made with, from
// recording_puzzle_folders; else those load_puzzle_files finds.
void load_puzzle_files_for_run();
