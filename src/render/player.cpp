// The player figure: boxes for torso, head and nose, two swinging legs, the stun blink and the
// fall on its back after a lost game.
#include "render/batch.h"
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// A box centred across x and z on (x, y, z), standing on it.
void draw_box(float x, float y, float z, float sx, float sy, float sz) {
    glPushMatrix();
    glTranslatef(x, y, z);
    glScalef(sx, sy, sz);
    glTranslatef(-0.5f, 0, -0.5f);
    draw_unit_cube();
    glPopMatrix();
}

// A leg hanging from the hip, swung by degrees about x.
void draw_leg(float side, float swing) {
    glPushMatrix();
    glTranslatef(side, 0, 0);
    glScalef(1, -1, 1);
    glTranslatef(0, -0.5f, 0);
    glRotatef(swing, 1, 0, 0);
    glScalef(0.07f, 0.5f, 0.07f);
    glTranslatef(-0.5f, 0, -0.5f);
    draw_unit_cube();
    glPopMatrix();
}

} // namespace

void draw_player() {
    const GameState& g = game_state;
    // Stunned, the figure shows only on every other tick.
    if (static_cast<int>(g.stunTimer * 60) % 2 != 0) return;
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(g.playerX, g.playerDropZ, g.playerY);
    // Ride the row under the player while the bonus count moves it.
    if (bonus_count_running(g)) {
        int row = static_cast<int>(g.playerY);
        if (row > g.platformLength - 1) row = g.platformLength - 1;
        if (row < 0) row = 0;
        const int k = g.platformLength - g.bonusRowsCounted - 1;
        if (k == row) glTranslatef(0, 0, bonus_row_slide());
        if (k < row) glTranslatef(0, 0, 1);
    }
    glScalef(0.3f, 0.3f, 0.3f);
    if (g.gameOverTime == 0) {
        glRotatef(g.playerFacing, 0, 1, 0);
    } else {
        // Lying on its back.
        if (static_cast<float>(g.platformLength) + 0.3f > g.playerY) glTranslatef(0, 0, 0.3f);
        glRotatef(60, 0, 1, 0);
        glRotatef(-90, 1, 0, 0);
    }
    batch_begin();
    draw_box(0, 0.5f, 0, 0.3f, 0.5f, 0.3f);    // torso
    draw_box(0, 1, 0, 0.2f, 0.3f, 0.2f);       // head
    draw_box(0, 1.1f, 0.1f, 0.1f, 0.1f, 0.3f); // nose
    const float swing = std::sin(g.footstepTime * 12.56636f) * 60;
    draw_leg(-0.1f, -swing);
    draw_leg(0.1f, swing);
    batch_end();
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}
