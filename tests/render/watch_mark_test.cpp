// The corner mark of a recording being watched, read back through the coded font: its text at
// the bottom left, above the frame counter when that shows, and nothing while not watching.
#include "text_probe.h"

#include "game/game.h"
#include "play/watch.h"
#include "render/render.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The mark's colour, which tints the coded cells.
constexpr Rgba mark_tint = {255, 217, 51, 255};

class WatchMark : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        make_coded_font();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        leave_3d_state();
    }
    void TearDown() override {
        watch = Watch{};
        rule_switches.showFps = 0;
    }
    // The characters of a run of the mark's 16-pixel glyphs, 12 apart from x = 4, across row y.
    std::string read_mark(int count, int y) const {
        return read_text(screen, 10, 12, count, y, mark_tint);
    }
    Offscreen screen{640, 480};
};

TEST_F(WatchMark, ShowsTheSpeedAndThePauseAtTheBottomLeft) {
    watch.on = true;
    const struct {
        int speed;
        bool paused;
        const char* mark;
    } cases[] = {{1, false, "REPLAY"}, {4, false, "REPLAY 4X"}, {16, true, "REPLAY 16X PAUSED"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        glClear(GL_COLOR_BUFFER_BIT);
        watch.speed = c.speed;
        watch.paused = c.paused;
        draw_watch_mark();
        const int length = static_cast<int>(std::strlen(c.mark));
        // Glyphs span y 462..478 and start at x = 4 + 12 i.
        EXPECT_EQ(read_mark(length, 470), c.mark);
        EXPECT_EQ(read_mark(length + 1, 470), std::string(c.mark) + "?");
        EXPECT_EQ(read_glyph(screen, 4, 470, mark_tint), 'R');
        EXPECT_EQ(read_glyph(screen, 3, 470, mark_tint), 0);
        EXPECT_EQ(read_glyph(screen, 10, 461, mark_tint), 0);
        EXPECT_EQ(read_glyph(screen, 10, 478, mark_tint), 0);
    }
}

TEST_F(WatchMark, StandsAboveTheFrameCounter) {
    watch.on = true;
    rule_switches.showFps = 1;
    draw_fps_overlay(50);
    draw_watch_mark();
    EXPECT_EQ(read_mark(6, 438), "REPLAY");
    // The counter's glyphs stay whole below it.
    EXPECT_EQ(read_text(screen, 20, 15, 2, 460), "50");
    EXPECT_EQ(read_glyph(screen, 10, 470, mark_tint), 0);
}

TEST_F(WatchMark, IsAbsentWhileNotWatching) {
    watch.speed = 4;
    draw_watch_mark();
    for (int x = 0; x < 240; x += 3)
        for (int y = 426; y < 480; y += 3) {
            const Rgba p = screen.pixel(x, y);
            EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y;
        }
}

} // namespace
