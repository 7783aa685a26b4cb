// The roll with its crush test, cubes falling off the near edge, and the penalty phases.
#include "rules_fixture.h"

using Sounds = std::vector<SampleId>;

// Runs the rolling puzzle and its penalties tick by tick and compares tick counts, timers, debris
// and recorded sounds with exact values. Tests lay out a puzzle or set timers in the global
// game_state, then drive it: run_phase_15 rolls a step and waits after it, while
// run_penalty_phases charges escapes, breaks rows off and moves debris. The two are driven
// separately, so escapes made by a roll stay uncharged until a test runs the penalty side. The
// helpers below repeat ticks until a condition is met and give up at a limit, so a stuck state
// fails a check and does not hang. Table tests call SetUp again for each case to start afresh.
class RollTest : public RulesTest {
  protected:
    // Phase 15 ticks until the current roll step has completed; returns how many.
    static int roll_one_step() {
        // A step shows in the front moving on or in the depth shrinking when a row falls off, so
        // either change ends the loop.
        int front = game_state.puzzleFront, depth = game_state.puzzleDepth, n = 0;
        while (game_state.puzzleFront == front && game_state.puzzleDepth == depth && n < 100) {
            run_phase_15();
            ++n;
        }
        return n;
    }
    // Phase 15 ticks until the wait after a step has run out; returns how many.
    static int wait_for_resolution() {
        int n = 0;
        while (game_state.stepTimer != 0 && n < 100) {
            run_phase_15();
            ++n;
        }
        return n;
    }
    // Phase 11 ticks until cond holds; returns how many.
    template <class Cond> static int penalty_ticks_until(Cond cond) {
        // The condition is tested before each tick, so one that already holds gives 0.
        int n = 0;
        while (!cond() && n < 1000) {
            run_penalty_phases();
            ++n;
        }
        return n;
    }
};

TEST_F(RollTest, StepRollsAndWaitsAtTheSpeedOfFastForwardOrACrush) {
    struct Case {
        bool fast;
        bool crushed;
        // Fast forward and a crush both cut the roll from 30 ticks to 3. Together they are no
        // faster than either alone.
        int rollTicks;
        int waitTicks;
    } cases[] = {
        {false, false, 30, 18}, {true, false, 3, 5}, {false, true, 3, 5}, {true, true, 3, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << k.fast << " crushed " << k.crushed);
        SetUp();
        GameState& g = game_state;
        lay_puzzle(3, {"nn.."});
        g.playerCrushed = k.crushed;
        hold_fast_forward(k.fast);
        EXPECT_EQ(roll_one_step(), k.rollTicks);
        EXPECT_EQ(g.puzzleFront, 4);
        // The step leaves the roll reset to a full one, ready for the next.
        EXPECT_EQ(g.rollRemaining, 1.0f);
        EXPECT_EQ(wait_for_resolution(), k.waitTicks);
        EXPECT_EQ(recorded_sounds, Sounds{SampleTm2rBom26CR});
    }
}

TEST_F(RollTest, StepsTurnTheRollPhaseAndCountOnlyOnceCountingHasBegun) {
    GameState& g = game_state;
    lay_puzzle(2, {"n..."});
    hold_fast_forward(true);
    const int phases[] = {1, 2, 3, 0, 1};
    for (int step = 0; step < 5; ++step) {
        // Set before the third of five steps, so the third, fourth and fifth are counted and
        // stepsUsed ends at 3. The phase turns from the first step on and wraps from 3 to 0.
        if (step == 2) g.stepCounting = 1;
        roll_one_step();
        wait_for_resolution();
        EXPECT_EQ(g.rollPhase, phases[step]);
    }
    EXPECT_EQ(g.puzzleFront, 7);
    EXPECT_EQ(g.stepsUsed, 3);
}

