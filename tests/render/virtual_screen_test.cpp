// The 640x480 virtual screen in a window of another shape: 4:3, as large as fits and centred,
// the rest left to the scene; or stretched over the window with screen/stretch.
#include "text_probe.h"

#include "assets/assets.h"
#include "game/game.h"
#include "render/render.h"
#include "render/text_gl.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "title/title.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// These colours differ by far more than the tolerances used below, so a probed pixel tells which
// layer drew it.
const Rgba scene = {40, 120, 60, 255};
const Rgba title_colour = {30, 70, 120, 255};
const Rgba white = {255, 255, 255, 255};
const Rgba black = {0, 0, 0, 255};

// At 1366x768 the height decides: 768 * 4 / 3 = 1024 wide, with (1366 - 1024) / 2 = 171 at the
// left. A 961 wide window leaves 241 pixels beside the 720; half of that is rounded down to 120,
// so the odd pixel falls to the right.
TEST(VirtualScreenRect, LargestCentredFourByThreeUnlessStretched) {
    struct Case {
        int width, height, stretch;
        ScreenRect rect;
    } cases[] = {
        {640, 480, 0, {0, 0, 640, 480}},   {800, 600, 0, {0, 0, 800, 600}},
        {960, 540, 0, {120, 0, 720, 540}}, {1366, 768, 0, {171, 0, 1024, 768}},
        {640, 800, 0, {0, 160, 640, 480}}, {961, 540, 0, {120, 0, 720, 540}},
        {960, 540, 1, {0, 0, 960, 540}},   {640, 800, 1, {0, 0, 640, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stretch " << c.stretch);
        ScreenRect r = virtual_screen_rect(c.width, c.height, c.stretch != 0);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

// A 960x540 window: the virtual screen spans x 120..840, 1.125 window pixels per unit.
class WideWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        make_coded_font();
        textures[TexVt] = make_plain_texture(title_colour);
        reset_program_state();
        game_state.platformWidth = 4;
        game_state.escapesPerRow = 3;
        game_state.stepsPar = -1;
        // The layout is taken from these globals, so they have to match the offscreen size.
        scr_width = screen.width();
        scr_height = screen.height();
        scr_stretch = 0;
    }
    void TearDown() override {
        scr_width = scr_height = scr_stretch = 0;
        reset_program_state();
    }
    void clear(Rgba c) {
        // glClear obeys the scissor box, so the whole window is selected before clearing.
        use_whole_window();
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        leave_3d_state();
    }
    Rgba at(int x, int y) const { return screen.pixel(x, y); }
    Offscreen screen{960, 540};
};

TEST_F(WideWindow, TitleKeepsItsShapeWithBlackBesideIt) {
    clear(black);
    draw_title();
    // Columns 119 and 120, then 839 and 840, lie on either side of the picture's edges. The bars
    // must keep the cleared black exactly; drawn colours may be off by one.
    EXPECT_COLOUR(at(60, 270), black, 0);
    EXPECT_COLOUR(at(119, 270), black, 0);
    EXPECT_COLOUR(at(120, 270), title_colour, 1);
    EXPECT_COLOUR(at(839, 10), title_colour, 1);
    EXPECT_COLOUR(at(840, 270), black, 0);
    EXPECT_COLOUR(at(930, 530), black, 0);
}

TEST_F(WideWindow, StretchFillsTheWindow) {
    scr_stretch = 1;
    clear(black);
    draw_title();
    EXPECT_COLOUR(at(0, 0), title_colour, 1);
    EXPECT_COLOUR(at(60, 270), title_colour, 1);
    EXPECT_COLOUR(at(959, 539), title_colour, 1);
}

TEST_F(WideWindow, OverlayKeepsItsShapeOverTheWholeScene) {
    clear(scene);
    draw_overlay();
    // The stage box, virtual (10, 10) to (50, 50) with a white rim of 2 and the label glyph
    // from (14, 14): window x 131.25 .. 176.25, y 11.25 .. 56.25.
    EXPECT_COLOUR(at(130, 33), scene, 1);
    // The rim is 2 * 1.125 = 2.25 pixels wide, from 131.25 to 133.5, so column 132 is white and
    // 134 is already the inside. The right rim starts at 174.
    EXPECT_COLOUR(at(132, 33), white, 1);
    EXPECT_COLOUR(at(134, 33), black, 1);
    EXPECT_EQ(read_glyph(screen, 137, 17), '1');
    EXPECT_EQ(read_glyph(screen, 171, 51), '1');
    EXPECT_COLOUR(at(175, 33), white, 1);
    EXPECT_COLOUR(at(60, 33), scene, 1);
    EXPECT_COLOUR(at(900, 270), scene, 1);
}

TEST_F(WideWindow, FadeToBlackDarkensTheWholeWindow) {
    game_state.gameOverTime = 11; // the fade after the final score is complete
    clear(scene);
    draw_overlay();
    // Columns 0, 60, 900 and 959 lie outside 120..840, so a fade limited to the virtual screen
    // would leave the scene's colour there.
    for (int x : {0, 60, 480, 900, 959})
        EXPECT_COLOUR(at(x, 270), black, 1) << x;
}

} // namespace
