// The game frame: camera, light and material, and the passes in their fixed order.
#include "render/render.h"
#include "render/render_local.h"

#include "input/input.h"

#include <GL/gl.h>
#include <GL/glu.h>

Vec3f scene_eye;
Vec3f scene_target;

namespace {

const GLfloat light_ambient[] = {0.6f, 0.6f, 0.6f, 1};
const GLfloat light_diffuse[] = {1, 1, 1, 1};
const GLfloat light_specular[] = {1, 1, 1, 1};
const GLfloat light_position[] = {100, 100, 100, 1};
const GLfloat material_opaque[] = {0.8f, 0.8f, 0.8f, 1};
const GLfloat material_translucent[] = {0.8f, 0.8f, 0.8f, 0.5f};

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

// Eye height while the lost player falls: the camera drops after them in steps.
float falling_eye_height(float drop) {
    if (drop > -1) return drop + 6;
    if (drop > -3) return drop;
    if (drop > -12) return -6;
    return -20;
}

// The overview from beyond the right side and behind the near edge, used while a perfect is
// celebrated or while FastForward skips a puzzle with nothing to catch. Returns whether the
// result is stored.
bool overview(Vec3f* eye, Vec3f* target, Vec3f storedEye, Vec3f storedTarget, bool skipping) {
    const GameState& g = game_state;
    const float w = static_cast<float>(g.platformWidth);
    const float l = static_cast<float>(g.platformLength);
    const float m = g.perfectTimer;
    const Vec3f eyeGoal = {w + 5, 6, l + 15};
    const Vec3f targetGoal = {0, 0, l - 5};
    bool store = false;
    if (m > 2) {
        const float k = 5 * (0.2f - (m - 2));
        *eye = mix(*eye, eyeGoal, k);
        *target = mix(*target, targetGoal, k);
    } else if (m > 1) {
        if (sw_perfect_mode == 0) {
            *eye = eyeGoal;
            *target = targetGoal;
            store = true;
        }
    } else if (m > 0) {
        *eye = glide(*eye, storedEye);
        *target = glide(*target, storedTarget);
        store = true;
    }
    if ((skipping && (m == 0 || m > 2)) || (sw_perfect_mode == 1 && m > 1)) {
        float n = 10;
        if (sw_perfect_mode == 1 && m > 1) n = m > 1.7f ? 4 : 8;
        *eye = approach(eyeGoal, storedEye, n);
        *target = approach(targetGoal, storedTarget, n);
        store = true;
    }
    return store;
}

} // namespace

bool bonus_count_running() {
    return game_state.stageClearTime > 0 && !game_state.allStagesCleared;
}

float bonus_row_slide() {
    return 1 - game_state.bonusTickTimer * 3.3333333f;
}

void bind_texture(TextureId id) {
    glBindTexture(GL_TEXTURE_2D, textures[id]);
}

void enable_alpha_blend() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void begin_light_glow() {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
}

void end_light_glow() {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void compute_scene_camera(Vec3f* eye, Vec3f* target) {
    GameState& g = game_state;
    const float w = static_cast<float>(g.platformWidth);
    const float l = static_cast<float>(g.platformLength);
    const float halfWidth = w / 2;
    Vec3f e = {halfWidth + (g.playerX - halfWidth) * 2.5f, g.playerDropZ + 6, g.playerY + 9};
    Vec3f t = {g.playerX, g.playerDropZ + 2, g.playerY};
    // The first camera climbs over wide platforms so the whole puzzle stays in view.
    if (g.cameraIndex == 0 && g.puzzleDepth > 0 && g.playerCrushed == 0) {
        e.y += (w - 4) * 2.5f;
        t.z -= (w - 4) * 0.5f;
    }
    const Vec3f storedEye = g.cameraEye;
    const Vec3f storedTarget = g.cameraTarget;
    const bool skipping = input_state.held[FastForward] && g.noVisibleTarget;
    bool store = false;
    if (g.gameOverTime > 0) {
        e.y = falling_eye_height(g.playerDropZ);
    } else if (g.introTimer > 0) {
        const float u = g.introTimer / (static_cast<float>(g.waveRows) * 0.2f + 2);
        const float rise = 5 * g.waveClock;
        e = mix(e, {w + 10, 1, rise}, u);
        t = mix(t, {0, 0, rise - 4}, u);
        store = true;
    } else if (g.paused) {
        e = storedEye;
        t = storedTarget;
    } else if (bonus_count_running()) {
        // Follow the point where the count splits the platform, from the right side.
        const float split = l - static_cast<float>(g.bonusRowsCounted);
        e = glide({w + 16, 10, split + 7}, storedEye);
        t = glide({0, 3, split}, storedTarget);
        store = true;
    } else if (g.perfectTimer == 0 && !skipping) {
        // Sideways and height glide; along the platform the camera keeps up with the player.
        e.x = glide(e.x, storedEye.x);
        e.y = glide(e.y, storedEye.y);
        store = true;
    } else {
        store = overview(&e, &t, storedEye, storedTarget, skipping);
    }
    if (store) {
        g.cameraEye = e;
        g.cameraTarget = t;
    }
    *eye = e;
    *target = t;
}

void draw_game_scene() {
    const GameState& g = game_state;
    compute_scene_camera(&scene_eye, &scene_target);
    gluLookAt(scene_eye.x, scene_eye.y, scene_eye.z, scene_target.x, scene_target.y, scene_target.z,
              0, 1, 0);

    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_opaque);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // The title or a previous overlay may have left blending on; the opaque passes need it off.
    glDisable(GL_BLEND);
    bind_texture(TexFace);

    glDisable(GL_DEPTH_TEST);
    draw_platform(0);
    glEnable(GL_DEPTH_TEST);

    // The reflection: the scene mirrored under the floor, with the light mirrored along.
    glPushMatrix();
    glScalef(1, -1, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glCullFace(GL_FRONT);
    if (g.stageClearTime == 0) draw_cube_field(false);
    if (g.playerDropZ >= 0) draw_player();
    glCullFace(GL_BACK);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);

    // The floor again at half opacity, so the mirror image reads as a reflection in it.
    bind_texture(TexFace);
    enable_alpha_blend();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_translucent);
    draw_platform(1);
    glDisable(GL_BLEND);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_opaque);

    if (bonus_count_running())
        draw_platform(2);
    else
        draw_platform_body();
    draw_reward_row();
    draw_debris();
    draw_mark_squares();
    draw_cube_field(true);
    draw_player();
    draw_row_break_glow();
    // The last stage shows no arrows over the marks.
    if (g.stageIndex < stage_count - 1) draw_mark_arrows();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    draw_overlay();
}
