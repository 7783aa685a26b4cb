// The search copies the whole program state, plays moves through the real tick (sample_input
// and update_game, from scripted logical inputs) and keeps the states it reaches. It knows no
// rule of its own: it reads the state only to choose which moves to try and to tell apart the
// states it has already met. What it finds is only a plan; whether the plan is the best there
// is comes from the lower bound of bound.cpp, which holds for any input a player can give.
//
// A resolution that captures nothing empties every armed cell, and the cubes roll only after
// one: cells that are to take a rolling cube must be armed during its 30-tick roll. The moves,
// from wherever the last one left the player:
// - ArmAt(cell), during a roll: walk into the cell in front of a column's nearest cube, when
//   that cube can be captured, place the mark in the tick that enters it and arm it two ticks
//   later, walking on;
// - PlaceAt(cell), while the cubes stand: place the mark on such a cell, to arm it from
//   anywhere in the roll; or one or two cells in front of a black cube with a capturable cube
//   behind it, to arm it once that cube stands on it;
// - ArmMark: press Mark, when arming the placed mark captures: a capturable cube stands on it
//   while the resolution waits, or lands on it as the roll under way completes;
// - Sweep(column, way), on the first tick of a roll: arm the waiting mark, then the landing
//   cells of up to three neighbouring columns, riding the border in front of the landing row
//   and stepping over it only in the ticks that place the mark;
// - Blast: press Advantage, while a green mark lies on the platform;
// - WaitAt(cell): stay, if no cube lands here at the next roll step, else walk to the nearest
//   cell in front of the cubes where none lands; or walk to the nearest such cell behind them;
//   or, before a roll, to a corner just in front of a landing cell, where a sweep starts; then
//   stand still until the next event: a roll step completes, a resolution captures or lets the
//   cubes roll on, or the puzzle ends.
// In the search for a perfect the cubes may roll at most three steps before the first capture
// (two in a puzzle of one row); a plan with escapes may let them roll on, or a player who
// meets the puzzle far from it would find none, and uses no sweeps or corners. A move fails
// when the real rules do not do what it meant: the walk is blocked, a black cube is captured,
// the game is lost, or (for a perfect) a cube escapes or the player is crushed.
//
// States met again are merged: two states count as one when they look the same relative to
// the puzzle (its cubes, the marks, the player's cell and mark, the phase of the step; not the
// player's exact place in the cell nor the time left in the phase); the later one is kept only
// when it has the puzzle further up the platform or a better objective. The search is greedy
// (fewest cubes left first); a search for a proof that finds nothing with half its budget goes
// on paced (fewest steps used plus a quarter of the cubes left first). For play, once the
// greedy search has a perfect, searches layered by steps used (fewest first, then greedy, with
// a beam: only so many states expanded for each count of steps, doubled each time) look for
// one with fewer steps, since the greedy order takes each cube as soon as it can, whatever
// the roll steps cost. A perfect found with as many steps as the lower bound is proven the
// fewest; any other is only the best found.
#include "solve.h"

#include "input/input.h"
#include "play/play.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <queue>
#include <unordered_map>

namespace {

// The stretches of GameState the rules read: all of it but the flashes with their colours, the
// falling pieces and the message lines, which take most of its bytes.
struct Stretch {
    size_t from, to;
};
constexpr Stretch rule_stretches[] = {
    {0, offsetof(GameState, cellFlash)},
    {offsetof(GameState, raisedRows), offsetof(GameState, debris)},
    {offsetof(GameState, escapedCount), offsetof(GameState, messages)},
    {offsetof(GameState, perfectCount), sizeof(GameState)},
};

void copy_rule_stretches(const GameState& from, GameState* to) {
    for (const Stretch& s : rule_stretches)
        std::memcpy(reinterpret_cast<char*>(to) + s.from,
                    reinterpret_cast<const char*>(&from) + s.from, s.to - s.from);
}

// save_program and load_program for what the rules read only: a search that plays on from a
// copy and puts it back needs no more.
void save_rules(ProgramState* state) {
    state->rand = game_rand_state();
    copy_rule_stretches(game_state, &state->game);
    state->input = input_state;
    state->inGame = in_game;
}

void load_rules(const ProgramState& state) {
    copy_rule_stretches(state.game, &game_state);
    input_state = state.input;
    set_game_rand_state(state.rand);
    in_game = state.inGame;
}

} // namespace

ProgramState save_program() {
    return {game_rand_state(), game_state, input_state, in_game};
}

void load_program(const ProgramState& state) {
    game_state = state.game;
    input_state = state.input;
    set_game_rand_state(state.rand);
    in_game = state.inGame;
}

namespace {
constexpr size_t state_words = sizeof(ProgramState) / 4;
static_assert(sizeof(ProgramState) ==
                  sizeof(std::uint64_t) + sizeof(GameState) + sizeof(InputState) + sizeof(int),
              "the state has no padding, so equal states pack equal");
static_assert(state_words < 65536, "word offsets fit 16 bits");
} // namespace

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
    // What lies between the stretches the rules read.
    char* bytes = reinterpret_cast<char*>(&state->game);
    for (size_t i = 0; i + 1 < std::size(rule_stretches); ++i)
        std::memset(bytes + rule_stretches[i].to, 0,
                    rule_stretches[i + 1].from - rule_stretches[i].to);
}

