// Cubes, flashes, light columns, falling pieces and the player figure, seen along the axes.
#include "scene_fixture.h"
#include "text_probe.h"

#include "assets/assets.h"
#include "render/render.h"

#include <GL/gl.h>

#include <vector>

namespace {

using CubesTest = GeometryTest;

// A 4 x 12 platform with nothing on it.
void empty_platform() {
    game_state.platformWidth = 4;
    game_state.platformLength = 12;
    // With rollRemaining at 1 the step has not begun and cubes stand square in their row. At 0.5
    // they balance on an edge, and at 0 they stand one row nearer.
    game_state.rollRemaining = 1;
}

// One puzzle cube in column 1 of platform row 5.
void one_puzzle_cube(CubeType type) {
    empty_platform();
    // Puzzle row 0 lies on the platform row that puzzleFront gives, so this cube fills x 1 to 2
    // and z 5 to 6 when it stands still.
    game_state.puzzleFront = 5;
    game_state.puzzleDepth = 1;
    game_state.puzzle[0][1] = type;
}

TEST_F(CubesTest, RollingCubeTipsOverTheNearBottomEdgeWithTheSameOutlineInEveryPhase) {
    one_puzzle_cube(CubeType::Normal);
    // Half a step is a turn of 45 degrees. The square's side corners then lie at y 0.707, z 5.293
    // and 6.707, so the inside probes at z 5.36 and 6.64 are just within them.
    game_state.rollRemaining = 0.5f;
    // Seen from the right: a square on its corner, pivot at (y 0, z 6), top at y 1.414.
    const Vec3f inside[] = {
        {1.5f, 0.7f, 6}, {1.5f, 1.36f, 6}, {1.5f, 0.7f, 5.36f}, {1.5f, 0.7f, 6.64f}};
    // The two probes at y 0.1 would be covered by a cube standing flat in row 5 or row 6, so they
    // tell a tipped cube from an upright one.
    const Vec3f outside[] = {
        {1.5f, 1.47f, 6}, {1.5f, 0.1f, 5.5f}, {1.5f, 0.1f, 6.5f}, {1.5f, 1.2f, 5.5f}};
    std::vector<bool> first;
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        game_state.rollPhase = phase;
        clear();
        look_from(ViewFrom::Right, {1.5f, 0.7f, 6}, 4);
        draw_cube_field(false);
        for (const Vec3f& p : inside)
            EXPECT_TRUE(covered(p.x, p.y, p.z));
        for (const Vec3f& p : outside)
            EXPECT_FALSE(covered(p.x, p.y, p.z));
        std::vector<bool> outline;
        // The grid reaches past the square on every side, so an outline that grows shows up as
        // well as one that shrinks.
        for (float y = -0.1f; y < 1.6f; y += 0.05f)
            for (float z = 4.9f; z < 7.1f; z += 0.05f)
                outline.push_back(covered(1.5f, y, z));
        // Phase 0 supplies the reference and so matches itself; the comparison bears on phases 1
        // to 3.
        if (phase == 0) first = outline;
        EXPECT_EQ(outline, first);
    }
}

TEST_F(CubesTest, RollingCubeStandsInItsRowBeforeTheStepAndInTheNextAfterIt) {
    one_puzzle_cube(CubeType::Normal);
    look_from(ViewFrom::Right, {1.5f, 0.5f, 6}, 4);
    for (float remaining : {1.0f, 0.0f}) {
        SCOPED_TRACE(remaining);
        game_state.rollRemaining = remaining;
        clear();
        draw_cube_field(false);
        // The probes sit 0.1 inside the far edge of row 5 and the near edge of row 6. Only one of
        // the two rows may be filled at either end of the step.
        EXPECT_EQ(covered(1.5f, 0.9f, 5.1f), remaining == 1);
        EXPECT_EQ(covered(1.5f, 0.9f, 6.9f), remaining == 0);
        // z 6 is the edge the cube turns on. A cube still tipped would reach up to 1.414 here,
        // while one at rest ends at 1.
        EXPECT_FALSE(covered(1.5f, 1.1f, 6));
    }
}

TEST_F(CubesTest, RaisedBlockRowGrowsOutOfTheFloorOverOneSecond) {
    empty_platform();
    // Four raised rows are rows 0 to 3, so row 3 is the last of the block and z 4.5 lies on the
    // first flat row.
    game_state.raisedRows = 4;
    struct Case {
        float waveClock, height; // of row 3
    };
    // For row 3 the height is the clock less 1, held between 0 and 1: 1.8 gives 0.8, and 4 still
    // gives 1.
    const Case cases[] = {{1.0f, 0}, {1.5f, 0.5f}, {1.8f, 0.8f}, {2.0f, 1}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waveClock);
        game_state.waveClock = c.waveClock;
        clear();
        look_from(ViewFrom::Right, {2, 0.5f, 3}, 8);
        draw_cube_field(false);
        // At height 0 the upper probe would fall below the floor, so only the check that nothing
        // stands above it is made.
        if (c.height > 0) {
            EXPECT_TRUE(covered(2, c.height - 0.06f, 3.5f));
        }
        EXPECT_FALSE(covered(2, c.height + 0.06f, 3.5f));
        // Rows past the block stay flat.
        EXPECT_FALSE(covered(2, 0.05f, 4.5f));
    }
}

