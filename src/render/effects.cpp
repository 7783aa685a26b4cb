// Marks on the floor with their spinning arrows, and the curtain over a breaking row.
#include "render/batch.h"
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

#include <initializer_list>

namespace {

// Sets the colour of a cell's mark; false for a cell with no mark.
bool set_mark_colour(CellState cell, float alpha) {
    switch (cell) {
    case GreenMark:
        glColor4f(0.3f, 1, 0.3f, alpha);
        return true;
    case Marked:
        glColor4f(0.3f, 0.3f, 1, alpha);
        return true;
    case Armed:
        glColor4f(1, 0.3f, 0.3f, alpha);
        return true;
    default:
        return false;
    }
}

// Calls draw_cell for every cell of the platform with the cell's corner at the origin.
template <typename DrawCell> void for_each_cell(DrawCell draw_cell) {
    const GameState& g = game_state;
    glPushMatrix();
    for (int i = 0; i < g.platformLength; ++i) {
        glPushMatrix();
        for (int j = 0; j < g.platformWidth; ++j) {
            draw_cell(g.cells[i][j]);
            glTranslatef(1, 0, 0);
        }
        glPopMatrix();
        glTranslatef(0, 0, 1);
    }
    glPopMatrix();
}

} // namespace

void draw_mark_squares() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    enable_alpha_blend();
    glDisable(GL_DEPTH_TEST);
    // One draw for the marks of each colour: they lie on cells of their own, so drawing one
    // colour after another gives the same pixels as drawing them cell by cell.
    for (CellState mark : {GreenMark, Marked, Armed}) {
        set_mark_colour(mark, 0.5f);
        batch_begin();
        for_each_cell([mark](CellState cell) {
            if (cell == mark) draw_face_quad();
        });
        batch_end();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
}

void draw_row_break_glow() {
    const GameState& g = game_state;
    if (g.rowFallTimer <= 0) return;
    begin_light_glow();
    glPushMatrix();
    glTranslatef(0, 0, static_cast<float>(g.platformLength - 1));
    const float height = 3 * light_envelope(g.rowFallTimer);
    bind_texture(TexWhite);
    // Lit, the curtain takes the material's colour; white is left current for unlit drawing.
    glColor4f(1, 1, 1, 1);
    glRotatef(-90, 1, 0, 0);
    glScalef(static_cast<float>(g.platformWidth), 1, height);
    // Four layers at one place, adding up to a brighter curtain.
    batch_begin();
    for (int layer = 0; layer < 4; ++layer)
        draw_face_quad();
    batch_end();
    glPopMatrix();
    end_light_glow();
}

void draw_mark_arrows() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    const float turn = game_state.animClock * 180;
    for_each_cell([turn](CellState cell) {
        glPushMatrix();
        glTranslatef(0.5f, 1, 0.5f);
        glRotatef(turn, 0, 1, 0);
        glScalef(0.3f, 0.3f, 0.3f);
        if (set_mark_colour(cell, 1)) draw_marker_triangle();
        glPopMatrix();
    });
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}
