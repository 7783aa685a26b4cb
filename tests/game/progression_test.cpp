// Games, stages and waves through the real tick: the timelines the player sees.
#include "driver.h"

#include <gtest/gtest.h>

namespace {

using Ticks = std::vector<long long>;

TEST(StageStart, FirstPuzzleOfStageZeroFollowsTheBlockRise) {
    Driver driver;
    driver.start_game();
    const GameState& g = game_state;
    EXPECT_EQ(in_game, 1);
    EXPECT_EQ(g.platformWidth, 4);
    EXPECT_EQ(g.platformLength, 15);
    EXPECT_FLOAT_EQ(g.playerX, 2.0f);
    EXPECT_FLOAT_EQ(g.playerY, 7.5f);
    EXPECT_FLOAT_EQ(g.introTimer, 3.2f);
    EXPECT_EQ(driver.halt_ticks(), Ticks({0}));
    EXPECT_EQ(driver.sound_ticks(SampleBegin), Ticks({0}));

    // The rise adds a row every 13 ticks, so six rows end at tick 78. The step timer stays at zero
    // until a seventh interval has passed, 7 * 13 = 91, and only then is the wait before the first
    // puzzle set.
    long long waitSet = driver.run_until([&] { return g.stepTimer > 0; }, 200);
    EXPECT_EQ(driver.sound_ticks(SampleElevate), Ticks({13, 26, 39, 52, 65, 78}));
    EXPECT_EQ(waitSet, 91);
    EXPECT_FLOAT_EQ(g.stepTimer, 3.0f);
    EXPECT_EQ(g.raisedRows, 6);
    EXPECT_EQ(driver.sound_ticks(Sample1st), Ticks({31}));

    // The 3.0 s wait takes 181 ticks to run out, and 91 + 181 = 272. The intro is still running
    // until tick 193 but delays neither the rise nor the wait.
    long long firstPuzzle = driver.run_until([&] { return g.puzzleDepth > 0; }, 300);
    EXPECT_EQ(firstPuzzle, 272);
    // The puzzle is cut from the end of the block nearest the player: of raised rows 0 to 5 it
    // takes rows 4 and 5, so its front is 4 and four raised rows remain.
    EXPECT_EQ(g.puzzleDepth, 2);
    EXPECT_EQ(g.puzzleFront, 4);
    EXPECT_EQ(g.raisedRows, 4);
    EXPECT_EQ(check_game_invariants(), nullptr);
}

} // namespace