TEST_F(CubesTest, LightColumnAndRowCurtainRiseToThreeAndSinkAgain) {
    empty_platform();
    struct Case {
        float value, height;
    };
    // Read from 1 downwards, the value first raises the light by (1 - value) * 10, so 0.8 gives 2
    // and 0.7 gives the full 3. From there it sinks as 3 * value / 0.7, so 0.35 gives 1.5.
    const Case cases[] = {{0.8f, 2}, {0.85f, 1.5f}, {0.7f, 3}, {0.35f, 1.5f}, {0.07f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The capture flash of cell (row 4, column 2): a shrinking cube and, with the glow, a
        // column of light on the cell's edges.
        game_state.cellFlash[4][2] = c.value;
        game_state.cellCaptureType[4][2] = CubeType::Normal;
        look_from(ViewFrom::Near, {2.5f, 1.5f, 4.5f}, 8);
        for (bool glow : {false, true}) {
            clear();
            draw_cube_field(glow);
            // Without the glow the flash cube's top is at the value itself. In each case the
            // column is taller than the cube, so with the glow the column alone decides where the
            // picture ends.
            const float top = glow ? c.height : c.value;
            EXPECT_TRUE(covered(2.5f, top - 0.05f, 5)) << glow;
            EXPECT_FALSE(covered(2.5f, top + 0.05f, 5)) << glow;
        }
        // The flash is put out before the curtain is drawn, and the row timer is reset below, so
        // that neither effect is still set when the other is probed.
        game_state.cellFlash[4][2] = 0;

        // The curtain over the breaking row stands on the far edge of the last row.
        game_state.rowFallTimer = c.value;
        clear();
        look_from(ViewFrom::Near, {2, 1.5f, 11}, 8);
        draw_row_break_glow();
        // Probes 0.1 inside and outside the platform's sides show that the curtain spans the full
        // width of 4 and no more.
        EXPECT_TRUE(covered(0.1f, c.height - 0.05f, 11));
        EXPECT_TRUE(covered(3.9f, 0.05f, 11));
        EXPECT_FALSE(covered(2, c.height + 0.05f, 11));
        EXPECT_FALSE(covered(4.1f, 0.05f, 11));
        game_state.rowFallTimer = 0;
    }
}

TEST_F(CubesTest, OnlyHiddenCubesLeaveTheDepthBufferAlone) {
    look_from(ViewFrom::Above, {2, 0, 6}, 12);
    for (CubeType type : {CubeType::Normal, CubeType::Green, CubeType::Black, CubeType::Hidden}) {
        SCOPED_TRACE(static_cast<int>(type));
        // From the second type on, the piece put into debris[7] by the previous pass is still in
        // the state. The Hidden case therefore also relies on draw_cube_field leaving falling
        // pieces to draw_debris.
        one_puzzle_cube(type);
        clear();
        draw_cube_field(false);
        // A cleared depth buffer reads 1, so a smaller value means that something wrote depth at
        // the cube's top face.
        EXPECT_EQ(depth_at(1.5f, 1, 5.5f) < 1, type != CubeType::Hidden) << "puzzle cube";

        // The puzzle cube, the flash and the falling piece share one cell and one probe, so the
        // state is emptied between them; a leftover would answer for the next.
        game_state = GameState{};
        empty_platform();
        game_state.cellFlash[5][1] = 1;
        game_state.cellCaptureType[5][1] = type;
        clear();
        draw_cube_field(false);
        EXPECT_EQ(depth_at(1.5f, 1, 5.5f) < 1, type != CubeType::Hidden) << "capture flash";

        game_state = GameState{};
        empty_platform();
        // The first value marks the piece as active; the second is its column and the fifth its
        // row.
        game_state.debris[7] = {1, 1, 0, 0, 5, 0, 0, type, 0};
        clear();
        draw_debris();
        // Hidden is no exception here: a falling piece writes depth for all four types.
        EXPECT_LT(depth_at(1.5f, 1, 5.5f), 1) << "falling piece";
    }
}

TEST_F(CubesTest, PauseDisguisesPuzzleCubesButNotFlashesOrFallingPieces) {
    const Rgba grey = {160, 160, 160, 255}, green = {40, 200, 40, 255}, black = {20, 20, 20, 255};
    // Each face texture gets one flat colour, so a single pixel tells which texture a cube was
    // drawn with.
    textures[TexFace] = make_plain_texture(grey);
    textures[TexAdvface] = make_plain_texture(green);
    textures[TexForface] = make_plain_texture(black);
    textures[TexTransp] = make_plain_texture({255, 255, 255, 40});
    // The probes read colours that come from the textures, so texturing must be on.
    glEnable(GL_TEXTURE_2D);
    empty_platform();
    GameState& g = game_state;
    g.puzzleFront = 2;
    g.puzzleDepth = 1;
    g.puzzle[0][0] = CubeType::Green;
    g.puzzle[0][1] = CubeType::Black;
    g.puzzle[0][2] = CubeType::Normal;
    g.cellFlash[6][0] = 1;
    g.cellCaptureType[6][0] = CubeType::Green;
    g.cellFlash[6][1] = 1;
    g.cellCaptureType[6][1] = CubeType::Black;
    g.debris[0] = {1, 2, 0, 0, 9, 0, 0, CubeType::Green, 0};
    g.debris[1] = {1, 3, 0, 0, 9, 0, 0, CubeType::Black, 0};
    g.debris[2] = {0, 0, 0, 0, 9, 0, 0, CubeType::Green, 0}; // inactive: not drawn
    look_from(ViewFrom::Above, {2, 0, 6}, 12);
    for (int paused : {0, 1}) {
        SCOPED_TRACE(paused);
        g.paused = paused;
        clear();
        draw_cube_field(false);
        draw_debris();
        // The pause gives the green and the black puzzle cube the face of a normal one. The normal
        // cube is grey either way, and the flashes and pieces below keep their colours.
        EXPECT_TRUE(near_colour(at(0.5f, 1, 2.5f), paused ? grey : green, 6));
        EXPECT_TRUE(near_colour(at(1.5f, 1, 2.5f), paused ? grey : black, 6));
        EXPECT_TRUE(near_colour(at(2.5f, 1, 2.5f), grey, 6));
        EXPECT_TRUE(near_colour(at(0.5f, 1, 6.5f), green, 6));
        EXPECT_TRUE(near_colour(at(1.5f, 1, 6.5f), black, 6));
        EXPECT_TRUE(near_colour(at(2.5f, 1, 9.5f), green, 6));
        EXPECT_TRUE(near_colour(at(3.5f, 1, 9.5f), black, 6));
        EXPECT_FALSE(covered(0.5f, 1, 9.5f));
    }
}

// The player at (1.5, 0, 5.5), seen from the right, zoomed on the figure.
class PlayerTest : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        empty_platform();
        game_state.playerX = 1.5f;
        // playerY runs along the platform and becomes z in the picture, not height.
        game_state.playerY = 5.5f;
        // The view is centred on z 6, between the figure's place at 5.5 and the 6.5 it reaches
        // when its row has slid a whole row.
        look_from(ViewFrom::Right, {1.5f, 0.2f, 6}, 2.6f);
    }
    // The head, at about a third of a cell above the floor.
    bool head_at(float z) { return covered(1.5f, 0.345f, z); }
};

