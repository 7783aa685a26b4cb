// The end of a puzzle: replays after a crush, perfects, and the wait for penalties at the end of
// a wave, one call of the puzzle-end logic at a time.
#include "rules_fixture.h"

using Sounds = std::vector<SampleId>;

class PuzzleEndTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        game_state.stageIndex = 0; // first wave: puzzles of depth 2
        game_state.waveIndex = 0;
        game_state.waveRows = 6;
        game_srand(5);
    }
};

TEST_F(PuzzleEndTest, ACrushedPuzzleIsReplayedOnceAndNeverAfterTheWavesLast) {
    struct Case {
        const char* what;
        int crushed;
        int raisedRows;
        int againBefore;
        int againAfter;
        bool againSound;
    } cases[] = {
        {"crushed", 1, 2, 0, 1, true},
        {"crushed in the replay", 1, 2, 1, 0, false},
        {"crushed in the wave's last puzzle", 1, 0, 0, 0, false},
        {"crushed in the wave's last puzzle, a replay", 1, 0, 1, 1, false},
        {"not crushed after a replay", 0, 2, 1, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        GameState& g = game_state;
        lay_puzzle(0, {"bgnn", "ngbb"}); // the puzzle just played, as saved
        g.puzzleDepth = 0;
        g.playerCrushed = k.crushed;
        g.stunTimer = 2.0f;
        g.raisedRows = k.raisedRows;
        g.againPending = k.againBefore;
        g.escapedCount = 3; // the wave's last puzzle waits for these
        end_puzzle();
        EXPECT_EQ(g.againPending, k.againAfter);
        EXPECT_EQ(g.againTimer, k.againSound ? 3.0f : 0.0f);
        EXPECT_EQ(recorded_sounds, k.againSound ? Sounds{SampleAgain} : Sounds{});
        EXPECT_EQ(g.playerCrushed, 0);
        EXPECT_EQ(g.stunTimer, 0.0f);
        if (k.raisedRows == 0) {
            EXPECT_EQ(g.puzzleDepth, 0);
            EXPECT_EQ(g.noVisibleTarget, 1); // waiting for the escapes
            EXPECT_EQ(g.waveIndex, 0);
            continue;
        }
        EXPECT_EQ(g.puzzleDepth, 2);
        EXPECT_EQ(g.puzzleFront, 0);
        EXPECT_EQ(g.stepTimer, 0.5f);
        EXPECT_EQ(g.rollRemaining, 1.0f);
        EXPECT_EQ(g.perfectPossible, 1);
        if (k.againAfter) {
            EXPECT_EQ(puzzle_rows(), (std::vector<std::string>{"bgnn", "ngbb"}));
        }
    }
}

TEST_F(PuzzleEndTest, APerfectClearsTheCrushAndHoldsTheNextPuzzleUntilItsCelebrationEnds) {
    GameState& g = game_state;
    g.raisedRows = 2;
    g.playerCrushed = 1;
    g.perfectPossible = 1;
    end_puzzle();
    EXPECT_EQ(g.perfectTimer, 2.2f);
    EXPECT_EQ(g.score, 1000);
    EXPECT_EQ(g.perfectCount, 1);
    EXPECT_EQ(g.againPending, 0);
    EXPECT_EQ(g.puzzleDepth, 0);
    EXPECT_EQ(recorded_sounds, (Sounds{SamplePerfectaah, SamplePerfect}));

    // A resolution during the celebration changes nothing.
    end_puzzle();
    EXPECT_EQ(g.puzzleDepth, 0);
    EXPECT_EQ(g.score, 1000);

    // Its end releases the puzzle end: the next puzzle is a new one.
    g.perfectTimer = 0.01f;
    run_perfect_celebration();
    EXPECT_EQ(g.perfectTimer, 0.0f);
    EXPECT_EQ(g.stepTimer, 0.001f);
    run_phase_15();
    EXPECT_EQ(g.puzzleDepth, 2);
    EXPECT_EQ(g.againPending, 0);
    EXPECT_EQ(g.perfectPossible, 1);
}

TEST_F(PuzzleEndTest, TheBlockUsedUpWaitsForPenaltiesBeforeTheChangeOfWave) {
    GameState& g = game_state;
    g.pendingRowFalls = 1;
    end_puzzle();
    EXPECT_EQ(g.waveIndex, 0);
    EXPECT_EQ(g.noVisibleTarget, 1);
    g.pendingRowFalls = 0;
    end_puzzle();
    EXPECT_EQ(g.waveIndex, 1);
    EXPECT_EQ(g.noVisibleTarget, 0);
    EXPECT_EQ(g.riseTimer, 0.2f);
}
