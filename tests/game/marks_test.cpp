// The player's mark, the Advantage blast and the resolution, one phase at a time.
#include "rules_fixture.h"

using Sounds = std::vector<SampleId>;

class MarksTest : public RulesTest {};

TEST_F(MarksTest, MarkPressPlacesOnlyOnAnEmptyCellAndOutsideACelebration) {
    struct Case {
        const char* what;
        CellState cell;
        float perfectTimer;
        int elevateMode;
        float riseTimer;
        int row;
        bool placed;
        bool sound;
    } cases[] = {
        {"empty cell", Empty, 0, 1, 0, 10, true, true},
        {"green mark", GreenMark, 0, 1, 0, 10, false, false},
        {"armed cell", Armed, 0, 1, 0, 10, false, false},
        {"during a perfect", Empty, 1.0f, 1, 0, 10, false, false},
        {"rising rows, ELEVATE 0", Empty, 0, 0, 0.1f, 5, false, true},
        {"ahead of the rising rows, ELEVATE 0", Empty, 0, 0, 0.1f, 6, true, true},
        {"rising rows, ELEVATE 1", Empty, 0, 1, 0.1f, 5, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        GameState& g = game_state;
        g.waveRows = 6;
        g.riseTimer = k.riseTimer;
        g.perfectTimer = k.perfectTimer;
        rule_switches.elevateMode = k.elevateMode;
        g.cells[k.row][2] = k.cell;
        press(LogicalButton::Mark);
        run_button_phase(2, k.row);
        EXPECT_EQ(g.cells[k.row][2], k.placed ? Marked : k.cell);
        EXPECT_EQ(g.markPlaced, k.placed);
        EXPECT_EQ(g.ownMarkActive, k.placed);
        if (k.placed) {
            EXPECT_EQ(g.markCol, 2);
            EXPECT_EQ(g.markRow, k.row);
        }
        EXPECT_EQ(recorded_sounds, k.sound ? Sounds{SampleTm2Pon000} : Sounds{});
    }
}

TEST_F(MarksTest, SecondPressArmsTheMarkWhereverThePlayerStands) {
    GameState& g = game_state;
    press(LogicalButton::Mark);
    run_button_phase(1, 10);
    press(LogicalButton::Mark);
    run_button_phase(3, 12); // three cells away
    EXPECT_EQ(g.cells[10][1], Armed);
    EXPECT_EQ(g.cells[12][3], Empty);
    EXPECT_EQ(g.markPlaced, 0);
    EXPECT_EQ(g.ownMarkActive, 1); // a capture there still scores 100
    EXPECT_EQ(recorded_sounds, (Sounds{SampleTm2Pon000, SampleTm2Laser002R}));
    // A third press places a new mark under the player.
    press(LogicalButton::Mark);
    run_button_phase(3, 12);
    EXPECT_EQ(g.cells[12][3], Marked);
    EXPECT_EQ(g.cells[10][1], Armed);
}

TEST_F(MarksTest, ArmingOrBlastingOverACubeResolvesAtOnceOnlyWithEraseModeFinal) {
    struct Case {
        int eraseMode;
        float stepTimer;
        bool blast;
        float expected;
    } cases[] = {
        {1, 0.3f, false, 0.001f}, {0, 0.3f, false, 0.3f}, {1, 0.0f, false, 0.0f},
        {1, 0.3f, true, 0.001f},  {0, 0.3f, true, 0.3f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "erase " << k.eraseMode << " step " << k.stepTimer
                                        << (k.blast ? " blast" : " arm"));
        SetUp();
        GameState& g = game_state;
        rule_switches.eraseMode = k.eraseMode;
        lay_puzzle(8, {"..n."});
        if (k.blast) {
            g.cells[9][1] = GreenMark; // the cube at (8, 2) is its neighbour
            press(LogicalButton::Advantage);
        } else {
            g.cells[8][2] = Marked;
            g.markPlaced = 1;
            g.markCol = 2;
            g.markRow = 8;
            press(LogicalButton::Mark);
        }
        g.stepTimer = k.stepTimer;
        run_button_phase(0, 12);
        EXPECT_EQ(g.cells[8][2], Armed);
        EXPECT_EQ(g.stepTimer, k.expected);
    }
}

TEST_F(MarksTest, BlastArmsTheSquareAroundEveryGreenMarkCutAtTheEdges) {
    GameState& g = game_state;
    g.cells[0][0] = GreenMark; // corner: four cells
    g.cells[7][1] = GreenMark; // middle: nine cells, one a green mark of its own
    g.cells[8][2] = GreenMark; // blasts on its own, reaching row 9 and column 3
    g.cells[13][3] = Marked;   // outside every square
    press(LogicalButton::Advantage);
    run_button_phase(0, 12);
    const char* expected[] = {"AA..", "AA..", "....", "....", "....", "....", "AAA.",
                              "AAAA", "AAAA", ".AAA", "....", "....", "....", "...M"};
    for (int r = 0; r < 14; ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c)
            row += ".GMA"[g.cells[r][c]];
        EXPECT_EQ(row, expected[r]) << "row " << r;
    }
    EXPECT_EQ(recorded_sounds, Sounds{SampleTm2Laser000});

    // With no green mark left the button does nothing.
    recorded_sounds.clear();
    g.cells[13][3] = Empty;
    run_button_phase(0, 12);
    EXPECT_EQ(g.cells[13][3], Empty);
    EXPECT_TRUE(recorded_sounds.empty());
}

