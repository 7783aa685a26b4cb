// The drawing primitives and the platform: floor, body, bonus split and reward row.
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

namespace {

// Body walls reach this far below the floor.
constexpr int wall_depth = 5;

// A strip of count squares along x from the current origin.
void draw_quad_strip(int count) {
    glPushMatrix();
    for (int i = 0; i < count; ++i) {
        draw_face_quad();
        glTranslatef(1, 0, 0);
    }
    glPopMatrix();
}

// Every row from the current origin, one row apart; the caller's matrix ends after the last.
void draw_rows(void (*draw_row)(), int first, int end) {
    for (int i = first; i < end; ++i) {
        draw_row();
        glTranslatef(0, 0, 1);
    }
}

void draw_body_rows_and_end_wall() {
    glPushMatrix();
    draw_rows(draw_row_sides, 0, game_state.platformLength);
    if (game_state.platformLength > 0) draw_end_wall();
    glPopMatrix();
}

// The platform cut where the bonus count stands: counted rows sit one row nearer, the row being
// counted slides between.
void draw_split_platform(int mode) {
    void (*draw_row)() = mode == 2 ? draw_row_sides : draw_row_floor;
    const int length = game_state.platformLength;
    const int k = length - game_state.bonusRowsCounted - 1;
    const int moving = k > 0 ? k : 0;
    draw_rows(draw_row, 0, moving);
    if (mode == 0 && moving > 0) {
        glPushMatrix();
        draw_end_wall();
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(0, 0, bonus_row_slide());
    draw_row();
    glTranslatef(0, 0, 1);
    if (mode == 0) draw_end_wall();
    glPopMatrix();
    glTranslatef(0, 0, 2);
    draw_rows(draw_row, moving + 1, length);
    if (mode == 0 && game_state.bonusRowsCounted > 0) {
        glPushMatrix();
        draw_end_wall();
        glPopMatrix();
    }
}

} // namespace

void draw_face_quad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glNormal3f(0, 1, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(0, 1);
    glNormal3f(0, 1, 0);
    glVertex3f(0, 0, 1);
    glTexCoord2f(1, 1);
    glNormal3f(0, 1, 0);
    glVertex3f(1, 0, 1);
    glTexCoord2f(1, 0);
    glNormal3f(0, 1, 0);
    glVertex3f(1, 0, 0);
    glEnd();
}

void draw_unit_cube() {
    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    for (int i = 0; i < 4; ++i) {
        draw_face_quad();
        glTranslatef(0, 0, 1);
        glRotatef(90, 1, 0, 0);
    }
    glRotatef(90, 0, 0, 1);
    glTranslatef(-1, 0, 0);
    draw_face_quad();
    glRotatef(180, 0, 0, 1);
    glTranslatef(-1, 1, 0);
    draw_face_quad();
    glPopMatrix();
}

void draw_marker_triangle() {
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.5f, 0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(0, 0, 0);
    glEnd();
}

void draw_row_floor() {
    draw_quad_strip(game_state.platformWidth);
}

void draw_row_sides() {
    glPushMatrix();
    glRotatef(-90, 0, 0, -1);
    for (int i = 0; i < wall_depth; ++i) {
        glTranslatef(-1, 0, 0);
        draw_face_quad();
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(static_cast<float>(game_state.platformWidth), 0, 0);
    glRotatef(90, 0, 0, -1);
    draw_quad_strip(wall_depth);
    glPopMatrix();

    if (game_state.gameOverTime > 0) {
        glPushMatrix();
        glTranslatef(0, -wall_depth, 0);
        glRotatef(180, 1, 0, 0);
        glTranslatef(0, 0, -1);
        draw_quad_strip(game_state.platformWidth);
        glPopMatrix();
    }
}

void draw_end_wall() {
    glRotatef(90, 1, 0, 0);
    for (int i = 0; i < wall_depth; ++i) {
        draw_quad_strip(game_state.platformWidth);
        glTranslatef(0, 0, 1);
    }
}

void draw_platform(int mode) {
    glPushMatrix();
    if (bonus_count_running()) {
        draw_split_platform(mode);
    } else {
        // The floor is a backdrop: painted without depth, covered by everything after it.
        glDisable(GL_DEPTH_TEST);
        draw_rows(draw_row_floor, 0, game_state.platformLength);
        glEnable(GL_DEPTH_TEST);
    }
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
    const bool flying = sw_perfect_mode == 0 ? m > 1 : m > 1.5f;
    if (!flying) return;
    float s = (m - 1.5f) * 30;
    if (s < 0) s = 0;
    glPushMatrix();
    glTranslatef(0, 0, static_cast<float>(game_state.platformLength) + s);
    draw_row_floor();
    draw_row_sides();
    glTranslatef(0, 0, 1);
    draw_end_wall();
    glPopMatrix();
}
