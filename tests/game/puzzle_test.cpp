// Puzzle making: the switches' effects on generated puzzles, replays, and the puzzle files
// (small files each test writes itself).
#include "driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks how start_puzzle fills the grid from its three sources: random draws shaped by the rule
// switches, a record of the puzzle files, or the saved copy on a replay. A typical test sets
// switches, seeds the generator, calls make_puzzle and reads the outcome from the global
// game_state. Switches, game state and generator are shared by the whole program, so the fixture
// resets the program state before and after each test. PuzzleFiles adds a scratch folder and a
// patterned pair of files, from which an expected cube follows from group, record, row and column.
// A file puzzle needs the load first, then apply_switch_defaults, then the puzzle.
constexpr int group_bytes = 14000;
// The cells of a record take 9 x 7 = 63 bytes and the other 7 are padding; 200 records of 70 bytes
// make the 14000 of a group.
constexpr int record_bytes = 70;

// A blank stage state with room for one puzzle of depth rows on a platform of width columns.
void prepare(int width, int depth) {
    // Replacing the whole state also drops the saved puzzle and againPending, so a test that needs
    // either must not come through here again. The par of -1 lets a test see whether start_puzzle
    // wrote one.
    GameState& g = game_state;
    g = GameState{};
    g.platformWidth = width;
    g.platformLength = 36;
    g.raisedRows = depth;
    g.stepsPar = -1;
}

// Raises exactly as many rows as the puzzle takes and starts it as a new one, not a replay.
// Neither the switches nor the seed are touched by prepare, so callers set both beforehand.
void make_puzzle(int width, int depth) {
    prepare(width, depth);
    start_puzzle(depth);
}

// Indexed by the numeric value of CubeType, whose five kinds include NoCube.
struct Counts {
    int cubes[5] = {};
};

// Looks at the puzzle's own depth and the platform's width, so leftovers elsewhere in the
// fixed-size grid are not counted.
Counts count_cubes() {
    Counts counts;
    for (int r = 0; r < game_state.puzzleDepth; ++r)
        for (int c = 0; c < game_state.platformWidth; ++c)
            ++counts.cubes[static_cast<int>(game_state.puzzle[r][c])];
    return counts;
}

// Compares the top left depth x width corner; cells outside it may differ.
bool same_rows(const CubeType (&a)[puzzle_rows][grid_cols],
               const CubeType (&b)[puzzle_rows][grid_cols], int depth, int width) {
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c)
            if (a[r][c] != b[r][c]) return false;
    return true;
}

// The reset before a test clears what earlier code left in the globals, and the one after keeps
// this test's switches and picks from reaching the next.
class PuzzleMaking : public ::testing::Test {
  protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }
};

TEST_F(PuzzleMaking, GreenAndBlackRatiosShapeGeneratedPuzzles) {
    const struct {
        int green, black;
        // Green is served first and black gets what is left of the hundred: 70 and 50 give 0.7 and
        // 0.3, not 0.5, with no room for normal cubes.
        double normal, greenShare, blackShare; // expected shares
    } cases[] = {
        {30, 20, 0.5, 0.3, 0.2}, {0, 0, 1, 0, 0},   {60, 40, 0, 0.6, 0.4},
        {70, 50, 0, 0.7, 0.3},   {100, 0, 0, 1, 0}, {0, 100, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "RE GREEN " << c.green << ", RE BLACK " << c.black);
        rule_switches.reGreen = c.green;
        rule_switches.reBlack = c.black;
        Counts total;
        const int puzzles = 300;
        for (int n = 0; n < puzzles; ++n) {
            make_puzzle(7, 9);
            EXPECT_EQ(game_state.stepsPar, -1);
            Counts one = count_cubes();
            for (int t = 0; t < 5; ++t)
                total.cubes[t] += one.cubes[t];
        }
        // 300 puzzles of 7 x 9 give 18900 cells, so the tolerance of 0.02 allows 378 cubes either
        // way. For a share of one half that is more than five standard deviations.
        const double cells = puzzles * 63.0;
        EXPECT_EQ(total.cubes[static_cast<int>(CubeType::NoCube)] +
                      total.cubes[static_cast<int>(CubeType::Hidden)],
                  0);
        EXPECT_NEAR(total.cubes[static_cast<int>(CubeType::Normal)] / cells, c.normal, 0.02);
        EXPECT_NEAR(total.cubes[static_cast<int>(CubeType::Green)] / cells, c.greenShare, 0.02);
        EXPECT_NEAR(total.cubes[static_cast<int>(CubeType::Black)] / cells, c.blackShare, 0.02);
        // A share of zero is checked exactly, since the tolerance above would let a few hundred
        // stray cubes through.
        if (c.normal == 0) {
            EXPECT_EQ(total.cubes[static_cast<int>(CubeType::Normal)], 0);
        }
        if (c.greenShare == 0) {
            EXPECT_EQ(total.cubes[static_cast<int>(CubeType::Green)], 0);
        }
        if (c.blackShare == 0) {
            EXPECT_EQ(total.cubes[static_cast<int>(CubeType::Black)], 0);
        }
    }
}

