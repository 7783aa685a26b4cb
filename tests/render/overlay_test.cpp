// The in-game overlay, probed in the 640x480 virtual screen: status display, message scroll,
// stage intro, announcements, steps against par and the pause menu.
#include "text_probe.h"

#include "assets/assets.h"
#include "game/game.h"
#include "render/render.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for the 3D picture under the overlay; black outlines show against it.
const Rgba scene = {40, 120, 60, 255};
const Rgba white = {255, 255, 255, 255};
const Rgba black = {0, 0, 0, 255};
// Two different blues are in use: this one fills the wave boxes, while par_blue tints the step
// count when it is below par.
const Rgba light_blue = {102, 102, 255, 255};
const Rgba light_red = {255, 128, 128, 255};
const Rgba par_blue = {128, 128, 255, 255};

class Overlay : public testing::Test {
  protected:
    // The screen is a member and so exists before SetUp runs. A failed check here ends SetUp at
    // once, before the font is made.
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        // In the coded font each character can be told from its pixels, which is what lets
        // read_glyph and read_text name the glyph found at a point.
        make_coded_font();
        reset_program_state();
        game_state.platformWidth = 4;
        game_state.escapesPerRow = 3;
        // A par of -1 keeps the step count off the screen, so tests that do not set a par find the
        // top right corner empty.
        game_state.stepsPar = -1;
    }
    void TearDown() override { reset_program_state(); }
    // Each call is one frame and also moves the active message lines by a step while the status
    // display shows. Tests that draw repeatedly must reckon with that.
    void draw() {
        glClearColor(scene.r / 255.0f, scene.g / 255.0f, scene.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The overlay is drawn as it would be after the 3D picture, with texturing and lighting
        // off at the start, so it has to switch on what it needs itself.
        leave_3d_state();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        draw_overlay();
    }
    Rgba at(int x, int y) const { return screen.pixel(x, y); }
    Offscreen screen{640, 480};
};

TEST_F(Overlay, StageBoxShowsTheStageLabel) {
    struct Case {
        int stage;
        char label;
    } cases[] = {{0, '1'}, {4, '5'}, {8, 'F'}};
    // The label is the stage index plus one, except that index 8, the last stage, shows F.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        game_state.stageIndex = c.stage;
        draw();
        // The frame is two pixels thick: 10 is white, 12 already black, and 9 still belongs to the
        // scene.
        EXPECT_COLOUR(at(10, 30), white, 1);
        EXPECT_COLOUR(at(49, 30), white, 1);
        EXPECT_COLOUR(at(12, 30), black, 1);
        EXPECT_COLOUR(at(13, 13), black, 1);
        EXPECT_COLOUR(at(9, 30), scene, 1);
        // One glyph of 32 from (14, 14), not shifted.
        EXPECT_EQ(read_glyph(screen, 14, 14), c.label);
        // A glyph of 32 from 14 ends at pixel 45, so 45 must still read as the label and 46 as
        // nothing.
        EXPECT_EQ(read_glyph(screen, 45, 45), c.label);
        EXPECT_EQ(read_glyph(screen, 46, 30), 0);
    }
}

TEST_F(Overlay, WaveBoxesFollowTheWavesSwitch) {
    struct Case {
        int waves, waveIndex;
        const char* boxes; // b light blue, k black, - none
    } cases[] = {
        {2, 0, "bk--"},
        {2, 1, "bb--"},
        {4, 2, "bbbk"},
        {1, 0, "b---"},
    };
    // Boxes up to and including the current wave are blue, later waves are black, and past the
    // number of waves there is no box. With 4 waves and index 2 that gives three blue and one
    // black.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        rule_switches.waves = c.waves;
        game_state.waveIndex = c.waveIndex;
        draw();
        for (int w = 0; w < 4; ++w) {
            // Boxes are 30 apart and 27 wide, so x and x + 26 are the two edges of the white frame
            // and x + 13 is the middle.
            int x = 52 + 30 * w;
            char kind = c.boxes[w];
            EXPECT_COLOUR(at(x + 13, 18),
                          kind == 'b'   ? light_blue
                          : kind == 'k' ? black
                                        : scene,
                          1)
                << " box " << w;
            EXPECT_COLOUR(at(x, 18), kind == '-' ? scene : white, 1) << " box " << w;
            EXPECT_COLOUR(at(x + 26, 26), kind == '-' ? scene : white, 1) << " box " << w;
        }
    }
}

