#include "render/render.h"

#include "assets/assets.h"
#include "assets/png_texture.h"
#include "game/game.h"
#include "render/text_gl.h"
#include "title/title.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// The greeting fades in over its first two seconds and out over its last two.
static float greeting_alpha(float t) {
    if (t > 6) return 1 - (t - 6) * 0.5f;
    if (t < 2) return t * 0.5f;
    return 1;
}

// The menu line of one switch row as its kind shows it; gives the length.
static int format_switch_line(const DipSwitchDef& row, char* text, int size) {
    int value = *row.value;
    switch (row.kind) {
    case OneBased:
        return std::snprintf(text, size, "%s %d%s", row.label, value + 1, row.suffix);
    case OnOff:
        return std::snprintf(text, size, "%s %s", row.label, value ? "ON " : "OFF");
    case FirstFinal:
        return std::snprintf(text, size, value ? "%s FINAL" : "%s FIRST", row.label);
    case Plain:
        break;
    }
    return std::snprintf(text, size, "%s %d%s", row.label, value, row.suffix);
}

// A whole-screen picture; an opaque one at full colour covers what is behind it, so blending,
// which reads every pixel back, is left out for it.
static void draw_picture(TextureId id, float alpha) {
    const bool cover = alpha == 1 && texture_opaque[id];
    if (cover) glDisable(GL_BLEND);
    draw_unit_quad();
    if (cover) glEnable(GL_BLEND);
}

// The title picture as the screen shows it. Stretching the 1024x512 picture over the screen,
// filtered, 50 times a second costs the rasterizer several times more than laying down a copy
// of its result texel for pixel; the screen keeps its size for the whole run.
static struct {
    unsigned int texture; // 0 until made
    int width, height;
    bool pictureShown; // the picture was drawn stretched in an earlier frame
} title_copy;

// Copies the screen area the stretched picture was just drawn to and gives the picture back;
// a renderer that cannot make a texture of the area's size keeps the picture. The area is read
// a strip at a time, so little more than the copy's own storage is ever held. The first frame
// leaves this to the next, so the first swap of start-up comes no later.
static void copy_title_picture(const GLint area[4]) {
    if (!title_copy.pictureShown) {
        title_copy.pictureShown = true;
        return;
    }
    const int width = area[2], height = area[3];
    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Errors left from before are not this texture's.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &copy);
        return;
    }
    const int rows = std::max(1, 65536 / (width * 4));
    std::vector<unsigned char> strip(static_cast<size_t>(width) * rows * 4);
    for (int y = 0; y < height; y += rows) {
        const int count = std::min(rows, height - y);
        glReadPixels(area[0], area[1] + y, width, count, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, count, GL_RGBA, GL_UNSIGNED_BYTE,
                        strip.data());
    }
    drop_texture(TexVt);
    title_copy = {copy, width, height, false};
}

void forget_title_copy() {
    if (title_copy.texture != 0) glDeleteTextures(1, &title_copy.texture);
    title_copy = {};
}

static void draw_title_picture() {
    GLint area[4];
    glGetIntegerv(GL_VIEWPORT, area);
    glColor4f(1, 1, 1, 1);
    if (textures[TexVt] != 0 || title_copy.texture == 0) {
        glBindTexture(GL_TEXTURE_2D, textures[TexVt]);
        draw_picture(TexVt, 1);
        if (textures[TexVt] != 0 && texture_opaque[TexVt]) copy_title_picture(area);
        return;
    }
    // Texel for pixel, so nearest is exact; should the area ever change size, the copy is
    // stretched to it.
    const bool same = area[2] == title_copy.width && area[3] == title_copy.height;
    glBindTexture(GL_TEXTURE_2D, title_copy.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, same ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, same ? GL_NEAREST : GL_LINEAR);
    glDisable(GL_BLEND);
    // The copy's rows run from the bottom of the area up.
    glPushMatrix();
    glTranslatef(0, 1, 0);
    glScalef(1, -1, 1);
    draw_unit_quad();
    glPopMatrix();
    glEnable(GL_BLEND);
}

// A run given in the 640x480 virtual screen, drawn from the unit-square screen.
static void draw_screen_text(const char* text, float x, float y, const RunStyle& style) {
    glPushMatrix();
    scale_to_virtual_screen();
    draw_text_run(text, static_cast<int>(std::strlen(text)), x, y, style);
    glPopMatrix();
}

void draw_title() {
    begin_screen_drawing();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (title_state.greetingTimer > 0) {
        const float alpha = greeting_alpha(title_state.greetingTimer);
        glBindTexture(GL_TEXTURE_2D, texture_of(TexMavuko));
        glColor4f(1, 1, 1, alpha);
        draw_picture(TexMavuko, alpha);
    } else {
        // The greeting is set only at start-up, before the first frame; once it is over or
        // skipped it never shows again, so its picture's storage (2 MiB) is given back.
        drop_texture(TexMavuko);
        draw_title_picture();
        glBindTexture(GL_TEXTURE_2D, textures[TexFont1]);
        if (puzzleFilesLoaded)
            draw_screen_text("ZUZA", virtual_width - 4 * 12 - 4, virtual_height - 16,
                             left_run(16, 12));
        if (title_state.startDelay <= 0) {
            glColor4f(1, 1, 1, std::fabs(std::sin(title_state.titleClock * 3.14159f)));
            draw_screen_text("PRESS MARK BUTTON", centred_run_x(17, 20), 400, centred_run(20, 20));
            if (switch_menu.open) {
                char line[64];
                int length =
                    format_switch_line(dip_switches[switch_menu.cursor], line, sizeof line);
                glColor4f(1, 1, 1, 1);
                draw_screen_text(line, centred_run_x(length, 20), 440, centred_run(20, 20));
            }
        }
    }

    if (title_state.startDelay > 0) {
        glDisable(GL_TEXTURE_2D);
        glColor4f(0, 0, 0, 1 - title_state.startDelay);
        draw_unit_quad();
        glEnable(GL_TEXTURE_2D);
    }
}