namespace {

bool capturable(CubeType type) {
    return type == Normal || type == Green || type == Hidden;
}

int capturables_left() {
    const GameState& g = game_state;
    int count = 0;
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c)
            if (capturable(g.puzzle[r][c])) ++count;
    return count;
}

bool green_mark_on_platform() {
    const GameState& g = game_state;
    for (int j = 0; j < g.platformLength; ++j)
        for (int c = 0; c < g.platformWidth; ++c)
            if (g.cells[j][c] == GreenMark) return true;
    return false;
}

bool on_platform(int row, int col) {
    const GameState& g = game_state;
    return col >= 0 && col < g.platformWidth && row >= g.raisedRows && row < g.platformLength;
}

bool walkable(int row, int col) {
    return on_platform(row, col) && !cube_on_cell(row, col);
}

// A cube lands on the cell when the next roll step completes.
bool landing_cell(int row, int col) {
    const GameState& g = game_state;
    return g.puzzleDepth > 0 && cube_on_cell(row - 1, col) && row - 1 >= g.puzzleFront;
}

int player_col() {
    return cell_col(game_state.playerX);
}
int player_row() {
    return cell_row(game_state.playerY);
}

// Walking distances in ticks-free steps from the player's cell over cube-free cells; a
// diagonal step needs both cells beside it free, since the player crosses one border first.
struct Distances {
    int rows;
    int cols;
    std::vector<int> steps; // -1 where unreachable
    int at(int row, int col) const { return steps[row * cols + col]; }
};

Distances distances_from(int row0, int col0) {
    const GameState& g = game_state;
    Distances d{g.platformLength, g.platformWidth,
                std::vector<int>(g.platformLength * g.platformWidth, -1)};
    if (!on_platform(row0, col0)) return d;
    std::vector<int> queue{row0 * d.cols + col0};
    d.steps[queue[0]] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        int row = queue[head] / d.cols, col = queue[head] % d.cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int r = row + dr, c = col + dc;
                if ((dr == 0 && dc == 0) || !walkable(r, c) || d.at(r, c) >= 0) continue;
                if (dr != 0 && dc != 0 && !(walkable(row, c) && walkable(r, col))) continue;
                d.steps[r * d.cols + c] = d.at(row, col) + 1;
                queue.push_back(r * d.cols + c);
            }
    }
    return d;
}

// Distances to one cell, kept while the cubes stand where they stood when it was made.
struct RouteTo {
    int row, col;
    float atX = 0.5f, atY = 0.5f; // where in the cell to go
    int front = -1, depth = -1, left = -1;
    Distances distances;
};

// The inputs of one tick of walking from the player's cell toward the route's cell.
InputSet step_toward(RouteTo* route) {
    const GameState& g = game_state;
    int left = capturables_left();
    if (route->front != g.puzzleFront || route->depth != g.puzzleDepth || route->left != left) {
        route->distances = distances_from(route->row, route->col);
        route->front = g.puzzleFront;
        route->depth = g.puzzleDepth;
        route->left = left;
    }
    const Distances& d = route->distances;
    int pr = player_row(), pc = player_col();
    int best = d.at(pr, pc), bestRow = pr, bestCol = pc;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            int r = pr + dr, c = pc + dc;
            if ((dr == 0 && dc == 0) || !walkable(r, c) || d.at(r, c) < 0) continue;
            if (dr != 0 && dc != 0 && !(walkable(pr, c) && walkable(r, pc))) continue;
            if (best < 0 || d.at(r, c) < best) {
                best = d.at(r, c);
                bestRow = r;
                bestCol = c;
            }
        }
    InputSet inputs = no_input;
    if (bestCol < pc) inputs |= direction_input(Left);
    if (bestCol > pc) inputs |= direction_input(Right);
    if (bestRow < pr) inputs |= direction_input(Up);
    if (bestRow > pr) inputs |= direction_input(Down);
    if (inputs != no_input) return inputs;
    // In the cell: on to its centre, one axis at a time as each gets there.
    float dx = route->col + route->atX - g.playerX, dy = route->row + route->atY - g.playerY;
    constexpr float half_step = walk_per_tick / 2;
    if (dx < -half_step) inputs |= direction_input(Left);
    if (dx > half_step) inputs |= direction_input(Right);
    if (dy < -half_step) inputs |= direction_input(Up);
    if (dy > half_step) inputs |= direction_input(Down);
    return inputs;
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

// One move being played: its ticks and what they brought.
struct MovePlay {
    std::vector<InputSet> ticks;
    int escapes = 0;
    bool failed = false;
    bool ended = false; // the puzzle-end logic has run
};

// The rules play "g2.wav" when a resolution captures a black cube, and only then.
bool black_captured;
void listen(SampleId sample) {
    if (sample == SampleG2) black_captured = true;
}