TEST_F(Overlay, ScoreIsEightCharactersRightAligned) {
    struct Case {
        int score;
        const char* shown;
    } cases[] = {
        {0, "       0"}, {1234567, " 1234567"}, {99999999, "99999999"}, {123456789, "12345678"}};
    // A score of nine digits keeps its first eight and loses the last one: 123456789 shows as
    // 12345678.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        game_state.score = c.score;
        draw();
        // Glyphs of 20 from x = 54 + 14 i, y 32..52.
        EXPECT_EQ(read_text(screen, 61, 14, 8, 42), c.shown);
        // Glyphs of 20 at an advance of 14 overlap by 6, so a probe 7 in from the pen meets one
        // glyph only. A ninth character would be found here.
        EXPECT_EQ(read_glyph(screen, 54 + 14 * 8 + 7, 42), 0);
    }
}

TEST_F(Overlay, EscapeGaugeFillsFromTheRight) {
    // A 4-wide platform: three boxes at x = 590, 555, 520.
    struct Case {
        int tally;
        const char* filled;
    } cases[] = {{0, "..."}, {1, "r.."}, {2, "rr."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tally);
        game_state.escapeTally = c.tally;
        draw();
        // Box 0 is the rightmost. The tally turns that many boxes red from there leftwards, so a
        // tally of 2 leaves only the box at 520 white.
        for (int i = 0; i < 3; ++i) {
            int x = 590 - 35 * i;
            EXPECT_COLOUR(at(x + 15, 460), c.filled[i] == 'r' ? light_red : white, 1) << i;
            EXPECT_COLOUR(at(x, 460), black, 1) << i;
            EXPECT_COLOUR(at(x + 29, 455), black, 1) << i;
        }
        // A fourth box would start at 590 - 3 * 35 = 485, and the first one ends at 619.
        EXPECT_COLOUR(at(485 + 15, 460), scene, 1);
        EXPECT_COLOUR(at(620, 460), scene, 1);
    }
}

TEST_F(Overlay, StatusDisplayGoesWithTheLostGame) {
    game_state.score = 500;
    game_state.escapeTally = 1;
    game_state.messages[0] = {1, 5.0f, "GONE"};
    // The smallest step into the lost game is enough to hide the display; it does not fade out.
    game_state.gameOverTime = 0.01f;
    draw();
    // One probe for each part: stage box, first wave box, last score digit, first gauge box, and
    // the message, whose line at pos 5 would be centred on y 60 + 100 + 10 = 170.
    for (auto [x, y] : {std::pair{30, 30}, {65, 18}, {61 + 14 * 7, 42}, {605, 460}, {17, 170}})
        EXPECT_COLOUR(at(x, y), scene, 1) << x << ", " << y;
    // The list does not scroll while the status display is hidden.
    EXPECT_EQ(game_state.messages[0].pos, 5.0f);
}

