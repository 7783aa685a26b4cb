// The roll of the puzzle toward the near edge with its crush test, cubes falling off as escapes,
// and the penalties they bring: falling pieces, escape charges and rows breaking off.
#include "game/game_local.h"
#include "input/input.h"

void add_debris(float col, float height, float row, float spin, CubeType type, float delay) {
    for (DebrisPiece& piece : game_state.debris) {
        if (piece.active) continue;
        piece = {1, col, height, 0.0f, row, 0.0f, spin, type, delay};
        return;
    }
}

// The puzzle cell about to land on the player's cell as this step completes holds a cube.
static bool cube_lands_on_player(int col, int row) {
    const GameState& g = game_state;
    if (!(g.puzzleFront + 1 <= g.playerY && g.playerY < g.puzzleFront + g.puzzleDepth + 1))
        return false;
    // The cell row is limited to the platform, so at its very edge it can name no puzzle row.
    int r = row - g.puzzleFront - 1;
    return r >= 0 && r < g.puzzleDepth && g.puzzle[r][col] != CubeType::NoCube;
}

static void escape(int count) {
    GameState& g = game_state;
    if (g.escapedCount == 0) g.escapeTimer = 0.1f;
    g.perfectPossible = 0;
    g.escapedCount += count;
}

// The nearest puzzle row has passed the near edge: its cubes fall off.
static void drop_nearest_row() {
    GameState& g = game_state;
    const CubeType* nearest = g.puzzle[g.puzzleDepth - 1];
    bool fell = false;
    for (int c = 0; c < g.platformWidth; ++c) {
        if (nearest[c] == CubeType::NoCube) continue;
        fell = true;
        add_debris(c, 0.0f, g.platformLength, 0.0f, nearest[c], 0.0f);
        // A black cube may roll off freely, unless the player was crushed.
        if (g.playerCrushed || nearest[c] != CubeType::Black) escape(1);
    }
    if (fell) play_sample(SampleFall);
    g.puzzleDepth -= 1;
    update_target_flags();
    if (g.puzzleDepth == 0) g.stepTimer = 1.0f;
}

static bool armed_cube_in_puzzle() {
    const GameState& g = game_state;
    for (int j = g.puzzleFront; j < g.puzzleFront + g.puzzleDepth; ++j)
        for (int c = 0; c < g.platformWidth; ++c)
            if (g.cells[j][c] == Armed && cube_on_cell(j, c)) return true;
    return false;
}

static void complete_step() {
    GameState& g = game_state;
    g.stepTimer = g.playerCrushed ? 0.06666667f : 0.3f;
    g.rollRemaining = 1.0f;
    g.crushChecked = 0;
    g.rollPhase = (g.rollPhase + 1) % 4;
    g.puzzleFront += 1;
    if (g.platformLength < g.puzzleFront + g.puzzleDepth) drop_nearest_row();
    if (g.puzzleDepth > 0) {
        play_sample(SampleTm2rBom26CR);
        if (g.stepCounting) g.stepsUsed += 1;
    }
    if (rule_switches.eraseMode == 1 && armed_cube_in_puzzle()) g.stepTimer = resolve_this_tick;
}

void roll_puzzle(int col, int row) {
    GameState& g = game_state;
    float speed = input_state.held[LogicalButton::FastForward] || g.playerCrushed ? fast_roll_speed
                                                                                  : roll_speed;
    g.rollRemaining -= speed * tick_step;
    // The crush test looks once per step, when the roll is 80 % done.
    if (!g.crushChecked && g.rollRemaining <= 0.2f) {
        g.crushChecked = 1;
        if (!g.playerCrushed && cube_lands_on_player(col, row)) {
            play_sample(SampleOh);
            g.playerCrushed = 1;
            g.stunTimer = 3.0f;
            g.rollRemaining = 0;
        }
    }
    if (g.rollRemaining > 0) return;
    complete_step();
}

static void move_debris() {
    for (DebrisPiece& piece : game_state.debris) {
        if (!piece.active) continue;
        count_down(&piece.delay);
        if (piece.delay != 0) continue;
        piece.height += piece.fallSpeed;
        piece.fallSpeed -= tick_step;
        piece.angle += piece.spin;
        if (piece.height < -15) piece.active = 0;
    }
}

// When nothing is left to wait for at the end of a wave, the resolution comes back after a
// second and the puzzle-end logic goes on with the change of wave.
static void resume_wave_end() {
    GameState& g = game_state;
    if (g.pendingRowFalls == 0 && g.puzzleDepth == 0 && g.raisedRows == 0 && g.stepTimer == 0) {
        g.stepTimer = 1.0f;
        update_target_flags();
    }
}

static void charge_escapes() {
    GameState& g = game_state;
    if (g.escapeTimer <= 0) return;
    g.escapeTimer -= tick_step;
    if (g.escapeTimer > 0) return;
    g.escapedCount -= 1;
    g.escapeTimer = g.escapedCount > 0 ? 0.1f : 0.0f;
    g.escapeTally += 1;
    if (g.escapeTally > g.escapesPerRow) {
        g.escapeTally -= g.escapesPerRow + 1;
        g.pendingRowFalls += 1;
    }
    if (g.escapedCount == 0) resume_wave_end();
}

static void break_off_nearest_row() {
    GameState& g = game_state;
    g.rowFallTimer = 0;
    g.rowFallPause = 0.7f;
    g.platformLength -= 1;
    int row = g.platformLength;
    // The row crumbles from its highest column toward column 0.
    for (int layer = -5; layer <= -1; ++layer)
        for (int c = 0; c < g.platformWidth; ++c)
            add_debris(c, layer, row, 3.0f, CubeType::Normal,
                       (g.platformWidth - c - 1) * 0.033333335f);
    for (int c = 0; c < g.platformWidth; ++c) {
        if (g.cells[row][c] == Empty) continue;
        g.cells[row][c] = Empty;
        if (g.ownMarkActive && c == g.markCol && row == g.markRow) {
            g.markPlaced = 0;
            g.ownMarkActive = 0;
        }
    }
    if (row <= g.playerY && g.gameOverTime == 0) {
        play_sample(SampleUwaaa);
        g.gameOverTime = 0.01f;
        g.stunTimer = 0;
        g.stageClearTime = 0;
    }
    resume_wave_end();
}

static void run_row_falls() {
    GameState& g = game_state;
    if (g.rowFallTimer > 0) {
        g.rowFallTimer -= 0.06666667f;
        if (g.rowFallTimer <= 0) break_off_nearest_row();
    }
    count_down(&g.rowFallPause);
    if (g.rowFallTimer > 0 || g.rowFallPause > 0 || g.pendingRowFalls == 0) return;
    g.pendingRowFalls -= 1;
    // A platform with no row left has nothing more to lose.
    if (g.platformLength <= 0) return;
    play_sample(SampleTm2Lightning000);
    g.rowFallTimer = 1.0f;
}

void run_penalty_phases() {
    if (game_state.paused) return;
    move_debris();
    charge_escapes();
    run_row_falls();
}