TEST_F(RollTest, NearestRowPastTheEdgeFallsOffAndItsCubesEscapeUnlessBlack) {
    struct Case {
        const char* nearest;
        bool crushed;
        // Black cubes may fall without counting, except after a crush, when all four of the row
        // escape. Pieces are made for every cube, whatever its colour.
        int escapes;
        int pieces;
    } cases[] = {
        {"nngb", false, 3, 4},
        {"bbbb", false, 0, 4},
        {"bbbb", true, 4, 4},
        {"....", false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.nearest << (k.crushed ? " crushed" : ""));
        SetUp();
        GameState& g = game_state;
        // The first string is the far row, at the given front; the last is the one nearest the
        // edge.
        lay_puzzle(4, {"n...", k.nearest}); // rows 4 and 5 of 15
        g.perfectPossible = 1;
        g.playerCrushed = k.crushed;
        // Keeps the player behind the puzzle, away from the cubes that roll from row 4 towards the
        // edge.
        g.playerY = 1.5f;
        hold_fast_forward(true);
        // Nine steps move the front from 4 to 13, which puts the second row on row 14, the last
        // one. The tenth step then drops it.
        for (int step = 0; step < 9; ++step) {
            roll_one_step();
            wait_for_resolution();
        }
        EXPECT_EQ(g.puzzleFront + g.puzzleDepth - 1, 14);
        EXPECT_EQ(g.puzzleDepth, 2);
        // Forgets the thuds of the nine steps, so that the sounds of the fall are compared alone.
        recorded_sounds.clear();
        roll_one_step();
        EXPECT_EQ(g.puzzleDepth, 1);
        EXPECT_EQ(g.escapedCount, k.escapes);
        EXPECT_EQ(g.escapeTimer, k.escapes ? 0.1f : 0.0f);
        EXPECT_EQ(g.perfectPossible, k.escapes ? 0 : 1);
        EXPECT_EQ(active_debris(), k.pieces);
        for (int i = 0; i < k.pieces; ++i) {
            EXPECT_EQ(g.debris[i].col, i);
            EXPECT_EQ(g.debris[i].row, 15.0f);
            // The string lists the letters in the order of the CubeType values, turning a piece's
            // type back into the letter it was laid with.
            EXPECT_EQ(".ngbh"[static_cast<int>(g.debris[i].type)], k.nearest[i]);
        }
        // The fall is heard before the thud of the rows that remain; an empty row drops without a
        // sound of its own.
        Sounds fall = k.pieces ? Sounds{SampleFall, SampleTm2rBom26CR} : Sounds{SampleTm2rBom26CR};
        EXPECT_EQ(recorded_sounds, fall);
        EXPECT_EQ(g.stepTimer, k.crushed ? 0.06666667f : 0.3f);
    }
}

TEST_F(RollTest, LastRowFallingOffEndsThePuzzleWithASecondsWait) {
    GameState& g = game_state;
    lay_puzzle(14, {".n.."});
    g.playerY = 1.5f;
    roll_one_step();
    EXPECT_EQ(g.puzzleDepth, 0);
    // An ordinary step would wait 0.3.
    EXPECT_EQ(g.stepTimer, 1.0f);
    EXPECT_EQ(g.escapedCount, 1);
    EXPECT_EQ(recorded_sounds, Sounds{SampleFall}); // no thud once the puzzle is gone
}