// Plays one tick; marks the move failed when the rules did what no good play allows.
void play_tick(InputSet inputs, const SearchMode& mode, MovePlay* move) {
    const GameState& g = game_state;
    int escapedBefore = g.escapedCount;
    int tallyBefore = g.escapeTally;
    bool waitingForEnd = g.puzzleDepth == 0 && g.stepTimer > 0;
    scripted_inputs = inputs;
    black_captured = false;
    update_tick();
    move->ticks.push_back(inputs);
    // An escape is charged in the penalty phase before new ones can fall in the same tick.
    int charged = g.escapeTally != tallyBefore ? 1 : 0;
    move->escapes += g.escapedCount - escapedBefore + charged;
    if ((g.playerCrushed && !mode.allowCrush) || g.gameOverTime != 0 || !in_game ||
        black_captured || (mode.perfectOnly && !g.perfectPossible && g.perfectTimer == 0))
        move->failed = true;
    if (waitingForEnd && (g.stepTimer == 0 || g.puzzleDepth > 0 || g.riseTimer > 0 ||
                          g.stageClearTime > 0 || g.perfectTimer > 0))
        move->ended = true;
}

constexpr int longest_walk = 240;

// Plays a tick and keeps it when the rules did what was wanted; else puts the program and the
// move back as they were and returns false.
template <typename Wanted>
bool try_tick(InputSet inputs, const SearchMode& mode, MovePlay* move, Wanted wanted) {
    ProgramState before;
    save_rules(&before);
    const size_t ticks = move->ticks.size();
    const int escapes = move->escapes;
    const bool ended = move->ended;
    play_tick(inputs, mode, move);
    if (!move->failed && wanted()) return true;
    load_rules(before);
    move->ticks.resize(ticks);
    move->escapes = escapes;
    move->failed = false;
    move->ended = ended;
    return false;
}

bool mark_placed_at(int row, int col) {
    return game_state.markPlaced && game_state.markRow == row && game_state.markCol == col;
}

void press(LogicalButton button, const SearchMode& mode, MovePlay* move) {
    if (input_state.held[button]) play_tick(no_input, mode, move);
    if (!move->failed) play_tick(button_input(button), mode, move);
}

constexpr int longest_wait = 600;

// What tells one event of the puzzle from the next.
struct PuzzleClock {
    bool rolling;
    int front, depth, left;
};

PuzzleClock puzzle_clock() {
    const GameState& g = game_state;
    return {g.stepTimer == 0, g.puzzleFront, g.puzzleDepth, capturables_left()};
}

// Walks to the centre of (row, col), then stands until the next event: a roll step completes,
// a resolution captures or lets the cubes roll on, or the puzzle ends.
void wait_at(int row, int col, float atX, float atY, const SearchMode& mode, MovePlay* move) {
    RouteTo route{row, col, atX, atY, -1, -1, -1, {}};
    for (int n = 0; n < longest_wait && !move->failed && !move->ended; ++n) {
        PuzzleClock before = puzzle_clock();
        InputSet step = step_toward(&route);
        if (step == no_input && !(player_row() == row && player_col() == col)) {
            move->failed = true;
            return;
        }
        play_tick(step, mode, move);
        PuzzleClock after = puzzle_clock();
        if (after.rolling != before.rolling || after.front != before.front ||
            after.depth != before.depth || after.left != before.left)
            return;
    }
    if (!move->ended) move->failed = true;
}

enum MoveKind : int { ArmAt, PlaceAt, ArmMark, Blast, WaitAt, Sweep };
struct Move {
    MoveKind kind;
    int row, col;
    float atX = 0.5f, atY = 0.5f; // WaitAt: where in the cell
    int dir = 0;                  // Sweep: +1 to the right, -1 to the left
};

// Arming the placed mark now captures: a capturable cube stands on it while the resolution
// waits, or lands on it as the roll under way completes.
bool arming_captures() {
    const GameState& g = game_state;
    int r = g.markRow - g.puzzleFront - (g.stepTimer == 0 ? 1 : 0);
    return g.puzzleDepth > 0 && r >= 0 && r < g.puzzleDepth && capturable(g.puzzle[r][g.markCol]);
}

// The nearest cube of a column, as a puzzle row, or -1.
int nearest_cube(int col) {
    const GameState& g = game_state;
    for (int r = g.puzzleDepth - 1; r >= 0; --r)
        if (g.puzzle[r][col] != NoCube) return r;
    return -1;
}

// The row of the cell in front of the column's nearest cube, when that cube is capturable and
// the cell free: arming it in the roll takes the cube. Else -1.
int landing_target(int col) {
    const GameState& g = game_state;
    int n = nearest_cube(col);
    if (n < 0 || !capturable(g.puzzle[n][col])) return -1;
    int row = g.puzzleFront + n + 1;
    return row < g.platformLength && g.cells[row][col] == Empty ? row : -1;
}

