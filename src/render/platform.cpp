// The drawing primitives and the platform: floor, body, bonus split and reward row.
#include "render/batch.h"
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

namespace {

// Body walls reach this far below the floor.
constexpr int wall_depth = 5;

// The corners of a quad in drawing order take the texture's corners in this order.
const float quad_texture[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// count face quads side by side along x from first, as face quads with a translate of one
// between would lie, in one frame of reference: the platform is hundreds of them.
void draw_quad_strip(int first, int count) {
    static const float up[3] = {0, 1, 0};
    batch_begin();
    const BatchFrame frame = batch_frame();
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(first + i);
        const float corners[4][3] = {{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 0, 0}};
        batch_quad(frame, corners, quad_texture, up);
    }
    batch_end();
}

// Every row from the current origin, one row apart; the caller's matrix ends after the last.
// Rows out of view are left out: a row's floor, walls and bottom lie within the box.
void draw_rows(void (*draw_row)(), int first, int end) {
    const ViewVolume view = current_view_volume();
    const float width = static_cast<float>(game_state.platformWidth);
    for (int i = first; i < end; ++i) {
        const float z = static_cast<float>(i - first);
        if (!outside_view(view, {-1, -wall_depth - 1.0f, z - 0.5f}, {width + 1, 1, z + 1.5f}))
            draw_row();
        glTranslatef(0, 0, 1);
    }
}

void draw_body_rows_and_end_wall() {
    batch_begin();
    glPushMatrix();
    draw_rows(draw_row_sides, 0, game_state.platformLength);
    if (game_state.platformLength > 0) draw_end_wall();
    glPopMatrix();
    batch_end();
}

// The platform cut where the bonus count stands: counted rows sit one row nearer, the row being
// counted slides between.
void draw_split_platform(PlatformPass pass) {
    void (*draw_row)() = pass == SplitSides ? draw_row_sides : draw_row_floor;
    const bool cutWalls = pass == FloorWithCutWalls;
    const int length = game_state.platformLength;
    const int k = length - game_state.bonusRowsCounted - 1;
    const int moving = k > 0 ? k : 0;
    draw_rows(draw_row, 0, moving);
    if (cutWalls && moving > 0) {
        glPushMatrix();
        draw_end_wall();
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(0, 0, bonus_row_slide());
    draw_row();
    glTranslatef(0, 0, 1);
    if (cutWalls) draw_end_wall();
    glPopMatrix();
    glTranslatef(0, 0, 2);
    draw_rows(draw_row, moving + 1, length);
    if (cutWalls && game_state.bonusRowsCounted > 0) {
        glPushMatrix();
        draw_end_wall();
        glPopMatrix();
    }
}

} // namespace

void draw_face_quad() {
    draw_quad_strip(0, 1);
}

// The six face quads turned outward, as the face quad turned into place would give them, listed
// directly so a cube takes one look at the matrix.
void draw_unit_cube() {
    struct Face {
        GLfloat normal[3];
        GLfloat corners[4][3];
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, 0, 1}, {{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}},
        {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    };
    batch_begin();
    const BatchFrame frame = batch_frame();
    for (const Face& face : faces)
        batch_quad(frame, face.corners, quad_texture, face.normal);
    batch_end();
}

void draw_marker_triangle() {
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.5f, 0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(0, 0, 0);
    glEnd();
}

void draw_row_floor() {
    draw_quad_strip(0, game_state.platformWidth);
}

void draw_row_sides() {
    glPushMatrix();
    glRotatef(-90, 0, 0, -1);
    draw_quad_strip(-wall_depth, wall_depth);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(static_cast<float>(game_state.platformWidth), 0, 0);
    glRotatef(90, 0, 0, -1);
    draw_quad_strip(0, wall_depth);
    glPopMatrix();

    if (game_state.gameOverTime > 0) {
        glPushMatrix();
        glTranslatef(0, -wall_depth, 0);
        glRotatef(180, 1, 0, 0);
        glTranslatef(0, 0, -1);
        draw_quad_strip(0, game_state.platformWidth);
        glPopMatrix();
    }
}

void draw_end_wall() {
    glRotatef(90, 1, 0, 0);
    for (int i = 0; i < wall_depth; ++i) {
        draw_quad_strip(0, game_state.platformWidth);
        glTranslatef(0, 0, 1);
    }
}

void draw_platform(PlatformPass pass, const BatchBounds* reflection) {
    glPushMatrix();
    const bool split = bonus_count_running(game_state);
    // Where no reflection lies under it, the translucent floor adds the floor to itself at half
    // opacity, giving the floor again; so it is drawn only where the reflection wrote depth, its
    // fragments at the far plane passing where something nearer is. It writes no depth.
    const bool overReflection = !split && pass == FloorOverDrawnReflection;
    if (overReflection) {
        // Only the reflection's box can pass; the scissor spares the rasterizer the rest.
        if (reflection) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(reflection->x, reflection->y, reflection->width, reflection->height);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_GREATER);
        glDepthRange(1, 1);
        glDepthMask(GL_FALSE);
    } else if (!split) {
        // The floor is a backdrop: painted without depth, covered by everything after it.
        glDisable(GL_DEPTH_TEST);
    }
    batch_begin();
    if (split)
        draw_split_platform(pass);
    else
        draw_rows(draw_row_floor, 0, game_state.platformLength);
    batch_end();
    if (overReflection) {
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glDepthRange(0, 1);
        glDepthFunc(GL_LESS);
    }
    if (!split) glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

void draw_platform_body() {
    glDisable(GL_DEPTH_TEST);
    draw_body_rows_and_end_wall();
    glEnable(GL_DEPTH_TEST);
    // Once the game is lost the player falls past the body, which must then hide what is
    // behind it.
    if (game_state.gameOverTime > 0) draw_body_rows_and_end_wall();
}

void draw_reward_row() {
    const float m = game_state.perfectTimer;
    const bool flying =
        rule_switches.perfectMode == 0 ? m > perfect_messages_at : m > perfect_reward_at;
    if (!flying) return;
    float s = (m - perfect_reward_at) * 30;
    if (s < 0) s = 0;
    batch_begin();
    glPushMatrix();
    glTranslatef(0, 0, static_cast<float>(game_state.platformLength) + s);
    draw_row_floor();
    draw_row_sides();
    glTranslatef(0, 0, 1);
    draw_end_wall();
    glPopMatrix();
    batch_end();
}
