// The moves the search plays through the real tick (sample_input and update_game, from scripted
// logical inputs). A resolution that captures nothing empties every armed cell, and the cubes
// roll only after one: cells that are to take a rolling cube must be armed during its 30-tick
// roll. The moves, from wherever the last one left the player:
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
// A plan with escapes uses no sweeps or corners. A move fails when the real rules do not do
// what it meant: the walk is blocked, a black cube is captured, the game is lost, or (for a
// perfect) a cube escapes or the player is crushed.
#include "solve_local.h"

#include "input/input.h"
#include "play/play.h"

namespace {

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

// A step from (row, col) by (dr, dc) onto a walkable cell crosses no cube: a diagonal one needs
// both cells beside it free, since the player crosses one border first. The walks test it after
// the cheaper checks.
bool corners_open(int row, int col, int dr, int dc) {
    return dr == 0 || dc == 0 || (walkable(row, col + dc) && walkable(row + dr, col));
}

// A cube lands on the cell when the next roll step completes.
bool landing_cell(int row, int col) {
    const GameState& g = game_state;
    return g.puzzleDepth > 0 && cube_on_cell(row - 1, col) && row - 1 >= g.puzzleFront;
}

// Walking distances in ticks-free steps from the player's cell over cube-free cells.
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
                if ((dr == 0 && dc == 0) || !walkable(r, c) || d.at(r, c) >= 0 ||
                    !corners_open(row, col, dr, dc))
                    continue;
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

// Works the distances out again once the cubes have rolled or been taken.
void refresh_route(RouteTo* route) {
    const GameState& g = game_state;
    int left = capturables_left();
    if (route->front == g.puzzleFront && route->depth == g.puzzleDepth && route->left == left)
        return;
    route->distances = distances_from(route->row, route->col);
    route->front = g.puzzleFront;
    route->depth = g.puzzleDepth;
    route->left = left;
}

// Of the cell (*row, *col) and those the player can step to from it, the first found nearest
// the route's cell.
void nearest_step(const Distances& d, int* row, int* col) {
    const int pr = *row, pc = *col;
    int best = d.at(pr, pc);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            int r = pr + dr, c = pc + dc;
            if ((dr == 0 && dc == 0) || !walkable(r, c) || d.at(r, c) < 0 ||
                !corners_open(pr, pc, dr, dc))
                continue;
            if (best < 0 || d.at(r, c) < best) {
                best = d.at(r, c);
                *row = r;
                *col = c;
            }
        }
}

// The directions along the signs of dx and dy: negative is left or up.
InputSet heading(int dx, int dy) {
    InputSet inputs = no_input;
    if (dx < 0) inputs |= direction_input(Direction::Left);
    if (dx > 0) inputs |= direction_input(Direction::Right);
    if (dy < 0) inputs |= direction_input(Direction::Up);
    if (dy > 0) inputs |= direction_input(Direction::Down);
    return inputs;
}

// The way along one axis to a point `d` away in the cell, or 0 within half a tick's walk.
int within_cell(float d) {
    constexpr float half_step = walk_per_tick / 2;
    return d < -half_step ? -1 : d > half_step ? 1 : 0;
}

// The inputs of one tick of walking from the player's cell toward the route's cell.
InputSet step_toward(RouteTo* route) {
    refresh_route(route);
    const int pr = player_row(), pc = player_col();
    int row = pr, col = pc;
    nearest_step(route->distances, &row, &col);
    if (row != pr || col != pc) return heading(col - pc, row - pr);
    // In the cell: on to its centre, one axis at a time as each gets there.
    const GameState& g = game_state;
    float dx = route->col + route->atX - g.playerX, dy = route->row + route->atY - g.playerY;
    return heading(within_cell(dx), within_cell(dy));
}

// The rules play "g2.wav" when a resolution captures a black cube, and only then.
bool black_captured;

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
        if (g.puzzle[r][col] != CubeType::NoCube) return r;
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

struct Target {
    int row, col;
};

// A sweep under way: its targets, the one it goes for and the press it is at. The presses in
// turn: arm the waiting mark (-2) and let go (-1); for each target, place (0), let go (1), arm
// (2), let go (3).
struct Sweeper {
    std::vector<Target> targets;
    int dir;
    size_t at;
    int phase;
};

