// The platform seen along its axes: floor rows, the split of the bonus count, the body's walls
// and the row a perfect adds.
#include "scene_fixture.h"

#include "render/render.h"

#include <GL/gl.h>

#include <vector>

namespace {

using PlatformTest = GeometryTest;

TEST_F(PlatformTest, FloorCoversEveryCellAndNothingElseInEveryMode) {
    GameState& g = game_state;
    g.platformWidth = 5;
    g.platformLength = 12;
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        clear();
        look_from(ViewFrom::Above, {2.5f, 0, 6}, 20);
        draw_platform(static_cast<PlatformPass>(mode));
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 5; ++col)
                EXPECT_TRUE(covered(col + 0.5f, 0, row + 0.5f)) << row << ", " << col;
        EXPECT_FALSE(covered(2.5f, 0, -0.5f));
        EXPECT_FALSE(covered(2.5f, 0, 12.5f));
        EXPECT_FALSE(covered(-0.5f, 0, 6.5f));
        EXPECT_FALSE(covered(5.5f, 0, 6.5f));
        // A backdrop: it writes no depth, so whatever is drawn later covers it.
        EXPECT_EQ(depth_at(2.5f, 0, 6.5f), 1.0f);
    }
}

// The bonus count has counted 3 of 15 rows and is half way through the next.
void split_at_row_11() {
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 15;
    g.stageClearTime = 2;
    g.bonusRowsCounted = 3;
    g.bonusTickTimer = 0.15f;
}

// The translucent floor over the reflection is left out where nothing behind the floor wrote
// depth (there it would give the floor again), writes none, and covers the split platform whole.
TEST_F(PlatformTest, FloorOverTheDrawnReflectionShowsOnlyWhereItsDepthWasWritten) {
    GameState& g = game_state;
    g.platformWidth = 5;
    g.platformLength = 12;
    look_from(ViewFrom::Above, {2.5f, 0, 6}, 20);
    // Something under cell (row 3, column 1) writes depth, unseen, as the reflection would.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glPushMatrix();
    glTranslatef(1, -2, 3);
    draw_face_quad();
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float under = depth_at(1.5f, 0, 3.5f);
    ASSERT_LT(under, 1.0f);
    draw_platform(FloorOverDrawnReflection);
    EXPECT_TRUE(covered(1.5f, 0, 3.5f));
    EXPECT_FALSE(covered(2.5f, 0, 3.5f));
    EXPECT_FALSE(covered(1.5f, 0, 6.5f));
    EXPECT_EQ(depth_at(1.5f, 0, 3.5f), under);
    EXPECT_EQ(depth_at(2.5f, 0, 6.5f), 1.0f);

    clear();
    split_at_row_11();
    draw_platform(FloorOverDrawnReflection);
    EXPECT_TRUE(covered(2, 0, 0.5f));
    EXPECT_TRUE(covered(2, 0, 13.1f));
}

TEST_F(PlatformTest, BonusCountSlidesTheCountedRowAndShiftsTheRowsBehindIt) {
    split_at_row_11();
    look_from(ViewFrom::Above, {2, 0, 8}, 24);
    draw_platform(FloorOverReflection);
    // Rows 0 to 10 in place, row 11 half a row nearer, rows 12 to 14 a whole row nearer.
    const float floor[] = {0.5f, 10.5f, 11.6f, 12.4f, 13.1f, 15.9f};
    const float gaps[] = {-0.5f, 11.25f, 12.75f, 16.2f};
    for (float z : floor)
        EXPECT_TRUE(covered(2, 0, z)) << z;
    for (float z : gaps)
        EXPECT_FALSE(covered(2, 0, z)) << z;
}

TEST_F(PlatformTest, BonusCountStandsEndWallsAtEachCut) {
    struct Split {
        int counted;
        std::vector<float> walls, open;
    };
    // With 15 rows and half a row of slide: 3 counted cut the platform at row 11; 14 counted
    // leave no rows before the moving one, so no wall closes them.
    const Split splits[] = {
        {3, {11, 12.5f, 16}, {0, 10, 12, 13, 15}},
        {14, {1.5f, 16}, {0, 0.5f, 2, 15}},
    };
    for (const Split& split : splits) {
        split_at_row_11();
        game_state.bonusRowsCounted = split.counted;
        for (int mode = 0; mode < 3; mode += 2) {
            for (bool wall : {true, false}) {
                for (float z : wall ? split.walls : split.open) {
                    SCOPED_TRACE(::testing::Message()
                                 << split.counted << " counted, mode " << mode << ", z " << z);
                    // Seen from the near end, one thin slice of depth at a time.
                    clear();
                    look_from(ViewFrom::Near, {2, -2.5f, z}, 10, 0.05f);
                    draw_platform(static_cast<PlatformPass>(mode));
                    // Only the floor's mode closes the cuts with walls, 4 wide and 5 deep.
                    const bool expected = mode == FloorWithCutWalls && wall;
                    EXPECT_EQ(covered(2, -2.5f, z), expected);
                    EXPECT_EQ(covered(0.2f, -0.2f, z), expected);
                    EXPECT_EQ(covered(3.8f, -4.8f, z), expected);
                    EXPECT_FALSE(covered(2, -5.2f, z));
                    EXPECT_FALSE(covered(4.2f, -2.5f, z));
                }
            }
        }
    }
}

