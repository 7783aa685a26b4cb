/*
 * Lays the help out as a list of positioned runs, then draws that list between begin_veiled_text
 * and end_text. The layout is made anew for each draw, so a changed key binding shows at once. It
 * wraps all paragraphs before placing any, because the line spacing depends on the total number of
 * lines.
 */
#include "render/help_draw.h"

#include "play/help.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr float margin = 20;
constexpr RunStyle text_style = {12, 14, 10, 10, false};
constexpr RunStyle heading_style = centred_run(20, 18);
constexpr float line_step = 16;
constexpr float paragraph_gap = 8;
constexpr float text_top = 48;
// 600 units between the margins, at 10 a character, give 60 characters to a line.
constexpr int columns = static_cast<int>((640 - 2 * margin) / 10);

} // namespace

std::vector<HelpRun> help_overlay_runs() {
    // The 11 passed to centred_run_x is this text's length and has to change with it.
    const char* heading = "HOW TO PLAY";
    std::vector<HelpRun> runs = {
        {heading, centred_run_x(11, heading_style.advance), 14, heading_style, true}};
    std::vector<std::vector<std::string>> paragraphs;
    int lines = 0;
    for (const std::string& paragraph : how_to_play_now()) {
        paragraphs.push_back(wrap_words(paragraph, columns));
        lines += static_cast<int>(paragraphs.back().size());
    }
    // Long key names make more lines: they close up rather than run into the closing line.
    const float closingY = 480 - margin - text_style.glyphHeight;
    const float room = closingY - paragraph_gap - text_top -
                       paragraph_gap * static_cast<float>(paragraphs.size() - 1);
    // With 300 units of room, 25 lines get a step of 12; 15 lines would get 20 and are held to 16.
    const float step = std::min(line_step, room / static_cast<float>(lines));
    float y = text_top;
    for (const std::vector<std::string>& paragraph : paragraphs) {
        for (const std::string& line : paragraph) {
            runs.push_back({line, margin, y, text_style, false});
            y += step;
        }
        y += paragraph_gap;
    }
    const std::string closing = std::string(help_key_name) + " or " +
                                key_spoken(key_button[LogicalButton::Mark]) + " closes this help.";
    // The flag gives this line the heading's colour, though it keeps the text's style.
    runs.push_back({closing, margin, closingY, text_style, true});
    return runs;
}

void draw_help_overlay() {
    if (!help_shown) return;
    begin_veiled_text(0.02f, 0.03f, 0.08f, 0.9f);
    for (const HelpRun& run : help_overlay_runs()) {
        if (run.heading)
            glColor4f(1, 0.85f, 0.2f, 1);
        else
            glColor4f(1, 1, 1, 1);
        draw_text_run(run.text.c_str(), static_cast<int>(run.text.size()), run.x, run.y, run.style);
    }
    end_text();
}