TEST_F(MarksTest, FilterByMarkDecidesWhetherTheBlastTakesThePlacedMark) {
    for (int filter : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "FILTER BY MARK " << filter);
        SetUp();
        GameState& g = game_state;
        rule_switches.filterByMark = filter;
        g.cells[9][1] = GreenMark;
        press(LogicalButton::Mark);
        run_button_phase(2, 10); // the mark, next to the green mark
        press(LogicalButton::Advantage);
        run_button_phase(2, 10);
        EXPECT_EQ(g.cells[10][2], filter ? Marked : Armed);
        EXPECT_EQ(g.markPlaced, filter);
        EXPECT_EQ(g.ownMarkActive, filter);
        if (filter) {
            press(LogicalButton::Mark); // still armable
            run_button_phase(0, 14);
            EXPECT_EQ(g.cells[10][2], Armed);
        }
        // A cube captured on the mark's cell scores 100 only while the mark is the player's.
        lay_puzzle(10, {"..n."});
        resolve_step();
        EXPECT_EQ(g.score, filter ? 100 : 200);
    }
}

TEST_F(MarksTest, ResolutionScoresEachCubeTypeAndFlashesTheCell) {
    GameState& g = game_state;
    rule_switches.eraseMode = 0;
    lay_puzzle(8, {"nghb"});
    g.perfectPossible = 1;
    g.markPlaced = 0;
    g.ownMarkActive = 1; // the armed mark is at (8, 0)
    g.markCol = 0;
    g.markRow = 8;
    for (int c = 0; c < 4; ++c)
        g.cells[8][c] = Armed;
    resolve_step();
    EXPECT_EQ(g.score, 100 + 200 + 200); // own mark, green, hidden; black scores nothing
    EXPECT_EQ(g.pendingRowFalls, 1);
    EXPECT_EQ(g.perfectPossible, 0);
    EXPECT_EQ(g.cells[8][0], Empty);
    EXPECT_EQ(g.cells[8][1], GreenMark);
    EXPECT_EQ(g.cells[8][2], Empty);
    EXPECT_EQ(g.cells[8][3], Empty);
    const CubeType types[] = {CubeType::Normal, CubeType::Green, CubeType::Hidden, CubeType::Black};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g.cellFlash[8][c], 1.0f);
        EXPECT_EQ(g.cellCaptureType[8][c], types[c]);
    }
    EXPECT_EQ(g.puzzleDepth, 0);
    EXPECT_EQ(g.stepTimer, 1.5f);
    EXPECT_EQ(g.stepCounting, 1);
    EXPECT_EQ(g.stepsUsed, 1);
    EXPECT_EQ(recorded_sounds, (Sounds{SampleTm2Slash000, SampleG2}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"4 Hits", "500 point"}));
}

TEST_F(MarksTest, FourCapturesInOneResolutionAreAnnouncedAndThreeAreNot) {
    for (int cubes : {4, 3}) {
        SCOPED_TRACE(cubes);
        SetUp();
        GameState& g = game_state;
        lay_puzzle(8, {std::string(cubes, 'n')});
        g.cells[9][1] = GreenMark; // the two blasts arm the whole of row 8
        g.cells[9][2] = GreenMark;
        press(LogicalButton::Advantage);
        run_button_phase(0, 12);
        g.stepTimer = 0.001f;
        run_phase_15();
        EXPECT_EQ(g.score, cubes * 200);
        if (cubes == 4)
            EXPECT_EQ(messages(), (std::vector<std::string>{"4 Hits", "800 point"}));
        else
            EXPECT_TRUE(messages().empty());
    }
}