// From the first tick of a roll, arms the landing cells of the capturable cubes in up to three
// columns from `col` on, walking the way `dir`; first arms the mark placed in the wait, if it
// takes a cube. The player rides the border in front of the landing row: each tick it tries to
// step over it and place the mark in the next target's cell, and keeps that tick only when the
// mark went there and the rules did not crush the player; else it steps back. So the 30 ticks
// of the roll reach three columns. Plays until the roll completes.
void sweep(int col, int dir, const SearchMode& mode, MovePlay* move) {
    const GameState& g = game_state;
    struct Target {
        int row, col;
    };
    std::vector<Target> targets;
    for (int c = col; c >= 0 && c < g.platformWidth && targets.size() < 3 && (c - col) * dir < 3;
         c += dir)
        if (int row = landing_target(c); row >= 0) targets.push_back({row, c});
    const int front = g.puzzleFront;
    // The presses in turn: arm the waiting mark (-2) and let go (-1); for each target, place
    // (0), let go (1), arm (2), let go (3).
    int phase = g.markPlaced && arming_captures() ? -2 : 0;
    size_t at = 0;
    for (int n = 0; n <= roll_step_ticks() && at < targets.size() && g.stepTimer == 0 &&
                    g.puzzleFront == front;
         ++n) {
        const Target& t = targets[at];
        const int pc = player_col();
        int hx = pc < t.col ? 1 : pc > t.col ? -1 : 0;
        if (hx == 0 && phase > 0 && at + 1 < targets.size()) hx = dir;
        const InputSet across = hx > 0   ? direction_input(Right)
                                : hx < 0 ? direction_input(Left)
                                         : no_input;
        const bool inRow = player_row() == t.row;
        const bool free = !input_state.held[Mark];
        if (phase == 0 && free &&
            try_tick(across | (inRow ? no_input : direction_input(Up)) | button_input(Mark), mode,
                     move, [&t] { return mark_placed_at(t.row, t.col); })) {
            phase = 1;
            continue;
        }
        const bool pressing = (phase == -2 || phase == 2) && free;
        const InputSet press = pressing ? button_input(Mark) : no_input;
        // Up to the border, not over it: the next target's place is tried each tick.
        if (phase == 0 && !inRow && try_tick(across | direction_input(Up), mode, move, [&t] {
                return player_row() != t.row;
            }))
            continue;
        play_tick(across | press | (inRow ? direction_input(Down) : no_input), mode, move);
        if (move->failed || move->ended) return;
        if (pressing || phase == -1 || phase == 1 || phase == 3) ++phase;
        if (phase == 4) {
            phase = 0;
            ++at;
        }
    }
    // Out of the landing row and still until the roll completes.
    while (!move->failed && !move->ended && g.stepTimer == 0 && g.puzzleFront == front)
        play_tick(landing_cell(player_row(), player_col()) ? direction_input(Down) : no_input, mode,
                  move);
}

std::vector<Move> candidate_moves(const SearchMode& mode) {
    const GameState& g = game_state;
    std::vector<Move> moves;
    int left = capturables_left();
    Distances reach = distances_from(player_row(), player_col());
    auto free_cell = [&](int row, int col) {
        return row < g.platformLength && g.cells[row][col] == Empty && reach.at(row, col) >= 0;
    };
    if (left > 0 && g.puzzleDepth > 0) {
        for (int col = 0; col < g.platformWidth && !g.markPlaced; ++col) {
            int n = nearest_cube(col);
            if (n < 0) continue;
            int row = g.puzzleFront + n;
            if (capturable(g.puzzle[n][col])) {
                // A cell armed during the roll takes the cube that lands on it; armed earlier
                // it would be emptied by the resolution before the roll. A mark placed there
                // in the wait can be armed from anywhere during the roll.
                if (free_cell(row + 1, col))
                    moves.push_back({g.stepTimer == 0 ? ArmAt : PlaceAt, row + 1, col});
                // Before the roll, wait at a corner just in front of the landing cell: the
                // roll's 30 ticks then reach it and its neighbours.
                if (mode.perfectOnly && g.stepTimer > 0 && free_cell(row + 1, col) &&
                    row + 2 < g.platformLength && reach.at(row + 2, col) >= 0) {
                    constexpr float edge = 1.0f / 36;
                    moves.push_back({WaitAt, row + 2, col, edge, edge});
                    moves.push_back({WaitAt, row + 2, col, 1 - edge, edge});
                }
            } else if (n > 0 && capturable(g.puzzle[n - 1][col])) {
                // A mark waits under the black cube and is armed under the one behind it.
                for (int ahead = 1; ahead <= 2; ++ahead)
                    if (free_cell(row + ahead, col)) moves.push_back({PlaceAt, row + ahead, col});
            }
        }
        // On the first tick of a roll: a sweep to the right from every target, and one to the
        // left from a target at an edge or with none to its right (from any other it would
        // only repeat part of a sweep to the right).
        if (mode.perfectOnly && g.stepTimer == 0 && g.rollRemaining == 1.0f) {
            for (int col = 0; col < g.platformWidth; ++col) {
                if (landing_target(col) < 0) continue;
                if (col == 0 || col + 1 == g.platformWidth || landing_target(col + 1) < 0)
                    moves.push_back({Sweep, 0, col, 0.5f, 0.5f, -1});
                moves.push_back({Sweep, 0, col, 0.5f, 0.5f, 1});
            }
        }
        if (g.markPlaced && arming_captures()) moves.push_back({ArmMark, 0, 0});
        if (mode.allowAdvantage && green_mark_on_platform()) moves.push_back({Blast, 0, 0});
    }
    // Places to wait: where the player is, if no cube lands here; else the nearest such cell
    // in front of the cubes; and the nearest behind them, where holes lead there.
    int pr = player_row(), pc = player_col();
    if (!landing_cell(pr, pc)) moves.push_back({WaitAt, pr, pc});
    Move front{WaitAt, -1, -1}, back{WaitAt, -1, -1};
    for (int row = g.platformLength - 1; row >= g.raisedRows; --row)
        for (int col = 0; col < g.platformWidth; ++col) {
            if (reach.at(row, col) < 0 || landing_cell(row, col)) continue;
            bool behind = g.puzzleDepth > 0 && row < g.puzzleFront + g.puzzleDepth;
            Move& slot = behind ? back : front;
            if (slot.row < 0 || reach.at(row, col) < reach.at(slot.row, slot.col))
                slot = {WaitAt, row, col};
        }
    if (landing_cell(pr, pc) && front.row >= 0) moves.push_back(front);
    if (back.row >= 0 && !(back.row == pr && back.col == pc)) moves.push_back(back);
    return moves;
}

