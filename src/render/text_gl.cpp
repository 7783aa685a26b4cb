/*
 * Lays flat quads and text over the picture with GL's matrix stack. begin_screen_drawing sets the
 * viewport and maps the unit square onto it, scale_to_virtual_screen then changes the units to
 * 640x480, and begin_text binds the font and turns blending on. draw_text_run relies on the state
 * these leave and on the current colour. begin_screen_drawing, begin_text and end_text flush the
 * batch before they change GL state, so that quads already queued are not drawn with the new one.
 */
#include "render/text_gl.h"

#include "assets/assets.h"
#include "game/game.h"
#include "play/watch.h"
#include "render/batch.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <cstdio>

// One atlas cell spans 1/16 of the texture in each direction.
constexpr float cell_span = 0.0625f;

// The unit square showing the texture from (u, v) to (u + span, v + span).
static void draw_textured_unit_quad(float u, float v, float span) {
    static const float corners[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    static const float facing[3] = {0, 0, 1};
    const float texture[4][2] = {{u, v}, {u, v + span}, {u + span, v + span}, {u + span, v}};
    batch_begin();
    batch_quad(batch_frame(), corners, texture, facing);
    batch_end();
}

void draw_unit_quad() {
    draw_textured_unit_quad(0, 0, 1);
}

void draw_glyph(char c) {
    // Signed on purpose: codes outside 32..127 select no cell of the printable rows.
    int n = static_cast<signed char>(c) - 32;
    // The atlas starts at the blank, 16 cells a row: 'A' is 65, so n is 33, column 1 of row 2, and
    // (u, v) is (0.0625, 0.125).
    float u = static_cast<float>(n % 16) * cell_span;
    float v = static_cast<float>(n / 16) * cell_span;
    draw_textured_unit_quad(u, v, cell_span);
}

ScreenRect virtual_screen_rect(int width, int height, bool stretch) {
    if (stretch) return {0, 0, width, height};
    // Compares width / height with 4 / 3 in whole numbers. A 1920x1080 window is wider, so the
    // picture is 1440 wide with 240 free on each side; 1080x1920 is taller and gets 810 rows, 555
    // up from the bottom.
    if (width * 3 >= height * 4) {
        int fitted = height * 4 / 3;
        return {(width - fitted) / 2, 0, fitted, height};
    }
    int fitted = width * 3 / 4;
    return {0, (height - fitted) / 2, width, fitted};
}

// The window's size is known once the settings are; drawing tests that draw a layer alone,
// without a window size, keep the viewport they set.
static bool window_size_known() {
    return scr_width > 0 && scr_height > 0;
}

void use_whole_window() {
    if (window_size_known()) glViewport(0, 0, scr_width, scr_height);
}

void use_virtual_screen() {
    if (!window_size_known()) return;
    ScreenRect r = virtual_screen_rect(scr_width, scr_height, scr_stretch != 0);
    glViewport(r.x, r.y, r.width, r.height);
}

void begin_screen_drawing() {
    batch_flush();
    use_virtual_screen();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // The scale applies to a point first, then the shift: (0, 0) lands on (-1, 1), the top left,
    // and (1, 1) on (1, -1), the bottom right.
    glTranslatef(-1, 1, 0);
    glScalef(2, -2, 1);
}

void scale_to_virtual_screen() {
    glScalef(1 / virtual_width, 1 / virtual_height, 1);
}

void begin_text() {
    batch_flush();
    glBindTexture(GL_TEXTURE_2D, textures[TexFont1]);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void end_text() {
    batch_flush();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void begin_veiled_text(float red, float green, float blue, float alpha) {
    begin_screen_drawing();
    // The veil is a plain colour, so texturing stays off until begin_text. It is drawn before the
    // change of scale because it covers the unit square. The veil's colour is still current
    // afterwards, so a caller sets its own before drawing text.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(red, green, blue, alpha);
    draw_unit_quad();
    scale_to_virtual_screen();
    begin_text();
}

void draw_text_run(const char* text, int length, float x, float y, const RunStyle& style) {
    // The run's glyphs go in one draw.
    batch_begin();
    glPushMatrix();
    glTranslatef(x, y, 0);
    for (int i = 0; i < length; ++i) {
        // The inner push keeps the glyph's scale away from the pen step, which is in the run's own
        // units. The centring shift comes after the scale, so -0.5 means half a glyph: 10 units
        // for a 20-unit one.
        glPushMatrix();
        glScalef(style.glyphWidth, style.glyphHeight, 1);
        if (style.centred) glTranslatef(-0.5f, 0, 0);
        draw_glyph(text[i]);
        glPopMatrix();
        glTranslatef(text[i] == ' ' ? style.blankAdvance : style.advance, 0, 0);
    }
    glPopMatrix();
    batch_end();
}

float centred_run_x(int length, float advance) {
    // Only length - 1 steps lie between the first and last glyph centres: 11 characters at 20 span
    // 200, so the run goes from 220 to 420.
    return (virtual_width - static_cast<float>(length - 1) * advance) * 0.5f;
}

void draw_fps_overlay(int fps) {
    if (!rule_switches.showFps) return;
    begin_screen_drawing();
    scale_to_virtual_screen();
    begin_text();
    glColor4f(1, 1, 1, 1);
    char text[16];
    int length = std::snprintf(text, sizeof text, "%2d", fps);
    draw_text_run(text, length, 20, 450, centred_run(20, 15));
}

void draw_watch_mark() {
    if (!watch.on) return;
    begin_screen_drawing();
    scale_to_virtual_screen();
    begin_text();
    glColor4f(1, 0.85f, 0.2f, 1);
    char text[32];
    const int length = format_watch_mark(text, sizeof text);
    // The mark moves up when the frame rate is shown: that takes 450 to 470, and a mark at 430
    // ends at 446.
    draw_text_run(text, length, 4, rule_switches.showFps ? 430 : 462, left_run(16, 12));
    end_text();
}