TEST_F(MarksTest, CountdownRunsFasterUnderFastForwardUnlessThePlayerWasCrushed) {
    struct Case {
        bool fast;
        bool crushed;
        float start;
        int ticks;
    } cases[] = {
        {false, false, 0.3f, 18},     {true, false, 0.3f, 5}, {false, false, 1.5f, 91},
        {true, false, 1.5f, 23},      {true, true, 0.3f, 18}, {false, true, 0.06666667f, 5},
        {true, true, 0.06666667f, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "fast " << k.fast << " crushed " << k.crushed << " from " << k.start);
        SetUp();
        GameState& g = game_state;
        lay_puzzle(3, {"n..."});
        g.playerCrushed = k.crushed;
        g.stepTimer = k.start;
        hold_fast_forward(k.fast);
        int ticks = 0;
        while (g.stepTimer != 0 && ticks < 200) {
            run_phase_15();
            ++ticks;
        }
        EXPECT_EQ(ticks, k.ticks);
        EXPECT_EQ(g.rollRemaining, 1.0f); // the roll starts on the next tick, not this one
    }
}

TEST_F(MarksTest, EraseModeDecidesWhichArmedCellsAResolutionUsesUp) {
    // An armed cell ahead of the cubes, and one under a cube, resolved twice: once capturing,
    // once not.
    for (int erase : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "ERASE MODE " << erase);
        SetUp();
        GameState& g = game_state;
        rule_switches.eraseMode = erase;
        lay_puzzle(8, {"n...", "n..."});
        g.cells[8][0] = Armed;
        g.cells[9][3] = Armed;  // no cube on it
        g.cells[12][2] = Armed; // the player's armed mark, far ahead
        g.ownMarkActive = 1;
        g.markCol = 2;
        g.markRow = 12;
        resolve_step();
        EXPECT_EQ(g.cells[8][0], Empty);
        EXPECT_EQ(g.cells[9][3], erase ? Armed : Empty);
        EXPECT_EQ(g.cells[12][2], erase ? Armed : Empty);
        EXPECT_EQ(g.ownMarkActive, 1);

        g.cells[9][1] = Armed;
        resolve_step(); // nothing to capture: ERASE MODE 1 clears the whole platform now
        EXPECT_EQ(g.cells[9][1], Empty);
        EXPECT_EQ(g.cells[9][3], Empty);
        EXPECT_EQ(g.cells[12][2], Empty);
        EXPECT_EQ(g.ownMarkActive, erase ? 0 : 1);
        EXPECT_EQ(g.stepTimer, 0.0f); // the cubes roll on
    }
}

TEST_F(MarksTest, CapturesTrimEmptyRowsFromBothEndsOfThePuzzle) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int armedRow, armedCol;
        int front;
        std::vector<std::string> left;
    } cases[] = {
        {"nearest row's only cube", {"nn..", ".n..", "..n."}, 7, 2, 5, {"nn..", ".n.."}},
        {"far row's only cube", {"n...", "....", ".nn."}, 5, 0, 7, {".nn."}},
        {"middle row", {"n...", ".n..", "..n."}, 6, 1, 5, {"n...", "....", "..n."}},
        {"the last cube", {"....", ".h.."}, 6, 1, 7, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        lay_puzzle(5, k.rows);
        game_state.cells[k.armedRow][k.armedCol] = Armed;
        resolve_step();
        EXPECT_EQ(puzzle_rows(), k.left);
        if (!k.left.empty()) {
            EXPECT_EQ(game_state.puzzleFront, k.front);
        }
    }
}

TEST_F(MarksTest, ALostGameRetriesTheResolutionInsteadOfStartingAPuzzle) {
    GameState& g = game_state;
    g.gameOverTime = 2.0f;
    g.raisedRows = 4; // a next puzzle would be there to cut
    g.stepTimer = 0.01f;
    run_phase_15();
    EXPECT_EQ(g.stepTimer, 1.0f);
    EXPECT_EQ(g.puzzleDepth, 0);
    EXPECT_EQ(g.raisedRows, 4);
    EXPECT_TRUE(recorded_sounds.empty());
}

// Each of a lost game's resolutions sets the step timer going again, so no roll comes: the
// cubes on the platform stay where they are until the game returns to the title.
TEST_F(MarksTest, AfterALostGameTheCubesOnThePlatformStayWhereTheyAre) {
    GameState& g = game_state;
    const std::vector<std::string> rows = {"nnnn", "nbgn"};
    lay_puzzle(5, rows);
    g.gameOverTime = 2.0f;
    g.stepTimer = 0.01f;
    for (int tick = 0; tick < 600; ++tick)
        run_phase_15();
    EXPECT_EQ(g.puzzleFront, 5);
    EXPECT_EQ(puzzle_rows(), rows);
    EXPECT_GT(g.stepTimer, 0.0f);
}