TEST_F(Overlay, MessageLinesScrollOneStepPerFrame) {
    MessageLine* lines = game_state.messages;
    lines[0] = {1, 9.0f, "HELLO"};
    lines[1] = {1, 10.0f, "WAITING"};
    // One step of 0.05 takes this line from 0.02 to below 0, which switches it off, yet it must
    // still be seen in this frame.
    lines[2] = {1, 0.02f, "LEAVING"};
    lines[3] = {0, 5.0f, "OFF"};
    lines[4] = {1, 3.0f, ""};
    std::memcpy(lines[4].text, "ABCDEFGHIJKLMNOPQRST", 20); // no NUL: at most 20 drawn
    draw();
    // Lines are drawn unshifted at (10, 60 + pos * 20) with glyphs of 20 and advance 14.
    EXPECT_EQ(read_text(screen, 17, 14, 5, 250), "HELLO");
    // A line is drawn only once its pos is below 10. This one starts at exactly 10, so it moves in
    // this frame but does not show.
    EXPECT_EQ(read_glyph(screen, 17, 270), 0);                   // WAITING not yet drawn
    EXPECT_EQ(read_text(screen, 17, 14, 7, 60 + 10), "LEAVING"); // drawn one last time
    EXPECT_EQ(read_glyph(screen, 17, 170), 0);                   // an inactive line
    EXPECT_EQ(read_text(screen, 17, 14, 20, 130), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(read_glyph(screen, 17 + 14 * 20, 130), 0);

    EXPECT_EQ(lines[0].pos, 9.0f - 0.05f);
    EXPECT_EQ(lines[1].pos, 10.0f - 0.05f);
    EXPECT_TRUE(lines[0].active && lines[1].active);
    EXPECT_FALSE(lines[2].active);
    EXPECT_EQ(lines[3].pos, 5.0f);
}

TEST_F(Overlay, PushedLineEntersAndLeavesTheBand) {
    push_message("SCORE 200");
    int first_shown = -1, frames = 0;
    // The limit of 1000 frames ends the loop should the line never switch itself off.
    while (game_state.messages[0].active && frames < 1000) {
        draw();
        // Only the first sighting is kept. A line that has just entered covers y 260 to 280, so
        // 269 is near its middle.
        if (first_shown < 0 && read_glyph(screen, 17, 269) == 'S') first_shown = frames;
        ++frames;
    }
    // From pos 11 the line enters at y = 260 after about 20 frames and leaves 200 frames later.
    EXPECT_NEAR(first_shown, 20, 1);
    // From 11 down to 0 in steps of 0.05 makes 220 frames. One frame of slack allows for the
    // rounding that builds up over so many subtractions.
    EXPECT_NEAR(frames, 220, 1);
}

TEST_F(Overlay, StageIntroOpensFromBlack) {
    game_state.waveRows = 6; // the intro starts at 3.2; the fade ends at 1.7
    struct Case {
        float timer;
        int darkness;
        bool name;
    } cases[] = {{3.2f, 255, true}, {2.45f, 128, true}, {1.0f, 0, true}, {0.3f, 0, false}};
    // Darkness falls evenly from 3.2 to 1.7: at 2.45 half of the 1.5 is left, which gives 128. The
    // name is drawn over the black, so it can be read even at full darkness.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        game_state.introTimer = c.timer;
        draw();
        EXPECT_COLOUR(at(600, 100), blend({0, 0, 0, c.darkness}, scene), 2);
        // The fade covers the status display too.
        EXPECT_COLOUR(at(10, 30), blend({0, 0, 0, c.darkness}, white), 2);
        // "1ST STAGE" centred from x = 80, advance 60, 40 after the blank.
        std::string name = read_at(screen, {80, 140, 200, 300, 360, 420, 480, 540}, 232);
        // read_at gives a question mark for each place without a glyph, so eight of them mean that
        // the name is gone.
        EXPECT_EQ(name, c.name ? "1STSTAGE" : "????????");
        if (c.name) {
            // Glyphs are 64 wide about their pens. The blank's pen is 260, and x 250 lies clear of
            // both neighbours; the last E, at 540, ends at 572.
            EXPECT_EQ(read_glyph(screen, 250, 232), ' ');
            EXPECT_EQ(read_glyph(screen, 571, 232), 'E');
            EXPECT_EQ(read_glyph(screen, 573, 232), 0);
        }
    }
    game_state.stageIndex = 8;
    game_state.introTimer = 1.0f;
    draw();
    EXPECT_EQ(read_text(screen, 200, 60, 5, 232), "FINAL");
}

// Width of the glyph of c drawn across row y.
int glyph_width(const Offscreen& screen, char c, int y) {
    // Every pixel of the row that reads as c is counted, so c must occur only once in the text, as
    // '!' and 'c' do where this is used.
    int width = 0;
    for (int x = 0; x < screen.width(); ++x)
        width += read_glyph(screen, x, y) == c;
    return width;
}

TEST_F(Overlay, AgainOpensHoldsAndCloses) {
    struct Case {
        float timer;
        int width; // of each glyph: sin(q * pi / 2) * 64
    } cases[] = {{3.0f, 0}, {2.5f, 45}, {2.0f, 64}, {1.5f, 64}, {0.5f, 45}, {0.01f, 1}};
    // The text opens as the timer runs from 3 to 2 and closes over its last second. At 2.5 q is
    // 0.5, and sin(pi / 4) * 64 is about 45; at 0.01 a single pixel is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        game_state.againTimer = c.timer;
        draw();
        // The '!' is the last glyph, so no later one covers part of it and its full width can be
        // measured.
        EXPECT_NEAR(glyph_width(screen, '!', 232), c.width, 1);
        if (c.width == 64) {
            EXPECT_EQ(read_text(screen, 170, 60, 6, 232), "Again!");
        }
    }
}

