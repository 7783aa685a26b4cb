// The player's mark, the Advantage blast and the resolution that captures cubes on armed cells.
#include "game/game_local.h"
#include "input/input.h"

#include <cstdio>

// Set when a cube already waits on a newly armed cell: with ERASE MODE 1 the resolution then
// runs in phase 15 of the same tick instead of after the wait.
static void resolve_at_once_if_cube(int row, int col) {
    GameState& g = game_state;
    if (rule_switches.eraseMode == 1 && g.stepTimer > 0 && cube_on_cell(row, col))
        g.stepTimer = resolve_this_tick;
}

static void press_mark(int col, int row) {
    GameState& g = game_state;
    if (g.markPlaced) {
        g.cells[g.markRow][g.markCol] = Armed;
        g.markPlaced = 0;
        play_sample(SampleTm2Laser002R);
        resolve_at_once_if_cube(g.markRow, g.markCol);
        return;
    }
    if (g.perfectTimer != 0 || g.cells[row][col] != Empty) return;
    // With ELEVATE MODE 0 the rows the block is still rising over take no mark.
    bool allowed = rule_switches.elevateMode == 1 || g.riseTimer <= 0 || row >= g.waveRows;
    if (allowed) {
        g.markCol = col;
        g.markRow = row;
        g.cells[row][col] = Marked;
        g.markPlaced = 1;
        g.ownMarkActive = 1;
    }
    play_sample(SampleTm2Pon000);
}

// Arms the 3x3 square around a green mark, cut at the platform's edges.
static void blast_around(int centreRow, int centreCol) {
    GameState& g = game_state;
    g.cells[centreRow][centreCol] = Armed;
    for (int j = centreRow - 1; j <= centreRow + 1; ++j) {
        if (j < 0 || j >= g.platformLength) continue;
        for (int c = centreCol - 1; c <= centreCol + 1; ++c) {
            if (c < 0 || c >= g.platformWidth) continue;
            bool isMark = g.ownMarkActive && c == g.markCol && j == g.markRow;
            if (rule_switches.filterByMark == 0 && isMark) {
                g.markPlaced = 0;
                g.ownMarkActive = 0;
            }
            CellState& cell = g.cells[j][c];
            if (cell == Empty || (cell == Marked && rule_switches.filterByMark == 0)) cell = Armed;
            resolve_at_once_if_cube(j, c);
        }
    }
}

static void press_advantage() {
    GameState& g = game_state;
    bool found = false;
    for (int i = 0; i < g.platformLength; ++i)
        for (int k = 0; k < g.platformWidth; ++k)
            if (g.cells[i][k] == GreenMark) {
                blast_around(i, k);
                found = true;
            }
    if (found) play_sample(SampleTm2Laser000);
}

void run_button_phase(int col, int row) {
    const GameState& g = game_state;
    if (g.paused || g.gameOverTime != 0 || g.stageClearTime != 0 || g.introTimer != 0) return;
    if (input_state.pressed[LogicalButton::Mark]) press_mark(col, row);
    if (input_state.pressed[LogicalButton::Advantage]) press_advantage();
}

static bool puzzle_row_empty(int r) {
    const GameState& g = game_state;
    for (int c = 0; c < g.platformWidth; ++c)
        if (g.puzzle[r][c] != CubeType::NoCube) return false;
    return true;
}

// Drops puzzle rows left without cubes at both ends, so the puzzle ends as soon as it is empty
// and its far side keeps lining up with the rows it covers.
static void trim_puzzle() {
    GameState& g = game_state;
    while (g.puzzleDepth > 0 && puzzle_row_empty(g.puzzleDepth - 1))
        g.puzzleDepth -= 1;
    while (g.puzzleDepth > 0 && puzzle_row_empty(0)) {
        g.puzzleDepth -= 1;
        g.puzzleFront += 1;
        for (int r = 0; r < g.puzzleDepth; ++r)
            for (int c = 0; c < g.platformWidth; ++c)
                g.puzzle[r][c] = g.puzzle[r + 1][c];
    }
}

struct CaptureTally {
    int hits;
    int points;
    bool black;
};

static void capture_cell(int j, int c, CaptureTally& tally) {
    GameState& g = game_state;
    CubeType& cube = g.puzzle[j - g.puzzleFront][c];
    tally.hits += 1;
    if (cube == CubeType::Green) g.cells[j][c] = GreenMark;
    if (cube == CubeType::Black) {
        tally.black = true;
        g.pendingRowFalls += 1;
    } else {
        int p = g.ownMarkActive && c == g.markCol && j == g.markRow ? 100 : 200;
        tally.points += p;
        g.score += p;
    }
    g.cellFlash[j][c] = 1.0f;
    g.cellCaptureType[j][c] = cube;
    cube = CubeType::NoCube;
}

static CaptureTally capture_on_armed_cells() {
    GameState& g = game_state;
    CaptureTally tally = {0, 0, false};
    // ERASE MODE 0 uses up every armed cell of the platform; 1 only those that capture.
    int first = rule_switches.eraseMode == 0 ? 0 : g.puzzleFront;
    int end = rule_switches.eraseMode == 0 ? g.platformLength : g.puzzleFront + g.puzzleDepth;
    for (int j = first; j < end; ++j)
        for (int c = 0; c < g.platformWidth; ++c) {
            if (g.cells[j][c] != Armed) continue;
            if (rule_switches.eraseMode == 0) g.cells[j][c] = Empty;
            if (!cube_on_cell(j, c)) continue;
            if (rule_switches.eraseMode == 1) g.cells[j][c] = Empty;
            capture_cell(j, c, tally);
        }
    return tally;
}

static void disarm_platform() {
    GameState& g = game_state;
    for (int j = 0; j < g.platformLength; ++j)
        for (int c = 0; c < g.platformWidth; ++c) {
            if (g.cells[j][c] != Armed) continue;
            g.cells[j][c] = Empty;
            if (g.ownMarkActive && c == g.markCol && j == g.markRow) g.ownMarkActive = 0;
        }
}

void resolve_step() {
    GameState& g = game_state;
    g.stepTimer = 0;
    CaptureTally tally = capture_on_armed_cells();
    if (tally.hits > 0) {
        g.stepTimer = 1.5f;
        play_sample(SampleTm2Slash000);
        if (!g.stepCounting) {
            g.stepCounting = 1;
            g.stepsUsed = 1;
        }
        trim_puzzle();
        update_target_flags();
        if (tally.hits > 3) {
            char text[32];
            std::snprintf(text, sizeof text, "%d Hits", tally.hits);
            push_message(text);
            std::snprintf(text, sizeof text, "%d point", tally.points);
            push_message(text);
        }
    }
    if (tally.black) {
        play_sample(SampleG2);
        g.perfectPossible = 0;
    }
    if (tally.hits > 0) return;
    if (rule_switches.eraseMode == 1) disarm_platform();
    if (g.gameOverTime != 0) {
        // A lost game starts no further puzzle. The step timer starts again, and with it the
        // next resolution, so no roll comes: the cubes on the platform stay where they are.
        g.stepTimer = 1.0f;
        return;
    }
    if (g.puzzleDepth > 0) return;
    end_puzzle();
}
