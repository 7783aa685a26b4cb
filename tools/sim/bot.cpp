#include "bot.h"

#include "shell/recording.h"
#include "shell/shell.h"

namespace {

// What the bot holds when no plan runs: Mark on every other tick where a press moves the game
// on (the title, the stage-clear count, a lost game), otherwise nothing.
InputSet idle_inputs() {
    const GameState& g = game_state;
    bool pressMoves =
        !in_game || (g.stageClearTime > 0 && !g.allStagesCleared) || g.gameOverTime > 0;
    return pressMoves && sim_tick % 2 == 0 ? button_input(Mark) : no_input;
}

} // namespace

BotReport run_bot(long long total, const SolveLimits& limits, void (*after_tick)()) {
    BotReport report{};
    std::vector<InputSet> plan;
    size_t planAt = 0;
    bool played = in_game != 0;
    while (report.ticks < total) {
        const GameState& g = game_state;
        const float clearedBefore = g.stageClearTime;
        const int perfectsBefore = g.perfectCount;
        const int escapesBefore = g.escapedCount;
        const int depthBefore = g.puzzleDepth;
        run_tick_holding(planAt < plan.size() ? plan[planAt++] : idle_inputs());
        ++report.ticks;
        if (after_tick) after_tick();
        if (!in_game) {
            if (played) break;
            continue;
        }
        played = true;
        if (clearedBefore == 0 && g.stageClearTime > 0) ++report.stagesCleared;
        if (g.perfectCount > perfectsBefore) {
            ++report.perfects;
            if (g.stepsUsed < g.stepsPar) ++report.geniuses;
        }
        if (g.escapedCount > escapesBefore) report.escapes += g.escapedCount - escapesBefore;
        if (depthBefore == 0 && g.puzzleDepth > 0) {
            ++report.puzzles;
            SolveResult result;
            {
                ReplayPause outsideTheRecording; // the solver's trial ticks are no part of it
                result = solve_current_puzzle(limits);
            }
            if (!result.havePlan) ++report.unsolved;
            plan = result.havePlan ? result.plan : std::vector<InputSet>{};
            planAt = 0;
        }
    }
    return report;
}
