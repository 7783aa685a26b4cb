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
    PerButton<int> buttons;
    PerDirection<int> dirs;
};

Keys keys_now() {
    return {key_button, key_dir};
}

void bind(const Keys& k) {
    key_button = k.buttons;
    key_dir = k.dirs;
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
    std::fill(longNames.buttons.begin(), longNames.buttons.end(), longest);
    std::fill(longNames.dirs.begin(), longNames.dirs.end(), key_code_named("PageDown"));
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
