// Where a record of the puzzle files is met: as the first puzzle of a wave whose puzzles have
// its width and depth. A record can be met there in the first wave of a stage, after the stage
// intro, and in a later wave, after the one before it; each distinct way is a start. The state
// of a start is the game's own at that point, with the platform whole and the player at the
// wave's waiting place: one and a half rows in front of where the block ends, in the middle, with
// no mark placed. Later puzzles of a wave are met wherever the one before left the player, and
// have no start of their own.
#pragma once

#include "solve.h"

#include <string>
#include <vector>

struct RecordStart {
    int stage; // the first stage and wave of the table whose wave is met this way
    int wave;
};

// No group is met in more ways than this.
constexpr int max_record_starts = 4;

// The starts of group g, in the stage table's order: a wave is a start of its own unless an
// earlier one is met the same way (the same platform length and block rows, both the first
// wave of a stage or both later ones).
std::vector<RecordStart> record_starts(int group);
// Of the starts of the group stage s's first wave uses, the one its first puzzle is met at.
int stage_start_index(int stage);
// "start N (stage S, wave W)", each counted from 0 as the tools' options count them.
std::string start_name(RecordStart start);
// The first start of the puzzle's group, from which a record is made.
RecordStart standard_start(const SolvePuzzle& puzzle);

// The program state at that start, just after the puzzle has appeared, with the rule switches
// as they are set.
void start_record_puzzle(const SolvePuzzle& puzzle, RecordStart start);

// A par no plan reaches: every perfect earns "TRUE GENIUS!!" against it.
constexpr int any_par = 127;

// Plays a plan from that start with stepsPar at par, on through the perfect's messages. Returns
// the title line of the perfect ("TRUE GENIUS!!", "PERFECT!", ...), or an empty text when the
// puzzle did not end perfect; *stepsUsed is the count it ended with.
std::string replay_from_start(const SolvePuzzle& puzzle, RecordStart start, int par,
                              const std::vector<InputSet>& plan, int* stepsUsed);
