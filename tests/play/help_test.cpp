// The "How to play" overlay through the real tick: while it shows, the title and the pause menu
// see no input, Mark closes it without acting, and a recording made with it open plays back.
#include "driver.h"

#include "play/help.h"
#include "play/recording.h"
#include "settings/how_to_play.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class Help : public testing::Test {
  protected:
    void TearDown() override {
        help_shown = false;
        key_button[LogicalButton::Mark] = find_setting("key", "a")->defaultValue;
    }
    // A game started from the title, its intro over, the pause menu open on "RESUME".
    void open_pause_menu() {
        d.press(in_mark);
        ASSERT_GT(d.run_until([] { return in_game && game_state.introTimer == 0; }, 2000), 0);
        d.press(in_pause);
        ASSERT_EQ(game_state.paused, 1);
    }
    Driver d;
};

TEST_F(Help, MarkClosesItOnTheTitleWithoutStartingAGame) {
    d.run(5);
    press_help_key();
    ASSERT_TRUE(help_shown);
    // Every input the title knows, the access code's Interrupt too: nothing acts.
    d.run(20, in_interrupt | in_up | in_fast | in_advantage);
    EXPECT_TRUE(help_shown);
    EXPECT_EQ(title_state.codeStep, 0);
    d.forget_events();
    d.press(in_mark);
    EXPECT_FALSE(help_shown);
    // Mark still held after the press that closed the help is no new press either.
    d.run(80, in_mark);
    EXPECT_EQ(title_state.startDelay, 0);
    EXPECT_EQ(in_game, 0);
    EXPECT_EQ(d.first_sound(SampleSynthSweep2), -1);
    d.press(in_mark);
    EXPECT_GT(title_state.startDelay, 0);
}

TEST_F(Help, TheHelpKeyClosesItAndTheTitleGoesOn) {
    press_help_key();
    d.run(10);
    press_help_key();
    EXPECT_FALSE(help_shown);
    d.press(in_mark);
    EXPECT_GT(title_state.startDelay, 0);
}

TEST_F(Help, ThePauseMenuStandsStillUnderIt) {
    open_pause_menu();
    press_help_key();
    ASSERT_TRUE(help_shown);
    d.press(in_down);
    d.press(in_pause);
    d.press(in_mark); // closes the help, and selects nothing
    EXPECT_FALSE(help_shown);
    EXPECT_EQ(game_state.paused, 1);
    EXPECT_EQ(game_state.pauseSelection, 1);
    d.press(in_down);
    EXPECT_EQ(game_state.pauseSelection, 2);
}

// Where the key opens nothing: a game starting, a game being played, a recording watched, the
// key bound to a control.
TEST_F(Help, TheKeyOpensItOnlyOnTheTitleAndInThePauseMenu) {
    d.press(in_mark);
    ASSERT_GT(title_state.startDelay, 0);
    press_help_key();
    EXPECT_FALSE(help_shown) << "while the game starts";
    ASSERT_GT(d.run_until([] { return in_game && game_state.introTimer == 0; }, 2000), 0);
    press_help_key();
    EXPECT_FALSE(help_shown) << "in a game not paused";
    d.press(in_pause);
    replay.mode = ReplayMode::Playing;
    press_help_key();
    replay.mode = ReplayMode::Off;
    EXPECT_FALSE(help_shown) << "while a recording is watched";
    key_button[LogicalButton::Mark] = key_code_named(help_key_name);
    press_help_key();
    EXPECT_FALSE(help_shown) << "with Mark bound to the key";
    key_button[LogicalButton::Mark] = find_setting("key", "a")->defaultValue;
    press_help_key();
    EXPECT_TRUE(help_shown) << "in the pause menu";
}

TEST_F(Help, ARecordingMadeWithItOpenPlaysBackWithoutIt) {
    const std::string path = testing::TempDir() + "help_test_" + std::to_string(getpid()) + ".vkr";
    std::string error;
    ASSERT_TRUE(begin_recording(path, &error)) << error;
    d.run(30);
    press_help_key();
    d.run(40, in_mark | in_left); // Mark closes it on the first tick
    press_help_key();
    d.run(30, in_up);
    press_help_key();
    d.press(in_mark);
    d.run(200, in_mark);
    d.press(in_mark);
    d.run(400, in_left);
    ASSERT_TRUE(finish_recording());
    const std::vector<std::string> recorded = d.trace();
    const unsigned recordedCheck = rules_check_value();
    ASSERT_EQ(in_game, 1);

    ASSERT_TRUE(begin_playback(path, &error)) << error;
    Driver again;
    while (!replay.over)
        again.run(1);
    EXPECT_EQ(replay.failure, "");
    EXPECT_EQ(again.trace(), recorded);
    EXPECT_EQ(rules_check_value(), recordedCheck);
    replay = Replay{};
    std::remove(path.c_str());
}

} // namespace
