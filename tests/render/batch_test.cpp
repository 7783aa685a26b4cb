// The batch that gathers the scene's quads: moved on the CPU, they must be lit and textured as
// GL would have lit and textured them one by one.
#include "scene_fixture.h"

#include "render/batch.h"
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using BatchTest = GeometryTest;

std::vector<unsigned char> read_screen() {
    std::vector<unsigned char> rgb(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// The unit cube as GL's own immediate mode draws it, each face with its normal, for GL to move
// and light.
void draw_cube_the_gl_way() {
    static const GLfloat faces[6][5][3] = {
        {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}},
        {{0, -1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}},
        {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    glBegin(GL_QUADS);
    for (const auto& face : faces)
        for (int i = 1; i < 5; ++i) {
            glNormal3fv(face[0]);
            glVertex3fv(face[i]);
        }
    glEnd();
}

// Each case a matrix a cube is drawn under in the scene: the player's uneven scales, a capture
// flash's squashed height, and both seen in the floor's mirror, where front faces are culled.
struct Placement {
    const char* name;
    float sx, sy, sz;
    float turn;
    bool mirrored;
};

TEST_F(BatchTest, ACubeIsLitAsGlLightsItUnderUnevenAndMirroredScales) {
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat light[] = {3, 5, 2, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    const Placement placements[] = {
        {"even", 1, 1, 1, 0, false},
        {"torso", 0.3f, 0.5f, 0.3f, 35, false},
        {"flash", 1, 0.2f, 1, 0, false},
        {"nose", 0.1f, 0.1f, 0.3f, 120, false},
        {"mirrored torso", 0.3f, 0.5f, 0.3f, 35, true},
        {"mirrored flash", 1, 0.3f, 1, 10, true},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        std::vector<unsigned char> frames[2];
        for (int way = 0; way < 2; ++way) {
            clear();
            look_at({1.6f, 1.5f, 2.4f}, {0, 0, 0}, 0.5, 50);
            glLightfv(GL_LIGHT0, GL_POSITION, light);
            if (p.mirrored) glScalef(1, -1, 1);
            glCullFace(p.mirrored ? GL_FRONT : GL_BACK);
            glRotatef(p.turn, 0, 1, 0);
            glScalef(p.sx, p.sy, p.sz);
            glTranslatef(-0.5f, p.mirrored ? 0.5f : -0.5f, -0.5f);
            glEnable(GL_LIGHTING);
            if (way == 0)
                draw_cube_the_gl_way();
            else
                draw_unit_cube();
            glDisable(GL_LIGHTING);
            glCullFace(GL_BACK);
            frames[way] = read_screen();
        }
        int lit = 0, off = 0;
        for (size_t i = 0; i < frames[0].size(); i += 3) {
            int most = 0;
            for (size_t k = i; k < i + 3; ++k)
                most = std::max(most, std::abs(frames[0][k] - frames[1][k]));
            lit += frames[0][i] > 0;
            off += most > 2;
        }
        EXPECT_GT(lit, 2000);
        // A rounding step off may move an edge pixel; a normal moved wrongly shades whole faces.
        EXPECT_LE(off, 20) << off << " of " << lit << " pixels differ by more than 2";
    }
}

// Two one-texel textures, red and green.
void make_textures(GLuint names[2]) {
    const unsigned char texels[2][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    glGenTextures(2, names);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels[i]);
    }
}

// The face quad one cell along x from the last.
void next_face_quad() {
    draw_face_quad();
    glTranslatef(1, 0, 0);
}

TEST_F(BatchTest, EachQuadShowsTheTextureBoundForItInsideAndAcrossBatches) {
    GLuint names[2];
    make_textures(names);
    const GLuint red = names[0], green = names[1];
    glEnable(GL_TEXTURE_2D);
    look_from(ViewFrom::Above, {2.5f, 0, 0.5f}, 6);
    glPushMatrix();
    // Inside one batch, a texture bound again for the next quads must not recolour the earlier.
    batch_begin();
    batch_texture(red);
    next_face_quad();
    batch_texture(red);
    next_face_quad();
    batch_texture(green);
    next_face_quad();
    batch_texture(red);
    next_face_quad();
    batch_end();
    // A texture bound past the batch leaves it no longer knowing what is bound.
    glBindTexture(GL_TEXTURE_2D, green);
    batch_begin();
    batch_texture(red);
    next_face_quad();
    batch_end();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    const Rgba expected[] = {
        {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    for (int cell = 0; cell < 5; ++cell) {
        const Rgba seen = at(static_cast<float>(cell) + 0.5f, 0, 0.5f);
        EXPECT_TRUE(near_colour(seen, expected[cell], 8))
            << "cell " << cell << ": " << describe(seen);
    }
    glDeleteTextures(2, names);
}

// The pixels lit in the frame, as a box counted from the bottom left: x, y, width, height.
BatchBounds lit_box(const std::vector<unsigned char>& rgb) {
    int lo[2] = {640, 480}, hi[2] = {-1, -1};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (rgb[(static_cast<size_t>(y) * 640 + x) * 3] == 0) continue;
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
            hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
        }
    return {lo[0], lo[1], hi[0] - lo[0] + 1, hi[1] - lo[1] + 1};
}

// What a tracked stretch of drawing says it covered: a box holding every pixel it lit, and
// for quads wholly in view little more; the whole viewport once a quad reaches behind the eye;
// nothing when nothing was added.
TEST_F(BatchTest, TrackedBoundsHoldWhatTheQuadsLit) {
    enum Kind { InView, PartlyOut, ThroughTheEye };
    struct Case {
        const char* name;
        float x, y, z; // where a small cube stands before the camera
        Kind kind;
    };
    const Case cases[] = {
        {"centre", -0.1f, -0.1f, -0.1f, InView},
        {"off to the side", 0.5f, 0.2f, -0.3f, InView},
        {"partly out of view", 1.0f, -0.1f, -0.5f, PartlyOut},
        {"through the eye", 1.5f, 1.4f, 2.3f, ThroughTheEye},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        look_at({1.6f, 1.5f, 2.4f}, {0, 0, 0}, 0.05, 50);
        glTranslatef(c.x, c.y, c.z);
        glScalef(0.3f, 0.3f, 0.3f);
        batch_track_begin();
        draw_unit_cube();
        const BatchBounds box = batch_track_end();
        const BatchBounds lit = lit_box(read_screen());
        if (c.kind == ThroughTheEye) {
            EXPECT_TRUE(box.x == 0 && box.y == 0 && box.width == 640 && box.height == 480);
            continue;
        }
        ASSERT_GT(lit.width, 0);
        EXPECT_LE(box.x, lit.x);
        EXPECT_LE(box.y, lit.y);
        EXPECT_GE(box.x + box.width, lit.x + lit.width);
        EXPECT_GE(box.y + box.height, lit.y + lit.height);
        if (c.kind == InView) {
            EXPECT_LE(box.width, lit.width + 4);
            EXPECT_LE(box.height, lit.height + 4);
        }
    }
    batch_track_begin();
    EXPECT_EQ(batch_track_end().width, 0);
}

} // namespace