TEST_F(RollTest, CrushTestLooksAtThePlayersCellWhenTheRollIsEightyPercentDone) {
    // The cube at platform row 9, column 1 lands on row 10.
    struct Case {
        const char* what;
        float x;
        float y;
        // The tick count starts at 1, so a 0 here never matches.
        int moveAtTick; // 0: no move
        float moveToX;
        bool crushed;
        // 80 percent of a 30-tick roll is tick 24. A crush finishes the step there at the faster
        // speed; otherwise it takes the full 30.
        int ticks;
    } cases[] = {
        {"in the landing cell", 1.5f, 10.5f, 0, 0, true, 24},
        {"beside it", 2.5f, 10.5f, 0, 0, false, 30},
        {"in front of the far row", 0.5f, 9.5f, 0, 0, true, 24},
        {"two rows ahead", 1.5f, 11.5f, 0, 0, false, 30},
        {"steps out before the test", 1.5f, 10.5f, 20, 2.5f, false, 30},
        {"steps in after the test", 2.5f, 10.5f, 25, 1.5f, false, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        GameState& g = game_state;
        lay_puzzle(8, {"n...", ".n.."});
        g.playerX = k.x;
        g.playerY = k.y;
        int ticks = 0;
        while (g.puzzleFront == 8 && ticks < 100) {
            // The player moves before the tick runs. Leaving at tick 20 escapes the test, and
            // entering at tick 25 comes too late for it, so the test is not repeated during the
            // rest of the roll.
            if (++ticks == k.moveAtTick) g.playerX = k.moveToX;
            run_phase_15();
        }
        EXPECT_EQ(ticks, k.ticks);
        EXPECT_EQ(g.playerCrushed, k.crushed);
        EXPECT_EQ(g.stunTimer, k.crushed ? 3.0f : 0.0f);
        EXPECT_EQ(g.stepTimer, k.crushed ? 0.06666667f : 0.3f);
        Sounds expected =
            k.crushed ? Sounds{SampleOh, SampleTm2rBom26CR} : Sounds{SampleTm2rBom26CR};
        EXPECT_EQ(recorded_sounds, expected);
    }
}

TEST_F(RollTest, CrushTestAtTheVeryEdgeOfAShortenedPlatformFindsNoCube) {
    // The player stands on the near edge, one row in front of the puzzle's only row: the row
    // that would land on them lies before the puzzle. (Read unguarded, that row would be the
    // field before the puzzle, here raisedRows = 1, a Normal cube.)
    GameState& g = game_state;
    g.platformWidth = 7;
    g.platformLength = 10;
    g.raisedRows = 1;
    lay_puzzle(9, {"nnnnnnn"});
    g.playerX = 6.5f;
    g.playerY = 10.0f;
    // Row 9 is the last of ten, so this one step also takes the whole puzzle off the edge.
    roll_one_step();
    EXPECT_EQ(g.playerCrushed, 0);
}

TEST_F(RollTest, AStepThatBringsACubeOntoAnArmedCellResolvesNextTickOnlyWithEraseModeFinal) {
    for (int erase : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "ERASE MODE " << erase);
        SetUp();
        rule_switches.eraseMode = erase;
        lay_puzzle(5, {"..n."});
        game_state.cells[6][2] = Armed;
        game_state.cells[5][0] = Armed; // left behind: no cube comes there
        roll_one_step();
        // The cube from row 5, column 2 lands on the armed cell in row 6. With the switch on, the
        // wait is so short that one tick uses it up; with it off, the step waits as usual.
        EXPECT_EQ(game_state.stepTimer, erase ? 0.001f : 0.3f);
    }
}

TEST_F(RollTest, EveryFourthEscapeOnAFourWidePlatformCostsARowAndTheTallyCarriesOver) {
    GameState& g = game_state;
    g.raisedRows = 3; // more puzzles to come: no wave-end wait
    // Three escapes stay below the four that cost a row here, so they end up in the tally and no
    // row is due.
    g.escapedCount = 3;
    g.escapeTimer = 0.1f;
    int ticks = penalty_ticks_until([] { return game_state.escapedCount == 0; });
    EXPECT_EQ(ticks, 21); // one charge every 7 ticks
    EXPECT_EQ(g.escapeTally, 3);
    EXPECT_EQ(g.pendingRowFalls, 0);
    EXPECT_EQ(g.escapeTimer, 0.0f);

    // The fourth, from a later puzzle.
    g.escapedCount = 1;
    g.escapeTimer = 0.1f;
    ticks = penalty_ticks_until([] { return game_state.escapedCount == 0; });
    EXPECT_EQ(ticks, 7);
    // The tally of 3 from before plus this escape makes four: the row is due and the tally starts
    // again from 0.
    EXPECT_EQ(g.escapeTally, 0);
    // The break-off starts in the charging tick.
    EXPECT_EQ(g.pendingRowFalls, 0);
    EXPECT_EQ(g.rowFallTimer, 1.0f);
    EXPECT_EQ(recorded_sounds, Sounds{SampleTm2Lightning000});
}

