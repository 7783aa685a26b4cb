// Text, title and overlay drawn with the game's own pictures and font, in whole frames composed
// as the program composes them. Set VORKANE_FRAME_DIR to keep the frames for a look.
#include "text_probe.h"
#include "test_textures.h"

#include "assets/assets.h"
#include "game/game.h"
#include "input/input.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"
#include "render/text_gl.h"
#include "title/title.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int brightness(Rgba c) {
    return std::max({c.r, c.g, c.b});
}

class Frames : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(load_test_textures());
        scr_width = screen.width();
        scr_height = screen.height();
        init_gl_state();
        reset_program_state();
    }
    void TearDown() override {
        reset_program_state();
        shown_fps = 0;
    }
    // Pixels of the box (x0, y0)-(x1, y1) brighter than the threshold.
    int bright_pixels(int x0, int y0, int x1, int y1, int threshold) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += brightness(screen.pixel(x, y)) > threshold;
        return count;
    }
    Offscreen screen{640, 480};
};

TEST_F(Frames, FontHasExactlyTheGlyphsTheGameWrites) {
    // Glyphs of 28 on a grey ground, six rows of sixteen: a cell with a shape changes pixels,
    // an empty one leaves the ground as it was. The game writes every printable character, as
    // a key's name (the help's "-" or "/") may be any of them; the blank and the last cell
    // (127) stay empty.
    std::string shaped;
    for (char c = 33; c < 127; ++c)
        shaped += c;
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    begin_screen_drawing();
    scale_to_virtual_screen();
    begin_text();
    glColor4f(1, 1, 1, 1);
    for (int code = 32; code < 128; ++code) {
        char c = static_cast<char>(code);
        draw_text_run(&c, 1, 20 + 38.0f * (code % 16), 20 + 40.0f * ((code - 32) / 16),
                      left_run(28, 28));
    }
    keep_frame(screen, "font");
    for (int code = 32; code < 128; ++code) {
        int x0 = 20 + 38 * (code % 16), y0 = 20 + 40 * ((code - 32) / 16);
        bool marked = bright_pixels(x0, y0, x0 + 28, y0 + 28, 140) > 0;
        bool expected = shaped.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(marked, expected)
            << "character " << static_cast<char>(code) << " (" << code << ")";
    }
}

TEST_F(Frames, TitleScreenWithItsPictures) {
    title_state.greetingTimer = 8.0f;
    compose_frame();
    EXPECT_EQ(bright_pixels(0, 0, 640, 480, 10), 0);
    title_state.greetingTimer = 4.0f;
    compose_frame();
    keep_frame(screen, "greeting");
    EXPECT_GT(bright_pixels(0, 0, 640, 480, 200), 5000);

    title_state.greetingTimer = 0;
    title_state.titleClock = 0;
    compose_frame();
    std::vector<Rgba> hidden;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            hidden.push_back(screen.pixel(x, y));

    // Half a second later the prompt shows at full strength, and nothing else has changed.
    title_state.titleClock = 0.5f;
    switch_menu.open = 1;
    switch_menu.cursor = static_cast<int>(find_switch("RE GREEN") - dip_switches);
    puzzleFilesLoaded = 1;
    compose_frame();
    keep_frame(screen, "title");
    int prompt = 0, menu = 0, zuza = 0, elsewhere = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (!near_colour(screen.pixel(x, y), hidden[y * 640 + x], 2)) {
                bool in_prompt = x >= 150 && x < 490 && y >= 400 && y < 420;
                bool in_menu = x >= 200 && x < 440 && y >= 440 && y < 460;
                bool in_zuza = x >= 588 && y >= 464;
                prompt += in_prompt;
                menu += in_menu;
                zuza += in_zuza;
                elsewhere += !in_prompt && !in_menu && !in_zuza;
            }
        }
    EXPECT_GT(prompt, 500);
    EXPECT_GT(menu, 300);
    EXPECT_GT(zuza, 50);
    EXPECT_EQ(elsewhere, 0);

    title_state.startDelay = 0.5f;
    compose_frame();
    keep_frame(screen, "title_fading");
}

// A game from the first stage with idle input, the given number of ticks in.
void play_idle(int ticks) {
    game_seed_fixed = true;
    game_fixed_seed = 5;
    start_game();
    for (int i = 0; i < ticks; ++i)
        update_game();
    game_seed_fixed = false;
}

TEST_F(Frames, StageIntroOverTheScene) {
    play_idle(20);
    compose_frame();
    keep_frame(screen, "intro");
    // The name stands white on the darkened picture.
    EXPECT_GT(bright_pixels(40, 200, 600, 264, 200), 1500);
    EXPECT_EQ(bright_pixels(0, 300, 640, 440, 120), 0);
}

TEST_F(Frames, PlayWithStatusMessagesAndPause) {
    play_idle(900);
    rule_switches.showFps = 1;
    shown_fps = 50;
    push_message("SCORE 200");
    push_message("total perfect 1");
    game_state.messages[0].pos = 3.05f;
    game_state.messages[1].pos = 4.05f;
    compose_frame();
    rule_switches.showFps = 0;
    keep_frame(screen, "play");
    // Message lines at y = 60 + pos * 20, after this frame's step.
    EXPECT_GT(bright_pixels(10, 120, 140, 140, 200), 100);
    EXPECT_GT(bright_pixels(10, 140, 230, 160, 200), 150);
    EXPECT_EQ(game_state.messages[0].pos, 3.0f);
    // The stage box: white frame, black inside, and the label's strokes.
    EXPECT_GT(brightness(screen.pixel(10, 30)), 240);
    EXPECT_LT(brightness(screen.pixel(13, 13)), 10);
    EXPECT_GT(bright_pixels(14, 14, 46, 46, 200), 40);

    game_state.paused = 1;
    game_state.pauseSelection = 2;
    compose_frame();
    keep_frame(screen, "paused");
    // The highlighted item is drawn light red, the others white.
    int red = 0, white = 0;
    for (int y = 245; y < 277; ++y)
        for (int x = 210; x < 430; ++x) {
            Rgba c = screen.pixel(x, y);
            red += c.r > 220 && c.g > 100 && c.g < 160 && c.b > 100 && c.b < 160;
            white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(white, 0);
}

TEST_F(Frames, Announcements) {
    play_idle(400);
    struct Moment {
        const char* name;
        void (*set)(GameState&);
    } moments[] = {
        {"again", [](GameState& g) { g.againTimer = 1.5f; }},
        {"perfect", [](GameState& g) { g.perfectTimer = 1.85f; }},
        {"game_over", [](GameState& g) { g.gameOverTime = 5.0f; }},
        {"final_score",
         [](GameState& g) {
             g.gameOverTime = 8.0f;
             g.score = 1234567;
         }},
        {"stage_bonus",
         [](GameState& g) {
             g.stageClearTime = 3.0f;
             g.bonusRowsCounted = 7;
             g.stepsUsed = 7;
             g.stepsPar = 9;
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        GameState saved = game_state;
        m.set(game_state);
        compose_frame();
        keep_frame(screen, m.name);
        EXPECT_GT(bright_pixels(40, 150, 600, 300, 220), 1000);
        game_state = saved;
    }
}

} // namespace
