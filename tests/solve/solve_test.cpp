#include "solve.h"
#include "starts.h"

#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Rows from far to near, '/' between them: N normal, G green, B black, . no cube.
SolvePuzzle puzzle_of(const std::string& rows) {
    SolvePuzzle puzzle{4, 1, {}};
    int r = 0, c = 0;
    for (char cell : rows) {
        if (cell == '/') {
            ++r;
            c = 0;
            continue;
        }
        puzzle.cells[r][c++] = cell == 'G'   ? CubeType::Green
                               : cell == 'B' ? CubeType::Black
                               : cell == '.' ? CubeType::NoCube
                                             : CubeType::Normal;
    }
    puzzle.depth = r + 1;
    puzzle.width = c;
    return puzzle;
}

class Solver : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        use_scripted_input();
    }
};

struct BestCase {
    const char* rows;
    bool advantage;
    int stepsUsed;
};

// The solver's proven best is played through the rules: with par one above it the play earns
// "TRUE GENIUS!!", with par equal to it "PERFECT!", each at exactly the reported count.
TEST_F(Solver, BestPerfectPlaysAsReported) {
    const BestCase cases[] = {
        {"GNNN/NGGG", true, 1}, // a blast takes the far row with the near one
        {"GNNN/GNGN", true, 1}, // the near row armed in one roll, blasts take the far one
        {"BBGN/NGNB", true, 2},
        {"BBGN/NGNB", false, 2},
        {"NNNN/BGBB", false, 3},     // cubes behind blacks come onto the mark, one a stretch
        {"GGGN/GGBG", true, 1},      // a blast spares the black cube on the placed mark
        {"GNNN/GNGN/NGBN", true, 1}, // with the black cube shielded, one stretch takes all
        // Four rows apart, the far and near cubes are not all reached in one roll.
        {"NN../..../..../NNN.", true, 2},
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.rows + std::string(c.advantage ? "" : " without Advantage"));
        SolveLimits limits;
        limits.allowAdvantage = c.advantage;
        limits.aboveBound = false;
        limits.nodeBudget = 200000;
        SolvePuzzle puzzle = puzzle_of(c.rows);
        SolveResult best = solve_puzzle(puzzle, limits);
        ASSERT_EQ(best.outcome, SolvedPerfect);
        EXPECT_EQ(best.stepsUsed, c.stepsUsed);
        EXPECT_EQ(best.escapes, 0);
        int stepsUsed = -1;
        EXPECT_EQ(replay_from_start(puzzle, standard_start(puzzle), c.stepsUsed + 1, best.plan,
                                    &stepsUsed),
                  "TRUE GENIUS!!");
        EXPECT_EQ(stepsUsed, c.stepsUsed);
        EXPECT_EQ(
            replay_from_start(puzzle, standard_start(puzzle), c.stepsUsed, best.plan, &stepsUsed),
            "PERFECT!");
    }
}

// Full records where taking each cube as soon as it can be taken costs two to three times the
// roll steps: within the default budget the search for play finds a perfect near the bound,
// and it plays through the rules to the count reported.
TEST_F(Solver, PlayFindsFewStepsWhereGreedCostsMany) {
    const BestCase cases[] = {
        {"NNGGN/NNNBG/BGNGN/NNNNB", true, 7}, // the first perfect found takes 18
        {"NNNNN/NNGNN/NBBGN/NNNNG", true, 5}, // 14
        {"NNBN/GNNG/NNNN/NGNN", true, 4},     // 6
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.rows);
        SolvePuzzle puzzle = puzzle_of(c.rows);
        SolveLimits limits;
        limits.perfectOnly = true;
        SolveResult best = solve_puzzle(puzzle, limits);
        ASSERT_TRUE(best.havePlan);
        EXPECT_LE(best.stepsUsed, c.stepsUsed);
        int stepsUsed = -1;
        EXPECT_EQ(replay_from_start(puzzle, standard_start(puzzle), best.stepsUsed, best.plan,
                                    &stepsUsed),
                  "PERFECT!");
        EXPECT_EQ(stepsUsed, best.stepsUsed);
    }
}

