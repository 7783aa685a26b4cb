// Whole game frames, probed where the frame's own camera puts known things.
#include "busy_game.h"
#include "scene_fixture.h"
#include "text_probe.h"

#include "input/input.h"
#include "render/render_local.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <utility>

namespace {

bool bluish(Rgba c) {
    return c.b > c.r + 50 && c.b > c.g + 50;
}

// On the top face of the cube in (row, col), off the centre spot of the face pictures.
Vec3f top_face(int row, int col) {
    // Columns run along x and rows along z, one unit each: row 8, column 1 gives (1.3, 1, 8.3),
    // 0.2 off the square's centre both ways.
    return {col + 0.3f, 1, row + 0.3f};
}

// Draws one row of four cubes, first unpaused and then paused. The pause is judged within one
// frame, with green and black coming within 12 of the normal cube, and the hidden cube against a
// frame drawn without it.
TEST_F(SceneTest, PuzzleCubesShowTheirTypeUntilThePauseGreysThem) {
    GameState& g = game_state;
    g.puzzleFront = 8;
    g.puzzleDepth = 1;
    const Vec3f normal = top_face(8, 0), green = top_face(8, 1), black = top_face(8, 2),
                hidden = top_face(8, 3);
    g.puzzle[0][0] = CubeType::Normal;
    g.puzzle[0][1] = CubeType::Green;
    g.puzzle[0][2] = CubeType::Black;
    render();
    // Must be taken before the hidden cube is placed: both passes measure the veil against this
    // reading.
    const Rgba without_hidden = probe(hidden.x, hidden.y, hidden.z);
    g.puzzle[0][3] = CubeType::Hidden;
    for (int paused : {0, 1}) {
        SCOPED_TRACE(paused);
        g.paused = paused;
        render();
        keep_frame(screen, paused ? "scene_paused" : "scene_cubes");
        const Rgba n = probe(normal.x, normal.y, normal.z);
        const Rgba gr = probe(green.x, green.y, green.z);
        const Rgba bl = probe(black.x, black.y, black.z);
        const Rgba h = probe(hidden.x, hidden.y, hidden.z);
        EXPECT_FALSE(greenish(n) || dark(n)) << describe(n);
        if (paused) {
            EXPECT_LE(largest_difference(gr, n), 12) << describe(gr) << " vs " << describe(n);
            EXPECT_LE(largest_difference(bl, n), 12) << describe(bl) << " vs " << describe(n);
        } else {
            EXPECT_TRUE(greenish(gr)) << describe(gr);
            EXPECT_TRUE(dark(bl)) << describe(bl);
        }
        // A hidden cube is a faint veil over the floor behind it, paused or not.
        const int veil = largest_difference(h, without_hidden);
        // The lower bound shows that the cube is drawn at all, the upper that the floor still
        // shows through.
        EXPECT_GE(veil, 3) << describe(h) << " over " << describe(without_hidden);
        EXPECT_LE(veil, 60) << describe(h) << " over " << describe(without_hidden);
    }
}

// Each pass draws the same view without and then with the green cube, so what changes at the probe
// point is the cube's reflection.
TEST_F(SceneTest, FloorReflectsTheCubesUntilTheStageIsCleared) {
    GameState& g = game_state;
    g.puzzleFront = 8;
    g.puzzleDepth = 1;
    // The near face of a green cube in column 1, mirrored under the floor.
    const Vec3f mirrored = {1.5f, -0.5f, 9};
    for (int cleared : {0, 1}) {
        SCOPED_TRACE(cleared);
        g.stageClearTime = cleared ? 1.0f : 0.0f;
        g.allStagesCleared = cleared; // keeps the play camera and the unsplit platform
        // Takes away the cube left by the pass before; otherwise the second pass would have no
        // bare floor to compare with.
        g.puzzle[0][1] = CubeType::NoCube;
        render();
        const Rgba bare = probe(mirrored.x, mirrored.y, mirrored.z);
        g.puzzle[0][1] = CubeType::Green;
        render();
        keep_frame(screen, cleared ? "scene_cleared" : "scene_reflection");
        const Rgba reflected = probe(mirrored.x, mirrored.y, mirrored.z);
        EXPECT_FALSE(greenish(bare)) << describe(bare);
        if (cleared) {
            EXPECT_LE(largest_difference(reflected, bare), 3) << describe(reflected);
        } else {
            // Half green through the half transparent floor.
            EXPECT_GT(reflected.g - reflected.r, bare.g - bare.r + 20) << describe(reflected);
            EXPECT_FALSE(dark(reflected)) << describe(reflected);
        }
    }
}

TEST_F(SceneTest, MarksShowArrowsOnEveryStageButTheFinal) {
    GameState& g = game_state;
    g.cells[10][1] = Marked;
    // Stages 0 and 7 must show the arrow and 8 must not, which pins the change to the step from 7
    // to 8.
    for (int stage : {0, 7, 8}) {
        SCOPED_TRACE(stage);
        g.stageIndex = stage;
        render();
        const Rgba square = probe(1.25f, 0, 10.25f);
        const Rgba arrow = probe(1.5f, 1.1f, 10.5f);
        EXPECT_TRUE(bluish(square)) << describe(square);
        EXPECT_EQ(bluish(arrow), stage != 8) << describe(arrow);
    }
}

TEST_F(SceneTest, StunnedPlayerIsLeftOutOfOddTicks) {
    GameState& g = game_state;
    const Vec3f head = {g.playerX, 0.345f, g.playerY};
    render();
    const Rgba shown = probe(head.x, head.y, head.z);
    // One and a half ticks of a 60th of a second: the whole part is 1, odd, so the player is left
    // out. The half keeps float rounding from moving the value to a neighbouring tick. Below, 2.5
    // gives 2, even, and the player shows again.
    g.stunTimer = 1.5f / 60;
    render();
    const Rgba hidden = probe(head.x, head.y, head.z);
    g.stunTimer = 2.5f / 60;
    render();
    const Rgba shownAgain = probe(head.x, head.y, head.z);
    EXPECT_GT(largest_difference(shown, hidden), 40) << describe(shown) << describe(hidden);
    EXPECT_LE(largest_difference(shown, shownAgain), 2);
}

// Copies the game and input state, draws one frame and compares the bytes, so a field that drawing
// newly changes fails here without having to be listed.
TEST_F(SceneTest, BusyFrameChangesNothingButTheCameraAndTheMessageScroll) {
    make_busy_game();
    settle_camera();
    const GameState before = game_state;
    const InputState input = input_state;
    render();
    keep_frame(screen, "scene_busy");
    // The green mark under the first column of row 28.
    const Rgba mark = probe(0.25f, 0, 28.25f);
    EXPECT_TRUE(mark.g > mark.r + 30 && mark.g > mark.b + 30) << describe(mark);

    GameState after = game_state;
    // Drawing may change these fields, so they get their old values back before the comparison; a
    // further exception would need its own line here.
    after.cameraEye = before.cameraEye;
    after.cameraTarget = before.cameraTarget;
    for (int i = 0; i < message_slots; ++i) {
        after.messages[i].pos = before.messages[i].pos;
        after.messages[i].active = before.messages[i].active;
    }
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
    EXPECT_EQ(std::memcmp(&input, &input_state, sizeof input), 0);
}

} // namespace