TEST_F(RollTest, RowsBreakOffOneAtATimeWithWarningBreakAndPause) {
    GameState& g = game_state;
    g.raisedRows = 3;
    g.pendingRowFalls = 2;
    g.cells[14][1] = Marked; // the player's mark on the nearest row
    g.markPlaced = 1;
    g.ownMarkActive = 1;
    g.markCol = 1;
    g.markRow = 14;
    g.cells[14][3] = GreenMark;
    std::vector<int> warnings, breaks;
    int length = g.platformLength;
    for (int tick = 1; tick <= 200; ++tick) {
        // A tick that adds a sound is noted as a warning and one that shortens the platform as a
        // break; the list of sounds is checked afterwards to hold nothing but the two warnings.
        size_t heard = recorded_sounds.size();
        run_penalty_phases();
        if (recorded_sounds.size() > heard) warnings.push_back(tick);
        if (g.platformLength != length) {
            breaks.push_back(tick);
            length = g.platformLength;
        }
    }
    // Each break comes 16 ticks after its warning, and the second warning 41 ticks after the first
    // break, so a full round takes 57 ticks: 1 to 58 and 17 to 74.
    EXPECT_EQ(warnings, (std::vector<int>{1, 58}));
    EXPECT_EQ(breaks, (std::vector<int>{17, 74}));
    EXPECT_EQ(recorded_sounds, (Sounds{SampleTm2Lightning000, SampleTm2Lightning000}));
    EXPECT_EQ(g.platformLength, 13);
    // Marks on a broken row go with it, and the player's own mark is released so that it does not
    // point to a row that is gone.
    EXPECT_EQ(g.cells[14][1], Empty);
    EXPECT_EQ(g.cells[14][3], Empty);
    EXPECT_EQ(g.markPlaced, 0);
    EXPECT_EQ(g.ownMarkActive, 0);
    EXPECT_EQ(g.gameOverTime, 0.0f);
}

TEST_F(RollTest, BrokenRowCrumblesInFiveLayersFromTheHighestColumn) {
    GameState& g = game_state;
    g.raisedRows = 3;
    // Less than one tick is left, so the row breaks in the very next call.
    g.rowFallTimer = 0.01f;
    run_penalty_phases();
    ASSERT_EQ(active_debris(), 20);
    for (int i = 0; i < 20; ++i) {
        const DebrisPiece& piece = g.debris[i];
        SCOPED_TRACE(i);
        // Whole-number division gives the layer: pieces 0 to 3 lie at -5, pieces 4 to 7 at -4, and
        // the last four at -1.
        EXPECT_EQ(piece.height, -5.0f + i / 4);
        EXPECT_EQ(piece.col, i % 4);
        EXPECT_EQ(piece.row, 14.0f);
        EXPECT_EQ(piece.spin, 3.0f);
        EXPECT_EQ(piece.type, CubeType::Normal);
        // The highest column goes first: column 3 has no delay, and column 0 waits three times
        // 0.033333335, about a tenth.
        EXPECT_EQ(piece.delay, (3 - i % 4) * 0.033333335f);
    }
    EXPECT_EQ(g.rowFallPause, 0.7f - tick_step); // the pause starts in the breaking tick
}

TEST_F(RollTest, ThePlayerGoesDownWithTheRowTheyStandOn) {
    struct Case {
        // Row 14 begins at exactly 14.0, so that value is lost with the row and 13.99 is not.
        float y;
        float gameOverBefore;
        bool lost;
    } cases[] = {{14.0f, 0, true}, {14.5f, 0, true}, {13.99f, 0, false}, {14.5f, 2.0f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << k.y << " lost before " << k.gameOverBefore);
        SetUp();
        GameState& g = game_state;
        g.raisedRows = 3;
        g.playerY = k.y;
        // A value other than 0 means the game is already over; a second loss must not restart that
        // time or repeat the cry.
        g.gameOverTime = k.gameOverBefore;
        g.stunTimer = 2.0f;
        g.stageClearTime = 5.0f;
        g.rowFallTimer = 0.01f;
        run_penalty_phases();
        EXPECT_EQ(g.platformLength, 14);
        if (k.lost) {
            EXPECT_EQ(g.gameOverTime, 0.01f);
            EXPECT_EQ(g.stunTimer, 0.0f);
            EXPECT_EQ(g.stageClearTime, 0.0f);
            EXPECT_EQ(recorded_sounds, Sounds{SampleUwaaa});
        } else {
            EXPECT_EQ(g.gameOverTime, k.gameOverBefore);
            EXPECT_TRUE(recorded_sounds.empty());
        }
    }
}

