// The high score table over the title, while Tab shows it.
#include "render/render.h"
#include "render/text_gl.h"

#include "play/kept_games.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Row i has its top at 110 + 26 * i, so the tenth starts at 344 and its 16-unit glyphs end at 360,
// clear of the legend at 400.
constexpr float row_top = 110;
constexpr float row_step = 26;
constexpr RunStyle table_run = left_run(16, 12);

// A line of the table, its columns under the heading's: every row is as wide as the first.
void draw_line(const std::string& text, float y) {
    // Measured once, from a blank entry's row of 43 characters: 43 * 12 = 516 units, so x is 62.
    // The shorter heading starts there too and stays over its columns, while the 50-character
    // legend is wider and gets its own x of 20.
    static const size_t row_length = score_overlay_row(ScoreEntry{}, 1).size();
    const float width = static_cast<float>(std::max(row_length, text.size())) * 12;
    draw_text_run(text.c_str(), static_cast<int>(text.size()), (640 - width) * 0.5f, y, table_run);
}

void draw_centred(const char* text, float y) {
    const int length = static_cast<int>(std::strlen(text));
    draw_text_run(text, length, centred_run_x(length, 20), y, centred_run(20, 20));
}

} // namespace

void draw_scores_overlay() {
    if (!scores_shown) return;
    begin_veiled_text(0, 0, 0.1f, 0.85f);
    glColor4f(1, 0.85f, 0.2f, 1);
    draw_centred("HIGH SCORES", 40);
    const std::vector<ScoreEntry>& entries = kept_games.table.entries;
    glColor4f(1, 1, 1, 1);
    // Damage is asked about before emptiness: read_score_table leaves a damaged table empty, so
    // the other order would report it as having no scores yet.
    if (kept_games.tableDamaged) {
        draw_centred("THE SCORES FILE IS DAMAGED", 200);
    } else if (entries.empty()) {
        draw_centred("NO SCORES YET", 200);
    } else {
        draw_line(score_overlay_heading, row_top - 30);
        for (size_t i = 0; i < entries.size(); ++i)
            draw_line(score_overlay_row(entries[i], static_cast<int>(i) + 1),
                      row_top + row_step * static_cast<float>(i));
        glColor4f(0.7f, 0.7f, 0.7f, 1);
        draw_line("GEN TRUE GENIUS  PER PERFECT  GRT GREAT  NP NO PAR", 400);
    }
    glColor4f(0.7f, 0.7f, 0.7f, 1);
    draw_centred("TAB OR MARK CLOSES", 440);
    end_text();
}