TEST_F(Overlay, PerfectTextFollowsTheParWithEnemyPuzzles) {
    struct Case {
        int perfectMode, useEnemy, used, par;
        const char* text;
    } cases[] = {
        {1, 1, 7, 9, "Excellent!"},
        {1, 1, 9, 9, "Perfect!"},
        {1, 1, 10, 9, "Great!"},
        {1, 0, 7, 9, "Perfect!"},
        {0, 1, 7, 9, "Perfect!"},
        // A par of -1 under USE ENEMY is below every step count.
        {1, 1, 0, -1, "Great!"},
    };
    // Steps are compared with the par only when both switches are on: fewer is Excellent, equal is
    // Perfect, more is Great. With either one off the text is Perfect whatever the count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rule_switches.perfectMode = c.perfectMode;
        rule_switches.useEnemy = c.useEnemy;
        game_state.stepsUsed = c.used;
        game_state.stepsPar = c.par;
        game_state.perfectTimer = 1.2f; // held at full size, centred
        draw();
        int length = static_cast<int>(std::strlen(c.text));
        // The first pen is half of what is left after the advances: ten characters take 9 * 60 =
        // 540, so "Excellent!" starts at 50.
        EXPECT_EQ(read_text(screen, (640 - (length - 1) * 60) * 0.5f, 60, length, 232), c.text);
    }
}

TEST_F(Overlay, PerfectZoomsInAboutTheCentre) {
    rule_switches.perfectMode = 0;
    game_state.perfectTimer = 1.85f; // s = 0.5: the run at twice its size about (320, 240)
    draw();
    // Pens 110 + 60 i land at 320 + (pen - 320) * 2; glyph centres at y 240 + (232 - 240) * 2.
    EXPECT_EQ(read_at(screen, {260, 380, 500, 620}, 224), "fect");
    EXPECT_NEAR(glyph_width(screen, 'c', 224), 128 - 8, 1); // overlapped by the next glyph
}

TEST_F(Overlay, PerfectLettersDropInOneByOne) {
    // With this switch on each letter has its own scale, where the test above has one scale for
    // the whole run.
    rule_switches.perfectMode = 1;
    game_state.perfectTimer = 1.85f; // letter i scaled by 1 + f, f = (0.5 - (7 - i) / 10) * 3
    draw();
    // 'P' and 'e' sit in place (f clamped to 0); 'f' at 1.3, 'e' at 1.6 and 'c' at 1.9 times
    // their size about the centre; 't' and '!' are not drawn yet.
    EXPECT_EQ(read_glyph(screen, 110, 232), 'P');
    EXPECT_EQ(read_glyph(screen, 170, 232), 'e');
    EXPECT_EQ(read_glyph(screen, 215, 232), 'r');
    // The pen of 'f' is 290 and its scale 1.3, so it lands at 320 - 30 * 1.3 = 281. In the same
    // way 'e' lands at 320 + 30 * 1.6 = 368 and 'c' at 320 + 90 * 1.9 = 491.
    EXPECT_EQ(read_glyph(screen, 281, 230), 'f');
    EXPECT_EQ(read_glyph(screen, 368, 230), 'e');
    EXPECT_EQ(read_glyph(screen, 491, 170), 'c');
    // 470 is where 't' will come to rest. The enlarged 'c' reaches from about 430 to 552, so
    // finding it here shows that 't' is not yet drawn.
    EXPECT_EQ(read_glyph(screen, 470, 232), 'c');
    // Just past the right edge of 'c', this point would belong to '!' at its resting pen of 530.
    EXPECT_EQ(read_glyph(screen, 557, 232), 0);
    EXPECT_EQ(read_glyph(screen, 600, 232), 0);
}