// Walks into (row, col) and places the mark in the tick that enters it, then walks on the
// same way while the button is let go and pressed again (if arm), so that neighbouring cells
// are armed at walking pace.
void place_in(int row, int col, bool arm, const SearchMode& mode, MovePlay* move) {
    RouteTo route{row, col, 0.5f, 0.5f, -1, -1, -1, {}};
    InputSet step = no_input;
    auto placed = [row, col] { return mark_placed_at(row, col); };
    for (int n = 0; n < longest_walk && !move->failed && !move->ended; ++n) {
        bool inside = player_row() == row && player_col() == col;
        step = inside ? no_input : step_toward(&route);
        if (!inside && step == no_input) break;
        if (!input_state.held[Mark]) {
            if (try_tick(step | button_input(Mark), mode, move, placed)) break;
            if (inside) {
                move->failed = true;
                return;
            }
        }
        play_tick(step, mode, move);
    }
    if (move->failed || move->ended) return;
    if (!placed()) {
        move->failed = true;
        return;
    }
    if (!arm) return;
    play_tick(step, mode, move);
    if (!move->failed && !move->ended) play_tick(step | button_input(Mark), mode, move);
}

MovePlay play_move(const Move& move, const SearchMode& mode) {
    MovePlay play;
    switch (move.kind) {
    case ArmAt:
    case PlaceAt:
        place_in(move.row, move.col, move.kind == ArmAt, mode, &play);
        break;
    case ArmMark:
        press(Mark, mode, &play);
        break;
    case Blast:
        press(Advantage, mode, &play);
        break;
    case WaitAt:
        wait_at(move.row, move.col, move.atX, move.atY, mode, &play);
        break;
    case Sweep:
        sweep(move.col, move.dir, mode, &play);
        break;
    }
    return play;
}

// What a state looks like relative to the puzzle, for telling apart states already met.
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

struct Node {
    PackedState state;
    int parent;
    std::vector<InputSet> ticks;
    int escapes;
    int stepsUsed;
    int left; // capturable cubes left
    long long elapsed;
    bool ended;
};

struct Met {
    int front, escapes, stepsUsed;
};

// The beam of the first layered search: narrower ones rarely reach an end on puzzles of four
// or five columns, and each round costs about twice the one before.
constexpr int first_beam = 64;

struct SearchResult {
    int goal;    // node index of the end found, or -1
    int closest; // the node nearest an end by the search's own order
    long long nodes;
    bool cut;  // the beam left states unexpanded
    bool full; // the search held as many bytes as it may
};

// What a search holds, counted as the heap blocks it asks for, so that a budget far beyond the
// machine's memory ends the search rather than the program.
constexpr long long block_overhead = 16;

template <typename T> long long heap_bytes(const std::vector<T>& v) {
    return v.capacity() ? static_cast<long long>(v.capacity() * sizeof(T)) + block_overhead : 0;
}

long long state_bytes(const PackedState& state) {
    return heap_bytes(state.at) + heap_bytes(state.word);
}

// A node, its place in the queue and the node vector's spare room as it doubles.
long long node_bytes(const Node& node) {
    return 2 * static_cast<long long>(sizeof(Node)) + 2 * static_cast<long long>(sizeof(int)) +
           state_bytes(node.state) + heap_bytes(node.ticks);
}

// A state met for the first time: its key, the map's node and bucket, and its list.
long long met_bytes(const std::string& key) {
    return static_cast<long long>(key.capacity() +
                                  sizeof(std::pair<std::string, std::vector<Met>>) +
                                  3 * sizeof(void*)) +
           2 * block_overhead;
}

