// A small hand-set game for testing single phases of the rules: a fresh state on a 4 x 15
// platform, no puzzle files, default switches, nothing held, and every sound recorded.
#pragma once

#include "game/game_local.h"
#include "input/input.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<SampleId> recorded_sounds;

class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state(); // puzzles are generated
        recorded_sounds.clear();
        sound_sink = {[](SampleId s) { recorded_sounds.push_back(s); }, nullptr};
        game_state.platformWidth = 4;
        game_state.platformLength = 15;
        game_state.escapesPerRow = 3;
        game_state.rollRemaining = 1.0f;
        game_state.stepsPar = -1;
        game_state.playerX = 2.0f;
        game_state.playerY = 12.5f;
    }
    void TearDown() override { sound_sink = {nullptr, nullptr}; }

    // Lays a puzzle with its row 0 on platform row front; one string per row, one character per
    // column: '.' none, 'n' Normal, 'g' Green, 'b' Black, 'h' Hidden.
    static void lay_puzzle(int front, const std::vector<std::string>& rows) {
        GameState& g = game_state;
        g.puzzleFront = front;
        g.puzzleDepth = static_cast<int>(rows.size());
        for (int r = 0; r < g.puzzleDepth; ++r)
            for (int c = 0; c < grid_cols; ++c) {
                char ch = c < static_cast<int>(rows[r].size()) ? rows[r][c] : '.';
                CubeType t = ch == 'n'   ? CubeType::Normal
                             : ch == 'g' ? CubeType::Green
                             : ch == 'b' ? CubeType::Black
                             : ch == 'h' ? CubeType::Hidden
                                         : CubeType::NoCube;
                g.puzzle[r][c] = t;
                g.puzzleSaved[r][c] = t;
            }
    }

    // The puzzle rows in use, in lay_puzzle's letters.
    static std::vector<std::string> puzzle_rows() {
        std::vector<std::string> rows;
        for (int r = 0; r < game_state.puzzleDepth; ++r) {
            std::string row;
            for (int c = 0; c < game_state.platformWidth; ++c)
                row += ".ngbh"[static_cast<int>(game_state.puzzle[r][c])];
            rows.push_back(row);
        }
        return rows;
    }

    static std::vector<std::string> messages() {
        std::vector<std::string> lines;
        for (const MessageLine& line : game_state.messages)
            if (line.active) lines.push_back(line.text);
        return lines;
    }

    static int active_debris() {
        int n = 0;
        for (const DebrisPiece& piece : game_state.debris)
            n += piece.active;
        return n;
    }

    // One button press for the next phase call, as sample_input would give it.
    static void press(LogicalButton button) {
        input_state = InputState{};
        input_state.pressed[button] = true;
        input_state.held[button] = true;
    }

    static void hold_fast_forward(bool on) { input_state.held[LogicalButton::FastForward] = on; }

    // Runs phase 15 as the tick would, for the player's current cell.
    static void run_phase_15() {
        run_roll_or_resolution(cell_col(game_state.playerX), cell_row(game_state.playerY));
    }

    // Ticks of phase 15 until the step timer runs out; returns how many.
    static int ticks_until_resolved() {
        int n = 0;
        while (game_state.stepTimer != 0 && n < 1000) {
            run_phase_15();
            ++n;
        }
        return n;
    }
};