TEST_F(Overlay, GameOverThenTheFinalScoreThenBlack) {
    game_state.score = 1234567;
    const std::vector<float> game_over_pens = {80, 140, 200, 260, 360, 420, 480, 540};
    game_state.gameOverTime = 3.4f;
    draw();
    EXPECT_EQ(read_at(screen, game_over_pens, 232), "????????");

    game_state.gameOverTime = 5.0f;
    draw();
    EXPECT_EQ(read_at(screen, game_over_pens, 232), "GAMEOVER");
    EXPECT_EQ(read_glyph(screen, 320, 232), ' ');
    // The blank advances 40: the run ends at 540 + 32.
    EXPECT_EQ(read_glyph(screen, 571, 232), 'R');
    EXPECT_EQ(read_glyph(screen, 573, 232), 0);

    struct Score {
        int score;
        const char* shown;
    } scores[] = {{0, "0"},
                  {999, "999"},
                  {1000, "1,000"},
                  {1234567, "1,234,567"},
                  {100000000, "100,000,000"}};
    game_state.gameOverTime = 8.0f;
    for (const Score& s : scores) {
        SCOPED_TRACE(s.shown);
        game_state.score = s.score;
        draw();
        int length = static_cast<int>(std::strlen(s.shown));
        // Commas take a full advance like digits: "1,000" has five characters and starts at (640 -
        // 240) / 2 = 200.
        float x0 = (640 - (length - 1) * 60) * 0.5f;
        EXPECT_EQ(read_text(screen, x0, 60, length, 232), s.shown);
        // A glyph reaches 32 to the left of its pen, so 33 is just outside it and shows that no
        // padding or extra digit comes first.
        EXPECT_EQ(read_glyph(screen, static_cast<int>(x0) - 33, 232), 0);
    }
    // Ten digits: the first glyph starts off screen.
    game_state.score = 1234567890;
    draw();
    // With its commas the score has 13 characters and runs from pen -40 to pen 680. The first and
    // last are off the screen, so the eleven between them are read.
    EXPECT_EQ(read_text(screen, -40 + 60, 60, 11, 232), ",234,567,89");

    struct Fade {
        float time;
        int darkness;
    } fades[] = {{9.5f, 0}, {10.25f, 128}, {11.0f, 255}, {11.5f, 255}};
    // The fade takes 1.5 from 9.5 on, so 10.25 is half way at 128. After 11 it stays fully black.
    for (const Fade& f : fades) {
        SCOPED_TRACE(f.time);
        game_state.gameOverTime = f.time;
        draw();
        EXPECT_COLOUR(at(600, 100), blend({0, 0, 0, f.darkness}, scene), 2);
    }
}

TEST_F(Overlay, StageClearThenTheBonusCount) {
    game_state.stageClearTime = 1.5f;
    draw();
    EXPECT_EQ(read_text(screen, 200, 60, 5, 232), "CLEAR");

    game_state.stageClearTime = 3.0f;
    game_state.bonusRowsCounted = 12;
    draw();
    EXPECT_EQ(read_text(screen, 170, 30, 11, 216), "STAGE BONUS");
    // Each counted row is worth 1000, so 12 rows show 12000.
    EXPECT_EQ(read_text(screen, 245, 30, 5, 266), "12000");
    EXPECT_EQ(read_glyph(screen, 260, 240), 0);

    // Once all stages are cleared, neither the heading nor the count may appear, though the clear
    // time and the rows are unchanged.
    game_state.allStagesCleared = 1;
    draw();
    EXPECT_EQ(read_glyph(screen, 170, 216), 0);
    EXPECT_EQ(read_glyph(screen, 245, 266), 0);
}