TEST_F(PlatformTest, BodyWallsAreFiveDeepOnBothSidesAndTheFarEndIsOpen) {
    GameState& g = game_state;
    g.platformWidth = 6;
    g.platformLength = 10;
    struct View {
        ViewFrom from;
        float x, z; // where the probes stand across the view
    };
    for (ViewFrom from : {ViewFrom::Left, ViewFrom::Right}) {
        clear();
        look_from(from, {3, -2.5f, 5}, 14);
        draw_platform_body();
        const float x = from == ViewFrom::Left ? 0 : 6;
        for (int row = 0; row < 10; ++row) {
            EXPECT_TRUE(covered(x, -0.2f, row + 0.5f)) << row;
            EXPECT_TRUE(covered(x, -4.8f, row + 0.5f)) << row;
            EXPECT_FALSE(covered(x, -5.2f, row + 0.5f)) << row;
        }
        EXPECT_FALSE(covered(x, -2.5f, 10.5f));
    }
    clear();
    look_from(ViewFrom::Near, {3, -2.5f, 5}, 10);
    draw_platform_body();
    EXPECT_TRUE(covered(0.2f, -0.2f, 10));
    EXPECT_TRUE(covered(5.8f, -4.8f, 10));
    EXPECT_FALSE(covered(6.2f, -2.5f, 10));

    clear();
    look_from(ViewFrom::Far, {3, -2.5f, 5}, 10);
    draw_platform_body();
    EXPECT_FALSE(covered(3, -2.5f, 0));
}

TEST_F(PlatformTest, BottomIsDrawnOnlyOnceTheGameIsLost) {
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 8;
    for (float gameOverTime : {0.0f, 0.5f}) {
        SCOPED_TRACE(gameOverTime);
        g.gameOverTime = gameOverTime;
        clear();
        look_from(ViewFrom::Below, {2, -5, 4}, 12);
        draw_platform_body();
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(covered(col + 0.5f, -5, row + 0.5f), gameOverTime > 0);
    }
}

TEST_F(PlatformTest, LostGameBodyHidesWhatFallsBehindIt) {
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 8;
    g.gameOverTime = 1;
    look_from(ViewFrom::Right, {2, -2.5f, 4}, 14);
    // A red cube behind the right wall, drawn after the body.
    auto draw_cube_behind_wall = [] {
        glColor4f(1, 0, 0, 1);
        glPushMatrix();
        glTranslatef(1, -3, 3);
        draw_unit_cube();
        glPopMatrix();
    };
    draw_platform_body();
    draw_cube_behind_wall(); // stays hidden
    const Rgba behind = at(2, -2.5f, 3.5f);
    EXPECT_TRUE(near_colour(behind, {255, 255, 255, 255}, 8)) << describe(behind);

    g.gameOverTime = 0;
    clear();
    draw_platform_body();
    draw_cube_behind_wall();
    const Rgba seen = at(2, -2.5f, 3.5f);
    EXPECT_TRUE(near_colour(seen, {255, 0, 0, 255}, 8)) << describe(seen);
}

TEST_F(PlatformTest, RewardRowFliesInToTheNearEdge) {
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 10;
    struct Case {
        int perfectMode;
        float perfectTimer;
        float rowsOut; // negative: not drawn
    };
    const Case cases[] = {
        {1, 2.2f, 21}, {1, 1.7f, 6}, {1, 1.5f, -1}, {0, 2.2f, 21},
        {0, 1.5f, 0},  {0, 1.2f, 0}, {0, 1.0f, -1}, {0, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.perfectMode << " at " << c.perfectTimer);
        rule_switches.perfectMode = c.perfectMode;
        g.perfectTimer = c.perfectTimer;
        clear();
        look_from(ViewFrom::Above, {2, 0, 26}, 60);
        draw_reward_row();
        const float z = 10 + c.rowsOut;
        if (c.rowsOut < 0) {
            for (float probe = 10.5f; probe < 32; probe += 1)
                EXPECT_FALSE(covered(2, 0, probe));
        } else {
            EXPECT_TRUE(covered(2, 0, z + 0.5f));
            EXPECT_FALSE(covered(2, 0, z - 0.5f));
            EXPECT_FALSE(covered(2, 0, z + 1.5f));
        }
    }
}

} // namespace
