#include "render/render.h"

#include "game/game.h"
#include "render/batch.h"
#include "render/text_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// A filled rectangle in the current colour and texturing state.
static void draw_rectangle(float x, float y, float w, float h) {
    glPushMatrix();
    glTranslatef(x, y, 0);
    glScalef(w, h, 1);
    draw_unit_quad();
    glPopMatrix();
}

static int text_length(const char* text) {
    return static_cast<int>(std::strlen(text));
}

// Opening of an announcement over its own clock s: opens during the first second, holds for one
// and closes during the third.
static float open_hold_close(float s) {
    // Nothing is clamped: 0.5 gives 0.5, 1.5 gives 1 and 2.5 gives 0.5, but past 3 the result
    // turns negative, so callers keep s within the three seconds.
    if (s <= 1) return s;
    if (s <= 2) return 1;
    return 3 - s;
}

// A big word whose glyphs open sideways with q from 0 (invisible) to 1 (full width).
static void draw_announcement(const char* text, float x, float q, float blankAdvance) {
    // The factor is about half of pi, so the width follows a quarter sine: fast at first, then
    // easing in. At q = 0.5 a glyph is already about 45 of its 64 units wide. The pitch of 60
    // ignores q, so letters widen in place.
    float width = std::sin(q * 1.570795f) * 64;
    draw_text_run(text, text_length(text), x, 200, {width, 64, 60, blankAdvance, true});
}

static void draw_centred_announcement(const char* text, float q) {
    // Both 60s must equal the pitch used by `draw_announcement`, or the word would sit off centre.
    draw_announcement(text, centred_run_x(text_length(text), 60), q, 60);
}

// Darkens the whole window, the 3D scene beside the virtual screen included.
static void fade_to_black(float alpha) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, alpha);
    use_whole_window();
    draw_rectangle(0, 0, virtual_width, virtual_height);
    use_virtual_screen();
    glDisable(GL_BLEND);
}

// What one colour of the status boxes covers: the stage's box and the waves' boxes, white; their
// insides, black, and the waves begun, blue.
enum StatusLayer : int { StatusFrames, StatusBlack, StatusBlue };

// The stage box and the wave boxes of one layer. A layer covers only boxes of the layers
// before it, each its own frame, so a layer at a time gives the same pixels as a box at a time.
static void draw_status_layer(StatusLayer layer) {
    const GameState& g = game_state;
    batch_begin();
    if (layer == StatusFrames) draw_rectangle(10, 10, 40, 40);
    if (layer == StatusBlack) draw_rectangle(12, 12, 36, 36);
    for (int w = 0; w < rule_switches.waves; ++w) {
        float x = 52.0f + 30.0f * static_cast<float>(w);
        if (layer == StatusFrames)
            draw_rectangle(x, 10, 27, 17);
        else if ((layer == StatusBlue) == (w <= g.waveIndex))
            draw_rectangle(x + 2, 12, 23, 13);
    }
    batch_end();
}

static void draw_status() {
    const GameState& g = game_state;
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    draw_status_layer(StatusFrames);
    glColor4f(0, 0, 0, 1);
    draw_status_layer(StatusBlack);
    glColor4f(0.4f, 0.4f, 1, 1);
    draw_status_layer(StatusBlue);

    // The stage's letter and the score lie on no box of the waves.
    begin_text();
    glColor4f(1, 1, 1, 1);
    batch_begin();
    draw_text_run(&stage_table[g.stageIndex].label, 1, 14, 14, left_run(32, 32));
    char score[16];
    std::snprintf(score, sizeof score, "%8d", g.score);
    draw_text_run(score, 8, 54, 32, left_run(20, 14));
    batch_end();
    end_text();
}

// The active lines inside the visible band.
static void draw_messages() {
    begin_text();
    glColor4f(1, 1, 1, 1);
    batch_begin();
    for (const MessageLine& line : game_state.messages) {
        if (!line.active || line.pos >= 10) continue;
        int length = static_cast<int>(strnlen(line.text, sizeof line.text));
        draw_text_run(line.text, length, 10, 60 + line.pos * 20, left_run(20, 14));
    }
    batch_end();
    end_text();
}

// The gauge's boxes from first to end, black frames or their insides.
static void draw_gauge_boxes(int first, int end, bool frames) {
    batch_begin();
    for (int i = first; i < end; ++i) {
        float x = 590.0f - 35.0f * static_cast<float>(i);
        if (frames)
            draw_rectangle(x, 455, 30, 10);
        else
            draw_rectangle(x + 2, 457, 26, 6);
    }
    batch_end();
}