TEST_F(RollTest, TheLastPenaltyOfAWaveBringsTheResolutionBack) {
    struct Case {
        const char* what;
        bool escape; // else a row break-off
        int raisedRows;
        int pendingAfter; // rows still to go
        // The wait of 1.0 is set when the block is used up and nothing is left to charge. Raised
        // rows or another row still to go keep the step timer at 0.
        bool resumes;
    } cases[] = {
        {"last escape", true, 0, 0, true},
        {"last escape, block not used up", true, 2, 0, false},
        {"last row", false, 0, 0, true},
        {"a row, more to go", false, 0, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        GameState& g = game_state;
        g.raisedRows = k.raisedRows;
        g.pendingRowFalls = k.pendingAfter;
        // Without this pause the row still due could begin its own break-off during the call.
        g.rowFallPause = 0.5f; // hold further rows back
        if (k.escape) {
            g.escapedCount = 1;
            g.escapeTimer = 0.01f;
        } else {
            g.rowFallTimer = 0.01f;
        }
        run_penalty_phases();
        EXPECT_EQ(g.stepTimer, k.resumes ? 1.0f : 0.0f);
    }
}

TEST_F(RollTest, PiecesWaitTheirDelayThenFallSpinningAndFreeTheirSlotBelowTheFloor) {
    GameState& g = game_state;
    add_debris(1, -1, 14, 3.0f, CubeType::Normal, 0.05f);
    int still = 0;
    while (g.debris[0].height == -1.0f && still < 100) {
        run_penalty_phases();
        ++still;
    }
    // The delay runs out on tick 3, which moves at fallSpeed 0; the height changes on tick 4.
    EXPECT_EQ(still, 4);
    // Two turns of 3.0: the piece already spins on tick 3, where its delay runs out, although its
    // height first changes on tick 4.
    EXPECT_EQ(g.debris[0].angle, 6.0f);
    int falling = penalty_ticks_until([] { return !game_state.debris[0].active; });
    EXPECT_GT(falling, 30);
    EXPECT_LT(g.debris[0].height, -15.0f);
    add_debris(2, 0, 14, 0, CubeType::Green, 0);
    EXPECT_EQ(g.debris[0].active, 1); // the freed slot is taken first
    EXPECT_EQ(g.debris[0].type, CubeType::Green);
}

TEST_F(RollTest, PiecesBeyondTheSixtyFourSlotsAreNotMadeAndNothingElseChanges) {
    GameState& g = game_state;
    g.platformWidth = 7;
    g.escapesPerRow = 6;
    g.raisedRows = 3;
    g.pendingRowFalls = 2;
    // Each broken row of a platform 7 wide makes 5 x 7 = 35 pieces. Two rows would make 70, six
    // more than there are slots.
    g.rowFallTimer = 0.01f; // a third row is breaking off: 35 pieces
    run_penalty_phases();
    // Cutting the pause short lets the second row break while the pieces of the first are still in
    // the air and hold their slots.
    g.rowFallPause = 0;
    run_penalty_phases(); // the next one starts
    penalty_ticks_until([] { return game_state.rowFallTimer == 0; });
    EXPECT_EQ(active_debris(), 64);
    EXPECT_EQ(g.platformLength, 13);
    // A row of cubes falling off now makes no piece but still escapes.
    lay_puzzle(12, {"nnnnnnn"});
    g.playerY = 1.5f;
    roll_one_step();
    EXPECT_EQ(active_debris(), 64);
    EXPECT_EQ(g.escapedCount, 7);
    EXPECT_EQ(g.puzzleDepth, 0);
}

TEST_F(RollTest, APlatformWithNoRowLeftLosesNoMore) {
    GameState& g = game_state;
    g.platformLength = 0;
    g.playerY = 0;
    g.gameOverTime = 4.0f;
    // Two rows are due with none to give. The 100 ticks would be enough for both to break on a
    // longer platform, where the second goes at tick 74, so the length must stay at 0 and not turn
    // negative.
    g.pendingRowFalls = 2;
    for (int tick = 0; tick < 100; ++tick)
        run_penalty_phases();
    EXPECT_EQ(g.platformLength, 0);
    EXPECT_EQ(g.pendingRowFalls, 0);
    EXPECT_EQ(g.rowFallTimer, 0.0f);
}