// A full row of black cubes rolls onto a player in front of it at the near edge, and cubes
// falling off a crushed player escape: proven to have no perfect, but a plan that lets the
// fewest go.
TEST_F(Solver, NoPerfectGivesTheFewestEscapes) {
    SolveLimits limits;
    limits.aboveBound = false;
    limits.nodeBudget = 200000;
    SolvePuzzle puzzle = puzzle_of("BBBB/NNNN");
    SolveResult result = solve_puzzle(puzzle, limits);
    EXPECT_EQ(result.outcome, NoPerfect);
    ASSERT_TRUE(result.havePlan);
    EXPECT_GT(result.escapes, 0);
    int stepsUsed = -1;
    EXPECT_EQ(replay_from_start(puzzle, standard_start(puzzle), 9, result.plan, &stepsUsed), "");

    limits.perfectOnly = true;
    result = solve_puzzle(puzzle, limits);
    EXPECT_EQ(result.outcome, NoPerfect);
    EXPECT_FALSE(result.havePlan);
}

// A player who meets the puzzle at the near edge cannot capture before it has rolled three
// steps: still a plan, with escapes or a late perfect.
TEST_F(Solver, APlayerFarFromThePuzzleStillGetsAPlan) {
    start_standard_puzzle(puzzle_of("NNNN/NNNN"));
    game_state.playerY = game_state.platformLength - 0.5f;
    SolveLimits limits;
    limits.nodeBudget = 200000;
    SolveResult result = solve_current_puzzle(limits);
    EXPECT_TRUE(result.havePlan);
}

// When the budget runs out before any plan, the result still gives the way to the state the
// search got nearest an end, so a player can go on and solve again from there; it plays through
// the rules without a crush, a black capture or a lost game.
TEST_F(Solver, WithoutAWholePlanTheWayStillLeadsOn) {
    start_standard_puzzle(puzzle_of("BNBN/NBNB/BNNB"));
    SolveLimits limits;
    limits.nodeBudget = 200;
    SolveResult result = solve_current_puzzle(limits);
    ASSERT_FALSE(result.havePlan);
    ASSERT_FALSE(result.plan.empty());
    for (InputSet inputs : result.plan) {
        scripted_inputs = inputs;
        update_tick();
        ASSERT_EQ(game_state.playerCrushed, 0);
        ASSERT_EQ(game_state.gameOverTime, 0);
    }
    EXPECT_GT(game_state.puzzleDepth, 0);
}

// Each of these once ended perfect below the bound of its day: a black cube left by a blast on
// the placed mark, or a cube behind another taken by the mark in every stretch. The best play
// the search finds must never end below the bound.
TEST_F(Solver, NoPlayEndsBelowTheBound) {
    const BestCase cases[] = {
        {"GNNB/BNBN", true, 0},
        {"NGGG/BBBN", false, 0},
        {"NNNN/BGBB", false, 0},
        {"GGGN/GGBG", true, 0},
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.rows + std::string(c.advantage ? "" : " without Advantage"));
        SolvePuzzle puzzle = puzzle_of(c.rows);
        SolveLimits limits;
        limits.allowAdvantage = c.advantage;
        limits.perfectOnly = true;
        limits.boundVisits = 1; // no early stop at the bound: look for better while budget lasts
        SolveResult best = solve_puzzle(puzzle, limits);
        ASSERT_TRUE(best.havePlan);
        int bound = relaxed_steps_bound(puzzle, standard_room(puzzle), c.advantage, 20, 1000000);
        EXPECT_GE(best.stepsUsed, bound);
    }
}

struct BoundCase {
    const char* rows;
    bool advantage;
    int bound; // 99: no perfect
};

// The lower bound holds against what the rules allow in one roll: cells armed by walking lie in
// three neighbouring columns and three neighbouring rows; the placed mark takes one more cube,
// behind another one or not; a blast takes the squares of every green mark, sparing one black
// cube on the placed mark.
TEST(SolverBound, CountsWhatOneRollCanArm) {
    reset_program_state(); // the rule switches at their defaults
    const BoundCase cases[] = {
        {"NNNN", true, 1},        // three walked cells and the mark
        {"NNNNN", true, 2},       // one cube too many for one roll
        {"NNNNN/NNNNN", true, 3}, // four a roll at most: ten need three
        {"GNNNN", true, 1},       // the blast around the green takes its neighbour
        {"GNNNN", false, 2},
        {"NNNN/BNNB", true, 2},  // two cubes behind blacks: the mark takes one a stretch
        {"NBNN/GNBG", true, 2},  // a press blasts every mark; the placed one shields one black
        {"GGGN/GGBG", true, 1},  // the mark shields the black cube beside both greens
        {"NNNN/BBBB", true, 99}, // no way past a row of blacks
        {"BBBB", true, 0},       // nothing to capture
        {"NN../..../..../NNN.", true, 2}, // four rows apart: one roll reaches one end
        {"N.../..../..../NNN.", true, 1}, // and the mark the other
        {"NN../..../NNN.", true, 1},      // three rows apart: one roll reaches both
        {"GN../..../..../NNN.", true, 1}, // the blast around the far green takes its neighbour
        {"GN../..../..../NNN.", false, 2},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.rows);
        int bound = relaxed_steps_bound(puzzle_of(c.rows), 11, c.advantage, 20, 1000000);
        EXPECT_EQ(bound, c.bound == 99 ? 21 : c.bound);
    }
    // With "FILTER BY MARK" off a blast arms the mark's cell as well: no black cube is spared.
    rule_switches.filterByMark = 0;
    EXPECT_EQ(relaxed_steps_bound(puzzle_of("NBNN/GNBG"), 11, true, 20, 1000000), 3);
    EXPECT_EQ(relaxed_steps_bound(puzzle_of("GGGN/GGBG"), 11, true, 20, 1000000), 2);
    reset_program_state();
}