// Fills from the right, one box per escape charged toward the next row loss. The boxes lie
// apart, so the frames, then the charged insides, then the others give the same pixels as one
// box after another.
static void draw_escape_gauge() {
    const GameState& g = game_state;
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    const int charged = g.escapeTally < g.escapesPerRow ? g.escapeTally : g.escapesPerRow;
    glColor4f(0, 0, 0, 1);
    draw_gauge_boxes(0, g.escapesPerRow, true);
    glColor4f(1, 0.5f, 0.5f, 1);
    draw_gauge_boxes(0, charged, false);
    glColor4f(1, 1, 1, 1);
    draw_gauge_boxes(charged > 0 ? charged : 0, g.escapesPerRow, false);
}

static void draw_stage_intro() {
    const GameState& g = game_state;
    // The intro comes in from black over its first second and a half.
    const float d = static_cast<float>(intro_seconds(g.waveRows)) - 1.5f;
    if (g.introTimer > d) fade_to_black((g.introTimer - d) * 0.6666667f);
    if (g.introTimer > 0.3f) {
        const char* name = stage_table[g.stageIndex].name;
        begin_text();
        glColor4f(1, 1, 1, 1);
        draw_text_run(name, text_length(name), centred_run_x(text_length(name), 60), 200,
                      {64, 64, 60, 40, true});
        end_text();
    }
}

static void draw_again() {
    begin_text();
    glColor4f(1, 1, 1, 1);
    // Turns time left into time elapsed: a timer of 2.5 is 0.5 s into the opening.
    draw_announcement("Again!", 170, open_hold_close(3 - game_state.againTimer), 60);
    end_text();
}

static const char* perfect_text() {
    if (rule_switches.perfectMode != 1 || !rule_switches.useEnemy) return "Perfect!";
    // The word compares the steps with the par as they stand, so a par of -1 reads as beaten.
    switch (par_grade()) {
    case UnderPar:
        return "Excellent!";
    case AtPar:
        return "Perfect!";
    default:
        return "Great!";
    }
}

// Scales what follows by z about the centre of the screen.
static void zoom_about_centre(float z) {
    // GL applies these to the vertices last to first: centre to the origin, scale, then back. They
    // multiply the current matrix, so callers wrap them in a push and pop.
    glTranslatef(320, 240, 0);
    glScalef(z, z, 1);
    glTranslatef(-320, -240, 0);
}

static void draw_perfect() {
    float m = game_state.perfectTimer;
    const char* text = perfect_text();
    int length = text_length(text);
    begin_text();
    glColor4f(1, 1, 1, 1);
    // From the start of the celebration to the reward row's, 0 to 1.
    const float zoomed = (m - perfect_reward_at) / (perfect_seconds - perfect_reward_at);
    if (m > perfect_reward_at && rule_switches.perfectMode == 0) {
        float s = zoomed;
        glPushMatrix();
        zoom_about_centre(2 * s + 1);
        draw_text_run(text, 8, 110, 200, centred_run(64, 60));
        glPopMatrix();
    } else if (m > perfect_reward_at) {
        // The letters drop in one by one, first to last, from twice their size.
        batch_begin();
        for (int i = 0; i < length; ++i) {
            int r = length - 1 - i;
            float f = (zoomed - static_cast<float>(r) * 0.1f) * 3;
            if (f > 1) continue;
            if (f < 0) f = 0;
            glPushMatrix();
            zoom_about_centre(f + 1);
            draw_text_run(text + i, 1, centred_run_x(length, 60) + static_cast<float>(i) * 60, 200,
                          centred_run(64, 60));
            glPopMatrix();
        }
        batch_end();
    } else {
        draw_centred_announcement(text, m >= 1 ? 1 : m);
    }
    end_text();
}

// Thousands separated by commas.
static void format_final_score(int score, char* text, int size) {
    // Groups after the first are zero-padded, so 1005 becomes 1,005. A negative score takes this
    // branch and gets no commas.
    if (score < 1000)
        std::snprintf(text, size, "%d", score);
    else if (score < 1000000)
        std::snprintf(text, size, "%d,%03d", score / 1000, score % 1000);
    else if (score < 1000000000)
        std::snprintf(text, size, "%d,%03d,%03d", score / 1000000, score / 1000 % 1000,
                      score % 1000);
    else
        std::snprintf(text, size, "%d,%03d,%03d,%03d", score / 1000000000, score / 1000000 % 1000,
                      score / 1000 % 1000, score % 1000);
}

