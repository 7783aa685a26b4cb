// The invariants of the game state: each broken one is reported, and whole games played at
// random from the title keep them all, tick after tick, under several switch settings.
#include "driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every case starts from a fresh game on stage 0, whose platform is 4 columns by 15 rows, and the
// out-of-range values are chosen against that size. Only the returned pointer is tested, null or
// not, so a case passes whichever rule reports it; give a new case a state that breaks just the
// rule it names.
TEST(Invariants, EachBrokenOneIsReported) {
    const struct {
        const char* what;
        void (*breakIt)(GameState&);
    } cases[] = {
        {"block beyond the puzzle",
         [](GameState& g) {
             // The raised block fills rows 0 to 3 and the puzzle rows 3 and 4, so they share row
             // 3.
             g.puzzleDepth = 2;
             g.puzzleFront = 3;
             g.raisedRows = 4;
         }},
        {"puzzle too deep", [](GameState& g) { g.puzzleDepth = 10; }},
        {"puzzle past the grid",
         [](GameState& g) {
             // The puzzle's last row would be 56 + 9 - 1 = 64.
             g.puzzleDepth = 9;
             g.puzzleFront = 56;
         }},
        {"bad cube",
         [](GameState& g) {
             g.puzzleDepth = 1;
             g.puzzleFront = 8;
             g.puzzle[0][3] = CubeType(5);
         }},
        {"platform too long", [](GameState& g) { g.platformLength = 48; }},
        {"width not the stage's", [](GameState& g) { g.platformWidth = 5; }},
        {"player left of the platform", [](GameState& g) { g.playerX = -0.01f; }},
        {"player right of the platform", [](GameState& g) { g.playerX = 4.01f; }},
        {"player beyond the near edge", [](GameState& g) { g.playerY = 15.5f; }},
        {"player not a number", [](GameState& g) { g.playerY = std::nanf(""); }},
        {"player in the block",
         [](GameState& g) {
             // Six raised rows cover rows 0 to 5, and a playerY of 4.5 is in row 4.
             g.raisedRows = 6;
             g.playerY = 4.5f;
         }},
        {"bad mark", [](GameState& g) { g.cells[2][2] = CellState(4); }},
        {"mark off the platform", [](GameState& g) { g.cells[20][1] = Armed; }},
        {"mark beyond the width", [](GameState& g) { g.cells[2][5] = GreenMark; }},
        {"placed mark lost",
         [](GameState& g) {
             // The flags say a mark is placed while no cell holds Marked; the stray mark below is
             // the reverse, a Marked cell with no flag set.
             g.markPlaced = 1;
             g.ownMarkActive = 1;
         }},
        {"stray placed mark", [](GameState& g) { g.cells[9][0] = Marked; }},
        {"flash above one", [](GameState& g) { g.cellFlash[1][1] = 1.5f; }},
        {"stage past the table", [](GameState& g) { g.stageIndex = 9; }},
        {"tally past a row", [](GameState& g) { g.escapeTally = 4; }},
        {"negative escapes", [](GameState& g) { g.escapedCount = -1; }},
        {"roll phase", [](GameState& g) { g.rollPhase = 4; }},
        {"pause item", [](GameState& g) { g.pauseSelection = 4; }},
        {"camera", [](GameState& g) { g.cameraIndex = 2; }},
        {"negative timer", [](GameState& g) { g.stepTimer = -0.01f; }},
        {"full block while playing",
         [](GameState& g) {
             // The block covers the whole platform but no game over is set. The player stands at
             // 6, the block's very edge, so as not to be inside it as well.
             g.raisedRows = 6;
             g.platformLength = 6;
             g.playerY = 6;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver driver;
        driver.start_game();
        // The untouched game must pass first, or the report expected after breakIt would prove
        // nothing.
        ASSERT_EQ(check_game_invariants(), nullptr);
        c.breakIt(game_state);
        EXPECT_NE(check_game_invariants(), nullptr);
    }
}

// Short runs of random inputs, mostly walking, marking and hurrying the cubes, sometimes the
// pause menu; a game that ends is started again from the title.
std::vector<ScriptLine> random_play(long long ticks, unsigned seed) {
    return random_script(ticks,
                         {no_input, in_left, in_right, in_up, in_down, in_mark, in_mark,
                          in_advantage, in_fast, in_fast | in_left, in_pause, in_up | in_right,
                          in_mark | in_down, in_fast | in_mark},
                         24, seed);
}

// Written by check_after_tick, which takes no arguments and returns nothing. The tick has a
// meaning only while broken_invariant is not null, so it needs no reset between settings.
long long broken_tick;
const char* broken_invariant;

void check_after_tick() {
    const char* broken = check_game_invariants();
    // Keeps the first report only, since a broken state tends to stay broken and later ticks would
    // hide where it began.
    if (broken && !broken_invariant) {
        broken_invariant = broken;
        broken_tick = sim_tick;
    }
}

TEST(Invariants, HoldEveryTickOfRandomGamesUnderEachSwitchSetting) {
    const char* const settings[][4] = {
        {"STAGE SELECT=0", "WAVES=4", "HIDDEN=0", "RE GREEN=30"},
        {"STAGE SELECT=3", "ERASE MODE=0", "ELEVATE MODE=0", "FILTER BY MARK=0"},
        {"STAGE SELECT=8", "WAVES=1", "PERFECT MODE=0", "RE BLACK=100"},
        {"STAGE SELECT=5", "HIDDEN=100", "RE GREEN=100", "WAVES=2"},
        {"STAGE SELECT=1", "RE GREEN=0", "RE BLACK=0", "ERASE MODE=0"},
    };
    unsigned seed = 1;
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting[0]);
        // The constructor puts the switches back to their defaults, so the assignments must follow
        // it and nothing carries over from the previous setting.
        Driver driver(no_puzzle_files, seed);
        for (const char* assignment : setting) {
            std::string error;
            ASSERT_TRUE(set_switch(assignment, &error)) << error;
        }
        broken_invariant = nullptr;
        // The inputs use the same seed number as the driver's games, then it goes up by one, so
        // the five settings run with seeds 1 to 5. At 60 ticks a second, 60000 ticks are 1000
        // seconds of play.
        run_script(random_play(60000, seed++), 60000, check_after_tick);
        EXPECT_EQ(broken_invariant, nullptr) << "first broken on tick " << broken_tick;
    }
}

} // namespace
