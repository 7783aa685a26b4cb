// The title screen as drawn: greeting fades, title picture, "ZUZA", the blinking prompt, the
// switch menu line and the fade before a game.
#include "text_probe.h"

#include "assets/assets.h"
#include "game/game.h"
#include "render/render.h"
#include "render/text_gl.h"
#include "title/title.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

const Rgba greeting_colour = {200, 60, 40, 255};
const Rgba title_colour = {30, 70, 120, 255};
const Rgba black = {0, 0, 0, 255};

class TitleDrawing : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        make_coded_font();
        textures[TexMavuko] = make_plain_texture(greeting_colour);
        textures[TexVt] = make_plain_texture(title_colour);
        texture_opaque[TexVt] = true; // as the real picture
        apply_switch_defaults();
        title_state.greetingTimer = 0;
        title_state.startDelay = 0;
        title_state.titleClock = 0;
        switch_menu.open = 0;
        switch_menu.cursor = 0;
        puzzleFilesLoaded = 0;
    }
    void TearDown() override {
        apply_switch_defaults();
        puzzleFilesLoaded = 0;
        switch_menu.open = 0;
    }
    void draw() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        leave_3d_state();
        draw_title();
    }
    Rgba at(int x, int y) const { return screen.pixel(x, y); }
    // The prompt's glyphs are centred on x = 160 + 20 i, y 400..420.
    std::string prompt() const { return read_text(screen, 160, 20, 17, 410); }
    Offscreen screen{640, 480};
};

TEST_F(TitleDrawing, GreetingFadesInAndOutOverTheTitle) {
    title_state.titleClock = 0.5f; // the prompt would be fully visible if it were drawn
    struct Case {
        float timer;
        int alpha;
    } cases[] = {{8.0f, 0}, {7.0f, 128}, {6.0f, 255}, {4.0f, 255}, {1.0f, 128}, {0.5f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        title_state.greetingTimer = c.timer;
        draw();
        Rgba expected =
            blend({greeting_colour.r, greeting_colour.g, greeting_colour.b, c.alpha}, black);
        for (auto [x, y] : {std::pair{320, 240}, {0, 0}, {639, 479}, {330, 410}})
            EXPECT_COLOUR(at(x, y), expected, 2);
    }
}

// The greeting never comes back once the title shows, so its texture is deleted then.
TEST_F(TitleDrawing, GreetingPictureIsGivenBackOnceTheTitleShows) {
    const unsigned int greeting = textures[TexMavuko];
    title_state.greetingTimer = 0.5f;
    draw();
    EXPECT_EQ(textures[TexMavuko], greeting);
    EXPECT_TRUE(glIsTexture(greeting));
    title_state.greetingTimer = 0;
    draw();
    EXPECT_EQ(textures[TexMavuko], 0u);
    EXPECT_FALSE(glIsTexture(greeting));
    EXPECT_COLOUR(at(320, 240), title_colour, 1);
}

// From its second frame the title draws a copy of the screen area the picture filled, so the
// stretched picture's texture is given back; the picture still shows.
TEST_F(TitleDrawing, TitlePictureIsGivenBackOnceCopied) {
    const unsigned int picture = textures[TexVt];
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        draw();
        EXPECT_COLOUR(at(320, 240), title_colour, 1);
        EXPECT_COLOUR(at(0, 479), title_colour, 1);
    }
    EXPECT_EQ(textures[TexVt], 0u);
    EXPECT_FALSE(glIsTexture(picture));
}

TEST_F(TitleDrawing, TitlePictureWithBlinkingPrompt) {
    title_state.greetingTimer = 0;
    title_state.titleClock = 0;
    draw();
    EXPECT_COLOUR(at(320, 240), title_colour, 1);
    // Invisible the moment the title is first shown.
    for (int i = 0; i < 17; ++i)
        EXPECT_COLOUR(at(160 + 20 * i, 410), title_colour, 1);

    title_state.titleClock = 0.5f;
    draw();
    EXPECT_EQ(prompt(), "PRESS MARK BUTTON");
    EXPECT_EQ(read_glyph(screen, 160, 399), 0);
    EXPECT_EQ(read_glyph(screen, 160, 421), 0);
    EXPECT_EQ(read_glyph(screen, 149, 410), 0);
    EXPECT_EQ(read_glyph(screen, 490, 410), 0);

    // A quarter period: alpha |sin(pi / 4)|.
    title_state.titleClock = 0.25f;
    draw();
    Rgba p = coded_colour('P');
    EXPECT_COLOUR(at(160, 410), blend({p.r, p.g, p.b, 180}, title_colour), 2);
}