// Greedy, to find an end quickly: fewest cubes left to capture or lost first (they only ever
// fall), then fewest steps, ends before the rest, then the earliest. Layered (with a beam):
// fewest steps first, then as greedy, expanding only the first `beam` states of each count of
// steps used, so that the nodes go to making the most of each stretch between roll steps.
// Only states that can still end below bound (if any) are kept. It stops at `budget` nodes
// made or `memory` bytes held.
SearchResult search(const ProgramState& start, const SearchMode& mode, long long budget,
                    long long memory, int bound, std::vector<Node>* nodes) {
    auto worse = [nodes, &mode](int a, int b) {
        const Node& x = (*nodes)[a];
        const Node& y = (*nodes)[b];
        if (mode.beam > 0 && x.stepsUsed != y.stepsUsed) return x.stepsUsed > y.stepsUsed;
        if (mode.paced) {
            const int px = x.stepsUsed + (x.left + 3) / 4, py = y.stepsUsed + (y.left + 3) / 4;
            if (px != py) return px > py;
        }
        if (x.left + x.escapes != y.left + y.escapes)
            return x.left + x.escapes > y.left + y.escapes;
        if (x.stepsUsed != y.stepsUsed) return x.stepsUsed > y.stepsUsed;
        if (x.ended != y.ended) return !x.ended;
        if (x.escapes != y.escapes) return x.escapes > y.escapes;
        return x.elapsed > y.elapsed;
    };
    std::priority_queue<int, std::vector<int>, decltype(worse)> open(worse);
    int closest = 0;
    std::unordered_map<std::string, std::vector<Met>> met;
    load_program(start);
    const int startFront = game_state.puzzleFront, startDepth = game_state.puzzleDepth;
    nodes->push_back({pack(start), -1, {}, 0, game_state.stepsUsed, capturables_left(), 0, false});
    open.push(0);
    ProgramState state;
    long long made = 1;
    long long held = node_bytes(nodes->back());
    auto drop_state = [nodes, &held](int index) {
        held -= state_bytes((*nodes)[index].state);
        (*nodes)[index].state = {};
    };
    std::vector<int> expanded; // states expanded per count of steps used
    bool cut = false;
    while (!open.empty()) {
        int index = open.top();
        open.pop();
        if ((*nodes)[index].ended) return {index, index, made, cut, false};
        if (worse(closest, index)) closest = index;
        if (made >= budget) return {-1, closest, made, cut, false};
        if (held >= memory) return {-1, closest, made, cut, true};
        if (mode.beam > 0) {
            size_t layer = static_cast<size_t>((*nodes)[index].stepsUsed);
            if (expanded.size() <= layer) expanded.resize(layer + 1);
            if (expanded[layer]++ >= mode.beam) {
                drop_state(index);
                cut = true;
                continue;
            }
        }
        unpack((*nodes)[index].state, &state);
        load_rules(state);
        for (const Move& move : candidate_moves(mode)) {
            load_rules(state);
            MovePlay play = play_move(move, mode);
            ++made;
            if (mode.perfectOnly && game_state.stepsUsed == 0 && !play.ended &&
                game_state.puzzleFront > startFront + std::min(startDepth, 2) + 1)
                play.failed = true;
            if (bound >= 0 && game_state.stepsUsed >= bound) play.failed = true;
            if (play.failed) continue;
            const Node& parent = (*nodes)[index];
            long long elapsed = parent.elapsed + static_cast<long long>(play.ticks.size());
            Node child{{},
                       index,
                       std::move(play.ticks),
                       parent.escapes + play.escapes,
                       game_state.stepsUsed,
                       capturables_left(),
                       elapsed,
                       play.ended};
            if (!child.ended) {
                auto [it, first] = met.try_emplace(relative_key());
                if (first) held += met_bytes(it->first);
                std::vector<Met>& seen = it->second;
                Met here{game_state.puzzleFront, child.escapes, child.stepsUsed};
                bool dominated = false;
                for (const Met& m : seen)
                    if (m.front <= here.front && m.escapes <= here.escapes &&
                        m.stepsUsed <= here.stepsUsed)
                        dominated = true;
                if (dominated) continue;
                held -= heap_bytes(seen);
                seen.push_back(here);
                held += heap_bytes(seen);
                // Flashes, falling pieces and messages only make the copy larger.
                ProgramState kept = save_program();
                rest_unread_fields(&kept);
                child.state = pack(kept);
            }
            held += node_bytes(child);
            nodes->push_back(std::move(child));
            open.push(static_cast<int>(nodes->size()) - 1);
        }
        drop_state(index);
    }
    return {-1, closest, made, cut, false};
}

std::vector<InputSet> plan_to(const std::vector<Node>& nodes, int index) {
    std::vector<int> path;
    for (int at = index; at >= 0; at = nodes[at].parent)
        path.push_back(at);
    std::vector<InputSet> plan;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        plan.insert(plan.end(), nodes[*it].ticks.begin(), nodes[*it].ticks.end());
    return plan;
}

