#include "bot.h"

#include "play/recording.h"
#include "play/play.h"

#include <algorithm>
#include <chrono>

namespace {

// Where the player waits for the next puzzle: the centre column, one row in front of the block
// the puzzle will be cut from, the place a stage starts the player at.
float next_waiting_row() {
    const GameState& g = game_state;
    int blockRows = g.raisedRows;
    if (g.riseTimer > 0) {
        blockRows = g.waveRows;
    } else if (blockRows == 0 && g.waveIndex + 1 < rule_switches.waves) {
        const WaveInfo& next = stage_table[g.stageIndex].waves[g.waveIndex + 1];
        blockRows = next.depth * next.count;
    }
    return waiting_row(blockRows);
}

// Toward target on one axis, or nothing once within half a tick's walk.
InputSet walk_toward(float at, float target, Direction less, Direction more) {
    const float close = walk_per_tick / 2;
    if (at < target - close) return direction_input(more);
    if (at > target + close) return direction_input(less);
    return no_input;
}

// A mark left placed by the last puzzle's play, on a cell no cube stands on: arming it frees the
// mark for the next plan, and the next resolution without a capture empties the cell.
bool stale_mark() {
    const GameState& g = game_state;
    return g.markPlaced && g.stageClearTime == 0 && g.introTimer == 0 &&
           !cube_on_cell(g.markRow, g.markCol);
}

// What the bot holds when no plan runs: Mark on every other tick where a press moves the game
// on (the title, the stage-clear count, a lost game) or arms a stale mark; between puzzles, a
// walk to the waiting place; otherwise nothing.
InputSet idle_inputs() {
    const GameState& g = game_state;
    bool pressMoves = !in_game || (g.stageClearTime > 0 && !g.allStagesCleared) ||
                      g.gameOverTime > 0 || stale_mark();
    if (pressMoves) return sim_tick % 2 == 0 ? button_input(LogicalButton::Mark) : no_input;
    if (g.puzzleDepth > 0 || g.stageClearTime > 0 || g.introTimer > 0) return no_input;
    return walk_toward(g.playerX, g.platformWidth * 0.5f, Direction::Left, Direction::Right) |
           walk_toward(g.playerY, next_waiting_row(), Direction::Up, Direction::Down);
}

// Big puzzles get more search: the budget is for a puzzle of 16 cells, and grows with its cells.
SolveLimits scaled_to_puzzle(SolveLimits limits) {
    const GameState& g = game_state;
    limits.nodeBudget =
        std::max(limits.nodeBudget, limits.nodeBudget * g.platformWidth * g.puzzleDepth / 16);
    return limits;
}

// The stored plan of the record on the platform that ends the puzzle perfect from here in the
// fewest steps: the one of the start the bot stands at, where it is met at one.
const std::vector<InputSet>* stored_plan(const PlanSet* plans) {
    const GameState& g = game_state;
    if (!plans) return nullptr;
    ReplayPause outsideTheRecording; // the trials are no part of it
    int steps = -1;
    return best_stored_plan(*plans, find_puzzle_group(g.platformWidth, g.puzzleDepth),
                            record_on_platform(), &steps);
}

// What the bot counts as a tick changes the game: a stage cleared, a perfect by its tier, and
// escapes.
struct Before {
    float stageClearTime;
    int perfectCount, escapedCount, puzzleDepth;
};

Before before_tick() {
    const GameState& g = game_state;
    return {g.stageClearTime, g.perfectCount, g.escapedCount, g.puzzleDepth};
}

void count_tick(const Before& b, BotReport* report) {
    const GameState& g = game_state;
    if (b.stageClearTime == 0 && g.stageClearTime > 0) ++report->stagesCleared;
    if (g.escapedCount > b.escapedCount) report->escapes += g.escapedCount - b.escapedCount;
    if (g.perfectCount <= b.perfectCount) return;
    ++report->perfects;
    if (g.stepsPar < 0) return;
    if (g.stepsUsed < g.stepsPar) ++report->geniuses;
    if (g.stepsUsed == g.stepsPar) ++report->atPar;
    if (g.stepsUsed > g.stepsPar) ++report->overPar;
}

// The plan being played, and whether the puzzle on the platform wants one.
struct BotPlan {
    std::vector<InputSet> inputs;
    size_t at = 0;
    bool needed = false;  // a puzzle has appeared; solved once no mark is left placed
    bool partial = false; // the plan stops short of the puzzle's end
};

// A new plan for the puzzle: its record's stored one where that works from here, else the
// search's.
void plan_puzzle(const SolveLimits& limits, const PlanSet* plans, BotPlan* plan,
                 BotReport* report) {
    plan->needed = false;
    plan->at = 0;
    if (const std::vector<InputSet>* stored = stored_plan(plans)) {
        ++report->stored;
        plan->partial = false;
        plan->inputs = *stored;
        return;
    }
    SolveResult result;
    {
        ReplayPause outsideTheRecording; // the solver's trial ticks are no part of it
        auto start = std::chrono::steady_clock::now();
        result = solve_current_puzzle(scaled_to_puzzle(limits));
        report->solveSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report->nodes += result.nodes;
    // Without a whole plan the bot goes the way toward the state the search got nearest an
    // end, rather than stand while the cubes roll off.
    if (!result.havePlan) ++report->unsolved;
    plan->partial = !result.havePlan && !result.plan.empty();
    plan->inputs = result.plan;
}

// Follows the puzzle's coming and going after a tick of the game.
void follow_puzzle(int depthBefore, BotPlan* plan, BotReport* report) {
    const GameState& g = game_state;
    // Once the puzzle is gone a plan only stands through the penalties, where a row breaking
    // off under the player ends the game: the waiting place is safer.
    if (depthBefore > 0 && g.puzzleDepth == 0) plan->inputs.clear();
    if (depthBefore == 0 && g.puzzleDepth > 0) {
        ++report->puzzles;
        plan->inputs.clear();
        plan->needed = true;
    }
    // A way only part of the puzzle long was played to its end: solve again from there.
    if (plan->partial && plan->at == plan->inputs.size() && g.puzzleDepth > 0) plan->needed = true;
}

} // namespace

BotReport run_bot(long long total, const SolveLimits& limits, const PlanSet* plans,
                  void (*after_tick)()) {
    BotReport report{};
    BotPlan plan;
    bool played = in_game != 0;
    while (report.ticks < total) {
        const Before before = before_tick();
        run_tick_holding(plan.at < plan.inputs.size() ? plan.inputs[plan.at++] : idle_inputs());
        ++report.ticks;
        if (after_tick) after_tick();
        if (!in_game) {
            if (played) break;
            continue;
        }
        played = true;
        count_tick(before, &report);
        follow_puzzle(before.puzzleDepth, &plan, &report);
        if (plan.needed && !stale_mark()) plan_puzzle(limits, plans, &plan, &report);
    }
    return report;
}
