// The primitives everything is built from, and the promise every drawing operation keeps: the
// matrix and the GL state it found are there again when it returns.
#include "scene_fixture.h"

#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace {

using PrimitivesTest = GeometryTest;

// A 2 by 2 texture on the unit quad gives each texel one quarter of it, so a probe in the middle
// of a quarter reads one pure colour. The probe at x 0.75, z 0.25 must be green, the texel at (1,
// 0); swapped axes would give blue there.
TEST_F(PrimitivesTest, FaceQuadLiesOnTheFloorWithTheTextureAlongXThenZ) {
    // One texel per corner: red at (s, t) = (0, 0), green at (1, 0), blue at (0, 1).
    const unsigned char texels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 255};
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter needs mipmaps, and only level 0 is uploaded, so without this
    // the texture would be incomplete and not applied. Nearest sampling also keeps neighbouring
    // texels from blending into the probed colours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    look_from(ViewFrom::Above, {0.5f, 0, 0.5f}, 2);
    draw_face_quad();
    EXPECT_TRUE(near_colour(at(0.25f, 0, 0.25f), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(near_colour(at(0.75f, 0, 0.25f), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(near_colour(at(0.25f, 0, 0.75f), {0, 0, 255, 255}, 8));
    EXPECT_FALSE(covered(1.25f, 0, 0.5f));
    EXPECT_FALSE(covered(0.5f, 0, 1.25f));

    // Its front faces up: from below it is culled.
    clear();
    look_from(ViewFrom::Below, {0.5f, 0, 0.5f}, 2);
    draw_face_quad();
    EXPECT_FALSE(covered(0.5f, 0, 0.5f));
}

TEST_F(PrimitivesTest, UnitCubeShowsAnOutwardLitFaceFromEverySide) {
    // A light behind the viewer and no ambient: only a face whose normal points at the viewer
    // is lit, and only a face wound outward survives culling.
    const GLfloat black[] = {0, 0, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    // The outside point lies in the plane of the face, 0.2 beyond one of its edges, so it catches
    // a cube that is drawn too large or out of place.
    struct Side {
        ViewFrom from;
        // The fourth component is 0, which makes the light directional: the first three are a
        // direction toward it, not a place.
        GLfloat towardViewer[4];
        Vec3f faceCentre, outside;
    };
    const Side sides[] = {
        {ViewFrom::Above, {0, 1, 0, 0}, {0.5f, 1, 0.5f}, {1.2f, 1, 0.5f}},
        {ViewFrom::Below, {0, -1, 0, 0}, {0.5f, 0, 0.5f}, {0.5f, 0, 1.2f}},
        {ViewFrom::Right, {1, 0, 0, 0}, {1, 0.5f, 0.5f}, {1, 1.2f, 0.5f}},
        {ViewFrom::Left, {-1, 0, 0, 0}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.2f}},
        {ViewFrom::Near, {0, 0, 1, 0}, {0.5f, 0.5f, 1}, {-0.2f, 0.5f, 1}},
        {ViewFrom::Far, {0, 0, -1, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.2f, 0}},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(static_cast<int>(side.from));
        clear();
        look_from(side.from, {0.5f, 0.5f, 0.5f}, 3);
        // GL transforms a light position by the modelview matrix current at this call, so it has
        // to follow look_from and be given again for each side.
        glLightfv(GL_LIGHT0, GL_POSITION, side.towardViewer);
        glEnable(GL_LIGHTING);
        draw_unit_cube();
        glDisable(GL_LIGHTING);
        const Rgba face = at(side.faceCentre.x, side.faceCentre.y, side.faceCentre.z);
        // A normal facing the light gives full white diffuse, while one turned away gives black as
        // there is no ambient, so 200 separates the two with room for rounding.
        EXPECT_GT(face.r, 200) << describe(face);
        EXPECT_FALSE(covered(side.outside.x, side.outside.y, side.outside.z));
    }
}

TEST_F(PrimitivesTest, MarkerTrianglePointsDownAtTheOrigin) {
    // With culling off the test judges the shape alone, whichever way the triangle is wound.
    glDisable(GL_CULL_FACE);
    look_from(ViewFrom::Near, {0, 0.25f, 0}, 2);
    draw_marker_triangle();
    EXPECT_TRUE(covered(0, 0.05f, 0));
    EXPECT_TRUE(covered(-0.45f, 0.48f, 0));
    EXPECT_TRUE(covered(0.45f, 0.48f, 0));
    EXPECT_FALSE(covered(0, -0.05f, 0));
    // Low down the triangle is still narrow, so this point lies outside its slanting edge, though
    // a rectangle of the same width and height would cover it.
    EXPECT_FALSE(covered(0.4f, 0.1f, 0));
    EXPECT_FALSE(covered(0, 0.55f, 0));
}

// The expected matrix is built between a push and a pop, so the wall starts from the same matrix.
// Turning 90 degrees about x sends the z axis to minus y, which is why moving 5 along z means 5
// down. Callers that need their matrix back must save it themselves.
TEST_F(PrimitivesTest, EndWallLeavesTheMatrixTurnedAndMovedFiveDown) {
    GameState& g = game_state;
    g.platformWidth = 4;
    GLfloat expected[16], actual[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(90, 1, 0, 0);
    glTranslatef(0, 0, 5);
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    glPopMatrix();
    draw_end_wall();
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;
}

// A state in which every operation takes its busiest branch.
void make_busy_state(int variant) {
    // Only the fields named here are written, so the caller starts from a fresh GameState to keep
    // one variant's settings out of the next.
    GameState& g = game_state;
    g.platformWidth = 5;
    g.platformLength = 20;
    g.playerX = 2.5f;
    g.playerY = 17.5f;
    g.raisedRows = 3;
    g.waveClock = 1.3f;
    g.puzzleFront = 5;
    g.puzzleDepth = 2;
    g.rollPhase = 2;
    g.rollRemaining = 0.4f;
    for (int j = 0; j < g.platformWidth; ++j) {
        // The types cycle through 1 to 4 across the row: with a width of 5 the columns get 1, 2,
        // 3, 4, 1. Zero is never used here, unlike in the cell states below, which run 0, 1, 2, 3,
        // 0.
        g.puzzle[0][j] = static_cast<CubeType>(1 + j % 4);
        g.puzzle[1][j] = CubeType::Hidden;
        g.cellFlash[10][j] = 0.8f;
        g.cellCaptureType[10][j] = static_cast<CubeType>(1 + j % 4);
        g.cells[12][j] = static_cast<CellState>(j % 4);
    }
    g.debris[0] = {1, 2, 1.5f, -0.1f, 18, 30, 5, CubeType::Black, 0};
    g.debris[5] = {1, 0, -2, -0.1f, 19, 10, 5, CubeType::Hidden, 0};
    g.rowFallTimer = 0.6f;
    g.perfectTimer = 1.8f;
    g.stepsPar = -1;
    // Variant 0 matches no case and is the shared state alone; each other variant adds its own
    // fields to it.
    switch (variant) {
    case 1: // the bonus count splits the platform
        g.stageClearTime = 1.5f;
        g.bonusRowsCounted = 4;
        g.bonusTickTimer = 0.1f;
        break;
    case 2: // the game is lost and the player falls
        g.gameOverTime = 1;
        g.playerDropZ = -2;
        break;
    case 3:
        g.paused = 1;
        g.stunTimer = 0.5f;
        break;
    }
}

// The pointer is a plain function pointer, so operations that take an argument are wrapped in
// lambdas without captures, which convert to it.
struct Operation {
    const char* name;
    void (*draw)();
};

// An operation is held to the restore promise only if it is listed here. draw_end_wall does not
// belong, since it leaves the matrix changed.
const Operation operations[] = {
    {"draw_face_quad", draw_face_quad},
    {"draw_unit_cube", draw_unit_cube},
    {"draw_marker_triangle", draw_marker_triangle},
    {"draw_row_floor", draw_row_floor},
    {"draw_row_sides", draw_row_sides},
    {"draw_platform(FloorWithCutWalls)", [] { draw_platform(FloorWithCutWalls); }},
    {"draw_platform(FloorOverReflection)", [] { draw_platform(FloorOverReflection); }},
    {"draw_platform(SplitSides)", [] { draw_platform(SplitSides); }},
    {"draw_platform_body", draw_platform_body},
    {"draw_reward_row", draw_reward_row},
    {"draw_cube_field(false)", [] { draw_cube_field(false); }},
    {"draw_cube_field(true)", [] { draw_cube_field(true); }},
    {"draw_player", draw_player},
    {"draw_debris", draw_debris},
    {"draw_mark_squares", draw_mark_squares},
    {"draw_row_break_glow", draw_row_break_glow},
    {"draw_mark_arrows", draw_mark_arrows},
};

// Drawing left out for lying outside the view must be drawing that shows nothing: each box is
// drawn whole, unculled, through the game's own perspective, plain and mirrored under the floor.
TEST_F(PrimitivesTest, BoxesOutsideTheViewAreThoseThatShowNothing) {
    struct Case {
        const char* name;
        Vec3f lo, hi;
        bool mirrored;
        bool outside;
    };
    // The eye stands at (0, 10, 20) and looks at the origin. Boxes that cross an edge or enclose
    // the eye must count as inside even though some of their corners are out of view. In the last
    // case the mirror turns heights 40 to 60 into -40 to -60, below the view.
    const Case cases[] = {
        {"round the point looked at", {-1, 0, -1}, {1, 1, 1}, false, false},
        {"across the left edge", {-30, 0, 0}, {-6, 1, 1}, false, false},
        {"wholly left", {-60, 0, 0}, {-40, 1, 1}, false, true},
        {"wholly right", {40, 0, 0}, {60, 1, 1}, false, true},
        {"beyond the top edge, far off", {-1, 0, -400}, {1, 1, -300}, false, true},
        {"behind the eye", {-1, 0, 40}, {1, 1, 41}, false, true},
        {"round the eye", {-1, 9, 19}, {1, 11, 21}, false, false},
        {"beyond the far plane", {-1, 0, -3000}, {1, 1, -2500}, false, true},
        {"mirrored under the floor", {-1, 0, -1}, {1, 1, 1}, true, false},
        {"mirrored, high above: under the bottom edge", {-1, 40, 8}, {1, 60, 10}, true, true},
    };
    // Mirroring reverses the winding, and the box round the eye is seen from within; culling would
    // drop faces in both cases and make a visible box look empty.
    glDisable(GL_CULL_FACE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        look_at({0, 10, 20}, {0, 0, 0}, 1, 1024);
        if (c.mirrored) glScalef(1, -1, 1);
        // The volume is taken after the mirroring but before the box's own translate and scale,
        // because lo and hi are given in the coordinates that hold at this point.
        const bool outside = outside_view(current_view_volume(), c.lo, c.hi);
        EXPECT_EQ(outside, c.outside);
        // This stretches the unit cube over the box: for x from -30 to -6 it moves to -30 and
        // scales by 24, so 0 lands on -30 and 1 on -6.
        glTranslatef(c.lo.x, c.lo.y, c.lo.z);
        glScalef(c.hi.x - c.lo.x, c.hi.y - c.lo.y, c.hi.z - c.lo.z);
        draw_unit_cube();
        glFinish();
        bool drawn = false;
        for (int y = 0; y < screen.height() && !drawn; ++y)
            for (int x = 0; x < screen.width() && !drawn; ++x)
                drawn = screen.pixel(x, y).r > 0;
        // The pixels check the table itself: a box marked outside must leave the screen empty, and
        // one marked inside must show at least one pixel.
        EXPECT_EQ(drawn, !c.outside);
    }
}

TEST_F(PrimitivesTest, EveryOperationRestoresTheMatrixAndTheSceneState) {
    const GLenum switches[] = {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_BLEND, GL_CULL_FACE};
    for (int variant = 0; variant < 4; ++variant) {
        // Without this reset the stage clear time set by variant 1 would still be there in
        // variants 2 and 3.
        game_state = GameState{};
        make_busy_state(variant);
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(op.name) + " in variant " + std::to_string(variant));
            // The state the scene's passes run in, under a moved and turned view.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDepthMask(GL_TRUE);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(-2, -3, -25);
            glRotatef(20, 1, 0.3f, 0);
            GLint depthBefore, depthAfter;
            GLfloat before[16], after[16];
            // The depth is compared as well as the matrix, because an extra push leaves an
            // identical matrix on top and would otherwise go unnoticed.
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
            glGetFloatv(GL_MODELVIEW_MATRIX, before);
            bool enabledBefore[5];
            for (int i = 0; i < 5; ++i)
                enabledBefore[i] = glIsEnabled(switches[i]);

            op.draw();

            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
            glGetFloatv(GL_MODELVIEW_MATRIX, after);
            EXPECT_EQ(depthAfter, depthBefore);
            // The match is bit for bit, so an operation has to save and restore the matrix;
            // undoing its moves with opposite ones could leave rounding differences.
            EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(static_cast<bool>(glIsEnabled(switches[i])), enabledBefore[i])
                    << "switch " << i;
            GLboolean depthMask;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            EXPECT_TRUE(depthMask);
            GLint cullFace;
            glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
            EXPECT_EQ(cullFace, GL_BACK);
            // GL keeps an error flag until it is read, so reading it after every operation ties an
            // error to the one named in the trace.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

} // namespace