static void draw_game_over() {
    const float lost = game_state.gameOverTime; // seconds since the game was lost
    begin_text();
    glColor4f(1, 1, 1, 1);
    // Each announcement opens, holds and closes in 3 s.
    const float scoreEnds = game_over_score_at + 3;
    if (lost > game_over_score_at - 3 && lost <= game_over_score_at) {
        draw_announcement("GAME OVER", 80, open_hold_close(lost - (game_over_score_at - 3)), 40);
    } else if (lost > game_over_score_at && lost <= scoreEnds) {
        char score[32];
        format_final_score(game_state.score, score, sizeof score);
        draw_centred_announcement(score, open_hold_close(lost - game_over_score_at));
    }
    end_text();
    if (lost > scoreEnds) fade_to_black(std::fmin((lost - scoreEnds) * 0.6666667f, 1.0f));
}

static void draw_stage_clear() {
    const GameState& g = game_state;
    float c = g.stageClearTime;
    begin_text();
    glColor4f(1, 1, 1, 1);
    if (c < bonus_counting) {
        draw_announcement("CLEAR", 200, open_hold_close(c), 60);
    } else if (!g.allStagesCleared) {
        draw_text_run("STAGE BONUS", 11, 170, 200, centred_run(32, 30));
        char bonus[16];
        std::snprintf(bonus, sizeof bonus, "%5d", g.bonusRowsCounted * 1000);
        draw_text_run(bonus, 5, 245, 250, centred_run(32, 30));
    }
    end_text();
}

// The steps taken over the par of a puzzle from the puzzle file, as a fraction at the top right.
static void draw_steps_against_par() {
    const GameState& g = game_state;
    const ParGrade grade = par_grade();
    if (grade == UnderPar)
        glColor4f(0.5f, 0.5f, 1, 1);
    else if (grade == OverPar)
        glColor4f(1, 0.5f, 0.5f, 1);
    else
        glColor4f(1, 1, 1, 1);
    char text[16];
    int length = std::snprintf(text, sizeof text, "%d", g.stepsUsed);
    begin_text();
    float x = virtual_width - (static_cast<float>(length - 1) * 14 + 50) * 0.5f;
    draw_text_run(text, length, x, 10, centred_run(20, 14));
    end_text();
    draw_rectangle(595, 30, 38, 2);
    length = std::snprintf(text, sizeof text, "%d", g.stepsPar);
    begin_text();
    x = virtual_width - (static_cast<float>(length - 1) * 14 + 50) * 0.5f;
    draw_text_run(text, length, x, 35, centred_run(20, 14));
    end_text();
}

static void draw_pause_menu() {
    const GameState& g = game_state;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(180, 145, 0);
    glPushMatrix();
    glScalef(280, 190, 1);
    glColor4f(0, 0, 0.5f, 0.5f);
    draw_unit_quad();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0, 0);
    glVertex2f(0, 1);
    glVertex2f(1, 1);
    glVertex2f(1, 0);
    glEnd();
    glPopMatrix();

    begin_text();
    static const char* const items[pause_item_count] = {"CAMERA %d", "RESUME", "RESTART", "QUIT"};
    for (int i = 0; i < pause_item_count; ++i) {
        char text[16];
        int length = std::snprintf(text, sizeof text, items[i], g.cameraIndex + 1);
        if (i == g.pauseSelection)
            glColor4f(1, 0.5f, 0.5f, 1);
        else
            glColor4f(1, 1, 1, 1);
        draw_text_run(text, length, static_cast<float>((310 - length * 30) / 2),
                      20.0f + 40.0f * static_cast<float>(i), centred_run(32, 30));
    }
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glDisable(GL_BLEND);
}

void draw_overlay() {
    const GameState& g = game_state;
    begin_screen_drawing();
    glDisable(GL_TEXTURE_2D);
    scale_to_virtual_screen();

    if (g.gameOverTime == 0) {
        draw_status();
        draw_messages();
        draw_escape_gauge();
    }
    if (g.introTimer > 0) draw_stage_intro();
    if (g.againTimer > 0) draw_again();
    if (g.perfectTimer > 0) draw_perfect();
    if (g.gameOverTime > 0) draw_game_over();
    if (g.stageClearTime > 0) draw_stage_clear();
    // A par of 0 is still shown; a negative one leaves the fraction out.
    if (g.stepsPar >= 0) draw_steps_against_par();
    if (g.paused) draw_pause_menu();
    // The lines move on once this frame has shown them.
    advance_message_scroll();
}
