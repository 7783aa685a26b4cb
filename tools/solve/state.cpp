// The program states the search keeps: whole, as the rules read them, packed, and as the key
// that merges states met again. Two states count as one when they look the same relative to the
// puzzle (its cubes, the marks, the player's cell and mark, the phase of the step; not the
// player's exact place in the cell nor the time left in the phase).
#include "solve_local.h"

#include "play/play.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Where the fields the rules read end: they come first, together, so one copy takes them all
// and leaves the flashes, the falling pieces, the camera and the message lines, which take most
// of GameState's bytes. 0 when a field of another role comes between them.
constexpr size_t rules_bytes() {
    size_t end = 0;
    bool together = true;
    for (const GameStateField& field : game_state_fields) {
        if (field.role == RulesField && !together) return 0;
        if (field.role == RulesField) end = field.offset + field.size;
        together = together && field.role == RulesField;
    }
    return end;
}
static_assert(rules_bytes() > 0, "the fields the rules read come first, together");

void copy_rules_fields(const GameState& from, GameState* to) {
    std::memcpy(to, &from, rules_bytes());
}

constexpr size_t state_words = sizeof(ProgramState) / 4;
static_assert(sizeof(ProgramState) ==
                  sizeof(std::uint64_t) + sizeof(GameState) + sizeof(InputState) + sizeof(int),
              "the state has no padding, so equal states pack equal");
static_assert(state_words < 65536, "word offsets fit 16 bits");

} // namespace

void save_rules(ProgramState* state) {
    state->rand = game_rand_state();
    copy_rules_fields(game_state, &state->game);
    state->input = input_state;
    state->inGame = in_game;
}

void load_rules(const ProgramState& state) {
    copy_rules_fields(state.game, &game_state);
    input_state = state.input;
    set_game_rand_state(state.rand);
    in_game = state.inGame;
}

ProgramState save_program() {
    return {game_rand_state(), game_state, input_state, in_game};
}

void load_program(const ProgramState& state) {
    game_state = state.game;
    input_state = state.input;
    set_game_rand_state(state.rand);
    in_game = state.inGame;
}

PackedState pack(const ProgramState& state) {
    std::uint32_t words[state_words];
    std::memcpy(words, &state, sizeof words);
    PackedState packed;
    for (size_t i = 0; i < state_words; ++i)
        if (words[i]) {
            packed.at.push_back(static_cast<std::uint16_t>(i));
            packed.word.push_back(words[i]);
        }
    return packed;
}

void unpack(const PackedState& packed, ProgramState* state) {
    char* bytes = reinterpret_cast<char*>(state);
    std::memset(bytes, 0, sizeof *state);
    for (size_t i = 0; i < packed.at.size(); ++i)
        std::memcpy(bytes + packed.at[i] * sizeof(std::uint32_t), &packed.word[i],
                    sizeof(std::uint32_t));
}

void rest_unread_fields(ProgramState* state) {
    char* bytes = reinterpret_cast<char*>(&state->game);
    std::memset(bytes + rules_bytes(), 0, sizeof state->game - rules_bytes());
}

std::string relative_key() {
    const GameState& g = game_state;
    std::string key;
    auto put = [&key](const void* data, size_t size) {
        key.append(static_cast<const char*>(data), size);
    };
    int front = g.puzzleFront;
    int rear = std::min(front - g.raisedRows, 3);
    // The phase of the step: rolling, waiting, or a resolution due on the next tick.
    int phase = g.stepTimer == 0 ? 0 : g.stepTimer == resolve_this_tick ? 1 : 2;
    int fields[] = {player_col(),
                    player_row() - front,
                    g.puzzleDepth,
                    g.platformLength - front,
                    rear,
                    phase,
                    g.crushChecked,
                    g.markPlaced,
                    g.markCol,
                    g.markRow - front,
                    g.stepCounting,
                    g.escapedCount,
                    g.pendingRowFalls,
                    g.rowFallTimer > 0,
                    g.perfectTimer > 0};
    put(fields, sizeof fields);

    for (int r = 0; r < g.puzzleDepth; ++r)
        put(g.puzzle[r], sizeof(CubeType) * g.platformWidth);
    // Marks from the row behind the puzzle to the near edge, relative to the puzzle; marks
    // elsewhere where they are.
    for (int j = 0; j < g.platformLength; ++j) {
        char row[grid_cols];
        for (int c = 0; c < g.platformWidth; ++c)
            row[c] = static_cast<char>(g.cells[j][c]);
        if (j >= front - 1) {
            put(row, g.platformWidth);
        } else {
            for (int c = 0; c < g.platformWidth; ++c)
                if (row[c] != Empty) {
                    int where[] = {j, c, row[c]};
                    put(where, sizeof where);
                }
        }
    }
    return key;
}
