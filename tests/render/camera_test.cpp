// The scene camera: its views and what it keeps in the stored camera between frames.
#include "scene_fixture.h"

#include "input/input.h"
#include "render/render_local.h"
#include "shell/shell.h"

namespace {

void expect_near(Vec3f actual, Vec3f expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

const Vec3f zero = {0, 0, 0};
const Vec3f old_eye = {-3, 40, -7};
const Vec3f old_target = {11, -2, 60};

// A 4 x 15 platform, the player at column 2 of row 12, the stored camera far off.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        GameState& g = game_state;
        g.platformWidth = 4;
        g.platformLength = 15;
        g.playerX = 2;
        g.playerY = 12;
        g.cameraEye = old_eye;
        g.cameraTarget = old_target;
    }
    Vec3f eye, target;
    void frame() {
        const CameraView view = advance_camera();
        eye = view.eye;
        target = view.target;
    }
    void expect_stored(Vec3f e, Vec3f t) {
        expect_near(game_state.cameraEye, e, "stored eye");
        expect_near(game_state.cameraTarget, t, "stored target");
    }
};

TEST_F(CameraTest, IntroOpensBeyondTheRightSideWhateverWasStored) {
    GameState& g = game_state;
    g.waveRows = 6;
    g.waveClock = 0.4f;
    g.introTimer = static_cast<float>(intro_seconds(6));
    frame();
    expect_near(eye, {14, 1, 2}, "eye");
    expect_near(target, {0, 0, -2}, "target");
    expect_stored(eye, target);

    // Half way through it has blended half into the play view.
    g.introTimer = static_cast<float>(intro_seconds(6)) / 2;
    frame();
    expect_near(eye, {(14 + 2) / 2.0f, (1 + 6) / 2.0f, (2 + 21) / 2.0f}, "eye");
    expect_near(target, {1, 1, 5}, "target");
}

TEST_F(CameraTest, PauseHoldsTheStoredCamera) {
    game_state.paused = 1;
    game_state.playerX = 0.5f;
    frame();
    expect_near(eye, old_eye, "eye");
    expect_near(target, old_target, "target");
    expect_stored(old_eye, old_target);
}

TEST_F(CameraTest, PlayViewGlidesSidewaysAndUpButFollowsAlongAtOnce) {
    game_state.cameraEye = zero;
    game_state.cameraTarget = zero;
    frame();
    expect_near(eye, {0.2f, 0.6f, 21}, "eye");
    expect_near(target, {2, 2, 12}, "target");
    expect_stored(eye, target);
    for (int i = 0; i < 300; ++i)
        frame();
    expect_near(eye, {2, 6, 21}, "settled eye");
    // Off the centre line the eye swings two and a half times as far.
    game_state.playerX = 3;
    for (int i = 0; i < 300; ++i)
        frame();
    expect_near(eye, {4.5f, 6, 21}, "settled eye off centre");
}

TEST_F(CameraTest, FirstCameraClimbsOverAWidePlatformWhileAPuzzleIsOn) {
    struct Case {
        int width, cameraIndex, puzzleDepth, crushed;
        float lift, pull;
    };
    const Case cases[] = {
        {7, 0, 3, 0, 7.5f, 1.5f}, {7, 1, 3, 0, 0, 0}, {7, 0, 0, 0, 0, 0},
        {7, 0, 3, 1, 0, 0},       {4, 0, 3, 0, 0, 0}, {5, 0, 3, 0, 2.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " wide, camera " << c.cameraIndex
                                          << ", depth " << c.puzzleDepth);
        GameState& g = game_state;
        g.platformWidth = c.width;
        g.playerX = c.width / 2.0f;
        g.cameraIndex = c.cameraIndex;
        g.puzzleDepth = c.puzzleDepth;
        g.playerCrushed = c.crushed;
        for (int i = 0; i < 300; ++i)
            frame();
        expect_near(game_state.cameraEye, {c.width / 2.0f, 6 + c.lift, 21}, "stored eye");
        expect_near(game_state.cameraTarget, {c.width / 2.0f, 2, 12 - c.pull}, "stored target");
    }
}