// The fewest escapes, found greedily; a crush only when no plan avoids it. Without a whole
// plan, result->plan is the way to the state the search got nearest an end by.
void find_fewest_escapes(const ProgramState& start, SearchMode* mode, const SolveLimits& limits,
                         SolveResult* result) {
    std::vector<Node> nodes;
    for (bool crush : {false, true}) {
        mode->allowCrush = crush;
        nodes.clear();
        SearchResult fewest =
            search(start, *mode, limits.nodeBudget, limits.memoryBytes, -1, &nodes);
        result->nodes += fewest.nodes;
        if (fewest.goal >= 0) {
            result->plan = plan_to(nodes, fewest.goal);
            result->stepsUsed = nodes[fewest.goal].stepsUsed;
            result->escapes = nodes[fewest.goal].escapes;
            result->havePlan = true;
            return;
        }
        if (result->plan.empty()) result->plan = plan_to(nodes, fewest.closest);
        result->memoryBound = fewest.full;
        if (fewest.full) return;
    }
}

// The puzzle on the platform as it stands now.
SolvePuzzle current_puzzle() {
    const GameState& g = game_state;
    SolvePuzzle puzzle{g.platformWidth, g.puzzleDepth, {}};
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c)
            puzzle.cells[r][c] = g.puzzle[r][c];
    return puzzle;
}

// Nothing on the platform or in the count yet that the lower bound leaves out.
bool fresh_puzzle() {
    const GameState& g = game_state;
    if (g.stepCounting || g.markPlaced) return false;
    for (int j = 0; j < g.platformLength; ++j)
        for (int c = 0; c < g.platformWidth; ++c)
            if (g.cells[j][c] != Empty) return false;
    return true;
}

} // namespace

SolveResult solve_current_puzzle(const SolveLimits& limits) {
    QuietRules quiet(listen);
    const ProgramState real = save_program();
    ProgramState start = real;
    rest_unread_fields(&start);
    SolveResult result{};
    result.stepsUsed = -1;
    result.bound = -1;
    if (!limits.tryPerfect) {
        SearchMode mode{false, limits.allowAdvantage, false, 0, false};
        find_fewest_escapes(start, &mode, limits, &result);
        load_program(real);
        return result;
    }
    const int room = game_state.platformLength - game_state.puzzleFront;
    const bool fresh = fresh_puzzle();
    // On a fresh puzzle the lower bound tells a proof, and when to stop looking for better.
    const bool prove = fresh && !limits.aboveBound;
    const int bound = fresh ? relaxed_steps_bound(current_puzzle(), room, limits.allowAdvantage,
                                                  room, limits.boundVisits)
                            : 1;
    result.bound = fresh ? bound : -1;
    std::vector<Node> nodes;
    SearchMode mode{true, limits.allowAdvantage, false, 0, false};
    // A perfect at the lower bound is a proof: the greedy order finds most within half the
    // budget, and the paced one, which keeps steps and cubes left in balance, more of the rest.
    // For play, any perfect, then ones with fewer steps from searches layered by steps used
    // while the budget lasts.
    int below = prove ? bound + 1 : -1;
    while (bound <= room && result.nodes < limits.nodeBudget &&
           (below < 0 || below > std::max(bound, 1))) {
        nodes.clear();
        const bool greedy = !mode.paced && mode.beam == 0;
        long long share = limits.nodeBudget - result.nodes;
        if (greedy && prove) share /= 2;
        SearchResult found = search(start, mode, share, limits.memoryBytes, below, &nodes);
        result.nodes += found.nodes;
        // A wider or paced search would hold more again.
        result.memoryBound = found.full;
        if (found.full) break;
        if (greedy && prove) mode.paced = true;
        if (greedy && !prove) mode.beam = first_beam;
        if (!greedy && mode.beam > 0) mode.beam *= 2;
        // A beam that left states aside may miss what a wider one finds.
        if (found.goal < 0 && ((greedy && prove) || found.cut)) continue;
        if (found.goal < 0) break;
        result.plan = plan_to(nodes, found.goal);
        result.stepsUsed = nodes[found.goal].stepsUsed;
        result.havePlan = true;
        if (prove) break;
        below = result.stepsUsed;
    }
    if (fresh && bound > room) {
        result.outcome = NoPerfect;
    } else if (fresh && result.havePlan && result.stepsUsed == bound) {
        result.outcome = SolvedPerfect;
    } else {
        result.outcome = OutOfBudget;
    }
    if (result.havePlan || limits.perfectOnly || result.memoryBound) {
        load_program(real);
        return result;
    }
    // No perfect found: the fewest escapes, found greedily; a crush only when no plan avoids it.
    mode.perfectOnly = false;
    mode.beam = 0;
    mode.paced = false;
    find_fewest_escapes(start, &mode, limits, &result);
    load_program(real);
    return result;
}