TEST_F(PlayerTest, StunnedFigureShowsOnEveryOtherTick) {
    struct Case {
        float stun;
        bool shown;
    };
    // The whole number of sixtieths left decides: even shows the figure, odd hides it. 2.5 counts
    // as tick 2 and is shown, 11.5 as tick 11 and is hidden. The halves keep rounding from tipping
    // a case over.
    const Case cases[] = {{0, true},         {0.5f / 60, true},   {1.5f / 60, false},
                          {2.5f / 60, true}, {11.5f / 60, false}, {30.5f / 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stun * 60);
        game_state.stunTimer = c.stun;
        clear();
        draw_player();
        EXPECT_EQ(head_at(5.5f), c.shown);
        EXPECT_EQ(covered(1.5f, 0.05f, 5.5f), c.shown); // the legs
    }
}

TEST_F(PlayerTest, LostPlayerLiesOnItsBack) {
    // The standing figure is probed first, so that the missing head further down is known to come
    // from the loss and not from a badly placed probe.
    draw_player();
    EXPECT_TRUE(head_at(5.5f));
    game_state.gameOverTime = 0.5f;
    clear();
    draw_player();
    EXPECT_FALSE(head_at(5.5f));
    // Stretched out flat, half sunk into the floor at the start of the fall.
    bool body = false;
    // Any hit along the strip is enough, as the lying figure need not cover every point so close
    // to the floor.
    for (float z = 5.3f; z < 5.8f; z += 0.02f)
        body = body || covered(1.5f, 0.02f, z);
    EXPECT_TRUE(body);
}

TEST_F(PlayerTest, FigureRidesTheRowTheBonusCountMoves) {
    game_state.stageClearTime = 1;
    game_state.bonusTickTimer = 0.15f; // half way: the counted row has slid half a row
    struct Case {
        int counted;
        float shift;
    };
    // Player on row 5 of 12: counting row 5 itself, a row nearer it, and one farther.
    const Case cases[] = {{6, 0.5f}, {7, 1}, {5, 0}};
    // With 12 rows, a count of 6 is at row 11 - 6 = 5, the player's own, so the figure has moved
    // half a row. At 7 its row is done and has moved a whole one; at 5 its turn has not come.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        game_state.bonusRowsCounted = c.counted;
        clear();
        draw_player();
        EXPECT_TRUE(head_at(5.5f + c.shift));
        // Misses 0.15 to either side pin the head to its place; a figure left behind or moved too
        // far would fail.
        EXPECT_FALSE(head_at(5.5f + c.shift - 0.15f));
        EXPECT_FALSE(head_at(5.5f + c.shift + 0.15f));
    }
}

} // namespace