TEST_F(CameraTest, FallingPlayerIsFollowedDownInSteps) {
    GameState& g = game_state;
    g.gameOverTime = 1;
    g.puzzleDepth = 3;
    g.platformWidth = 6; // the lift would add 5 to the height
    g.playerX = 3;
    struct Case {
        float drop, eyeHeight;
    };
    const Case cases[] = {{0, 6},   {-0.9f, 5.1f}, {-1, -1},   {-2.9f, -2.9f},
                          {-3, -6}, {-11.9f, -6},  {-12, -20}, {-40, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        g.playerDropZ = c.drop;
        frame();
        expect_near(eye, {3, c.eyeHeight, 21}, "eye");
        expect_near(target, {3, c.drop + 2, 11}, "target");
        expect_stored(old_eye, old_target);
    }
}

TEST_F(CameraTest, BonusCountGlidesOutToTheRightAndFollowsTheSplit) {
    GameState& g = game_state;
    g.stageClearTime = 1;
    g.bonusRowsCounted = 3;
    g.cameraEye = zero;
    g.cameraTarget = zero;
    frame();
    expect_near(eye, {2, 1, 1.9f}, "eye");
    expect_near(target, {0, 0.3f, 1.2f}, "target");
    expect_stored(eye, target);

    // Once every stage is cleared the play view comes back.
    g.allStagesCleared = 1;
    frame();
    expect_near(target, {2, 2, 12}, "target");
}

TEST_F(CameraTest, PerfectsAndSkippedPuzzlesLookFromTheOverview) {
    // Goals on a 4 x 15 platform: eye (9, 6, 30), target (0, 0, 10). Play view before any
    // glide: eye (2, 6, 21), target (2, 2, 12). The stored camera is at the origin.
    struct Case {
        int perfectMode;
        float perfectTimer;
        bool fastForward, nothingToCatch;
        Vec3f eye, target;
        bool stored;
    };
    const Case cases[] = {
        // Blend toward the overview over the first 0.2 s, storing nothing.
        {0, 2.2f, false, false, {2, 6, 21}, {2, 2, 12}, false},
        {0, 2.1f, false, false, {5.5f, 6, 25.5f}, {1, 1, 11}, false},
        // "PERFECT MODE" 0 jumps to the overview for a second.
        {0, 1.5f, false, false, {9, 6, 30}, {0, 0, 10}, true},
        // "PERFECT MODE" 1 goes by quarters, then eighths.
        {1, 2.1f, false, false, {2.25f, 1.5f, 7.5f}, {0, 0, 2.5f}, true},
        {1, 1.8f, false, false, {2.25f, 1.5f, 7.5f}, {0, 0, 2.5f}, true},
        {1, 1.5f, false, false, {1.125f, 0.75f, 3.75f}, {0, 0, 1.25f}, true},
        // Both glide back during the last second.
        {0, 0.5f, false, false, {0.2f, 0.6f, 2.1f}, {0.2f, 0.2f, 1.2f}, true},
        {1, 0.5f, false, false, {0.2f, 0.6f, 2.1f}, {0.2f, 0.2f, 1.2f}, true},
        // FastForward over a puzzle with nothing to catch glides a tenth of the way.
        {1, 0, true, true, {0.9f, 0.6f, 3}, {0, 0, 1}, true},
        // Either alone is ordinary play.
        {1, 0, true, false, {0.2f, 0.6f, 21}, {2, 2, 12}, true},
        {1, 0, false, true, {0.2f, 0.6f, 21}, {2, 2, 12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.perfectMode << " at " << c.perfectTimer
                     << (c.fastForward ? " FF" : "") << (c.nothingToCatch ? " nothing" : ""));
        GameState& g = game_state;
        rule_switches.perfectMode = c.perfectMode;
        g.perfectTimer = c.perfectTimer;
        input_state.held[LogicalButton::FastForward] = c.fastForward;
        g.noVisibleTarget = c.nothingToCatch;
        g.cameraEye = zero;
        g.cameraTarget = zero;
        frame();
        expect_near(eye, c.eye, "eye");
        expect_near(target, c.target, "target");
        if (c.stored)
            expect_stored(eye, target);
        else
            expect_stored(zero, zero);
    }
}

} // namespace
