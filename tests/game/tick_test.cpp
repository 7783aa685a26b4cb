// The game tick as the player meets it: walking, footsteps, limits and collision, the pause
// menu and the fall of a lost game, all through the real tick with scripted input.
#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Ticks = std::vector<long long>;

// A stage-0 game past its intro with no block and no puzzle: only the player's phases act.
void quiet_play(Driver& driver) {
    // The timers are zeroed after start_game because an intro or a rising block would hold back
    // walking or the pause menu. The events are forgotten last, so that sounds checked later come
    // from the test's own ticks.
    driver.start_game();
    GameState& g = game_state;
    g.introTimer = 0;
    g.riseTimer = 0;
    g.stepTimer = 0;
    driver.forget_events();
}

// One cube at platform row 5, column 2, held still by a long wait for the resolution.
void lay_single_cube() {
    GameState& g = game_state;
    // The runs that use this cube last at most 30 ticks, half a second at 60 ticks a second, so
    // the timer cannot reach 0 and roll the cube away.
    g.stepTimer = 100;
    g.puzzleFront = 5;
    g.puzzleDepth = 1;
    for (CubeType& cell : g.puzzle[0])
        cell = CubeType::NoCube;
    g.puzzle[0][2] = CubeType::Normal;
}

// Cells walked in one tick, so 18 ticks cross a cell. A diagonal moves this far on both axes.
constexpr float step = 1.0f / 18;

struct WalkCase {
    const char* what;
    float x, y;
    InputSet held;
    int ticks;
    // The bounds are equal where the end position is known exactly, and apart where it depends on
    // which step was the last that fitted.
    float minX, maxX, minY, maxY;
};

TEST(Walking, LimitsAndCollisionWithACubeAtRowFiveColumnTwo) {
    // The cube covers x from 2 to 3 and y from 5 to 6. In the sliding case y passes 6 on the
    // fourth tick (6.2 - 4/18 = 5.98) while x is still 1.72, so the player is already in row 5 and
    // only x is stopped short of 2. From (1.95, 6.03) a single step would cross both borders, to
    // (2.006, 5.974), and neither axis moves. From x = 2.95 the same step lands in column 3, which
    // is empty.
    const WalkCase cases[] = {
        {"right edge holds exactly at the width", 3.5f, 10.5f, in_right, 30, 4, 4, 10.5f, 10.5f},
        {"left edge holds at 0", 0.5f, 10.5f, in_left, 30, 0, 0, 10.5f, 10.5f},
        {"near edge holds at the length", 1.5f, 14.5f, in_down, 30, 1.5f, 1.5f, 15, 15},
        {"walking up into the cube stops at its border", 2.5f, 6.5f, in_up, 30, 2.5f, 2.5f, 6,
         6 + step},
        {"crossing into the cube's row first slides along it", 1.5f, 6.2f, in_up | in_right, 20,
         1.9f, 1.9999f, 6.2f - 20 * step, 6.2f - 20 * step},
        {"crossing both borders at once stops", 1.95f, 6.03f, in_up | in_right, 30, 1.95f, 1.95f,
         6.03f, 6.03f},
        {"a diagonal past the cube's corner is free", 2.95f, 6.03f, in_up | in_right, 1,
         2.95f + step, 2.95f + step, 6.03f - step, 6.03f - step},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        Driver driver;
        quiet_play(driver);
        lay_single_cube();
        game_state.playerX = c.x;
        game_state.playerY = c.y;
        driver.run(c.ticks, c.held);
        // The small margin absorbs the rounding that builds up as the step is added tick after
        // tick.
        EXPECT_GE(game_state.playerX, c.minX - 1e-5f);
        EXPECT_LE(game_state.playerX, c.maxX + 1e-5f);
        EXPECT_GE(game_state.playerY, c.minY - 1e-5f);
        EXPECT_LE(game_state.playerY, c.maxY + 1e-5f);
        EXPECT_EQ(check_game_invariants(), nullptr);
    }
}

