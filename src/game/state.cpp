/*
 * Holds the game's shared state and the small helpers that work on it: the stage and switch
 * tables, message lines, random numbers and lookups from positions to cells. Each switch row
 * points into rule_switches, so writing through a row changes what the rules read. The random
 * generator has one state for all callers, so an extra draw anywhere shifts every later result.
 */
#include "game/game.h"

#include <cstring>

GameState game_state;

const StageInfo stage_table[stage_count] = {
    {'1', "1ST STAGE", Sample1st, 4, 15, {{2, 3}, {2, 3}, {3, 3}, {4, 3}}},
    {'2', "2ND STAGE", Sample2nd, 4, 28, {{5, 3}, {5, 3}, {6, 3}, {6, 3}}},
    {'3', "3RD STAGE", Sample3rd, 5, 27, {{4, 3}, {5, 3}, {6, 3}, {6, 3}}},
    {'4', "4TH STAGE", Sample4th, 5, 32, {{7, 2}, {7, 2}, {8, 2}, {8, 2}}},
    {'5', "5TH STAGE", Sample5th, 6, 33, {{6, 3}, {6, 3}, {7, 3}, {7, 3}}},
    {'6', "6TH STAGE", Sample6th, 6, 35, {{8, 2}, {8, 2}, {9, 2}, {9, 2}}},
    {'7', "7TH STAGE", Sample7th, 7, 35, {{7, 3}, {7, 3}, {8, 3}, {8, 3}}},
    {'8', "8TH STAGE", Sample8th, 7, 36, {{8, 2}, {9, 2}, {9, 2}, {9, 2}}},
    {'F', "FINAL", SampleFinal, 7, 25, {{9, 1}, {9, 1}, {9, 1}, {9, 1}}},
};

RuleSwitches rule_switches;

DipSwitchDef dip_switches[switch_count] = {
    {"STAGE SELECT", "", &rule_switches.stageSelect, OneBased, 0, 0, 8},
    {"WAVES", "", &rule_switches.waves, Plain, 4, 1, 4},
    {"HIDDEN", "%", &rule_switches.hidden, Plain, 0, 0, 100},
    {"HATENABOX", "", &rule_switches.hatenabox, OnOff, 0, 0, 0},
    {"ERASE MODE", "", &rule_switches.eraseMode, FirstFinal, 1, 0, 1},
    {"ELEVATE MODE", "", &rule_switches.elevateMode, FirstFinal, 1, 0, 1},
    {"PERFECT MODE", "", &rule_switches.perfectMode, FirstFinal, 1, 0, 1},
    {"FILTER BY MARK", "", &rule_switches.filterByMark, OnOff, 1, 0, 1},
    {"USE ENEMY", "", &rule_switches.useEnemy, OnOff, 0, 0, 0},
    {"RE GREEN", "%", &rule_switches.reGreen, Plain, 30, 0, 100},
    {"RE BLACK", "%", &rule_switches.reBlack, Plain, 20, 0, 100},
    {"SHOW FPS", "", &rule_switches.showFps, OnOff, 0, 0, 1},
};

void apply_switch_defaults() {
    for (DipSwitchDef& row : dip_switches)
        *row.value = row.defaultValue;
}

// The match is exact, case included; an unknown label gives null, so check before use.
DipSwitchDef* find_switch(const char* label) {
    for (DipSwitchDef& row : dip_switches)
        if (std::strcmp(row.label, label) == 0) return &row;
    return nullptr;
}

// Cuts to size - 1 characters and always terminates when size is positive: "STAGE" into 4 bytes
// gives "STA".
void copy_text(char* destination, const char* source, int size) {
    if (size <= 0) return;
    int n = 0;
    while (n < size - 1 && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
}

void (*message_observer)(const char* text);

// The new line goes one slot past the furthest active one, and never nearer than 11, so lines
// don't overlap while they scroll toward 0. With every slot active the text is dropped, though the
// observer has already received it.
void push_message(const char* text) {
    if (message_observer) message_observer(text);
    float top = 10.0f;
    for (const MessageLine& line : game_state.messages)
        if (line.active && line.pos > top) top = line.pos;
    for (MessageLine& line : game_state.messages) {
        if (line.active) continue;
        line.active = 1;
        line.pos = top + 1.0f;
        copy_text(line.text, text, sizeof line.text);
        return;
    }
}

// The classic portable generator, which gives the 0 .. 32767 range the rules were written for.
static std::uint64_t rand_next = 1;

void game_srand(unsigned seed) {
    rand_next = seed;
}

// Dropping the low 16 bits leaves bits 16 to 30 as the result. From state 1 the next state is
// 1103527590, which gives 16838.
int game_rand() {
    rand_next = rand_next * 1103515245 + 12345;
    return static_cast<int>((rand_next / 65536) % 32768);
}

std::uint64_t game_rand_state() {
    return rand_next;
}

// Restores the full 64 bits, which game_srand cannot do from an unsigned seed.
void set_game_rand_state(std::uint64_t state) {
    rand_next = state;
}

bool game_seed_fixed = false;
unsigned game_fixed_seed = 0;
void (*seed_observer)(unsigned seed);

int cell_col(float x) {
    int c = static_cast<int>(x);
    if (c > game_state.platformWidth - 1) c = game_state.platformWidth - 1;
    if (c < 0) c = 0;
    return c;
}

int cell_row(float y) {
    int r = static_cast<int>(y);
    // The upper limit comes first: with no rows left it gives -1, which the next test lifts to 0.
    if (r > game_state.platformLength - 1) r = game_state.platformLength - 1;
    if (r < 0) r = 0;
    return r;
}

bool cube_on_cell(int row, int col) {
    const GameState& g = game_state;
    if (g.puzzleDepth <= 0) return false;
    if (row < g.puzzleFront || row >= g.puzzleFront + g.puzzleDepth) return false;
    if (col < 0 || col >= grid_cols) return false;
    // Puzzle rows count from puzzleFront: with the front at 5, platform row 6 is puzzle row 1.
    return g.puzzle[row - g.puzzleFront][col] != CubeType::NoCube;
}