TEST_F(PuzzleMaking, HiddenCubesDisguiseOnlyNormalOnesAndDrawAfterTheColours) {
    // The same seed is used for a run without hidden cubes and one with them. As the colours of
    // all cells are drawn before any disguise, both runs have the same colours and can be compared
    // cell by cell.
    game_srand(42);
    make_puzzle(6, 8);
    CubeType plain[puzzle_rows][grid_cols];
    std::copy(&game_state.puzzle[0][0], &game_state.puzzle[0][0] + puzzle_rows * grid_cols,
              &plain[0][0]);
    // The next draw after the puzzle shows how far making it moved the generator on.
    const int afterPlain = game_rand();

    // HIDDEN 0 draws nothing more: the generator continues as if the step were not there.
    game_srand(42);
    // One draw for each of the 6 x 8 = 48 cells; the 49th must be the one seen after the puzzle.
    for (int n = 0; n < 48; ++n)
        game_rand();
    EXPECT_EQ(game_rand(), afterPlain);

    rule_switches.hidden = 50;
    game_srand(42);
    make_puzzle(6, 8);
    int hidden = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c) {
            CubeType now = game_state.puzzle[r][c];
            if (now == CubeType::Hidden) {
                ++hidden;
                // A disguise on a cell that was green or black in the plain run would fail here.
                EXPECT_EQ(plain[r][c], CubeType::Normal);
            } else {
                EXPECT_EQ(now, plain[r][c]);
            }
            // The saved copy must hold the disguises too, because a replay restores the puzzle
            // without drawing again.
            EXPECT_EQ(game_state.puzzleSaved[r][c], now);
        }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(count_cubes().cubes[static_cast<int>(CubeType::Normal)], 0); // about half stay plain
}

// With HIDDEN 100 every normal cube is disguised except one whose draw is exactly 32767.
TEST_F(PuzzleMaking, HiddenAtAHundredSparesOnlyTheHighestDraw) {
    // With both ratios at 0 every cube starts out normal, so every cell takes a hidden draw and
    // the nth such draw belongs to the nth cell, counted row by row.
    rule_switches.reGreen = 0;
    rule_switches.reBlack = 0;
    rule_switches.hidden = 100;
    // Find a seed whose hidden draw for some cell of a 4 x 2 puzzle is the highest.
    unsigned seed = 0;
    int sparedCell = -1;
    for (unsigned s = 1; sparedCell < 0; ++s) {
        game_srand(s);
        // Skips the eight colour draws, which are made even with both ratios at 0. The hidden
        // draws for the 4 x 2 cells are the ninth to the sixteenth.
        for (int n = 0; n < 8; ++n)
            game_rand();
        for (int n = 0; n < 8 && sparedCell < 0; ++n)
            if (game_rand() == game_rand_max) sparedCell = n, seed = s;
    }
    // The search has moved the generator on, so the seed it found must be set again before the
    // puzzle is made.
    game_srand(seed);
    make_puzzle(4, 2);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(game_state.puzzle[n / 4][n % 4],
                  n == sparedCell ? CubeType::Normal : CubeType::Hidden)
            << n;
}

