// The puzzle solver: over the real rules, the fewest roll steps (stepsUsed) a puzzle can be
// cleared perfect with, and a plan of logical inputs that plays it. The search advances copies
// of the whole program state with the real tick; it keeps no rules of its own.
#pragma once

#include "game/game.h"
#include "input/input.h"
#include "sim.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Everything a tick reads and writes, as a whole to keep and put back.
struct ProgramState {
    std::uint64_t rand; // first, so no padding lies between the fields
    GameState game;
    InputState input;
    int inGame;
};
ProgramState save_program();
void load_program(const ProgramState& state);
// Puts what no rule reads (flashes, falling pieces, messages, the cubes' capture colours) to
// rest: the rules play on the same from there.
void rest_unread_fields(ProgramState* state);

// A program state kept as its non-zero words: most of the grids are empty.
struct PackedState {
    std::vector<std::uint16_t> at;
    std::vector<std::uint32_t> word;
};
PackedState pack(const ProgramState& state);
void unpack(const PackedState& packed, ProgramState* state);

// While it lives, the rules play with no sound but to `play`, no message observer, and the
// scripted input; then all is put back as it was.
struct QuietRules {
    SoundSink sink = sound_sink;
    void (*observer)(const char*) = message_observer;
    InputDevices devices = input_devices;
    InputSet scripted = scripted_inputs;
    explicit QuietRules(void (*play)(SampleId) = nullptr) {
        sound_sink = {play, nullptr};
        message_observer = nullptr;
        use_scripted_input();
    }
    ~QuietRules() {
        sound_sink = sink;
        message_observer = observer;
        input_devices = devices;
        scripted_inputs = scripted;
    }
    QuietRules(const QuietRules&) = delete;
    QuietRules& operator=(const QuietRules&) = delete;
};

// A puzzle on its own: width x depth cells, row 0 farthest from the player.
struct SolvePuzzle {
    int width;
    int depth;
    CubeType cells[puzzle_rows][grid_cols];
};

// The memory a search may hold by default: the budgets the tools take reach it only far above
// their defaults.
constexpr long long default_search_memory = 2LL << 30;

// A --memory value of the tools that search, in MiB, as bytes: 1 MiB to 64 GiB, which keeps
// the count of nodes within an int.
bool parse_search_memory(const char* text, long long* bytes);
extern const char* const search_memory_range;

struct SolveLimits {
    bool allowAdvantage = true;     // false: solve as if the Advantage button did not exist
    long long nodeBudget = 20000;   // search nodes before the search gives up unproven
    long long boundVisits = 100000; // steps of the lower bound's search before it stops
    bool perfectOnly = false;       // true: when no perfect exists, look for no other plan
    bool aboveBound = true;         // false: prove: look for a perfect at the lower bound only
    bool tryPerfect = true;         // false: look straight for the fewest escapes
    // Bytes of nodes one search may hold; reaching it ends the solve with what it has found, as
    // running out of budget does. A node takes a few hundred bytes.
    long long memoryBytes = default_search_memory;
};

enum SolveOutcome : int {
    SolvedPerfect, // the plan is a perfect at the lower bound: stepsUsed is the proven fewest
    NoPerfect,   // proven: no perfect exists; the plan has the fewest escapes and no black capture
    OutOfBudget, // no proof; the plan is the best found, if any
};

struct SolveResult {
    SolveOutcome outcome;
    int stepsUsed; // what the plan ends the puzzle with
    int escapes;   // escapes the plan lets happen; 0 for a perfect
    bool havePlan; // false only when the budget ran out before any plan was found
    // One entry per tick, from the start until just after the puzzle ends; without a plan, the
    // way to the state the search got nearest an end by (empty when that is the start).
    std::vector<InputSet> plan;
    long long nodes;  // search nodes used
    int bound;        // the lower bound on a fresh puzzle's perfects; -1 when not worked out
    bool memoryBound; // limits.memoryBytes ended the solve
};

// Solves the puzzle on the platform, from the whole program state as it is now (game state,
// sampled input, random generator, rule switches); leaves that state as it found it.
SolveResult solve_current_puzzle(const SolveLimits& limits);

// Looks, from the program state as it is, only for a perfect with fewer than `steps` roll
// steps used, and leaves the state as it found it. SolvedPerfect with the plan when one is
// found; NoPerfect when the lower bound rules one out or the search ran out of states to try
// (the search merges states met again, so that is strong evidence, not a proof); else
// OutOfBudget.
SolveResult perfect_under(int steps, const SolveLimits& limits);

// The program state solve_puzzle starts from: the first start of the puzzle's group (starts.h),
// the first wave of the stage table that uses the puzzle's width and depth, just after this
// puzzle has appeared as the wave's first, with the rule switches as they are set.
void start_standard_puzzle(const SolvePuzzle& puzzle);
// The rows from the puzzle's far row to the near edge at the standard start.
int standard_room(const SolvePuzzle& puzzle);
// start_standard_puzzle, then solve_current_puzzle.
SolveResult solve_puzzle(const SolvePuzzle& puzzle, const SolveLimits& limits);

// A lower bound on the stepsUsed of any perfect of the puzzle, from a relaxation of the rules
// (see bound.cpp), when it appears with `room` rows from its far row to the near edge. Returns
// limit + 1 when even the relaxed play needs more than limit, and 0 for a puzzle with nothing
// to capture. The search stops after `visits` steps of its own with the bound it has reached.
int relaxed_steps_bound(const SolvePuzzle& puzzle, int room, bool allowAdvantage, int limit,
                        long long visits);

// The ticks one roll step of the cubes lasts while nothing hurries it, as the rules count down.
int roll_step_ticks();

// Plays the plan from the program state as it is, then puts the state back. Returns the
// stepsUsed the puzzle on the platform ends perfect with, or -1 when it does not end perfect.
int perfect_from_here(const std::vector<InputSet>& plan);

// The record of the loaded puzzle files that the puzzle on the platform was made from, while
// it is whole, or -1 (hidden cubes count as the normal ones they were).
int record_on_platform();

// Record k of group g of a GROUP.NEW image. False when a cell in use holds a code other than
// 0, 1 or 2; then *badRow and *badCol name the first such cell.
bool read_record(const signed char* groups, int g, int k, SolvePuzzle* puzzle, int* badRow,
                 int* badCol);

// A record made to a plan, and the plan that ends it perfect from the standard start.
struct Design {
    SolvePuzzle puzzle;
    std::vector<InputSet> plan;
    int stepsUsed;    // what the plan ends the puzzle with
    int memoryBounds; // searches the memory bound ended, whether the record was made or not
};
// Plays `base` from its standard start for the fewest escapes (searches within `limits`, each
// solving again from where the last one led), then makes every cube that fell off black. True
// when the same inputs, replayed through the rules, end the record so made perfect.
bool design_record(const SolvePuzzle& base, const SolveLimits& limits, Design* design);

// The plan as vorkane-sim script lines, equal inputs run together.
std::vector<ScriptLine> plan_script(const std::vector<InputSet>& plan);
// Writes script lines in vorkane-sim's format ("COUNT INPUTS").
void write_script(std::FILE* file, const std::vector<ScriptLine>& script);
