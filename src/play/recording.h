// Recorded games: what drives the rules, written tick by tick while a game is played and read
// back in place of the player's input. The file format is described in docs/recording.md.
#pragma once

#include "game/game.h"

#include <cstddef>
#include <string>
#include <vector>

// Raised with every change to what the check values hash (the state's fields among them): a
// recording of another version is refused, and scripts/refresh-recordings records the shipped
// ones again.
constexpr int recording_version = 2;
// Ticks between two check values: one second at the window's pace.
constexpr int check_interval = 50;
// A larger file is no recording of ours: hours of play take a few megabytes.
constexpr long recording_max_bytes = 64L << 20;

// The input_state fields the rules read, as one tick of a recording holds them.
struct RecordedInput {
    unsigned bits; // held, pressed, dirPressed, dirRepeat, anyHeld, anyPressed, low bit first
    float axisX;
    float axisY;
};
bool operator==(const RecordedInput& a, const RecordedInput& b);
RecordedInput recorded_input_from_state();
void apply_recorded_input(const RecordedInput& input);

// What the rules start from besides the input: settings and switches as the first tick finds
// them.
struct RecordingStart {
    int greeting;       // the greeting runs on the first title screen
    int switchMenuOpen; // the hidden switch menu is open
    int switches[switch_count];
    int puzzleFilesLoaded;
    unsigned puzzleCheck; // of both puzzle files, 0 without them
    int filePuzzlePick;   // file_puzzle_pick
};
RecordingStart recording_start_from_state();

// A value of everything the rules own: the game state without the renderer's camera memory and
// message lines, the mode, the title state, the switches and the random generator.
unsigned rules_check_value();
// Of the loaded puzzle files, 0 when none are loaded.
unsigned puzzle_files_check();

enum RecordKind : unsigned char {
    InputRun = 'I',
    SeedRecord = 'S',
    CheckRecord = 'C',
    EndRecord = 'E'
};
struct RecordEntry {
    RecordKind kind;
    unsigned count; // InputRun: ticks holding input; CheckRecord: its tick; EndRecord: all ticks
    unsigned value; // SeedRecord: the seed; CheckRecord: the check value
    RecordedInput input;
};

// Checks a whole recording; on damage gives false and a one-line reason.
bool parse_recording(const unsigned char* data, size_t size, RecordingStart* start,
                     long long* ticks, std::string* error);

enum class ReplayMode { Off, Recording, Playing };

// The recording or playback of this run; Off unless an option started one.
struct Replay {
    ReplayMode mode;
    std::string path;
    int fd = -1;                     // Recording: the file
    std::string unsaved;             // Recording: whole entries not yet in the file
    long long savedBytes;            // Recording: where they go in it
    std::vector<unsigned char> data; // Playing: the whole checked file
    size_t at;                       // Playing: next entry in data
    RecordingStart start;
    long long ticks;        // ticks run so far
    long long totalTicks;   // Playing: the recording's length
    bool started;           // the first tick has begun
    unsigned runLeft;       // ticks left in the current input run
    RecordedInput runInput; // its input
    bool seedSeen;          // Recording: a new game took a seed during this tick
    unsigned seed;
    bool over;           // Playing: the recording has ended, or disagreed
    std::string failure; // why playback stopped early, one line
    bool writeFailed;    // Recording: the last save failed; the next one writes its part too
    bool refreshing;     // Playing: check values are made again in data, not compared
};
extern Replay replay;
// A second recording beside it, of one game from a fresh title to its end: the one a high
// score keeps (play/kept_games.h). It only ever records, and takes the same ticks.
extern Replay game_recording;

// Open the file; on failure give false and a one-line reason.
bool begin_recording(const std::string& path, std::string* error);
// The game recording gathers its entries from the next tick on, and writes no file until it is
// opened (when a game starts): a run that stays on the title leaves nothing behind.
void begin_game_recording(const std::string& path);
bool open_game_recording(std::string* error);
bool begin_playback(const std::string& path, std::string* error);
// Playback of a recording of this version or an earlier one whose entries read the same, with
// every check value made again by the rules as they are instead of compared; once it has run to
// its end, save_refreshed writes it whole, of this version, to the path given.
bool begin_refresh(const std::string& path, std::string* error);
bool save_refreshed(const std::string& path, std::string* error);

// Called by the tick after sampling the input: records it, or replaces it with the recording's.
// False once playback is over: the rules then stand still.
bool replay_input();
// Called by the tick after the rules: writes or compares the check value every check_interval.
// A recording is saved with each check value, once a second at the window's pace, as a whole
// recording of the ticks so far: whatever ends the program, the file plays up to its last
// second.
void replay_check();
// While one lives, ticks run outside the recording or playback: a tool that tries moves through
// the real tick (the bot's solver) and puts the state back keeps them out of the game recorded.
struct ReplayPause {
    ReplayMode mode;
    ReplayPause() : mode(replay.mode) { replay.mode = ReplayMode::Off; }
    ~ReplayPause() { replay.mode = mode; }
    ReplayPause(const ReplayPause&) = delete;
    ReplayPause& operator=(const ReplayPause&) = delete;
};

// Ends the recording with its closing record. False when the file could not be written whole.
bool finish_recording();
bool finish_game_recording();