TEST_F(PuzzleMaking, AReplayRepeatsThePuzzleWithItsHiddenCubesAndPar) {
    rule_switches.hidden = 40;
    make_puzzle(5, 4);
    CubeType first[puzzle_rows][grid_cols];
    std::copy(&game_state.puzzle[0][0], &game_state.puzzle[0][0] + puzzle_rows * grid_cols,
              &first[0][0]);
    // Values a new puzzle would not have: the par has to survive the replay, while the used steps
    // and the counting have to go back to 0.
    game_state.stepsPar = 17;
    game_state.stepsUsed = 5;
    game_state.stepCounting = 1;
    // The first try loses cubes; the replay brings them all back.
    game_state.puzzle[0][0] = CubeType::NoCube;
    game_state.puzzle[3][4] = CubeType::NoCube;
    // From here the replay must go through start_puzzle itself, as make_puzzle would wipe the
    // saved cubes and this flag.
    game_state.againPending = 1;
    // The first try used up its rows. With 8 rows raised, a puzzle of depth 4 takes rows 4 to 7,
    // so its front is at 4 and 4 raised rows remain.
    game_state.raisedRows = 8;
    game_srand(9);
    start_puzzle(4);
    const int afterReplay = game_rand();
    game_srand(9);
    EXPECT_EQ(afterReplay, game_rand()); // a replay draws no random numbers
    EXPECT_TRUE(same_rows(game_state.puzzle, first, 4, 5));
    EXPECT_EQ(game_state.stepsPar, 17);
    EXPECT_EQ(game_state.stepsUsed, 0);
    EXPECT_EQ(game_state.stepCounting, 0);
    EXPECT_EQ(game_state.puzzleFront, 4);
    EXPECT_EQ(game_state.raisedRows, 4);
}

