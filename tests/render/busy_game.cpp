/*
 * Writes one fixed moment of play straight into the global game state, with no ticks run to reach
 * it. The reset has to come first, since it would undo fields set before it.
 */
#include "busy_game.h"

#include "game/game.h"
#include "input/input.h"
#include "shell/shell.h"

void make_busy_game() {
    reset_program_state();
    in_game = 1;
    GameState& g = game_state;
    g.stageIndex = 7;
    g.waveIndex = 1;
    g.platformWidth = 7;
    g.platformLength = 47;
    g.escapesPerRow = 6;
    g.escapeTally = 2;
    g.score = 123450;
    g.stepsPar = -1;
    // Half the width of 7, so the player stands on the centre line and the camera does not swing
    // aside.
    g.playerX = 3.5f;
    g.playerY = 31.5f;
    g.footstepTime = 0.1f;
    g.animClock = 12.3f;
    g.waveRows = 18;
    g.raisedRows = 18;
    g.waveClock = 3.9f; // the block's last rows are still growing
    g.puzzleFront = 18;
    g.puzzleDepth = 9;
    g.rollPhase = 1;
    g.rollRemaining = 0.5f;
    const CubeType looks[] = {CubeType::Normal, CubeType::Green,  CubeType::Normal,
                              CubeType::Black,  CubeType::Hidden, CubeType::Normal};
    // Seven columns over six looks shift the pattern by one each row: row 1 starts at looks[1].
    for (int r = 0; r < puzzle_rows; ++r)
        for (int c = 0; c < 7; ++c)
            g.puzzle[r][c] = looks[(r * 7 + c) % 6];
    for (int c = 0; c < 7; ++c) {
        g.cells[28][c] = static_cast<CellState>(1 + c % 3);
        g.cellFlash[29][c] = 0.75f;
        g.cellCaptureType[29][c] = looks[c % 6];
    }
    for (int i = 0; i < debris_slots; ++i) {
        DebrisPiece& piece = g.debris[i];
        piece.active = 1;
        piece.col = static_cast<float>(i % 7);
        // Seven pieces share a height: piece 6 is at -0.5, piece 7 at -1.5.
        piece.height = -0.5f - static_cast<float>(i / 7);
        // Rows 47 to 49 lie just past the platform's last row, 46.
        piece.row = 47 + static_cast<float>(i % 3);
        piece.angle = static_cast<float>(i * 17 % 360);
        piece.type = looks[i % 6];
    }
    g.rowFallTimer = 0.6f;
    g.introTimer = 0;
    push_message("5 Hits");
    push_message("1000 point");
    push_message("total perfect 2");
    // Already scrolled into view.
    for (int i = 0; i < 3; ++i)
        g.messages[i].pos = 4.0f + static_cast<float>(i);
}