TEST_F(Overlay, StepsAgainstParTopRight) {
    game_state.stepsPar = -1;
    game_state.stepsUsed = 3;
    draw();
    EXPECT_COLOUR(at(614, 31), scene, 1);
    EXPECT_EQ(read_glyph(screen, 615, 20), 0);

    struct Case {
        int used, par;
        Rgba tint;
    } cases[] = {{7, 9, par_blue}, {9, 9, white}, {12, 9, light_red}, {3, 10, par_blue}};
    // Below par is blue, on par white and above par red. The pair 3 and 10 makes sure that the
    // values are compared as numbers, since as text "10" would come before "3".
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << "/" << c.par);
        game_state.stepsUsed = c.used;
        game_state.stepsPar = c.par;
        draw();
        std::string used = std::to_string(c.used), par = std::to_string(c.par);
        // Centred on x = 615: pens from 615 - (len - 1) * 7, advance 14.
        EXPECT_EQ(read_text(screen, 615 - (used.size() - 1) * 7.0f, 14, used.size(), 20, c.tint),
                  used);
        EXPECT_EQ(read_text(screen, 615 - (par.size() - 1) * 7.0f, 14, par.size(), 45, c.tint),
                  par);
        // The line between the two numbers covers y 30 and 31 and runs from about x 595 to 633;
        // the probes after this one lie just outside it.
        EXPECT_COLOUR(at(596, 31), c.tint, 1);
        EXPECT_COLOUR(at(632, 30), c.tint, 1);
        EXPECT_COLOUR(at(596, 32), scene, 1);
        EXPECT_COLOUR(at(594, 31), scene, 1);
        EXPECT_COLOUR(at(634, 31), scene, 1);
    }
}

TEST_F(Overlay, PauseMenuHighlightsTheSelection) {
    game_state.paused = 1;
    // The panel is half transparent, so its expected colour is mixed with the scene behind it.
    const Rgba panel = blend({0, 0, 128, 128}, scene);
    struct Item {
        const char* text;
        float x0; // centred on 320 by (310 - len * 30) / 2 from the panel's 180
        int y;
        bool selected;
    };
    struct Case {
        int camera, selection;
        std::vector<Item> items;
    } cases[] = {
        {0,
         0,
         {{"CAMERA 1", 215, 181, true},
          {"RESUME", 245, 221, false},
          {"RESTART", 230, 261, false},
          {"QUIT", 275, 301, false}}},
        {1, 3, {{"CAMERA 2", 215, 181, false}, {"QUIT", 275, 301, true}}},
    };
    // The camera label shows the index plus one. The second case lists only the first and last
    // items, enough to see the highlight leave one and reach the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        game_state.cameraIndex = c.camera;
        game_state.pauseSelection = c.selection;
        draw();
        EXPECT_COLOUR(at(190, 150), panel, 2);
        EXPECT_COLOUR(at(449, 330), panel, 2);
        EXPECT_COLOUR(at(178, 150), scene, 1);
        EXPECT_COLOUR(at(462, 330), scene, 1);
        // The outline's left edge lies on x = 180, between two pixel columns.
        EXPECT_TRUE(near_colour(at(179, 240), white, 1) || near_colour(at(180, 240), white, 1));
        for (const Item& item : c.items) {
            int length = static_cast<int>(std::strlen(item.text));
            EXPECT_EQ(
                read_text(screen, item.x0, 30, length, item.y, item.selected ? light_red : white),
                item.text);
        }
    }
}

TEST_F(Overlay, WritesOnlyTheMessageScroll) {
    // As many parts of the overlay as possible are switched on together, so that a write to the
    // state by any of them would show.
    GameState& g = game_state;
    g.stageIndex = 3;
    g.score = 4321;
    g.introTimer = 2.0f;
    g.waveRows = 4;
    g.againTimer = 1.5f;
    g.perfectTimer = 1.9f;
    g.stepsUsed = 4;
    g.stepsPar = 6;
    g.paused = 1;
    g.stageClearTime = 3.0f;
    g.bonusRowsCounted = 3;
    push_message("ONE");
    push_message("TWO");
    g.messages[0].pos = 4.0f;
    GameState before = g;
    draw();
    // The expected positions come from the same float subtraction the scroll makes, as the
    // comparison below is byte for byte and allows no rounding difference.
    before.messages[0].pos -= 0.05f;
    before.messages[1].pos -= 0.05f;
    EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);
}

TEST_F(Overlay, RestoresTheMatrixStacks) {
    game_state.paused = 1;
    // The middle of the zoom is chosen because the text is being scaled there, and the pause menu
    // is drawn in the same frame.
    game_state.perfectTimer = 1.85f;
    draw();
    GLint modelview = 0, projection = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
    // OpenGL starts each matrix stack at a depth of 1. A push without its pop would leave it
    // deeper, and frame after frame would add to that until the stack overflowed.
    EXPECT_EQ(modelview, 1);
    EXPECT_EQ(projection, 1);
}

} // namespace