void start_standard_puzzle(const SolvePuzzle& puzzle) {
    int stage = 0, wave = 0;
    for (int s = stage_count - 1; s >= 0; --s)
        for (int w = 3; w >= 0; --w)
            if (stage_table[s].width == puzzle.width &&
                stage_table[s].waves[w].depth == puzzle.depth) {
                stage = s;
                wave = w;
            }
    const WaveInfo& info = stage_table[stage].waves[wave];
    game_state = GameState{};
    input_state = InputState{};
    in_game = 1;
    game_srand(1);
    game_state.stageIndex = stage;
    begin_stage();
    // The stage begins with the puzzle's wave in place of its first.
    GameState& g = game_state;
    g.waveIndex = wave;
    g.waveRows = info.depth * info.count;
    g.introTimer = static_cast<float>(g.waveRows * 0.2 + 2.0);
    g.playerY = g.waveRows + 1.5f;
    QuietRules quiet;
    while (g.puzzleDepth == 0) {
        scripted_inputs = no_input;
        update_tick();
    }
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            g.puzzle[r][c] = g.puzzleSaved[r][c] = puzzle.cells[r][c];
    update_target_flags();
}

int standard_room(const SolvePuzzle& puzzle) {
    start_standard_puzzle(puzzle);
    return game_state.platformLength - game_state.puzzleFront;
}

SolveResult solve_puzzle(const SolvePuzzle& puzzle, const SolveLimits& limits) {
    start_standard_puzzle(puzzle);
    return solve_current_puzzle(limits);
}

namespace {
std::string first_message;
void keep_first_message(const char* text) {
    if (first_message.empty()) first_message = text;
}
} // namespace

std::string replay_standard(const SolvePuzzle& puzzle, int par, const std::vector<InputSet>& plan,
                            int* stepsUsed) {
    start_standard_puzzle(puzzle);
    game_state.stepsPar = par;
    QuietRules quiet;
    first_message.clear();
    message_observer = keep_first_message;
    for (InputSet inputs : plan) {
        scripted_inputs = inputs;
        update_tick();
    }
    *stepsUsed = game_state.stepsUsed;
    first_message.clear();
    // The perfect's lines come 1.2 seconds after the puzzle ends.
    bool perfect = game_state.perfectTimer > 0;
    for (int n = 0; n < 90 && perfect && first_message.empty(); ++n) {
        scripted_inputs = no_input;
        update_tick();
    }
    return perfect ? first_message : std::string();
}

int roll_step_ticks() {
    int ticks = 0;
    for (float remaining = 1.0f; remaining > 0; remaining -= roll_speed * tick_step)
        ++ticks;
    return ticks;
}

int perfect_from_here(const std::vector<InputSet>& plan) {
    const ProgramState before = save_program();
    int stepsUsed = -1;
    {
        QuietRules quiet;
        // Stopped as soon as the plan has failed: a lost game would go on to the title, whose
        // state no program copy keeps.
        const GameState& g = game_state;
        for (size_t t = 0;
             t < plan.size() && g.perfectTimer == 0 && g.perfectPossible && g.gameOverTime == 0;
             ++t) {
            scripted_inputs = plan[t];
            update_tick();
        }
        if (g.perfectTimer > 0) stepsUsed = g.stepsUsed;
    }
    load_program(before);
    return stepsUsed;
}

int record_on_platform() {
    const GameState& g = game_state;
    const int group = find_puzzle_group(g.platformWidth, g.puzzleDepth);
    if (!puzzleFilesLoaded || group < 0 || g.stepsPar < 0) return -1;
    for (int k = 0; k < puzzles_per_group; ++k) {
        SolvePuzzle record;
        int badRow = 0, badCol = 0;
        if (!read_record(groupData, group, k, &record, &badRow, &badCol)) continue;
        bool same = true;
        for (int r = 0; r < record.depth && same; ++r)
            for (int c = 0; c < record.width && same; ++c) {
                CubeType type = g.puzzle[r][c] == Hidden ? Normal : g.puzzle[r][c];
                same = type == record.cells[r][c];
            }
        if (same) return k;
    }
    return -1;
}

bool read_record(const signed char* groups, int g, int k, SolvePuzzle* puzzle, int* badRow,
                 int* badCol) {
    static const CubeType codes[] = {Normal, Green, Black};
    *puzzle = {puzzle_groups[g].width, puzzle_groups[g].depth, {}};
    const signed char* record = groups + g * group_bytes + k * record_bytes;
    for (int r = 0; r < puzzle->depth; ++r)
        for (int c = 0; c < puzzle->width; ++c) {
            signed char code = record[r * record_row_bytes + c];
            if (code < 0 || code > 2) {
                *badRow = r;
                *badCol = c;
                return false;
            }
            puzzle->cells[r][c] = codes[code];
        }
    return true;
}

const char* const search_memory_range = "(1 to 65536 MiB)";

bool parse_search_memory(const char* text, long long* bytes) {
    long long mib = 0;
    if (!parse_number(text, 1, 65536, &mib)) return false;
    *bytes = mib << 20;
    return true;
}

std::vector<ScriptLine> plan_script(const std::vector<InputSet>& plan) {
    std::vector<ScriptLine> script;
    for (InputSet inputs : plan) {
        if (!script.empty() && script.back().inputs == inputs)
            ++script.back().count;
        else
            script.push_back({1, inputs});
    }
    return script;
}

void write_script(std::FILE* file, const std::vector<ScriptLine>& script) {
    for (const ScriptLine& line : script)
        std::fprintf(file, "%lld %s\n", line.count, format_inputs(line.inputs).c_str());
}
