// The games played in the window, each recorded on its own from a fresh title to its end and
// kept, with its entry, in the high score table (scores/scores.h) when its score makes the ten
// best; and the table's overlay on the title. Off while a recording is watched and in the tools.
#pragma once

#include "scores/scores.h"

#include <string>

struct KeptGames {
    bool on;
    std::string folder;        // the table's and the kept recordings' folder
    std::string recordingPath; // of the game being recorded, empty while none is
    bool tableDamaged;         // the file does not read as a table: it is left alone, nothing saved
    ScoreTable table;          // as last read or saved
    int tablesSaved;           // since keeping began: the page stores its files after each
    bool playing;              // a game runs and is being watched for its end
    int firstStage;            // the stage it began on, or was restarted on
    int lastScore;             // after the last tick: a drop means the stage was restarted
    float lastPerfectTimer;    // after the last tick: a rise means a perfect began
    int perfects[perfect_tier_count];
};
extern KeptGames kept_games;

// Reads the table in folder (one line on standard error when the file is damaged) and starts
// recording the first game; the state is the fresh one of a program just started.
void begin_keeping_games(const std::string& folder);
// After every tick: tallies the game's perfects, keeps a game that has just ended, and starts
// recording the next one from a fresh title.
void keep_games_after_tick();
// At the program's end: the recording of an unfinished game is dropped.
void stop_keeping_games();

// What a recording's start cannot carry put back as a program starts with it: the game state
// (but for what only drawing reads: the camera memory and the message lines) and the random
// generator. Nothing the player sees on the title changes; new_game sets what a game reads.
void clear_game_memory();

// The table overlay on the title. While it shows, the title sees no newly pressed input, so
// the game recorded meanwhile replays alike; Mark closes it.
extern bool scores_shown;
// Tab's toggle: opens the overlay on the title (not during the greeting or a game's start),
// closes it anywhere. False when nothing changed.
bool toggle_scores();
// Called by the tick after sampling the input.
void take_scores_input();
