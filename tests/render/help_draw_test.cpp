// The "How to play" overlay's layout: every run inside the 640x480 virtual screen and no two
// lines on top of each other, with the default keys and with the longest key names bound.
#include "render/help_draw.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Keys {
    int buttons[button_count];
    int dirs[direction_count];
};

Keys keys_now() {
    Keys k;
    std::copy(key_button, key_button + button_count, k.buttons);
    std::copy(key_dir, key_dir + direction_count, k.dirs);
    return k;
}

void bind(const Keys& k) {
    std::copy(k.buttons, k.buttons + button_count, key_button);
    std::copy(k.dirs, k.dirs + direction_count, key_dir);
}

float run_right(const HelpRun& run) {
    const float left = run.style.centred ? run.x - run.style.glyphWidth / 2 : run.x;
    return left + static_cast<float>(run.text.size() - 1) * run.style.advance +
           run.style.glyphWidth;
}

TEST(HelpOverlay, FitsTheScreenWhateverTheKeys) {
    const Keys saved = keys_now();
    for (SettingDef& row : setting_defs)
        *row.value = row.defaultValue;
    const int longest = key_code_named("ScrollLock");
    Keys defaults = keys_now(), longNames = defaults;
    std::fill(longNames.buttons, longNames.buttons + button_count, longest);
    std::fill(longNames.dirs, longNames.dirs + direction_count, key_code_named("PageDown"));
    for (const Keys& keys : {defaults, longNames}) {
        bind(keys);
        const std::vector<HelpRun> runs = help_overlay_runs();
        ASSERT_GT(runs.size(), 10u);
        EXPECT_EQ(runs.front().text, "HOW TO PLAY");
        float below = 0; // the bottom of the run above
        for (const HelpRun& run : runs) {
            EXPECT_GE(run.x - (run.style.centred ? run.style.glyphWidth / 2 : 0), 0) << run.text;
            EXPECT_LE(run_right(run), 640) << run.text;
            EXPECT_GE(run.y, below) << run.text;
            below = run.y + run.style.glyphHeight;
        }
        EXPECT_LE(below, 480);
        EXPECT_NE(runs.back().text.find("closes this help"), std::string::npos);
    }
    bind(saved);
}

} // namespace