TEST_F(TitleDrawing, SwitchLineShowsTheRowByItsKind) {
    switch_menu.open = 1;
    title_state.titleClock = 0;
    struct Case {
        const char* label;
        int value;
        const char* line;
    } cases[] = {
        {"STAGE SELECT", 0, "STAGE SELECT 1"},
        {"STAGE SELECT", 8, "STAGE SELECT 9"},
        {"WAVES", 4, "WAVES 4"},
        {"RE GREEN", 30, "RE GREEN 30%"},
        {"HIDDEN", 100, "HIDDEN 100%"},
        {"SHOW FPS", 0, "SHOW FPS OFF"},
        {"FILTER BY MARK", 1, "FILTER BY MARK ON "},
        {"ERASE MODE", 1, "ERASE MODE FINAL"},
        {"ELEVATE MODE", 0, "ELEVATE MODE FIRST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DipSwitchDef* row = find_switch(c.label);
        ASSERT_NE(row, nullptr);
        switch_menu.cursor = static_cast<int>(row - dip_switches);
        *row->value = c.value;
        draw();
        int length = static_cast<int>(std::strlen(c.line));
        float x0 = (640 - (length - 1) * 20) * 0.5f;
        EXPECT_EQ(read_text(screen, x0, 20, length, 450), c.line);
        // Nothing before the first glyph or after the last.
        EXPECT_EQ(read_glyph(screen, static_cast<int>(x0) - 11, 450), 0);
        EXPECT_EQ(read_glyph(screen, static_cast<int>(x0 + length * 20) - 9, 450), 0);
    }
}

TEST_F(TitleDrawing, SwitchLineOnlyWhileTheMenuIsOpen) {
    title_state.titleClock = 0.5f;
    switch_menu.open = 0;
    draw();
    for (int x = 100; x < 540; x += 10)
        EXPECT_COLOUR(at(x, 450), title_colour, 1);
}

TEST_F(TitleDrawing, ZuzaMarksLoadedPuzzleFiles) {
    puzzleFilesLoaded = 1;
    draw();
    // Glyphs of 16 start at x = 588 + 12 i; the last ends at the screen's bottom-right corner.
    EXPECT_EQ(read_text(screen, 594, 12, 4, 472), "ZUZA");
    EXPECT_EQ(read_glyph(screen, 639, 479), 'A');
    EXPECT_EQ(read_glyph(screen, 588, 464), 'Z');
    EXPECT_EQ(read_glyph(screen, 587, 472), 0);
    EXPECT_EQ(read_glyph(screen, 600, 463), 0);

    puzzleFilesLoaded = 0;
    draw();
    for (int x = 588; x < 640; x += 4)
        EXPECT_COLOUR(at(x, 472), title_colour, 1);
}

TEST_F(TitleDrawing, FadeBeforeTheGameHidesPromptAndLine) {
    puzzleFilesLoaded = 1;
    switch_menu.open = 1;
    title_state.titleClock = 0.5f;
    struct Case {
        float delay;
        int darkness;
    } cases[] = {{1.0f, 0}, {0.75f, 64}, {0.25f, 191}, {0.0166f, 251}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        title_state.startDelay = c.delay;
        draw();
        Rgba veil = {0, 0, 0, c.darkness};
        EXPECT_COLOUR(at(320, 240), blend(veil, title_colour), 2);
        // The prompt and the switch line are gone; "ZUZA" stays under the fade.
        EXPECT_COLOUR(at(160, 410), blend(veil, title_colour), 2);
        EXPECT_COLOUR(at(320, 450), blend(veil, title_colour), 2);
        EXPECT_COLOUR(at(594, 472), blend(veil, coded_colour('Z')), 2);
    }
}

TEST_F(TitleDrawing, LeavesBlendingOnAndTheMatricesItSet) {
    draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

} // namespace
