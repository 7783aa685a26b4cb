// The headless tick leaves the state the window leaves: a tick and its frame, offscreen, against
// run_headless_tick, through a played game with marks, pauses, lines pushed and a loss.
#include "sim.h"

#include "offscreen.h"

#include "game/game.h"
#include "input/input.h"
#include "settings/settings.h"
#include "shell/frame_gl.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint64_t state_hash() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&game_state);
    std::uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof game_state; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The hash of the game state after each tick of the same played game.
std::vector<std::uint64_t> play(bool window) {
    use_scripted_input();
    start_like_program("/nonexistent", false);
    game_seed_fixed = true;
    game_fixed_seed = 9;
    std::vector<ScriptLine> script = {{70, button_input(LogicalButton::Mark)}};
    for (const ScriptLine& line : random_script(
             2500,
             {no_input, direction_input(Direction::Left), direction_input(Direction::Right),
              direction_input(Direction::Up), direction_input(Direction::Down),
              button_input(LogicalButton::Mark), button_input(LogicalButton::Advantage),
              button_input(LogicalButton::FastForward), button_input(LogicalButton::Pause)},
             30, 4))
        script.push_back(line);
    std::vector<std::uint64_t> hashes;
    for (const ScriptLine& line : script)
        for (long long n = 0; n < line.count; ++n) {
            scripted_inputs = line.inputs;
            // Lines to scroll, more than the list holds at once.
            if (in_game && hashes.size() % 20 == 0) push_message("LINE");
            if (window) {
                update_tick();
                compose_frame();
            } else {
                run_headless_tick();
            }
            hashes.push_back(state_hash());
        }
    return hashes;
}

// The test sets the window's size and the scripted keys; every other test of this program
// finds the settings and devices as they were.
class HeadlessTick : public testing::Test {
  protected:
    void SetUp() override {
        for (const SettingDef& row : setting_defs)
            savedSettings.push_back(*row.value);
        savedDevices = input_devices;
    }
    void TearDown() override {
        for (int i = 0; i < setting_count; ++i)
            *setting_defs[i].value = savedSettings[i];
        input_devices = savedDevices;
        reset_program_state();
    }
    std::vector<int> savedSettings;
    InputDevices savedDevices;
};

TEST_F(HeadlessTick, LeavesTheStateATickAndItsFrameLeave) {
    Offscreen screen(64, 48);
    ASSERT_TRUE(screen.ok());
    scr_width = screen.width();
    scr_height = screen.height();
    init_gl_state();
    const std::vector<std::uint64_t> windowed = play(true);
    const std::vector<std::uint64_t> headless = play(false);
    ASSERT_EQ(windowed.size(), headless.size());
    for (size_t t = 0; t < windowed.size(); ++t)
        ASSERT_EQ(windowed[t], headless[t]) << "first difference after tick " << t + 1;
}

} // namespace