// The landing cells of the capturable cubes in up to three columns from `col` on, the way `dir`.
std::vector<Target> sweep_targets(int col, int dir) {
    const GameState& g = game_state;
    std::vector<Target> targets;
    for (int c = col; c >= 0 && c < g.platformWidth && targets.size() < 3 && (c - col) * dir < 3;
         c += dir)
        if (int row = landing_target(c); row >= 0) targets.push_back({row, c});
    return targets;
}

// Toward the target's column; once in it with the mark placed, on the sweep's way to the next.
InputSet sweep_across(const Sweeper& s) {
    const Target& t = s.targets[s.at];
    const int pc = player_col();
    int hx = pc < t.col ? 1 : pc > t.col ? -1 : 0;
    if (hx == 0 && s.phase > 0 && s.at + 1 < s.targets.size()) hx = s.dir;
    return heading(hx, 0);
}

// One tick of a sweep; false when the move failed or the puzzle ended.
bool sweep_tick(Sweeper* s, const SearchMode& mode, MovePlay* move) {
    const Target& t = s->targets[s->at];
    const InputSet across = sweep_across(*s);
    const bool inRow = player_row() == t.row;
    const bool free = !input_state.held[LogicalButton::Mark];
    if (s->phase == 0 && free &&
        try_tick(across | (inRow ? no_input : direction_input(Direction::Up)) |
                     button_input(LogicalButton::Mark),
                 mode, move, [&t] { return mark_placed_at(t.row, t.col); })) {
        s->phase = 1;
        return true;
    }
    const bool pressing = (s->phase == -2 || s->phase == 2) && free;
    const InputSet press = pressing ? button_input(LogicalButton::Mark) : no_input;
    // Up to the border, not over it: the next target's place is tried each tick.
    if (s->phase == 0 && !inRow &&
        try_tick(across | direction_input(Direction::Up), mode, move,
                 [&t] { return player_row() != t.row; }))
        return true;
    play_tick(across | press | (inRow ? direction_input(Direction::Down) : no_input), mode, move);
    if (move->failed || move->ended) return false;
    if (pressing || s->phase == -1 || s->phase == 1 || s->phase == 3) ++s->phase;
    if (s->phase == 4) {
        s->phase = 0;
        ++s->at;
    }
    return true;
}

// From the first tick of a roll, arms the landing cells of the capturable cubes in up to three
// columns from `col` on, walking the way `dir`; first arms the mark placed in the wait, if it
// takes a cube. The player rides the border in front of the landing row: each tick it tries to
// step over it and place the mark in the next target's cell, and keeps that tick only when the
// mark went there and the rules did not crush the player; else it steps back. So the 30 ticks
// of the roll reach three columns. Plays until the roll completes.
void sweep(int col, int dir, const SearchMode& mode, MovePlay* move) {
    const GameState& g = game_state;
    Sweeper s{sweep_targets(col, dir), dir, 0, g.markPlaced && arming_captures() ? -2 : 0};
    const int front = g.puzzleFront;
    for (int n = 0; n <= roll_step_ticks() && s.at < s.targets.size() && g.stepTimer == 0 &&
                    g.puzzleFront == front;
         ++n)
        if (!sweep_tick(&s, mode, move)) return;
    // Out of the landing row and still until the roll completes.
    while (!move->failed && !move->ended && g.stepTimer == 0 && g.puzzleFront == front)
        play_tick(landing_cell(player_row(), player_col()) ? direction_input(Direction::Down)
                                                           : no_input,
                  mode, move);
}

// A cell without a mark that the player can walk to.
bool free_cell(const Distances& reach, int row, int col) {
    const GameState& g = game_state;
    return row < g.platformLength && g.cells[row][col] == Empty && reach.at(row, col) >= 0;
}

// The moves for a capturable cube at the front of its column, standing on `row`.
void add_landing_moves(int row, int col, const Distances& reach, const SearchMode& mode,
                       std::vector<Move>* moves) {
    const GameState& g = game_state;
    if (!free_cell(reach, row + 1, col)) return;
    // A cell armed during the roll takes the cube that lands on it; armed earlier it would be
    // emptied by the resolution before the roll. A mark placed there in the wait can be armed
    // from anywhere during the roll.
    moves->push_back({g.stepTimer == 0 ? ArmAt : PlaceAt, row + 1, col});
    // Before the roll, wait at a corner just in front of the landing cell: the roll's 30 ticks
    // then reach it and its neighbours.
    if (mode.perfectOnly && g.stepTimer > 0 && row + 2 < g.platformLength &&
        reach.at(row + 2, col) >= 0) {
        constexpr float edge = 1.0f / 36;
        moves->push_back({WaitAt, row + 2, col, edge, edge});
        moves->push_back({WaitAt, row + 2, col, 1 - edge, edge});
    }
}