namespace {

// A game at the given stage whose wave `wave` has just had its last puzzle: the block is used
// up, nothing is pending, and the resolution that ends the wave comes on the first tick.
void end_of_wave(Driver& driver, int stage, int wave) {
    // The new game reads the switch when it starts, so the stage has to be chosen before
    // start_game.
    rule_switches.stageSelect = stage;
    driver.start_game();
    GameState& g = game_state;
    // Starting the game sets the intro and the block rise going. Stopping both before the first
    // tick keeps raisedRows at zero, which is what makes the block count as used up.
    g.introTimer = 0;
    g.riseTimer = 0;
    g.waveIndex = wave;
    // Shorter than one tick, so the timer runs out on tick 1. Zero would not do, because a stopped
    // timer triggers no resolution.
    g.stepTimer = 0.001f;
    // Drops the sounds and the halt of the stage set-up at tick 0, so the tests can compare whole
    // lists of ticks. The tick count itself goes on from 0.
    driver.forget_events();
}

TEST(StageClear, CountsABonusRowEveryEighteenTicksThenBeginsTheNextStage) {
    Driver driver;
    rule_switches.waves = 1;
    end_of_wave(driver, 0, 0);
    GameState& g = game_state;
    g.score = 500;
    g.cells[3][1] = Armed;
    // The clock starts on the next tick: 3.0 s on tick 181, then a row every 0.3 s.
    driver.run(1);
    EXPECT_EQ(driver.sound_ticks(SampleSoftZ02), Ticks({1}));
    EXPECT_EQ(g.cells[3][1], Empty);
    EXPECT_GT(g.stageClearTime, 0);

    driver.run_until([&] { return g.bonusRowsCounted == 15; }, 2000);
    // The finished count leaves no timer running below zero.
    EXPECT_EQ(g.bonusTickTimer, 0.0f);
    EXPECT_EQ(check_game_invariants(), nullptr);
    // The fifteenth and last row is counted on tick 199 + 18 * 14 = 451. The blast follows 60
    // ticks later, on 511, and the next stage 540 ticks after that, on 1051.
    long long next = driver.run_until([&] { return g.stageIndex == 1; }, 2000);
    Ticks bonus;
    for (int row = 0; row < 15; ++row)
        bonus.push_back(199 + 18 * row);
    EXPECT_EQ(driver.sound_ticks(SampleTm2rBom26CR), bonus);
    EXPECT_EQ(driver.sound_ticks(SampleBomb), Ticks({511}));
    EXPECT_EQ(driver.sound_ticks(SampleCrashAttackR), Ticks({511}));
    EXPECT_EQ(next, 1051);
    EXPECT_EQ(g.score, 500 + 15 * 1000);
    EXPECT_EQ(g.platformLength, 28);
    EXPECT_EQ(driver.sound_ticks(SampleBegin), Ticks({1051}));
}

// The skip pays for rows not yet counted as well: 29 rows at 1000 each give 29000, although the
// count has barely begun when Mark is pressed.
TEST(StageClear, MarkSkipsToTheNextStageWithTheWholeBonus) {
    Driver driver;
    rule_switches.waves = 1;
    end_of_wave(driver, 2, 0);
    game_state.platformLength = 29; // two reward rows
    // Long enough for the first row, which is counted on tick 199. The press then needs a tick of
    // release before the one that holds Mark.
    driver.run(200);
    EXPECT_GT(game_state.bonusRowsCounted, 0);
    long long pressed = driver.press(in_mark);
    EXPECT_EQ(game_state.stageIndex, 3);
    EXPECT_EQ(game_state.score, 29000);
    EXPECT_EQ(driver.sound_ticks(SampleBegin), Ticks({pressed}));
}

TEST(WaveChange, TheNextWaveRisesWithoutIntroAndWaitsTwoSeconds) {
    Driver driver;
    end_of_wave(driver, 0, 1);
    GameState& g = game_state;
    driver.run(1);
    EXPECT_EQ(g.waveIndex, 2);
    EXPECT_EQ(g.waveRows, 9);
    EXPECT_EQ(g.stageClearTime, 0);
    EXPECT_EQ(g.introTimer, 0);
    // The change of wave happens on tick 1, so every rise is offset by one: nine rows on ticks 14
    // to 118, then one more interval of 13 before the wait is set on tick 131.
    long long waitSet = driver.run_until([&] { return g.stepTimer > 0; }, 500);
    Ticks rises;
    for (int row = 1; row <= 9; ++row)
        rises.push_back(1 + 13 * row);
    EXPECT_EQ(driver.sound_ticks(SampleElevate), rises);
    EXPECT_EQ(waitSet, 1 + 13 * 10);
    EXPECT_FLOAT_EQ(g.stepTimer, 2.0f);
}

// Waves count from 0, so with the switch at 3 the stage is cleared after wave 2, while waves 0 and
// 1 start another rise. Each case needs a new Driver, whose start-up puts the switches back to
// their defaults.
TEST(WaveChange, WavesSwitchDecidesWhenTheStageIsCleared) {
    for (int waves = 1; waves <= 4; ++waves) {
        for (int wave = 0; wave < waves; ++wave) {
            Driver driver;
            rule_switches.waves = waves;
            end_of_wave(driver, 1, wave);
            driver.run(1);
            bool cleared = wave + 1 == waves;
            EXPECT_EQ(game_state.stageClearTime > 0, cleared) << waves << " waves, wave " << wave;
            EXPECT_EQ(game_state.riseTimer > 0, !cleared);
        }
    }
}

// With ELEVATE MODE 0 the marks in the next block's rows go at once, on the change of wave. With 1
// they last until the rise reaches them. Marks ahead of the block survive the change in both
// modes.
TEST(WaveChange, ElevateModeDecidesWhichMarksTheNextBlockClears) {
    for (int elevate = 0; elevate <= 1; ++elevate) {
        SCOPED_TRACE(elevate);
        Driver driver;
        rule_switches.elevateMode = elevate;
        end_of_wave(driver, 0, 0);
        GameState& g = game_state;
        g.cells[2][0] = GreenMark; // under the next block (6 rows)
        g.cells[9][1] = GreenMark; // in front of it
        g.cells[4][3] = Marked;    // the player's placed mark, under the block
        g.markPlaced = 1;
        g.ownMarkActive = 1;
        g.markRow = 4;
        g.markCol = 3;
        driver.run(1);
        EXPECT_EQ(g.cells[2][0], elevate ? GreenMark : Empty);
        EXPECT_EQ(g.cells[4][3], elevate ? Marked : Empty);
        EXPECT_EQ(g.markPlaced, elevate);
        EXPECT_EQ(g.ownMarkActive, elevate);
        EXPECT_EQ(g.cells[9][1], GreenMark);
        EXPECT_EQ(check_game_invariants(), nullptr);

        // The rising rows: with ELEVATE MODE 1 each row is cleared as the block covers it.
        driver.run_until([&] { return g.raisedRows == 5; }, 200);
        // Five raised rows cover rows 0 to 4, just enough to include the placed mark in row 4.
        EXPECT_EQ(g.cells[2][0], Empty);
        EXPECT_EQ(g.cells[4][3], Empty);
        EXPECT_EQ(g.markPlaced, 0);
        EXPECT_EQ(g.ownMarkActive, elevate); // the rise leaves it to the next placement
        EXPECT_EQ(check_game_invariants(), nullptr);
    }
}

// The block is 12 rows deep. On a platform of 12 rows its last row, rising on tick 1 + 13 * 12 =
// 157, leaves nowhere to stand and the game is lost. With 13 rows, row 12 stays free and play goes
// on.
TEST(WaveChange, TheFourthWaveOfStageZeroFillsAPlatformThatLostThreeRows) {
    for (int length : {12, 13}) {
        SCOPED_TRACE(length);
        Driver driver;
        end_of_wave(driver, 0, 2);
        game_state.platformLength = length;
        game_state.playerY = 12.5f;
        // Either outcome ends the loop: the step timer starts if the player survives the rise, the
        // game-over clock if not.
        driver.run_until([] { return game_state.stepTimer > 0 || game_state.gameOverTime > 0; },
                         400);
        EXPECT_EQ(game_state.raisedRows, 12);
        EXPECT_EQ(driver.sound_ticks(SampleUwaaa), length == 12 ? Ticks({1 + 13 * 12}) : Ticks());
        EXPECT_EQ(game_state.gameOverTime > 0, length == 12);
        EXPECT_EQ(check_game_invariants(), nullptr);
    }
}

TEST(LastStage, ClearingItCountsNoBonusAndThePlatformBreaksAwayUnderThePlayer) {
    Driver driver;
    rule_switches.waves = 1;
    end_of_wave(driver, 8, 0);
    GameState& g = game_state;
    g.score = 1234;
    driver.run(1);
    EXPECT_EQ(g.allStagesCleared, 1);
    EXPECT_EQ(g.pendingRowFalls, 25);
    driver.press(in_mark); // no shortcut after the last stage
    EXPECT_EQ(g.stageIndex, 8);

    // The player may walk meanwhile; the rows go from the near end until the player's row goes.
    driver.run(20, in_down);
    // Kept from before the fall, since the row the player stood in decides where the collapse
    // stops. With y at 11.2, for example, row 11 is the last to go and rows 0 to 10 remain, a
    // length of 11.
    float y = g.playerY;
    EXPECT_GT(y, 10.5f);
    long long lost = driver.run_until([&] { return g.gameOverTime > 0; }, 5000);
    // run_until gives -1 when the limit is reached, which would make the later tick comparisons
    // meaningless.
    ASSERT_GT(lost, 0);
    EXPECT_EQ(driver.sound_ticks(SampleUwaaa), Ticks({lost}));
    EXPECT_EQ(g.platformLength, static_cast<int>(y));
    EXPECT_FLOAT_EQ(g.stageClearTime, 0);
    EXPECT_EQ(driver.sound_ticks(SampleBomb).size(), 1u);
    EXPECT_TRUE(driver.sound_ticks(SampleTm2rBom26CR).empty());
    long long title = driver.run_until([] { return in_game == 0; }, 1000);
    EXPECT_EQ(title - lost, 690);
    EXPECT_EQ(g.score, 1234);
    EXPECT_EQ(g.stageIndex, 8);
}

TEST(NewGame, StartsAtTheSelectedStageAndTheSeedFixesThePuzzles) {
    std::vector<std::string> firstPuzzles;
    for (int run = 0; run < 2; ++run) {
        Driver driver(no_puzzle_files, 99);
        rule_switches.stageSelect = 5;
        // Leftovers from an earlier game, set so that the zeros expected below prove the new game
        // resets them.
        game_state.score = 777;
        game_state.cameraIndex = 1;
        driver.start_game();
        EXPECT_EQ(game_state.stageIndex, 5);
        EXPECT_EQ(game_state.score, 0);
        EXPECT_EQ(game_state.cameraIndex, 0);
        EXPECT_EQ(game_state.platformWidth, 6);
        driver.run_until([] { return game_state.puzzleDepth > 0; }, 2000);
        std::string text;
        // The puzzle is compared as text, so any cube that differs between the two runs with seed
        // 99 shows up.
        append_state_field("puzzle", &text);
        firstPuzzles.push_back(text);
    }
    EXPECT_EQ(firstPuzzles[0], firstPuzzles[1]);
}

TEST(StageIntro, EndsWithTheCameraOnThePlayer) {
    Driver driver;
    driver.start_game();
    // Puts the camera well off the player's x of 2.0, so the final check cannot pass by chance.
    // The 3.2 s intro is 192 ticks, and it reaches zero on the one after, 193.
    game_state.cameraEye.x = -3;
    long long end = driver.run_until([] { return game_state.introTimer == 0; }, 400);
    EXPECT_EQ(end, 193);
    EXPECT_EQ(game_state.cameraEye.x, 2.0f);
}

TEST(NewStage, ClearsEveryMarkEvenBeyondTheNewPlatform) {
    Driver driver;
    driver.start_game();
    GameState& g = game_state;
    g.platformLength = 17; // two reward rows, then a restart
    // Row 16 exists only while the platform has its reward rows. Clearing just the new 15 rows
    // would leave this cell armed, ready to reappear if the platform grew again.
    g.cells[16][2] = Armed;
    g.cellFlash[16][2] = 1;
    g.cells[3][0] = GreenMark;
    begin_stage();
    EXPECT_EQ(g.platformLength, 15);
    EXPECT_EQ(g.cells[16][2], Empty);
    EXPECT_EQ(g.cellFlash[16][2], 0);
    EXPECT_EQ(g.cells[3][0], Empty);
    EXPECT_EQ(check_game_invariants(), nullptr);
}

} // namespace
