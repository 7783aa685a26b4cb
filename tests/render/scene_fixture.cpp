/*
 * Prepares GL and the game for drawing tests and turns world points into pixels that can be read
 * back. Geometry tests probe through the matrices look_from saved last, while whole-frame tests
 * rebuild the camera from scene_eye and scene_target. Both routes end in screen_point, which fails
 * the test for a point outside the screen and makes the probe return -1 values. Draw before
 * probing, and do not move the camera in between.
 */
#include "scene_fixture.h"

#include "test_textures.h"

#include "assets/assets.h"
#include "input/input.h"
#include "render/render_local.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Written by look_from alone; look_at leaves them as they are, so at, covered and depth_at still
// read through the last axis view after it.
GLdouble view_projection[16];
GLdouble view_modelview[16];

// The pixel, counted from the top, where a world point lands with the current matrices.
bool screen_point(const Offscreen& screen, float x, float y, float z, int* px, int* py) {
    double sx, sy;
    if (!project_point(x, y, z, &sx, &sy)) {
        ADD_FAILURE() << "(" << x << ", " << y << ", " << z << ") is out of view";
        return false;
    }
    *px = static_cast<int>(std::lround(sx));
    *py = static_cast<int>(std::lround(sy));
    // Rounding can carry a point just inside the edge off the screen: at width 640, an x of 639.6
    // becomes 640 and is refused.
    if (*px < 0 || *py < 0 || *px >= screen.width() || *py >= screen.height()) {
        ADD_FAILURE() << "(" << x << ", " << y << ", " << z << ") lands off screen";
        return false;
    }
    return true;
}

} // namespace

void GeometryTest::SetUp() {
    ASSERT_TRUE(screen.ok());
    reset_program_state();
    std::fill(std::begin(textures), std::end(textures), 0u);
    glClearColor(0, 0, 0, 0);
    clear();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    // Gives the saved matrices a value before a test body probes: a view 10 units across, centred
    // on the origin.
    look_from(ViewFrom::Above, {0, 0, 0}, 10);
}

void GeometryTest::clear() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GeometryTest::look_at(Vec3f eye, Vec3f target, double nearPlane, double farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, 640.0 / 480.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);
}

void GeometryTest::look_from(ViewFrom side, Vec3f centre, float span, float depth) {
    Vec3f away = {0, 0, 0};
    Vec3f up = {0, 1, 0};
    switch (side) {
    case ViewFrom::Above:
        away = {0, 1, 0};
        // The line of sight runs along y here, so y cannot serve as up; -z becomes the top of the
        // picture instead.
        up = {0, 0, -1};
        break;
    case ViewFrom::Below:
        away = {0, -1, 0};
        up = {0, 0, -1};
        break;
    case ViewFrom::Right:
        away = {1, 0, 0};
        break;
    case ViewFrom::Left:
        away = {-1, 0, 0};
        break;
    case ViewFrom::Near:
        away = {0, 0, 1};
        break;
    case ViewFrom::Far:
        away = {0, 0, -1};
        break;
    }
    // A span of 10 on the 640 x 480 screen gives half sizes of 5 and 3.75, so one unit covers 64
    // pixels both ways.
    const double half_width = span / 2.0;
    const double half_height = half_width * screen.height() / screen.width();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The eye stands 100 units from centre, so the default depth of 50 puts the clip planes at 50
    // and 150.
    glOrtho(-half_width, half_width, -half_height, half_height, 100 - depth, 100 + depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(centre.x + 100 * away.x, centre.y + 100 * away.y, centre.z + 100 * away.z, centre.x,
              centre.y, centre.z, up.x, up.y, up.z);
    glGetDoublev(GL_PROJECTION_MATRIX, view_projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, view_modelview);
}

// Projects with the axis view, whatever the drawing left in the matrices.
static bool view_point(const Offscreen& screen, float x, float y, float z, int* px, int* py) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(view_projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view_modelview);
    return screen_point(screen, x, y, z, px, py);
}

Rgba GeometryTest::at(float x, float y, float z) const {
    int px, py;
    if (!view_point(screen, x, y, z, &px, &py)) return {-1, -1, -1, -1};
    return screen.pixel(px, py);
}

float GeometryTest::depth_at(float x, float y, float z) const {
    int px, py;
    if (!view_point(screen, x, y, z, &px, &py)) return -1;
    GLfloat depth = -1;
    // glReadPixels counts rows from the bottom while py counts from the top: with 480 rows, py 0
    // reads row 479.
    glReadPixels(px, screen.height() - 1 - py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

bool GeometryTest::covered(float x, float y, float z) const {
    Rgba c = at(x, y, z);
    // A refused point has -1 channels and so counts as not covered.
    return std::max({c.r, c.g, c.b}) > 24;
}

void SceneTest::SetUp() {
    ASSERT_TRUE(screen.ok());
    reset_program_state();
    ASSERT_TRUE(load_test_textures());
    scr_width = screen.width();
    scr_height = screen.height();
    in_game = 1;
    init_gl_state();
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 15;
    g.escapesPerRow = 3;
    g.playerX = 2;
    g.playerY = 12.5f;
    g.rollRemaining = 1;
    settle_camera();
}

void SceneTest::render() {
    compose_frame();
}

Rgba SceneTest::probe(float x, float y, float z) const {
    load_frame_projection();
    gluLookAt(scene_eye.x, scene_eye.y, scene_eye.z, scene_target.x, scene_target.y, scene_target.z,
              0, 1, 0);
    int px, py;
    if (!screen_point(screen, x, y, z, &px, &py)) return {-1, -1, -1, -1};
    return screen.pixel(px, py);
}

void SceneTest::settle_camera() {
    for (int i = 0; i < 300; ++i)
        advance_camera();
}

bool greenish(Rgba c) {
    return c.g > c.r + 40 && c.g > c.b + 40;
}

bool dark(Rgba c) {
    // The -1 channels of a refused probe pass as dark too, but screen_point has already failed the
    // test by then.
    return std::max({c.r, c.g, c.b}) < 70;
}

int largest_difference(Rgba a, Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
