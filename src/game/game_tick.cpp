// The game tick: the phases of one tick in their fixed order, the player's walk with its
// footsteps, limits and collision, the pause menu and the fall of a lost game.
#include "game/game_local.h"
#include "input/input.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float degrees_per_radian = 57.295826f;
constexpr float footstep_period = 0.25f;

bool playing_freely() {
    const GameState& g = game_state;
    return !g.paused && g.stunTimer == 0 && g.gameOverTime == 0 &&
           (g.stageClearTime == 0 || g.allStagesCleared) && g.introTimer == 0;
}

void step_toward(float* x, float* y) {
    GameState& g = game_state;
    *x = g.playerX + input_state.axisX * walk_per_tick;
    *y = g.playerY + input_state.axisY * walk_per_tick;
    if (input_state.axisX == 0 && input_state.axisY == 0) {
        g.footstepTime = 0;
        return;
    }
    g.playerFacing = std::atan2(input_state.axisX, input_state.axisY) * degrees_per_radian;
    float before = g.footstepTime;
    g.footstepTime += tick_step;
    if (std::fmod(before, footstep_period) > std::fmod(g.footstepTime, footstep_period))
        play_sample(static_cast<SampleId>(SampleFoot1 + game_rand() % 4));
}

// Limits the target position to the platform and keeps the player out of cube cells, undoing
// each axis separately so the player slides along a cube.
void place_player(float x, float y) {
    GameState& g = game_state;
    if (x < 0) x = 0;
    if (x > g.platformWidth) x = static_cast<float>(g.platformWidth);
    if (g.gameOverTime == 0 && y > g.platformLength) y = static_cast<float>(g.platformLength);
    if (y < g.raisedRows) y = static_cast<float>(g.raisedRows);
    int c = cell_col(x);
    int r = cell_row(y);
    // cube_on_cell also checks the row: beyond the edge of a lost game the limited row can
    // fall outside the puzzle while y lies inside it.
    if (y >= g.puzzleFront && y < g.puzzleFront + g.puzzleDepth && cube_on_cell(r, c)) {
        if (c != cell_col(g.playerX)) x = g.playerX;
        if (r != cell_row(g.playerY)) y = g.playerY;
    }
    g.playerX = x;
    g.playerY = y;
}

int wrap(int value, int count) {
    return (value % count + count) % count;
}

// How a phase that can end the tick left it.
enum PhaseEnd : int { TickGoesOn, TickEnds, GameLeft };

// The player's walk: a step where the player moves freely, then the limits and the cubes.
void run_walk() {
    float x = game_state.playerX;
    float y = game_state.playerY;
    if (playing_freely()) step_toward(&x, &y);
    place_player(x, y);
}

// Mark skips the stage-clear sequence to the next stage, and the lost game's announcements
// to the final score, then to the title.
PhaseEnd run_mark_skips() {
    GameState& g = game_state;
    if (!input_state.pressed[LogicalButton::Mark]) return TickGoesOn;
    if (g.stageClearTime > 0 && !g.allStagesCleared) {
        next_stage();
        return TickEnds;
    }
    if (g.gameOverTime > game_over_score_at) return GameLeft;
    if (g.gameOverTime > 0) g.gameOverTime = game_over_score_at;
    return TickGoesOn;
}

// Capture flashes fade over 40 ticks, and hold while paused.
void fade_cell_flashes() {
    GameState& g = game_state;
    if (g.paused) return;
    // Without a branch, so the whole grid fades in a few vector steps: a flash of 0 stays 0.
    for (auto& cells : g.cellFlash)
        for (float& flash : cells)
            flash = std::max(flash - 0.025f, 0.0f);
}

void run_stun_and_again_timers() {
    GameState& g = game_state;
    if (!g.paused) count_down(&g.stunTimer);
    count_down(&g.againTimer);
}

PhaseEnd run_pause_menu() {
    GameState& g = game_state;
    if (input_state.pressed[LogicalButton::Pause]) {
        if (g.paused) {
            g.paused = 0;
            return TickGoesOn;
        }
        bool allowed = g.introTimer == 0 && g.riseTimer == 0 && g.perfectTimer < 0.5f &&
                       g.stageClearTime == 0 && (g.gameOverTime == 0 || g.playerDropZ > -12);
        if (!allowed) return TickGoesOn;
        g.paused = 1;
        g.pauseSelection = PauseResume;
    }
    if (!g.paused) return TickGoesOn;
    if (input_state.dirPressed[Direction::Up])
        g.pauseSelection = wrap(g.pauseSelection - 1, pause_item_count);
    if (input_state.dirPressed[Direction::Down])
        g.pauseSelection = wrap(g.pauseSelection + 1, pause_item_count);
    if (g.pauseSelection == PauseCamera) {
        if (input_state.dirPressed[Direction::Left]) g.cameraIndex = wrap(g.cameraIndex - 1, 2);
        if (input_state.dirPressed[Direction::Right]) g.cameraIndex = wrap(g.cameraIndex + 1, 2);
    }
    if (!input_state.pressed[LogicalButton::Mark]) return TickGoesOn;
    play_sample(SampleSynthSweep2);
    switch (g.pauseSelection) {
    case PauseCamera:
        g.cameraIndex = wrap(g.cameraIndex + 1, 2);
        return TickGoesOn;
    case PauseResume:
        g.paused = 0;
        return TickGoesOn;
    case PauseRestart:
        g.score = 0;
        begin_stage();
        return TickEnds;
    default:
        return GameLeft;
    }
}

// The lost game's clock and the player's fall; true when it is over and the game is left.
bool run_lost_game_fall() {
    GameState& g = game_state;
    if (g.paused || g.gameOverTime <= 0) return false;
    float before = g.gameOverTime;
    g.gameOverTime += tick_step;
    g.playerDropZ += g.playerDropSpeed;
    g.playerDropSpeed -= 0.0016666667f;
    if (g.playerDropZ < -30) g.playerDropSpeed = 0;
    if (before < 3.0f && 3.0f <= g.gameOverTime) play_sample(SampleTm2Mind001);
    return g.gameOverTime > 11.5f;
}

} // namespace

bool update_game() {
    GameState& g = game_state;
    run_walk();
    const int col = cell_col(g.playerX);
    const int row = cell_row(g.playerY);
    run_button_phase(col, row);
    PhaseEnd end = run_mark_skips();
    if (end == TickGoesOn) end = run_pause_menu();
    if (end != TickGoesOn) return end == GameLeft;
    fade_cell_flashes();
    run_stage_intro();
    if (run_lost_game_fall()) return true;
    if (run_stage_clear()) return false;
    run_stun_and_again_timers();
    run_penalty_phases();
    g.waveClock += tick_step;
    if (!run_block_rise()) {
        run_perfect_celebration();
        run_roll_or_resolution(col, row);
    }
    g.animClock += tick_step;
    return false;
}