TEST(Walking, TheRightEdgeKeepsThePlayerInTheLastColumn) {
    Driver driver;
    quiet_play(driver);
    driver.run(60, in_right);
    EXPECT_EQ(game_state.playerX, 4.0f);
    // The player may stand at x = 4, exactly the width, where plain truncation would give column
    // 4. The result has to stay 3 to index a platform of four columns.
    EXPECT_EQ(cell_col(game_state.playerX), 3);
}

TEST(Walking, TheRisingBlockPushesThePlayerForward) {
    Driver driver;
    quiet_play(driver);
    // Raised rows 0 to 7 end at y = 8, and the player stands inside row 7. No input is held in the
    // tick below, so the move to 8 can only be the push.
    game_state.raisedRows = 8;
    game_state.waveRows = 12;
    game_state.playerY = 7.25f;
    driver.run(1);
    EXPECT_EQ(game_state.playerY, 8.0f);
}

TEST(Walking, HeadingFollowsTheDirection) {
    // Angles are in degrees, with 0 facing down the platform and right positive. A single tick is
    // enough, so the heading does not turn gradually.
    const struct {
        InputSet held;
        float facing;
    } cases[] = {
        {in_down, 0}, {in_right, 90}, {in_left, -90}, {in_up, 180}, {in_down | in_right, 45}};
    for (const auto& c : cases) {
        Driver driver;
        quiet_play(driver);
        driver.run(1, c.held);
        EXPECT_NEAR(game_state.playerFacing, c.facing, 1e-3f);
    }
}

// The first walk covers ticks 1 to 31 and sounds at 15 and 30. Tick 32 stands still and clears the
// count, so the walk from tick 33 sounds on its fifteenth tick, 47. Had the leftover tick been
// kept, that step would come at 46.
TEST(Walking, FootstepsSoundEveryFifteenTicksOfWalkingAndRestartAfterAStop) {
    Driver driver;
    quiet_play(driver);
    game_state.playerX = 0;
    driver.run(31, in_right);
    driver.run(1);
    EXPECT_EQ(game_state.footstepTime, 0);
    driver.run(15, in_left);
    const std::vector<long long> steps = [&] {
        Ticks all;
        // Any of the four samples counts as a step, so their ticks are merged and then sorted. The
        // loop needs the SampleFoot values to be consecutive.
        for (int s = SampleFoot1; s <= SampleFoot4; ++s)
            for (long long t : driver.sound_ticks(static_cast<SampleId>(s)))
                all.push_back(t);
        std::sort(all.begin(), all.end());
        return all;
    }();
    EXPECT_EQ(steps, Ticks({15, 30, 47}));
}

