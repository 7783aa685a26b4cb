// The glyph and quad primitives and the frame-rate counter.
#include "text_probe.h"

#include "game/game.h"
#include "render/render.h"
#include "render/text_gl.h"
#include "title/title.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Corner = std::pair<int, int>;
using TexCoord = std::pair<float, float>;

// Texture coordinates given to each corner of one primitive drawn at the current matrix, taken
// from GL's feedback of the transformed vertices. The unit square is scaled to 100 window units
// so corners read back as whole numbers.
std::map<Corner, TexCoord> corner_coordinates(void (*draw)()) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(100, 100, 1);
    GLfloat buffer[256];
    glFeedbackBuffer(256, GL_3D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    int used = glRenderMode(GL_RENDER);
    std::map<Corner, TexCoord> corners;
    const int vertex_floats = 3 + 4 + 4; // window position, colour, texture coordinate
    for (int i = 0; i < used;) {
        EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
        int count = static_cast<int>(buffer[i + 1]);
        for (int v = 0; v < count; ++v) {
            const GLfloat* p = &buffer[i + 2 + v * vertex_floats];
            corners[{static_cast<int>(p[0] / 100 + 0.5f), static_cast<int>(p[1] / 100 + 0.5f)}] = {
                p[7], p[8]};
        }
        i += 2 + count * vertex_floats;
    }
    return corners;
}

char glyph_char;
void draw_chosen_glyph() {
    draw_glyph(glyph_char);
}

TEST(Glyph, SelectsTheCellOfItsCharacter) {
    Offscreen screen(640, 480);
    ASSERT_TRUE(screen.ok());
    // Cell n = c - 32 at column n % 16, row n / 16, both truncated toward zero, so codes below
    // 32 give a negative column and codes above 127 (negative as signed char) a negative row.
    struct Case {
        char c;
        float u, v;
    } cases[] = {
        {'A', 0.0625f, 0.125f}, {'0', 0.0f, 0.0625f},     {' ', 0.0f, 0.0f},
        {'~', 0.875f, 0.3125f}, {'\x1f', -0.0625f, 0.0f}, {'\xc8', -0.5f, -0.3125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(c.c));
        glyph_char = c.c;
        std::map<Corner, TexCoord> corners = corner_coordinates(draw_chosen_glyph);
        ASSERT_EQ(corners.size(), 4u);
        const float s = 0.0625f;
        EXPECT_EQ(corners[Corner(0, 0)], TexCoord(c.u, c.v));
        EXPECT_EQ(corners[Corner(0, 1)], TexCoord(c.u, c.v + s));
        EXPECT_EQ(corners[Corner(1, 1)], TexCoord(c.u + s, c.v + s));
        EXPECT_EQ(corners[Corner(1, 0)], TexCoord(c.u + s, c.v));
    }
}

TEST(UnitQuad, TextureCoordinatesEqualPositions) {
    Offscreen screen(640, 480);
    ASSERT_TRUE(screen.ok());
    std::map<Corner, TexCoord> corners = corner_coordinates(draw_unit_quad);
    ASSERT_EQ(corners.size(), 4u);
    for (const auto& [corner, coordinate] : corners)
        EXPECT_EQ(coordinate, TexCoord(corner.first, corner.second));
}

class TextDrawing : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        make_coded_font();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        leave_3d_state();
    }
    Offscreen screen{640, 480};
};

TEST_F(TextDrawing, EveryPrintableCharacterReadsBack) {
    // The whole 32..127 range as six runs of sixteen: the atlas layout end to end.
    begin_screen_drawing();
    scale_to_virtual_screen();
    begin_text();
    glColor4f(1, 1, 1, 1);
    std::string expected[6];
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 16; ++column)
            expected[row] += static_cast<char>(32 + row * 16 + column);
        draw_text_run(expected[row].c_str(), 16, 40, 40 + 60.0f * row, centred_run(32, 36));
    }
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(read_text(screen, 40, 36, 16, 56 + 60 * row), expected[row]);
}

TEST_F(TextDrawing, BlankAdvanceAppliesOnlyAfterBlanks) {
    begin_screen_drawing();
    scale_to_virtual_screen();
    begin_text();
    glColor4f(1, 1, 1, 1);
    draw_text_run("AB CD", 5, 100, 100, {20, 20, 30, 10, false});
    // Pens at 100, 130, 160 (the blank), 170, 200; glyphs start at the pen.
    EXPECT_EQ(read_at(screen, {105, 135, 165, 175, 215}, 110), "AB CD");
    EXPECT_EQ(read_glyph(screen, 225, 110), 0);
}

TEST_F(TextDrawing, FpsCounterIsRightAlignedInTwoCharacters) {
    rule_switches.showFps = 1;
    struct Case {
        int fps;
        const char* shown;
    } cases[] = {{0, " 0"}, {7, " 7"}, {50, "50"}, {123, "123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        glClear(GL_COLOR_BUFFER_BIT);
        leave_3d_state();
        draw_fps_overlay(c.fps);
        // Glyph i is centred on x = 20 + 15 i and spans y 450..470.
        std::string shown = c.shown;
        EXPECT_EQ(read_text(screen, 20, 15, static_cast<int>(shown.size()), 460), shown);
        EXPECT_EQ(read_glyph(screen, 20, 449), 0);
        EXPECT_EQ(read_glyph(screen, 20, 471), 0);
        EXPECT_EQ(read_glyph(screen, 10, 460), shown[0]);
        EXPECT_EQ(read_glyph(screen, 9, 460), 0);
    }
    rule_switches.showFps = 0;
}

TEST_F(TextDrawing, FpsCounterIsAbsentWhenSwitchedOff) {
    rule_switches.showFps = 0;
    draw_fps_overlay(50);
    for (int x : {12, 20, 35, 44})
        EXPECT_EQ(read_glyph(screen, x, 460), 0);
}

} // namespace
