// The raised block, the rolling puzzle cubes, capture flashes with their light columns, and
// falling pieces.
#include "render/batch.h"
#include "render/render.h"
#include "render/render_local.h"

#include <GL/gl.h>

namespace {

// True while the field's walk writes only the depth of the hidden cubes.
bool hidden_depth_only = false;

// Where the roll's pivot, the cell's near bottom edge, lies in the cube's own frame after
// rollPhase quarter turns.
constexpr float roll_pivot[4][3] = {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}};

// A row of the block grows out of the floor over one second, one row every 0.2 s.
void draw_raised_cube(int row) {
    const float a = game_state.waveClock - static_cast<float>(row + 2) * 0.2f;
    if (a <= 0 || hidden_depth_only) return;
    glPushMatrix();
    glScalef(1, a > 1 ? 1 : a, 1);
    bind_texture(TexFace);
    draw_unit_cube();
    glPopMatrix();
}

// A cube drawn translucent; a hidden one writes no depth, so what stands behind it stays seen.
// Only the hidden cube's picture has alpha: the others are opaque, and blending them would give
// the very same pixels more slowly.
void draw_translucent_cube(CubeType type) {
    if (hidden_depth_only && type != CubeType::Hidden) return;
    if (type != CubeType::Hidden || hidden_depth_only) {
        draw_unit_cube();
        return;
    }
    enable_alpha_blend();
    glDepthMask(GL_FALSE);
    draw_unit_cube();
    batch_flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void draw_puzzle_cube(CubeType type) {
    const GameState& g = game_state;
    const int phase = g.rollPhase & 3;
    glPushMatrix();
    // Each completed step turns the cube a quarter about its centre, so its faces roll along.
    glTranslatef(0, 0.5f, 0.5f);
    glRotatef(static_cast<float>(g.rollPhase) * 90, 1, 0, 0);
    glTranslatef(0, -0.5f, -0.5f);
    // The step under way tips it over the cell's near bottom edge.
    const float* p = roll_pivot[phase];
    glTranslatef(p[0], p[1], p[2]);
    glRotatef((1 - g.rollRemaining) * 90, 1, 0, 0);
    glTranslatef(-p[0], -p[1], -p[2]);
    bind_cube_texture(type, g.paused != 0);
    draw_translucent_cube(type);
    glPopMatrix();
}

// Four walls of light on the cell's edges, brightest at the floor.
void draw_light_column(float flash) {
    begin_light_glow();
    glPushMatrix();
    const float height = 3 * light_envelope(flash);
    bind_texture(TexWhite);
    glRotatef(-90, 1, 0, 0);
    for (int side = 0; side < 4; ++side) {
        glPushMatrix();
        glScalef(1, 1, height);
        draw_face_quad();
        glPopMatrix();
        glRotatef(90, 0, 0, 1);
        glTranslatef(-1, 0, 0);
    }
    glPopMatrix();
    end_light_glow();
}

// The captured cube sinks into the floor as its flash runs out.
void draw_capture_flash(int row, int col, bool withGlow) {
    const float flash = game_state.cellFlash[row][col];
    if (flash <= 0) return;
    const CubeType type = game_state.cellCaptureType[row][col];
    bind_cube_texture(type, false);
    glPushMatrix();
    glScalef(1, flash, 1);
    draw_translucent_cube(type);
    glPopMatrix();
    if (withGlow) draw_light_column(flash);
}

} // namespace

void bind_cube_texture(CubeType type, bool disguised) {
    switch (type) {
    case CubeType::Normal:
        bind_texture(TexFace);
        break;
    case CubeType::Green:
        bind_texture(disguised ? TexFace : TexAdvface);
        break;
    case CubeType::Black:
        bind_texture(disguised ? TexFace : TexForface);
        break;
    case CubeType::Hidden:
        bind_texture(TexTransp);
        break;
    default:
        break;
    }
}

float light_envelope(float f) {
    if (f > 0.7f) return (0.3f - (f - 0.7f)) * 3.3333333f;
    return f * 1.4285715f;
}

void draw_cube_field(bool withGlow) {
    const GameState& g = game_state;
    const ViewVolume view = current_view_volume();
    const float width = static_cast<float>(g.platformWidth);
    // Cubes of one texture in a row go in one draw; a change of texture or state breaks it.
    batch_begin();
    glPushMatrix();
    for (int i = 0; i < g.platformLength; ++i) {
        // All a row draws stays within this box: rolling cubes tip into the next row, light
        // columns rise three high, mirrored or not.
        const float z = static_cast<float>(i);
        if (outside_view(view, {-1, -4, z - 1}, {width + 1, 4, z + 3})) {
            glTranslatef(0, 0, 1);
            continue;
        }
        glPushMatrix();
        for (int j = 0; j < g.platformWidth; ++j) {
            if (i < g.raisedRows) draw_raised_cube(i);
            const int r = i - g.puzzleFront;
            if (r >= 0 && r < g.puzzleDepth && g.puzzle[r][j] != CubeType::NoCube)
                draw_puzzle_cube(g.puzzle[r][j]);
            draw_capture_flash(i, j, withGlow);
            glTranslatef(1, 0, 0);
        }
        glPopMatrix();
        glTranslatef(0, 0, 1);
    }
    glPopMatrix();
    batch_end();
}

void draw_hidden_cube_depth() {
    batch_flush();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    hidden_depth_only = true;
    draw_cube_field(false);
    hidden_depth_only = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void draw_debris() {
    const ViewVolume view = current_view_volume();
    batch_begin();
    for (const DebrisPiece& piece : game_state.debris) {
        if (!piece.active) continue;
        // The piece tumbles about one of its edges, so it stays within this box.
        if (outside_view(view, {piece.col - 1, piece.height - 2, piece.row - 2},
                         {piece.col + 2, piece.height + 2, piece.row + 2}))
            continue;
        glPushMatrix();
        glTranslatef(piece.col, piece.height, piece.row);
        glRotatef(piece.angle, 1, 0, 0);
        bind_cube_texture(piece.type, false);
        if (piece.type == CubeType::Hidden) {
            enable_alpha_blend();
            draw_unit_cube();
            batch_flush();
            glDisable(GL_BLEND);
        } else {
            draw_unit_cube();
        }
        glPopMatrix();
    }
    batch_end();
}
