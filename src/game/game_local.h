// Phases of update_game shared between the rule files. Each phase tests its own conditions
// at its top.
#pragma once

#include "game/game.h"

// A clock stepped from before to after has reached mark on this tick.
inline bool reached(float before, float after, float mark) {
    return before < mark && mark <= after;
}

// Phase 3: Mark and Advantage, for the player's cell, unless paused, lost, cleared or in the
// intro.
void run_button_phase(int col, int row);
// Phase 7: the stage intro countdown.
void run_stage_intro();
// Phase 11: falling pieces, charging of escapes, break-off of rows, unless paused.
void run_penalty_phases();
// Phase 9: the stage-clear sequence. Returns true when it called next_stage (the tick ends).
bool run_stage_clear();
// Phase 13: rise of the block while riseTimer runs; true when it ran (phases 14 and 15 wait).
bool run_block_rise();
// Phase 14: the perfect celebration.
void run_perfect_celebration();
// Phase 15: the roll while stepTimer is 0, else the countdown and, when it runs out, the
// resolution and the end of the puzzle; not while paused or a perfect is shown.
void run_roll_or_resolution(int col, int row);
// The two halves of phase 15: one tick of the roll with its crush test for the player's cell,
// and the resolution once the step timer has run out.
void roll_puzzle(int col, int row);
void resolve_step();
// The puzzle-end logic: perfects, replays, the next puzzle or the change of wave.
void end_puzzle();
// The change of wave, run by end_puzzle when the block is used up and nothing is pending.
void change_wave();
// A new falling piece in the lowest free slot; silently not made when all slots are in use.
void add_debris(float col, float height, float row, float spin, CubeType type, float delay);