// The moves for the nearest cube of a column, while the mark is free.
void add_column_moves(int col, const Distances& reach, const SearchMode& mode,
                      std::vector<Move>* moves) {
    const GameState& g = game_state;
    int n = nearest_cube(col);
    if (n < 0) return;
    int row = g.puzzleFront + n;
    if (capturable(g.puzzle[n][col])) {
        add_landing_moves(row, col, reach, mode, moves);
    } else if (n > 0 && capturable(g.puzzle[n - 1][col])) {
        // A mark waits under the black cube and is armed under the one behind it.
        for (int ahead = 1; ahead <= 2; ++ahead)
            if (free_cell(reach, row + ahead, col)) moves->push_back({PlaceAt, row + ahead, col});
    }
}

// On the first tick of a roll: a sweep to the right from every target, and one to the left
// from a target at an edge or with none to its right (from any other it would only repeat part
// of a sweep to the right).
void add_sweeps(std::vector<Move>* moves) {
    const GameState& g = game_state;
    for (int col = 0; col < g.platformWidth; ++col) {
        if (landing_target(col) < 0) continue;
        if (col == 0 || col + 1 == g.platformWidth || landing_target(col + 1) < 0)
            moves->push_back({Sweep, 0, col, 0.5f, 0.5f, -1});
        moves->push_back({Sweep, 0, col, 0.5f, 0.5f, 1});
    }
}

// The nearest cells where no cube lands, in front of the cubes and behind them.
void nearest_waits(const Distances& reach, Move* front, Move* back) {
    const GameState& g = game_state;
    for (int row = g.platformLength - 1; row >= g.raisedRows; --row)
        for (int col = 0; col < g.platformWidth; ++col) {
            if (reach.at(row, col) < 0 || landing_cell(row, col)) continue;
            bool behind = g.puzzleDepth > 0 && row < g.puzzleFront + g.puzzleDepth;
            Move& slot = behind ? *back : *front;
            if (slot.row < 0 || reach.at(row, col) < reach.at(slot.row, slot.col))
                slot = {WaitAt, row, col};
        }
}

// Places to wait: where the player is, if no cube lands here; else the nearest such cell in
// front of the cubes; and the nearest behind them, where holes lead there.
void add_waits(const Distances& reach, std::vector<Move>* moves) {
    int pr = player_row(), pc = player_col();
    if (!landing_cell(pr, pc)) moves->push_back({WaitAt, pr, pc});
    Move front{WaitAt, -1, -1}, back{WaitAt, -1, -1};
    nearest_waits(reach, &front, &back);
    if (landing_cell(pr, pc) && front.row >= 0) moves->push_back(front);
    if (back.row >= 0 && !(back.row == pr && back.col == pc)) moves->push_back(back);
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
        if (!input_state.held[LogicalButton::Mark]) {
            if (try_tick(step | button_input(LogicalButton::Mark), mode, move, placed)) break;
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
    if (!move->failed && !move->ended)
        play_tick(step | button_input(LogicalButton::Mark), mode, move);
}

} // namespace

void listen_for_black(SampleId sample) {
    if (sample == SampleG2) black_captured = true;
}

std::vector<Move> candidate_moves(const SearchMode& mode) {
    const GameState& g = game_state;
    std::vector<Move> moves;
    Distances reach = distances_from(player_row(), player_col());
    if (capturables_left() > 0 && g.puzzleDepth > 0) {
        for (int col = 0; col < g.platformWidth && !g.markPlaced; ++col)
            add_column_moves(col, reach, mode, &moves);
        if (mode.perfectOnly && g.stepTimer == 0 && g.rollRemaining == 1.0f) add_sweeps(&moves);
        if (g.markPlaced && arming_captures()) moves.push_back({ArmMark, 0, 0});
        if (mode.allowAdvantage && green_mark_on_platform()) moves.push_back({Blast, 0, 0});
    }
    add_waits(reach, &moves);
    return moves;
}

MovePlay play_move(const Move& move, const SearchMode& mode) {
    MovePlay play;
    switch (move.kind) {
    case ArmAt:
    case PlaceAt:
        place_in(move.row, move.col, move.kind == ArmAt, mode, &play);
        break;
    case ArmMark:
        press(LogicalButton::Mark, mode, &play);
        break;
    case Blast:
        press(LogicalButton::Advantage, mode, &play);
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
