// Game, stage and wave progression: new games, stage set-up, the intro, the rise of the
// block, the change of wave and the stage-clear sequence with its bonus.
#include "game/game_local.h"

#include <ctime>

namespace {

constexpr float bonus_row_period = 0.3f; // seconds per row of the stage bonus count

const StageInfo& current_stage() {
    return stage_table[game_state.stageIndex];
}

int wave_rows(int wave) {
    const WaveInfo& info = current_stage().waves[wave];
    return info.depth * info.count;
}

// Clears the full grid width but leaves markPlaced and ownMarkActive alone; a caller that wipes
// the mark's cell must reset them itself.
void clear_rows(int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid_cols; ++c)
            game_state.cells[r][c] = Empty;
}

} // namespace

void new_game() {
    GameState& g = game_state;
    unsigned seed = game_seed_fixed ? game_fixed_seed : static_cast<unsigned>(std::time(nullptr));
    game_srand(seed);
    if (seed_observer) seed_observer(seed);
    g.stageIndex = rule_switches.stageSelect;
    g.score = 0;
    g.allStagesCleared = 0;
    g.cameraIndex = 0;
    begin_stage();
}

void next_stage() {
    GameState& g = game_state;
    // There is no bound check here: run_stage_clear calls this only while allStagesCleared is
    // unset.
    g.stageIndex += 1;
    // The bonus uses the rows left on the cleared stage, so it must be added before begin_stage
    // overwrites platformLength. 20 rows give 20000 points.
    g.score += 1000 * g.platformLength;
    begin_stage();
}

void begin_stage() {
    GameState& g = game_state;
    const StageInfo& stage = current_stage();
    g.waveIndex = 0;
    g.perfectCount = 0;
    g.paused = 0;

    g.pendingRowFalls = 0;
    g.rowFallPause = 0;
    g.escapeTally = 0;
    g.escapedCount = 0;
    g.escapeTimer = 0;

    g.platformWidth = stage.width;
    g.escapesPerRow = stage.width - 1;
    g.platformLength = stage.length;

    g.playerCrushed = 0;
    g.stunTimer = 0;
    g.perfectTimer = 0;
    g.perfectPossible = 0;
    g.againPending = 0;
    g.againTimer = 0;
    g.gameOverTime = 0;
    g.stageClearTime = 0;
    g.noVisibleTarget = 0;
    g.puzzleDepth = 0;
    g.stepTimer = 0;

    if (puzzleFilesLoaded && rule_switches.useEnemy) {
        g.stepsPar = 0;
        g.stepsUsed = 0;
    } else {
        g.stepsPar = -1;
    }

    g.waveRows = wave_rows(0);
    g.riseTimer = 0.2f;
    g.waveClock = 0;
    g.raisedRows = 0;
    g.introTimer = static_cast<float>(intro_seconds(g.waveRows));

    halt_all_samples();
    play_sample(SampleBegin);

    // The whole grid, not only the new platform: rows beyond it may hold marks and flashes
    // of a longer platform, and a reward row would bring them back.
    clear_rows(grid_rows);
    for (auto& row : g.cellFlash)
        for (float& flash : row)
            flash = 0;

    g.playerFacing = 0;
    g.playerDropZ = 0;
    g.playerDropSpeed = 0;
    g.footstepTime = 0;
    g.markPlaced = 0;
    g.ownMarkActive = 0;
    g.playerX = g.platformWidth * 0.5f;
    g.playerY = waiting_row(g.waveRows);

    for (DebrisPiece& piece : g.debris)
        piece.active = 0;
    for (MessageLine& line : g.messages)
        line.active = 0;
}

void run_stage_intro() {
    GameState& g = game_state;
    if (g.introTimer <= 0) return;
    float before = g.introTimer;
    // The stage's name is announced half a second into the intro.
    double announceMark = intro_seconds(g.waveRows) - 0.5;
    g.introTimer -= tick_step;
    if (before > announceMark && announceMark >= g.introTimer)
        play_sample(current_stage().announce);
    if (g.introTimer <= 0) {
        g.introTimer = 0;
        g.cameraEye.x = g.playerX;
    }
}

