// Records made to a plan. A search for a perfect of a random full grid rarely finds one once the
// grid is large, but a search for the fewest escapes always ends the puzzle somehow. Every cube
// such a play lets roll off is made black: a black cube rolls off freely, and nothing a player
// does before it falls depends on its colour, so the same inputs now end the record perfect.
// The replay through the rules is what decides; the colour change is only the guess.
#include "solve.h"
#include "starts.h"

#include "play/play.h"

namespace {

void play_inputs(InputSet inputs, std::vector<InputSet>* plan) {
    scripted_inputs = inputs;
    update_tick();
    plan->push_back(inputs);
}

// Which cubes of the record fell off. Rows leave the puzzle at the near end by rolling off, and
// at both ends when a capture empties them; the far ones shift the indices, so `trimmed` counts
// them. A row rolls off before the same tick's resolution trims any.
struct Fallen {
    bool cells[puzzle_rows][grid_cols];
    int trimmed;
} fallen;

// The rules play "fall.wav" as the nearest row rolls off, before the row leaves the puzzle.
void note_fall(SampleId sample) {
    const GameState& g = game_state;
    if (sample != SampleFall) return;
    for (int c = 0; c < g.platformWidth; ++c)
        if (g.puzzle[g.puzzleDepth - 1][c] != CubeType::NoCube)
            fallen.cells[g.puzzleDepth - 1 + fallen.trimmed][c] = true;
}

// Plays the plan from the standard start of the puzzle and marks every cube that fell off.
void mark_fallen(const SolvePuzzle& puzzle, const std::vector<InputSet>& plan) {
    start_standard_puzzle(puzzle);
    fallen = {};
    QuietRules quiet(note_fall);
    const GameState& g = game_state;
    for (InputSet inputs : plan) {
        const int front = g.puzzleFront, phase = g.rollPhase;
        scripted_inputs = inputs;
        update_tick();
        fallen.trimmed += g.puzzleFront - front - (g.rollPhase != phase ? 1 : 0);
    }
}

} // namespace

bool design_record(const SolvePuzzle& base, const SolveLimits& within, Design* design) {
    SolveLimits limits = within;
    limits.tryPerfect = false;
    design->memoryBounds = 0;
    std::vector<InputSet> plan;
    start_standard_puzzle(base);
    {
        QuietRules quiet;
        // Each search ends the puzzle or leads part of the way; a few rounds are enough.
        for (int round = 0;; ++round) {
            if (round == 12) return false;
            SolveResult result = solve_current_puzzle(limits);
            design->memoryBounds += result.memoryBound ? 1 : 0;
            if (result.plan.empty()) return false;
            for (InputSet inputs : result.plan)
                play_inputs(inputs, &plan);
            if (result.havePlan) break;
        }
    }
    mark_fallen(base, plan);
    design->puzzle = base;
    for (int r = 0; r < base.depth; ++r)
        for (int c = 0; c < base.width; ++c)
            if (fallen.cells[r][c]) design->puzzle.cells[r][c] = CubeType::Black;
    // The play for escapes ran on through their charges; the perfect ends the plan earlier.
    start_standard_puzzle(design->puzzle);
    design->plan.clear();
    {
        QuietRules quiet;
        for (size_t t = 0; t < plan.size() && game_state.perfectTimer == 0; ++t)
            play_inputs(plan[t], &design->plan);
    }
    return replay_from_start(design->puzzle, standard_start(design->puzzle), any_par, design->plan,
                             &design->stepsUsed) == "TRUE GENIUS!!";
}