TEST(Walking, StandsStillWhileStunnedPausedLostInIntroOrStageClear) {
    const struct {
        const char* what;
        void (*set)(GameState&);
        bool walks;
    } cases[] = {
        {"playing", [](GameState&) {}, true},
        {"stunned", [](GameState& g) { g.stunTimer = 1; }, false},
        {"paused", [](GameState& g) { g.paused = 1; }, false},
        {"lost", [](GameState& g) { g.gameOverTime = 1; }, false},
        {"intro", [](GameState& g) { g.introTimer = 1; }, false},
        {"stage clear", [](GameState& g) { g.stageClearTime = 1; }, false},
        {"after the last stage",
         [](GameState& g) {
             // A cleared stage normally stops the player, but with allStagesCleared also set
             // walking is allowed again.
             g.stageClearTime = 1;
             g.allStagesCleared = 1;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver driver;
        quiet_play(driver);
        // Applied after quiet_play, which would otherwise zero the intro timer that one case sets.
        c.set(game_state);
        float before = game_state.playerX;
        driver.run(1, in_right);
        EXPECT_EQ(game_state.playerX != before, c.walks);
    }
}

// The menu has four items: 0 camera, 1 resume, 2 restart and 3 quit. It opens on 1, and moving up
// from 0 wraps to 3.
TEST(PauseMenu, OpensOnResumeWrapsAndChangesTheCamera) {
    Driver driver;
    quiet_play(driver);
    GameState& g = game_state;
    driver.press(in_pause);
    EXPECT_EQ(g.paused, 1);
    EXPECT_EQ(g.pauseSelection, 1);
    driver.press(in_up);
    EXPECT_EQ(g.pauseSelection, 0);
    driver.press(in_left);
    EXPECT_EQ(g.cameraIndex, 1);
    driver.press(in_right);
    EXPECT_EQ(g.cameraIndex, 0);
    driver.press(in_mark);
    EXPECT_EQ(g.cameraIndex, 1);
    // One sweep in all since the events were forgotten, although presses have opened the menu,
    // moved the selection and changed the camera three times.
    EXPECT_EQ(driver.sound_ticks(SampleSynthSweep2).size(), 1u);
    driver.press(in_up);
    EXPECT_EQ(g.pauseSelection, 3);
    driver.press(in_down);
    EXPECT_EQ(g.pauseSelection, 0);
    // Brings the camera back to 0 while item 0 is still selected. The next left press comes on
    // item 1, where a change would show as camera 1.
    driver.press(in_left);
    driver.press(in_down);
    driver.press(in_left); // only the camera item changes the camera
    EXPECT_EQ(g.cameraIndex, 0);
    EXPECT_EQ(g.paused, 1);
    driver.press(in_pause);
    EXPECT_EQ(g.paused, 0);
}

TEST(PauseMenu, StopsTheRulesButNotTheClocksOfTheScene) {
    Driver driver;
    quiet_play(driver);
    GameState& g = game_state;
    g.stepTimer = 1.0f;
    g.stunTimer = 1.0f;
    g.againTimer = 1.0f;
    g.cellFlash[3][1] = 1.0f;
    driver.press(in_pause);
    // Read after the press, so that only ticks with the menu already open are compared. The local
    // step hides the walking constant of the same name.
    float step = g.stepTimer, stun = g.stunTimer, again = g.againTimer, flash = g.cellFlash[3][1];
    float wave = g.waveClock, anim = g.animClock;
    driver.run(10, in_down);
    EXPECT_EQ(g.stepTimer, step);
    EXPECT_EQ(g.stunTimer, stun);
    EXPECT_EQ(g.cellFlash[3][1], flash);
    // The again timer and the two clocks keep running under the menu, while the step timer, the
    // stun and the cell flashes stand still.
    EXPECT_LT(g.againTimer, again);
    EXPECT_GT(g.waveClock, wave);
    EXPECT_GT(g.animClock, anim);
}

// Play sees the Mark press first and places the mark. The pause press then opens the menu on
// resume, and the same Mark press chooses that item, so the tick ends unpaused with one sweep
// heard.
TEST(PauseMenu, MarkAndPauseInOneTickMarkThenOpenAndCloseTheMenu) {
    Driver driver;
    quiet_play(driver);
    driver.run(1, in_mark | in_pause);
    EXPECT_EQ(game_state.markPlaced, 1);
    EXPECT_EQ(game_state.paused, 0);
    EXPECT_EQ(driver.sound_ticks(SampleTm2Pon000), Ticks({1}));
    EXPECT_EQ(driver.sound_ticks(SampleSynthSweep2), Ticks({1}));
}

TEST(PauseMenu, RestartBeginsTheStageAgainWithNoScoreAndQuitReturnsToTheTitle) {
    Driver driver;
    quiet_play(driver);
    GameState& g = game_state;
    g.score = 4200;
    g.playerX = 0.5f;
    driver.press(in_pause);
    driver.press(in_down);
    // The menu opens on item 1, so one step down reaches restart. The returned tick is the one on
    // which the halt and the begin sound are expected.
    long long restart = driver.press(in_mark);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.paused, 0);
    EXPECT_FLOAT_EQ(g.introTimer, 3.2f); // the tick ended right after the restart
    EXPECT_EQ(g.playerX, 2.0f);
    EXPECT_EQ(driver.halt_ticks(), Ticks({restart}));
    EXPECT_EQ(driver.sound_ticks(SampleBegin), Ticks({restart}));

    // The restart set the intro running again, and the menu refuses to open during an intro or
    // while the block rises.
    g.introTimer = 0;
    g.riseTimer = 0;
    driver.press(in_pause);
    // Two steps up from item 1 pass the camera and wrap to quit.
    driver.press(in_up);
    driver.press(in_up);
    driver.press(in_mark);
    EXPECT_EQ(in_game, 0);
}

// The paired cases bracket the limits without fixing them: the menu opens with 0.4 s of the
// perfect left but not with 1.0, and for a lost player at a drop of -11 but not at -13.
TEST(PauseMenu, RefusedWhileTheStageIsBusyOrTheLostPlayerHasFallenFar) {
    const struct {
        const char* what;
        void (*set)(GameState&);
        bool opens;
    } cases[] = {
        {"intro", [](GameState& g) { g.introTimer = 1; }, false},
        {"block rising", [](GameState& g) { g.riseTimer = 0.1f; }, false},
        {"early in a perfect", [](GameState& g) { g.perfectTimer = 1.0f; }, false},
        {"late in a perfect", [](GameState& g) { g.perfectTimer = 0.4f; }, true},
        {"stage clear", [](GameState& g) { g.stageClearTime = 1; }, false},
        {"lost, still near",
         [](GameState& g) {
             g.gameOverTime = 1;
             g.playerDropZ = -11;
         },
         true},
        {"lost, fallen far",
         [](GameState& g) {
             g.gameOverTime = 1;
             g.playerDropZ = -13;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver driver;
        quiet_play(driver);
        // Has to follow quiet_play, which clears the intro and rise timers that two of the cases
        // set.
        c.set(game_state);
        driver.run(1, in_pause);
        EXPECT_EQ(game_state.paused, c.opens ? 1 : 0);
    }
}

// Stage 0 on a platform cut to six rows: the sixth row of the block fills it.
TEST(LostGame, AFullPlatformLosesAndTheFallReturnsToTheTitleOnThe690thTick) {
    Driver driver;
    driver.start_game();
    game_state.platformLength = 6;
    long long lost = driver.run_until([] { return game_state.gameOverTime > 0; }, 200);
    EXPECT_EQ(lost, 78);
    EXPECT_EQ(driver.sound_ticks(SampleUwaaa), Ticks({78}));
    EXPECT_EQ(game_state.raisedRows, 6);
    float y = game_state.playerY;
    long long title = driver.run_until([] { return in_game == 0; }, 800, in_right);
    // At 60 ticks a second, 690 ticks are 11.5 s, and the sound expected below at 180 ticks comes
    // 3 s into the fall.
    EXPECT_EQ(title - lost, 690);
    EXPECT_EQ(driver.sound_ticks(SampleTm2Mind001), Ticks({lost + 180}));
    EXPECT_EQ(game_state.playerY, y); // no walking while lost
    EXPECT_LE(game_state.playerDropZ, -30);
    EXPECT_EQ(game_state.playerDropSpeed, 0);
}

TEST(LostGame, MarkJumpsTheFallToSixAndAHalfSecondsThenReturns) {
    Driver driver;
    quiet_play(driver);
    // A time above 0 is what marks a game as lost, so this small value starts the fall without
    // playing up to it.
    game_state.gameOverTime = 0.01f;
    driver.run(30);
    driver.press(in_mark);
    // The jump is followed by one tick's advance of 1/60 s, giving about 6.517. Past that point a
    // second Mark returns to the title at once instead of waiting for the fall to end.
    EXPECT_FLOAT_EQ(game_state.gameOverTime, 6.5f + 1.0f / 60);
    EXPECT_EQ(in_game, 1);
    driver.press(in_mark);
    EXPECT_EQ(in_game, 0);
}

} // namespace