TEST_F(PuzzleMaking, TargetFlagsFollowTheCubesLeft) {
    const struct {
        const char* what;
        CubeType row[4];
        // Normal and green cubes count as visible targets. A hidden one does not, yet it is enough
        // to keep the steps counting; black cubes do neither.
        int visible; // expected !noVisibleTarget
        int counting;
    } cases[] = {
        {"normal", {CubeType::Normal, CubeType::NoCube, CubeType::NoCube, CubeType::NoCube}, 1, 1},
        {"green", {CubeType::NoCube, CubeType::Green, CubeType::NoCube, CubeType::NoCube}, 1, 1},
        {"hidden only",
         {CubeType::Hidden, CubeType::NoCube, CubeType::Hidden, CubeType::NoCube},
         0,
         1},
        {"black only",
         {CubeType::Black, CubeType::NoCube, CubeType::NoCube, CubeType::Black},
         0,
         0},
        {"empty", {CubeType::NoCube, CubeType::NoCube, CubeType::NoCube, CubeType::NoCube}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(4, 0);
        game_state.puzzleDepth = 1;
        // Counting starts switched on, so a 0 afterwards means that update_target_flags turned it
        // off.
        game_state.stepCounting = 1;
        for (int col = 0; col < 4; ++col)
            game_state.puzzle[0][col] = c.row[col];
        // If the scan ran past column 3, this cube would turn the hidden, black and empty cases
        // into visible ones.
        game_state.puzzle[0][4] = CubeType::Normal; // beyond the platform's width: not looked at
        update_target_flags();
        EXPECT_EQ(game_state.noVisibleTarget, 1 - c.visible);
        EXPECT_EQ(game_state.stepCounting, c.counting);
    }
}

TEST_F(PuzzleMaking, WithNoPuzzleTheFlagWaitsOnlyForTheLastPenalties) {
    const struct {
        // The flag goes up when no raised rows are left and a row fall or an escape is still to be
        // charged. In the last case both are waiting, but 4 raised rows keep it down.
        int raisedRows, pendingRowFalls, escapedCount, flag;
    } cases[] = {{0, 1, 0, 1}, {0, 0, 2, 1}, {0, 0, 0, 0}, {4, 1, 1, 0}};
    for (const auto& c : cases) {
        prepare(4, 0);
        game_state.raisedRows = c.raisedRows;
        game_state.pendingRowFalls = c.pendingRowFalls;
        game_state.escapedCount = c.escapedCount;
        update_target_flags();
        EXPECT_EQ(game_state.noVisibleTarget, c.flag);
    }
}

// Puzzle files in a fresh directory of the test's own.
class PuzzleFiles : public PuzzleMaking {
  protected:
    // The base reset runs first and the folder is emptied before use, in case an earlier run with
    // the same process id left files behind. Both files are built in memory only; each test
    // decides what to write.
    void SetUp() override {
        PuzzleMaking::SetUp();
        directory =
            fs::path(testing::TempDir()) / ("vorkane_puzzles_" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        // Record k of group g: cell (r, c) holds code (g + k + r + c) % 3; padding holds 9. The
        // par of puzzle k is k - 60, so pars of 128 and more read negative through the sign.
        group.assign(group_file_size, 9);
        // Rows are 7 bytes apart whatever the platform's width. Cell (1, 3) of record 2 in group 8
        // lies at 112000 + 140 + 7 + 3 = 112150 and holds (8 + 2 + 1 + 3) % 3 = 2.
        for (int g = 0; g < 17; ++g)
            for (int k = 0; k < 200; ++k)
                for (int r = 0; r < 9; ++r)
                    for (int c = 0; c < 7; ++c)
                        group[g * group_bytes + k * record_bytes + r * 7 + c] =
                            static_cast<char>((g + k + r + c) % 3);
        steps.assign(steps_file_size, 0);
        // The byte for record k of group g is k + g, so the same record has a different par in
        // each group. The largest is 199 + 16 = 215, which reads as -41 in a signed char.
        for (int g = 0; g < 17; ++g)
            for (int k = 0; k < 200; ++k)
                steps[g * 200 + k] = static_cast<char>(k + g);
    }
    // Undoes SetUp in reverse order: the folder goes first, then the program state.
    void TearDown() override {
        fs::remove_all(directory);
        PuzzleMaking::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // load right after it sees all the bytes.
    void write(const char* name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    void write_both() {
        write("GROUP.NEW", group);
        write("STEPS.BIN", steps);
    }
    void load() { load_puzzle_files_from(directory.c_str()); }

    fs::path directory;
    std::string group;
    std::string steps;
};

// The installed folder serves only when the working folder holds neither file; both files
// always come from one folder.
TEST_F(PuzzleFiles, TheInstalledFolderServesWhenTheWorkingOneHoldsNeitherFile) {
    // The working folder sits inside the installed one, so the fixture's clean-up removes both.
    fs::path working = directory / "working";
    fs::create_directories(working);
    write_both(); // the installed folder
    struct Case {
        const char* present; // files in the working folder
        // One file alone in the working folder gives 0 although the installed folder has the pair:
        // the missing half is not borrowed from there.
        int loaded;
    } cases[] = {{"", 1}, {"GROUP.NEW", 0}, {"STEPS.BIN", 0}, {"both", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present);
        // Removing a file that does not exist is no error, so each case can start from an empty
        // working folder.
        fs::remove(working / "GROUP.NEW");
        fs::remove(working / "STEPS.BIN");
        std::string which = c.present;
        if (which == "GROUP.NEW" || which == "both")
            std::ofstream(working / "GROUP.NEW", std::ios::binary) << group;
        if (which == "STEPS.BIN" || which == "both")
            std::ofstream(working / "STEPS.BIN", std::ios::binary) << steps;
        load_puzzle_files_here_or(working.c_str(), directory.c_str());
        EXPECT_EQ(puzzleFilesLoaded, c.loaded);
    }
    // The last case left both files in the working folder, so a fallback folder that does not
    // exist makes no difference.
    load_puzzle_files_here_or(working.c_str(), "/nonexistent");
    EXPECT_EQ(puzzleFilesLoaded, 1); // both in the working folder
}

// Anything but a regular file counts as no file: a pipe with no writer would hang start-up,
// and a device would read as a file of zero bytes.
TEST_F(PuzzleFiles, MissingShortOrUnreadableFilesLeaveGeneratedPuzzles) {
    enum Other { None, Directory, Pipe, Device };
    const struct {
        const char* what;
        int groupSize, stepsSize; // -1: no file
        Other group, steps;       // what stands in place of a missing file
        int loaded;
    } cases[] = {
        {"no files", -1, -1, None, None, 0},
        {"short GROUP.NEW", group_file_size - 1, steps_file_size, None, None, 0},
        {"no STEPS.BIN", group_file_size, -1, None, None, 0},
        {"short STEPS.BIN", group_file_size, steps_file_size - 1, None, None, 0},
        {"GROUP.NEW is a directory", -1, steps_file_size, Directory, None, 0},
        {"GROUP.NEW is a pipe", -1, steps_file_size, Pipe, None, 0},
        {"STEPS.BIN is a pipe", group_file_size, -1, None, Pipe, 0},
        {"both are devices", -1, -1, Device, Device, 0},
        {"both whole", group_file_size, steps_file_size, None, None, 1},
        {"longer files read their first bytes", group_file_size + 5, steps_file_size + 5, None,
         None, 1},
    };
    // Puts the odd object where a regular file would be; None leaves the name alone, which keeps a
    // file written just before.
    const auto make = [this](const char* name, Other other) {
        const std::string path = (directory / name).string();
        if (other == Directory) fs::create_directories(path);
        if (other == Pipe) {
            // ASSERT_EQ returns from the enclosing function, so it needs a lambda without a
            // result, and a failure leaves this lambda but not the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        }
        // The link itself is no device: the loader has to judge what it points to.
        if (other == Device) fs::create_symlink("/dev/zero", path);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(directory);
        fs::create_directories(directory);
        // Five extra bytes are appended before cutting, so one expression gives the short, the
        // exact and the longer file.
        if (c.groupSize >= 0)
            write("GROUP.NEW", (group + std::string(5, '\1')).substr(0, c.groupSize));
        make("GROUP.NEW", c.group);
        if (c.stepsSize >= 0)
            write("STEPS.BIN", (steps + std::string(5, '\1')).substr(0, c.stepsSize));
        make("STEPS.BIN", c.steps);
        load();
        EXPECT_EQ(puzzleFilesLoaded, c.loaded);
        // Loading also sets the limits of this switch: without both files its maximum and default
        // are 0, so the defaults applied below choose generated puzzles.
        const DipSwitchDef* useEnemy = find_switch("USE ENEMY");
        EXPECT_EQ(useEnemy->maximum, c.loaded);
        EXPECT_EQ(useEnemy->defaultValue, c.loaded);
        apply_switch_defaults();
        make_puzzle(5, 7);
        // No file puzzle can have a par of -1 here: the bytes of group 8 run from 8 to 207, and -1
        // would be 255. A par still at -1 thus means a generated puzzle.
        EXPECT_EQ(game_state.stepsPar == -1, c.loaded == 0);
    }
}

// The expected record index from the generator's first draw, by the closed formula.
int expected_record(unsigned seed) {
    // Seeds the shared generator and takes a draw, so callers must seed again before making the
    // puzzle. The highest draw would give 200, one past the last record, and is held at 199; a
    // draw of 16384 gives 3276800 / 32767 = 100.
    game_srand(seed);
    int r = game_rand();
    return r == game_rand_max ? 199 : 200 * r / game_rand_max;
}

TEST_F(PuzzleFiles, AFilePuzzleReadsItsGroupsRecordAndPar) {
    write_both();
    load();
    ASSERT_EQ(puzzleFilesLoaded, 1);
    // Loading changes the definition of USE ENEMY; applying the defaults carries it into
    // rule_switches.
    apply_switch_defaults();
    ASSERT_EQ(rule_switches.useEnemy, 1);
    // Generated cubes would now all be normal, while the records mix three kinds.
    rule_switches.reGreen = 0; // would be visible if the puzzle were generated
    rule_switches.reBlack = 0;
    for (unsigned seed : {1u, 2u, 77u, 4000u}) {
        SCOPED_TRACE(seed);
        const int k = expected_record(seed);
        game_srand(seed);
        make_puzzle(5, 7); // group 8
        // The 5 x 7 size selects group 8, and this index enters both the cube codes and the par.
        const int g = 8;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                const CubeType expected[] = {CubeType::Normal, CubeType::Green, CubeType::Black};
                EXPECT_EQ(game_state.puzzle[r][c], expected[(g + k + r + c) % 3]) << r << "," << c;
                EXPECT_EQ(game_state.puzzleSaved[r][c], game_state.puzzle[r][c]);
            }
        // From record 120 on the byte is 128 or more and the par turns negative, so the expected
        // value needs the same signed reading.
        EXPECT_EQ(game_state.stepsPar, static_cast<signed char>(k + g));
    }
}

TEST_F(PuzzleFiles, APickedRecordReplacesTheDrawnOneAndTheDrawStillHappens) {
    write_both();
    load();
    apply_switch_defaults();
    const int g = 1; // 4 x 3
    // The first and last record and one between them; with g = 1 the last two have par bytes 138
    // and 200, read as -118 and -56.
    for (int pick : {0, 137, 199}) {
        SCOPED_TRACE(pick);
        file_puzzle_pick = pick;
        game_srand(9);
        make_puzzle(4, 3);
        // -1 means no pick. It is set back before the second puzzle below, which has to use its
        // own draw.
        file_puzzle_pick = -1;
        const int nextDraw = game_rand();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const CubeType expected[] = {CubeType::Normal, CubeType::Green, CubeType::Black};
                EXPECT_EQ(game_state.puzzle[r][c], expected[(g + pick + r + c) % 3]) << r << c;
            }
        EXPECT_EQ(game_state.stepsPar, static_cast<signed char>(pick + g));
        // The same seed without a pick must leave the generator at the same place, which shows
        // that the pick did not skip the draw.
        game_srand(9);
        make_puzzle(4, 3);
        EXPECT_EQ(game_rand(), nextDraw);
    }
}

TEST_F(PuzzleFiles, APuzzleFromTheLastGroupHasANegativeParForHighBytes) {
    write_both();
    load();
    apply_switch_defaults();
    // Find a seed whose record gives a par byte of 128 or more in group 16 (7 x 9).
    unsigned seed = 1;
    // Stops at the first seed whose record is 112 or higher, as 112 + 16 = 128 is the lowest byte
    // that reads negative.
    while (expected_record(seed) + 16 < 128)
        ++seed;
    game_srand(seed);
    make_puzzle(7, 9);
    EXPECT_LT(game_state.stepsPar, 0);
    EXPECT_EQ(game_state.stepsPar, static_cast<signed char>(expected_record(seed) + 16));
}

TEST_F(PuzzleFiles, UnknownCellCodesReadAsNormalCubesAndLeaveNothingOfAnOlderPuzzle) {
    // Codes on both sides of the known 0, 1 and 2: a -1 and a 7 in turn, over the whole file
    // including the padding.
    for (int i = 0; i < group_file_size; ++i)
        group[i] = static_cast<char>(i % 2 ? 7 : -1);
    write_both();
    load();
    apply_switch_defaults();
    prepare(4, 2);
    // A reader that skipped unknown codes would leave these black cubes in place. For the same
    // reason start_puzzle is called directly, as make_puzzle would clear the grid first.
    for (auto& row : game_state.puzzle)
        for (CubeType& cell : row)
            cell = CubeType::Black;
    game_state.raisedRows = 2;
    start_puzzle(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(game_state.puzzle[r][c], CubeType::Normal);
            EXPECT_EQ(game_state.puzzleSaved[r][c], CubeType::Normal);
        }
}

TEST_F(PuzzleFiles, UseEnemyOffGeneratesAndANewStageStartsTheParCount) {
    write_both();
    load();
    apply_switch_defaults();
    rule_switches.useEnemy = 0;
    make_puzzle(4, 2);
    EXPECT_EQ(game_state.stepsPar, -1);

    // The switch was 0 just before, so the 1 below shows that the constructor loads the files and
    // applies the defaults.
    Driver driver(directory.c_str());
    EXPECT_EQ(rule_switches.useEnemy, 1);
    driver.start_game();
    EXPECT_EQ(game_state.stepsPar, 0);
    // Changed between two games, the switch takes effect with the next start_game: the par goes
    // from 0 to -1, written by the start itself and not by prepare.
    rule_switches.useEnemy = 0;
    driver.start_game();
    EXPECT_EQ(game_state.stepsPar, -1);
}

} // namespace
