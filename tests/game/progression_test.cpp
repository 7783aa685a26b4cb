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

    long long waitSet = driver.run_until([&] { return g.stepTimer > 0; }, 200);
    EXPECT_EQ(driver.sound_ticks(SampleElevate), Ticks({13, 26, 39, 52, 65, 78}));
    EXPECT_EQ(waitSet, 91);
    EXPECT_FLOAT_EQ(g.stepTimer, 3.0f);
    EXPECT_EQ(g.raisedRows, 6);
    EXPECT_EQ(driver.sound_ticks(Sample1st), Ticks({31}));

    long long firstPuzzle = driver.run_until([&] { return g.puzzleDepth > 0; }, 300);
    EXPECT_EQ(firstPuzzle, 272);
    EXPECT_EQ(g.puzzleDepth, 2);
    EXPECT_EQ(g.puzzleFront, 4);
    EXPECT_EQ(g.raisedRows, 4);
    EXPECT_EQ(check_game_invariants(), nullptr);
}

} // namespace