bool run_block_rise() {
    GameState& g = game_state;
    if (g.riseTimer <= 0) return false;
    g.riseTimer -= tick_step;
    if (g.riseTimer > 0) return true;
    g.riseTimer = 0;
    if (g.gameOverTime != 0) return true;
    if (g.raisedRows < g.waveRows) {
        if (rule_switches.elevateMode == 1) {
            for (CellState& cell : g.cells[g.raisedRows])
                cell = Empty;
            if (g.markPlaced && g.markRow == g.raisedRows) g.markPlaced = 0;
        }
        play_sample(SampleElevate);
        g.raisedRows += 1;
        g.riseTimer = 0.2f;
        if (g.raisedRows == g.platformLength) {
            play_sample(SampleUwaaa);
            g.gameOverTime = 0.01f;
            g.stunTimer = 0;
        }
    } else {
        g.stepTimer = g.waveIndex == 0 ? 3.0f : 2.0f;
    }
    return true;
}

void change_wave() {
    GameState& g = game_state;
    g.waveIndex += 1;
    if (g.waveIndex < rule_switches.waves) {
        g.riseTimer = 0.2f;
        g.waveClock = 0;
        g.waveRows = wave_rows(g.waveIndex);
        if (rule_switches.elevateMode == 0) {
            clear_rows(g.waveRows);
            if (g.markPlaced) {
                g.markPlaced = 0;
                g.cells[g.markRow][g.markCol] = Empty;
                g.ownMarkActive = 0;
            }
        }
        return;
    }
    clear_rows(g.platformLength);
    if (g.markPlaced) {
        g.markPlaced = 0;
        g.ownMarkActive = 0;
    }
    play_sample(SampleSoftZ02);
    g.bonusRowsCounted = 0;
    g.stageClearTime = stage_clear_start;
    g.bonusTickTimer = bonus_row_period;
    if (g.stageIndex + 1 >= stage_count) {
        g.allStagesCleared = 1;
        g.pendingRowFalls = g.platformLength;
    }
}

namespace {

// One tick of the bonus count, which holds the stage-clear clock at bonus_counting: a row
// counted every bonus_row_period, then the clock moves on.
void count_bonus() {
    GameState& g = game_state;
    g.bonusTickTimer -= tick_step;
    if (g.bonusTickTimer > 0) return;
    play_sample(SampleTm2rBom26CR);
    g.bonusRowsCounted += 1;
    // The score is untouched here, as next_stage adds the bonus. At 0.3 seconds a row, 20 rows
    // take about 6 seconds.
    if (g.bonusRowsCounted < g.platformLength) {
        g.bonusTickTimer = bonus_row_period;
        return;
    }
    // The count is over; a timer left a hair below zero would read as running.
    g.bonusTickTimer = 0;
    g.stageClearTime = bonus_counted;
}

} // namespace

bool run_stage_clear() {
    GameState& g = game_state;
    if (g.stageClearTime <= 0) return false;
    // Exact comparison works because the clock is set to this very constant below, not left at
    // whatever sum the tick reached.
    if (g.stageClearTime == bonus_counting) {
        count_bonus();
        return false;
    }
    const float before = g.stageClearTime;
    g.stageClearTime += tick_step;
    if (reached(before, g.stageClearTime, bonus_counting)) {
        // The last stage has no bonus to count.
        g.stageClearTime = g.allStagesCleared ? bonus_counted : bonus_counting;
        g.bonusTickTimer = bonus_row_period;
    } else if (reached(before, g.stageClearTime, 4.0f)) {
        play_sample(SampleBomb);
        play_sample(SampleCrashAttackR);
    }
    // Returns true only when a new stage has just been set up. After the last stage this path
    // stays closed and the clock simply runs on.
    if (!g.allStagesCleared && g.stageClearTime > 13.0f) {
        next_stage();
        return true;
    }
    return false;
}
