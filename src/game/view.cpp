// What the window advances once per frame, after the tick: the camera memory with this frame's
// view, and the scroll of the message lines. The renderer runs these as it draws; headless runs
// call them once per tick, so the state is the same as under the window.
#include "game/game.h"
#include "input/input.h"

namespace {

Vec3f mix(Vec3f a, Vec3f b, float k) {
    return {(1 - k) * a.x + k * b.x, (1 - k) * a.y + k * b.y, (1 - k) * a.z + k * b.z};
}

// A tenth of the way from the stored value toward the goal, per frame.
float glide(float goal, float stored) {
    return 0.1f * (goal + 9 * stored);
}

Vec3f glide(Vec3f goal, Vec3f stored) {
    return {glide(goal.x, stored.x), glide(goal.y, stored.y), glide(goal.z, stored.z)};
}

// An n-th of the way from the stored value toward the goal. With n = 10 it is glide's step, but
// its division rounds apart from glide's tenth, and the stored camera keeps either rounding.
Vec3f approach(Vec3f goal, Vec3f stored, float n) {
    return {((n - 1) * stored.x + goal.x) / n, ((n - 1) * stored.y + goal.y) / n,
            ((n - 1) * stored.z + goal.z) / n};
}

constexpr float message_scroll_step = 0.05f; // slots per frame

// Behind and above the player, looking at them; the first camera climbs over wide platforms so
// the whole puzzle stays in view.
CameraView player_view(const GameState& g) {
    const float w = static_cast<float>(g.platformWidth);
    const float halfWidth = w / 2;
    CameraView v = {{halfWidth + (g.playerX - halfWidth) * 2.5f, g.playerDropZ + 6, g.playerY + 9},
                    {g.playerX, g.playerDropZ + 2, g.playerY},
                    false};
    if (g.cameraIndex == 0 && g.puzzleDepth > 0 && g.playerCrushed == 0) {
        v.eye.y += (w - 4) * 2.5f;
        v.target.z -= (w - 4) * 0.5f;
    }
    return v;
}

// Eye height while the lost player falls: the camera drops after them in steps.
float falling_eye_height(float drop) {
    if (drop > -1) return drop + 6;
    if (drop > -3) return drop;
    if (drop > -12) return -6;
    return -20;
}

// The stage intro comes in from beyond the right side as the block rises.
CameraView intro_view(const GameState& g, CameraView v) {
    const float w = static_cast<float>(g.platformWidth);
    const float u = g.introTimer / static_cast<float>(intro_seconds(g.waveRows));
    const float rise = 5 * g.waveClock;
    return {mix(v.eye, {w + 10, 1, rise}, u), mix(v.target, {0, 0, rise - 4}, u), true};
}

// Follows the point where the bonus count splits the platform, from the right side.
CameraView bonus_view(const GameState& g) {
    const float w = static_cast<float>(g.platformWidth);
    const float split =
        static_cast<float>(g.platformLength) - static_cast<float>(g.bonusRowsCounted);
    return {glide({w + 16, 10, split + 7}, g.cameraEye), glide({0, 3, split}, g.cameraTarget),
            true};
}

// Sideways and height glide; along the platform the camera keeps up with the player.
CameraView play_view(const GameState& g, CameraView v) {
    v.eye.x = glide(v.eye.x, g.cameraEye.x);
    v.eye.y = glide(v.eye.y, g.cameraEye.y);
    v.remembered = true;
    return v;
}

// The perfect's own way into the overview, by the celebration's timer.
CameraView perfect_path(const GameState& g, CameraView v, Vec3f eyeGoal, Vec3f targetGoal) {
    const float m = g.perfectTimer;
    if (m > 2) {
        const float k = 5 * (0.2f - (m - 2));
        return {mix(v.eye, eyeGoal, k), mix(v.target, targetGoal, k), false};
    }
    if (m > 1) return rule_switches.perfectMode == 0 ? CameraView{eyeGoal, targetGoal, true} : v;
    if (m > 0) return {glide(v.eye, g.cameraEye), glide(v.target, g.cameraTarget), true};
    return v;
}

// The n of the steps that approach the overview from the camera memory, or 0 where the view
// does not approach it that way.
float overview_approach_steps(const GameState& g, bool skipping) {
    const float m = g.perfectTimer;
    if (rule_switches.perfectMode == 1 && m > 1) return m > 1.7f ? 4 : 8;
    if (skipping && (m == 0 || m > 2)) return 10;
    return 0;
}

// The overview from beyond the right side and behind the near edge, used while a perfect is
// celebrated or while FastForward skips a puzzle with nothing to catch.
CameraView overview(const GameState& g, CameraView v, bool skipping) {
    const float w = static_cast<float>(g.platformWidth);
    const float l = static_cast<float>(g.platformLength);
    const Vec3f eyeGoal = {w + 5, 6, l + 15};
    const Vec3f targetGoal = {0, 0, l - 5};
    const float n = overview_approach_steps(g, skipping);
    if (n > 0)
        return {approach(eyeGoal, g.cameraEye, n), approach(targetGoal, g.cameraTarget, n), true};
    return perfect_path(g, v, eyeGoal, targetGoal);
}

} // namespace

bool bonus_count_running(const GameState& g) {
    return g.stageClearTime > 0 && !g.allStagesCleared;
}

CameraView scene_camera(const GameState& g, bool skipping) {
    const CameraView v = player_view(g);
    if (g.gameOverTime > 0)
        return {{v.eye.x, falling_eye_height(g.playerDropZ), v.eye.z}, v.target, false};
    if (g.introTimer > 0) return intro_view(g, v);
    if (g.paused) return {g.cameraEye, g.cameraTarget, false};
    if (bonus_count_running(g)) return bonus_view(g);
    if (g.perfectTimer == 0 && !skipping) return play_view(g, v);
    return overview(g, v, skipping);
}

CameraView advance_camera() {
    GameState& g = game_state;
    const CameraView v =
        scene_camera(g, input_state.held[LogicalButton::FastForward] && g.noVisibleTarget);
    if (v.remembered) {
        g.cameraEye = v.eye;
        g.cameraTarget = v.target;
    }
    return v;
}

void advance_message_scroll() {
    // A lost game hides the lines, and they stand still.
    if (game_state.gameOverTime != 0) return;
    for (MessageLine& line : game_state.messages) {
        if (!line.active) continue;
        line.pos -= message_scroll_step;
        if (line.pos < 0) line.active = 0;
    }
}
