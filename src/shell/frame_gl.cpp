/*
 * Sets the fixed OpenGL state once, then draws whole frames: buffers cleared, projection loaded
 * afresh, the game or the title, and the overlays after it. The projection is worked out from the
 * window's size on each frame, so a new size shows from the next one.
 */
#include "shell/frame_gl.h"

#include "render/help_draw.h"
#include "render/render.h"
#include "render/text_gl.h"
#include "settings/settings.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

bool frame_keeps_width = false;

double frame_field_of_view(int width, int height) {
    constexpr double fov = 30.0;
    const double aspect = static_cast<double>(width) / height;
    constexpr double wide = 4.0 / 3.0;
    if (!frame_keeps_width || aspect >= wide) return fov;
    // Widens the half-angle's tangent by wide / aspect, which keeps the sideways extent of a 4:3
    // view. At 500 x 1000 the aspect is 0.5, so 0.268 becomes 0.715 and the angle about 71
    // degrees.
    const double half = std::tan(fov * M_PI / 360.0) * wide / aspect;
    return std::atan(half) * 360.0 / M_PI;
}

void init_gl_state() {
    glShadeModel(GL_SMOOTH);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, scr_width, scr_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void load_frame_projection() {
    use_whole_window();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(frame_field_of_view(scr_width, scr_height),
                   static_cast<float>(scr_width) / static_cast<float>(scr_height), 1.0, 1024.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void compose_frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    load_frame_projection();
    if (in_game)
        draw_game_scene();
    else
        draw_title();
    draw_help_overlay();
    draw_scores_overlay();
    draw_fps_overlay(shown_fps.load());
    draw_watch_mark();
}