namespace {

// Where the platform's two side edges at the player's row land across a width x height frame,
// as fractions of its width.
std::pair<double, double> side_edges_across(int width, int height) {
    // The edges are computed with gluProject and a viewport made from the arguments, so the size
    // need not match the offscreen screen. scr_width and scr_height stay at the size given last.
    scr_width = width;
    scr_height = height;
    load_frame_projection();
    gluLookAt(scene_eye.x, scene_eye.y, scene_eye.z, scene_target.x, scene_target.y, scene_target.z,
              0, 1, 0);
    GLdouble projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const GLint viewport[4] = {0, 0, width, height};
    const double z = game_state.playerY;
    double left[3], right[3];
    gluProject(0, 0, z, modelview, projection, viewport, &left[0], &left[1], &left[2]);
    gluProject(game_state.platformWidth, 0, z, modelview, projection, viewport, &right[0],
               &right[1], &right[2]);
    // gluProject does not clamp to the viewport, so an edge out of view gives a fraction below 0
    // or above 1.
    return {left[0] / width, right[0] / width};
}

} // namespace

TEST_F(SceneTest, AnUprightPageWindowStillShowsThePlatformFromSideToSide) {
    // The one frame composed in this test; every size below is worked out from the camera it
    // leaves.
    render();
    struct Case {
        bool keepsWidth;
        int width, height;
        bool bothSidesShow;
    };
    const Case cases[] = {
        {false, 640, 480, true},  {true, 640, 480, true}, {true, 1920, 1080, true},
        {false, 240, 480, false}, {true, 240, 480, true}, {true, 390, 844, true},
    };
    for (const Case& c : cases) {
        frame_keeps_width = c.keepsWidth;
        const auto [left, right] = side_edges_across(c.width, c.height);
        EXPECT_EQ(left > 0 && right < 1, c.bothSidesShow)
            << c.width << "x" << c.height << (c.keepsWidth ? " keeping the width" : "") << ": "
            << left << " to " << right;
        // The angle must be 30 degrees unless the width is kept and the frame is narrower than
        // 4:3. 640 x 480 compares 1920 with 1920 and stays at 30; 390 x 844 compares 1170 with
        // 3376 and must differ.
        EXPECT_EQ(frame_field_of_view(c.width, c.height) == 30.0,
                  !c.keepsWidth || c.width * 3 >= c.height * 4);
    }
    // Keeping the width, an upright frame sees across exactly what a 4:3 one does.
    frame_keeps_width = true;
    const auto wide = side_edges_across(640, 480);
    const auto upright = side_edges_across(240, 480);
    frame_keeps_width = false;
    EXPECT_NEAR(upright.first, wide.first, 1e-6);
    EXPECT_NEAR(upright.second, wide.second, 1e-6);
}
