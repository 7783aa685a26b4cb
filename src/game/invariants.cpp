// The invariants the rules keep between ticks: indices inside the grids, values inside their
// enumerations, positions on the platform. The soak and the tests check them every tick.
#include "game/game.h"

#include <cmath>

namespace {

// Tests the global game state against the rules and names the first one that is broken.
// check_game_invariants runs the checks in a fixed order and stops at the first fault, because
// later checks take as given what earlier ones have tested. Each check returns null when its rules
// hold and a string literal otherwise, and none of them changes the state. Finiteness goes through
// a table built from the state's own field list; the other rules are written out by hand.
constexpr int max_platform_length = 47; // longest stage plus one reward row per puzzle

bool between(int value, int low, int high) {
    return value >= low && value <= high;
}

bool valid_timer(float value) {
    return std::isfinite(value) && value >= 0;
}

const char* check_cell(int r, int c, int* marked) {
    const GameState& g = game_state;
    const CellState cell = g.cells[r][c];
    if (!between(cell, Empty, Armed)) return "a cell holds no valid mark";
    const bool onPlatform = r < g.platformLength && c < g.platformWidth;
    // Rows past the near edge must be empty, because a reward row lengthens the platform and would
    // bring an old mark into play.
    if (!onPlatform && cell != Empty) return "a cell off the platform is marked";
    if (cell == Marked) ++*marked;
    const float flash = g.cellFlash[r][c];
    // The negated range also reports NaN, which fails both comparisons; flash < 0 || flash > 1
    // would let it pass.
    if (!(flash >= 0 && flash <= 1)) return "a capture flash is outside [0, 1]";
    return nullptr;
}

// Every real of the state is a number: the walk covers each field of the state's list.
bool finite(float value) {
    return std::isfinite(value);
}
// Lets the field table call finite on counters too. Unscoped enumerations such as CellState
// promote to int and land here, while CubeType does not convert and needs its own overload.
bool finite(int) {
    return true;
}
bool finite(CubeType) {
    return true;
}
bool finite(const Vec3f& v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}
// The field table sees a piece only as a whole, so a real added to DebrisPiece has to be added
// here by hand.
bool finite(const DebrisPiece& p) {
    return finite(p.col) && finite(p.height) && finite(p.fallSpeed) && finite(p.row) &&
           finite(p.angle) && finite(p.spin) && finite(p.delay);
}
bool finite(const MessageLine& line) {
    return finite(line.pos);
}
// Unwraps one array dimension per call, so a grid goes from rows to cells and then to the
// element's overload. The float and int overloads must stay above it, as calls on built-in types
// find only what is declared before.
template <typename T, size_t n> bool finite(const T (&values)[n]) {
    for (const T& value : values)
        if (!finite(value)) return false;
    return true;
}

struct FiniteCheck {
    bool (*holds)();
    const char* fault;
};
// Holds one row per field of the list, with the field's name pasted into the fault text. A field
// added to the list is covered without further work, and one whose type no overload accepts stops
// the build.
const FiniteCheck finite_checks[] = {
#define FINITE_CHECK(type, name, dimensions, role)                                                 \
    {[] { return finite(game_state.name); }, #name " holds a real that is not a finite number"},
    GAME_STATE_FIELDS(FINITE_CHECK)
#undef FINITE_CHECK
};

const char* check_finite() {
    for (const FiniteCheck& check : finite_checks)
        if (!check.holds()) return check.fault;
    return nullptr;
}

const char* check_cells() {
    const GameState& g = game_state;
    int marked = 0;
    for (int r = 0; r < grid_rows; ++r)
        for (int c = 0; c < grid_cols; ++c)
            if (const char* fault = check_cell(r, c, &marked)) return fault;
    if (marked != g.markPlaced) return "placed marks and markPlaced disagree";
    if (!g.markPlaced) return nullptr;
    // The range test must come before the lookup below, which indexes cells with these values.
    // With no mark placed they may be left over from an older one.
    if (!between(g.markCol, 0, g.platformWidth - 1) || !between(g.markRow, 0, g.platformLength - 1))
        return "the placed mark is off the platform";
    if (g.cells[g.markRow][g.markCol] != Marked) return "the placed mark's cell is not Marked";
    // The rule runs one way only: the second press arms the cell and clears markPlaced but leaves
    // ownMarkActive at 1, so that capture_cell can still score 100 instead of 200 there.
    if (!g.ownMarkActive) return "a placed mark without ownMarkActive";
    return nullptr;
}

const char* check_puzzle() {
    const GameState& g = game_state;
    if (!between(g.puzzleDepth, 0, puzzle_rows)) return "puzzleDepth outside 0 .. 9";
    if (g.puzzleDepth == 0) return nullptr;
    if (g.raisedRows > g.puzzleFront) return "raisedRows beyond puzzleFront";
    // With ERASE MODE 1 the resolution looks up cells as far as row puzzleFront + puzzleDepth - 1,
    // which this bound keeps inside the grid.
    if (g.puzzleFront + g.puzzleDepth > grid_rows) return "the puzzle reaches beyond the grid";
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c)
            if (!between(static_cast<int>(g.puzzle[r][c]), static_cast<int>(CubeType::NoCube),
                         static_cast<int>(CubeType::Hidden)))
                return "a puzzle cell holds no valid cube";
    return nullptr;
}

const char* check_player() {
    const GameState& g = game_state;
    if (!(g.playerX >= 0 && g.playerX <= g.platformWidth)) return "playerX off the platform";
    if (!std::isfinite(g.playerY)) return "playerY is not finite";
    // The limits along the platform bind only in a running game. With raisedRows at 5, a playerY
    // of 4.0 passes and 3.9 fails.
    if (g.gameOverTime == 0) {
        if (g.playerY > g.platformLength) return "playerY beyond the near edge";
        // The block rises after the limits of the tick: the player is pushed on the next one.
        if (g.playerY < g.raisedRows - 1) return "playerY inside the raised block";
    }
    return nullptr;
}

const char* check_counters() {
    const GameState& g = game_state;
    // Must be tested first, since the index is used on stage_table just below.
    if (!between(g.stageIndex, 0, stage_count - 1)) return "stageIndex outside the table";
    // change_wave raises waveIndex before comparing it with the waves switch, so during the
    // stage-clear sequence it stands one past the last wave played.
    if (!between(g.waveIndex, 0, 4)) return "waveIndex outside 0 .. 4";
    const StageInfo& stage = stage_table[g.stageIndex];
    if (g.platformWidth != stage.width) return "platformWidth differs from the stage's";
    if (g.escapesPerRow != g.platformWidth - 1) return "escapesPerRow is not platformWidth - 1";
    if (!between(g.platformLength, 0, max_platform_length)) return "platformLength outside 0 .. 47";
    if (!between(g.raisedRows, 0, g.waveRows)) return "raisedRows outside 0 .. waveRows";
    // run_block_rise starts gameOverTime in the same step that brings the block to the platform's
    // full length, so the two may be equal only in a lost game.
    if (g.gameOverTime == 0 && g.raisedRows >= g.platformLength)
        return "the block fills the platform in a running game";
    if (!between(g.escapeTally, 0, g.escapesPerRow))
        return "escapeTally outside 0 .. escapesPerRow";
    if (g.escapedCount < 0 || g.pendingRowFalls < 0) return "a negative penalty count";
    if (!between(g.rollPhase, 0, 3)) return "rollPhase outside 0 .. 3";
    if (!(g.rollRemaining >= 0 && g.rollRemaining <= 1)) return "rollRemaining outside [0, 1]";
    if (!between(g.pauseSelection, 0, pause_item_count - 1))
        return "pauseSelection outside the pause menu";
    if (!between(g.cameraIndex, 0, 1)) return "cameraIndex outside 0 .. 1";
    // A timer left slightly below zero by a tick counts as a fault, so the phase that runs it down
    // has to set it to 0, as run_stage_intro and count_bonus do.
    const float timers[] = {g.stepTimer,    g.stunTimer,      g.rowFallTimer,   g.rowFallPause,
                            g.riseTimer,    g.escapeTimer,    g.perfectTimer,   g.againTimer,
                            g.gameOverTime, g.stageClearTime, g.bonusTickTimer, g.introTimer};
    for (float timer : timers)
        if (!valid_timer(timer)) return "a timer is negative or not finite";
    return nullptr;
}

} // namespace

const char* check_game_invariants() {
    // A state no stage has been set up in yet is all zero.
    if (game_state.platformWidth == 0) return nullptr;
    const char* broken = check_finite();
    // Vouches for platformWidth, platformLength and raisedRows, which the checks after it use as
    // loop bounds and limits.
    if (!broken) broken = check_counters();
    if (!broken) broken = check_cells();
    if (!broken) broken = check_puzzle();
    if (!broken) broken = check_player();
    return broken;
}
