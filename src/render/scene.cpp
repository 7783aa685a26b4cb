// The game frame: camera, light and material, and the passes in their fixed order.
#include "render/batch.h"
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

#include <cmath>

Vec3f scene_eye;
Vec3f scene_target;

namespace {

const GLfloat light_ambient[] = {0.6f, 0.6f, 0.6f, 1};
const GLfloat light_diffuse[] = {1, 1, 1, 1};
const GLfloat light_specular[] = {1, 1, 1, 1};
const GLfloat light_position[] = {100, 100, 100, 1};
const GLfloat material_opaque[] = {0.8f, 0.8f, 0.8f, 1};
const GLfloat material_translucent[] = {0.8f, 0.8f, 0.8f, 0.5f};

void normalize(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0) return;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The view from eye toward target with y up, multiplied onto the model-view matrix: the
// classic look-at, in single precision, kept here so every GL the game runs on has it.
void look_at(const Vec3f& eye, const Vec3f& target) {
    float forward[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    float up[3] = {0, 1, 0};
    float side[3];
    normalize(forward);
    cross(forward, up, side);
    normalize(side);
    cross(side, forward, up);
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                           side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    glMultMatrixf(m);
    glTranslatef(-eye.x, -eye.y, -eye.z);
}

} // namespace

float bonus_row_slide() {
    return 1 - game_state.bonusTickTimer * 3.3333333f;
}

void bind_texture(TextureId id) {
    batch_texture(textures[id]);
}

ViewVolume current_view_volume() {
    GLfloat projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    ViewVolume view;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(projection[k * 4 + row]) * modelview[col * 4 + k];
            view.clip[col * 4 + row] = sum;
        }
    return view;
}

bool outside_view(const ViewVolume& view, Vec3f lo, Vec3f hi) {
    // A corner is outside a side of the volume when a clip coordinate passes its w; the margin
    // keeps the float rounding of the real transform on the safe side.
    constexpr double margin = 1e-3;
    unsigned allOutside = 0x3f;
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                             corner & 4 ? hi.z : lo.z};
        double c[4];
        for (int row = 0; row < 4; ++row)
            c[row] = view.clip[row] * p[0] + view.clip[4 + row] * p[1] + view.clip[8 + row] * p[2] +
                     view.clip[12 + row];
        const double slack = margin * (std::fabs(c[3]) + 1);
        unsigned outside = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (c[axis] < -c[3] - slack) outside |= 1u << (2 * axis);
            if (c[axis] > c[3] + slack) outside |= 2u << (2 * axis);
        }
        allOutside &= outside;
        if (allOutside == 0) return false;
    }
    return true;
}

void enable_alpha_blend() {
    batch_flush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void begin_light_glow() {
    batch_flush();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
}

void end_light_glow() {
    batch_flush();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void draw_game_scene() {
    const GameState& g = game_state;
    const CameraView view = advance_camera();
    scene_eye = view.eye;
    scene_target = view.target;
    look_at(scene_eye, scene_target);

    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    // The light keeps GL's own attenuation, none with distance: nothing here changes it, and
    // the browser's emulation of GL has no attenuation to set.
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_opaque);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // The title or a previous overlay may have left blending on; the opaque passes need it off.
    glDisable(GL_BLEND);
    bind_texture(TexFace);

    glDisable(GL_DEPTH_TEST);
    draw_platform(FloorWithCutWalls);
    glEnable(GL_DEPTH_TEST);

    // The reflection: the scene mirrored under the floor, with the light mirrored along.
    glPushMatrix();
    glScalef(1, -1, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glCullFace(GL_FRONT);
    // Seen from above the floor, everything of the reflection lies behind the floor and behind
    // all that is drawn over it, so its depth can tell the translucent floor where it is.
    const bool fromAbove = scene_eye.y > 0;
    batch_track_begin();
    if (g.stageClearTime == 0) {
        draw_cube_field(false);
        // The translucent floor finds the reflection by its depth.
        if (fromAbove) draw_hidden_cube_depth();
    }
    if (g.playerDropZ >= 0) draw_player();
    const BatchBounds reflection = batch_track_end();
    glCullFace(GL_BACK);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);

    // The floor again at half opacity, so the mirror image reads as a reflection in it.
    bind_texture(TexFace);
    enable_alpha_blend();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_translucent);
    draw_platform(fromAbove ? FloorOverDrawnReflection : FloorOverReflection, &reflection);
    glDisable(GL_BLEND);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_opaque);

    if (bonus_count_running(g))
        draw_platform(SplitSides);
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
