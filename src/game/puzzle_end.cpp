// The end of a puzzle: perfects with their celebration, "Again!" replays, the next puzzle or the
// change of wave; and phase 15, which rolls the puzzle or counts down to the next resolution.
#include "game/game_local.h"
#include "input/input.h"

#include <cstdio>

struct PerfectReward {
    int points;
    SampleId sound;       // with PERFECT MODE 1
    const char* title[2]; // by PERFECT MODE
    const char* pointLine[2];
};

// By ParGrade.
static const PerfectReward perfect_rewards[] = {
    {1000, SamplePerfect, {"Perfect!", "Perfect!"}, {"%d POINT GET", "%d POINT GET"}},
    {10000, SampleExcellent, {"Oh! Great!!", "TRUE GENIUS!!"}, {"%d POINT GET", "%d Point!"}},
    {5000, SamplePerfect, {"Nice play!", "PERFECT!"}, {"%d POINT GET", "%d Point!"}},
    {1000, SampleGreat, {"Perfect!", "GREAT!"}, {"%d POINT GET", "%d Point"}},
};

ParGrade par_grade() {
    const GameState& g = game_state;
    if (g.stepsPar == -1) return NoPar;
    if (g.stepsUsed < g.stepsPar) return UnderPar;
    return g.stepsUsed == g.stepsPar ? AtPar : OverPar;
}

static const PerfectReward& perfect_reward() {
    return perfect_rewards[par_grade()];
}

static int perfect_mode() {
    return rule_switches.perfectMode == 0 ? 0 : 1;
}

static void start_perfect() {
    GameState& g = game_state;
    const PerfectReward& reward = perfect_reward();
    g.playerCrushed = 0;
    play_sample(SamplePerfectaah);
    g.perfectTimer = perfect_seconds;
    if (perfect_mode() == 0) play_sample(SamplePerfect);
    g.score += reward.points;
    if (perfect_mode() == 1) play_sample(reward.sound);
    g.perfectCount += 1;
}

static void push_perfect_messages() {
    const PerfectReward& reward = perfect_reward();
    char text[32];
    push_message(reward.title[perfect_mode()]);
    std::snprintf(text, sizeof text, reward.pointLine[perfect_mode()], reward.points);
    push_message(text);
    push_message("");
    std::snprintf(text, sizeof text, "total perfect %d", game_state.perfectCount);
    push_message(text);
}

void end_puzzle() {
    GameState& g = game_state;
    if (g.perfectTimer == 0 && g.perfectPossible) start_perfect();
    if (!g.playerCrushed) {
        g.againPending = 0;
    } else if (g.raisedRows > 0) {
        // A replay is not replayed.
        if (g.againPending) {
            g.againPending = 0;
        } else {
            g.againPending = 1;
            play_sample(SampleAgain);
            g.againTimer = 3.0f;
        }
    }
    // A running celebration holds the rest until it ends and brings another resolution.
    if (g.perfectPossible) return;
    g.playerCrushed = 0;
    g.stunTimer = 0;
    if (g.raisedRows > 0) {
        start_puzzle(stage_table[g.stageIndex].waves[g.waveIndex].depth);
        g.rollPhase = 0;
        g.rollRemaining = 1.0f;
        // A first resolution before the first roll captures on cells armed under the cubes.
        g.stepTimer = 0.5f;
        g.perfectPossible = 1;
        return;
    }
    g.noVisibleTarget = 0;
    if (g.pendingRowFalls > 0 || g.escapedCount > 0) {
        // The penalty phases bring the resolution back once the last one is done.
        update_target_flags();
        return;
    }
    change_wave();
}

// The celebration lets the puzzle end go on: the resolution of this very tick starts the next
// puzzle.
static void release_celebration() {
    game_state.perfectPossible = 0;
    game_state.stepTimer = resolve_this_tick;
}

void run_perfect_celebration() {
    GameState& g = game_state;
    if (g.perfectTimer <= 0) return;
    float t0 = g.perfectTimer;
    g.perfectTimer -= tick_step;
    float t1 = g.perfectTimer;
    bool noPuzzle = g.puzzleDepth == 0;
    if (t0 > perfect_reward_at && perfect_reward_at >= t1) {
        play_sample(SampleTm2rBom26CR);
        g.noVisibleTarget = 0;
        if (perfect_mode() == 1) g.platformLength += 1; // the reward row, at the near edge
    } else if (t0 > perfect_messages_at && perfect_messages_at >= t1) {
        if (perfect_mode() == 0) g.platformLength += 1; // the reward row, at the near edge
        push_perfect_messages();
    } else if (t0 > 0.5f && 0.5f >= t1) {
        g.stepTimer = 1.5f;
    } else if (t1 <= 0) {
        g.perfectTimer = 0;
        if (noPuzzle) release_celebration();
    } else if (t0 <= 0.5f && g.raisedRows > 0 && input_state.held[LogicalButton::FastForward] &&
               noPuzzle) {
        // Holding FastForward skips the rest of the celebration.
        release_celebration();
    }
}

void run_roll_or_resolution(int col, int row) {
    GameState& g = game_state;
    if (g.paused || g.perfectTimer >= 0.5f) return;
    if (g.stepTimer == 0) {
        if (g.puzzleDepth > 0) roll_puzzle(col, row);
        return;
    }
    bool fast = input_state.held[LogicalButton::FastForward] && !g.playerCrushed;
    g.stepTimer -= fast ? 0.06666667f : tick_step;
    if (g.stepTimer > 0) return;
    resolve_step();
}