TEST_F(Solver, LeavesTheProgramAsItFoundIt) {
    start_standard_puzzle(puzzle_of("GNNN/GNGN"));
    const GameState before = game_state;
    const std::uint64_t randomBefore = game_rand_state();
    SolveLimits limits;
    solve_current_puzzle(limits);
    EXPECT_EQ(std::memcmp(&before, &game_state, sizeof before), 0);
    EXPECT_EQ(game_rand_state(), randomBefore);
}

TEST_F(Solver, OutOfBudgetIsNotAProof) {
    SolveLimits limits;
    limits.nodeBudget = 50;
    SolveResult result = solve_puzzle(puzzle_of("GGBG/NNBG/GNNG"), limits);
    EXPECT_EQ(result.outcome, OutOfBudget);
}

// The timings the solver plans with are the rules' own: one roll step lasts as many ticks as
// it counts, and one tick held at full deflection walks as far as it steps in a cell.
TEST_F(Solver, PlansWithTheRulesTimings) {
    start_standard_puzzle(puzzle_of("NNNN/NNNN"));
    QuietRules quiet;
    GameState& g = game_state;
    scripted_inputs = direction_input(Direction::Left);
    const float x = g.playerX;
    update_tick();
    EXPECT_NEAR(x - g.playerX, walk_per_tick, 1e-6);
    scripted_inputs = no_input;
    while (g.stepTimer != 0)
        update_tick();
    const int front = g.puzzleFront;
    int ticks = 0;
    for (; g.puzzleFront == front && ticks < 1000; ++ticks)
        update_tick();
    EXPECT_EQ(ticks, roll_step_ticks());
}

TEST(SolverPlan, ScriptReadsBackAsThePlan) {
    const std::vector<InputSet> plan = {
        no_input,
        no_input,
        direction_input(Direction::Up) | direction_input(Direction::Left),
        button_input(LogicalButton::Mark),
        button_input(LogicalButton::Advantage) | direction_input(Direction::Down),
        no_input};
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    write_script(file, plan_script(plan));
    std::rewind(file);
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parse_script(file, &lines, &error)) << error;
    std::fclose(file);
    std::vector<InputSet> read;
    for (const ScriptLine& line : lines)
        read.insert(read.end(), static_cast<size_t>(line.count), line.inputs);
    EXPECT_EQ(read, plan);
    EXPECT_EQ(lines.size(), 5u);
}

TEST(SolverRecords, CodesOutsideZeroToTwoAreRefused) {
    static signed char groups[group_file_size];
    std::memset(groups, 0, sizeof groups);
    const int g = 8, k = 3; // width 5, depth 7
    signed char* record = groups + g * group_bytes + k * record_bytes;
    record[0] = 1;
    record[6 * record_row_bytes + 4] = 2;
    record[7 * record_row_bytes] = 5; // padding row: not read
    record[5] = 9;                    // padding column: not read
    SolvePuzzle puzzle;
    int row = -1, col = -1;
    ASSERT_TRUE(read_record(groups, g, k, &puzzle, &row, &col));
    EXPECT_EQ(puzzle.width, 5);
    EXPECT_EQ(puzzle.depth, 7);
    EXPECT_EQ(puzzle.cells[0][0], CubeType::Green);
    EXPECT_EQ(puzzle.cells[6][4], CubeType::Black);
    EXPECT_EQ(puzzle.cells[3][2], CubeType::Normal);
    for (signed char bad : {3, -1}) {
        record[2 * record_row_bytes + 3] = bad;
        EXPECT_FALSE(read_record(groups, g, k, &puzzle, &row, &col));
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 3);
    }
}

} // namespace
