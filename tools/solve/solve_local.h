// What the solver's own files share: the moves it plays (moves.cpp), the states it keeps and
// merges (state.cpp) and the searches over them (search.cpp). The rest of the program sees
// solve.h only.
#pragma once

#include "solve.h"

#include <string>
#include <vector>

// save_program and load_program for what the rules read only: a search that plays on from a
// copy and puts it back needs no more.
void save_rules(ProgramState* state);
void load_rules(const ProgramState& state);

// What a state looks like relative to the puzzle, for telling apart states already met.
std::string relative_key();

inline bool capturable(CubeType type) {
    return type == CubeType::Normal || type == CubeType::Green || type == CubeType::Hidden;
}

// The cubes left to capture; inline, since every tick of a walk counts them.
inline int capturables_left() {
    const GameState& g = game_state;
    int count = 0;
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c)
            if (capturable(g.puzzle[r][c])) ++count;
    return count;
}

inline int player_col() {
    return cell_col(game_state.playerX);
}
inline int player_row() {
    return cell_row(game_state.playerY);
}

struct SearchMode {
    bool perfectOnly; // false: escapes allowed, counted and kept few
    bool allowAdvantage;
    bool paced; // order by steps used plus the least more steps the cubes left need
    int beam;   // > 0: layered by steps used, expanding at most this many states of each
    // A crush lets every cube left fall off as an escape, black ones too, and stuns the player
    // at the near edge, where a row breaking off for the escapes ends the game: a plan takes
    // one only where it cannot be helped.
    bool allowCrush;
};

enum MoveKind : int { ArmAt, PlaceAt, ArmMark, Blast, WaitAt, Sweep };
struct Move {
    MoveKind kind;
    int row, col;
    float atX = 0.5f, atY = 0.5f; // WaitAt: where in the cell
    int dir = 0;                  // Sweep: +1 to the right, -1 to the left
};

// One move being played: its ticks and what they brought.
struct MovePlay {
    std::vector<InputSet> ticks;
    int escapes = 0;
    bool failed = false;
    bool ended = false; // the puzzle-end logic has run
};

// The sound sink while the solver plays: it tells a move that captured a black cube.
void listen_for_black(SampleId sample);

// The moves worth trying from the program state as it is.
std::vector<Move> candidate_moves(const SearchMode& mode);
// Plays the move from the program state as it is, through the real tick.
MovePlay play_move(const Move& move, const SearchMode& mode);
