// The title screen's logic through the real tick: the greeting, the start of a game, the
// access code and the hidden switch menu.
#include "driver.h"

#include <gtest/gtest.h>

namespace {

using Ticks = std::vector<long long>;

// Presses the first count entries of the code with Interrupt held throughout.
void enter_code(Driver& driver, int count) {
    // Each entry takes two ticks. The tick with Interrupt alone releases the entry before it, so
    // that two equal entries in a row would still be two presses.
    for (int n = 0; n < count; ++n) {
        driver.run(1, in_interrupt);
        driver.run(1, in_interrupt | code_entry_input(switch_menu_code[n]));
    }
}

TEST(Greeting, LastsFourHundredEightyTicksAndIgnoresMark) {
    Driver driver;
    start_like_program(no_puzzle_files, true);
    EXPECT_EQ(driver.sound_ticks(SampleSoftZ03), Ticks({0}));
    // These two ticks count towards the 480 as well, since run_until gives the tick number since
    // the start and not the ticks it ran itself.
    driver.run(2, in_mark);
    long long end = driver.run_until([] { return title_state.greetingTimer == 0; }, 1000);
    EXPECT_EQ(end, 480);
    EXPECT_EQ(title_state.startDelay, 0);
    // The title's clock stands still for the whole greeting, and the Mark pressed during it is not
    // kept for later.
    EXPECT_EQ(title_state.titleClock, 0);
    EXPECT_TRUE(driver.sound_ticks(SampleSynthSweep2).empty());
}

TEST(Greeting, FastForwardCutsItShortAndSilencesEverything) {
    Driver driver;
    start_like_program(no_puzzle_files, true);
    driver.run(100);
    driver.run(1, in_fast);
    EXPECT_EQ(title_state.greetingTimer, 0);
    // 100 ticks of greeting and then the one with the press: the sounds are halted on that same
    // tick, while the title's clock moves only from the next.
    EXPECT_EQ(driver.halt_ticks(), Ticks({101}));
    driver.run(1);
    EXPECT_GT(title_state.titleClock, 0);
}

TEST(GameStart, MarkStartsTheGameOnTheSixtyFirstTickAfterThePress) {
    Driver driver;
    long long press = driver.press(in_mark);
    EXPECT_EQ(driver.sound_ticks(SampleSynthSweep2), Ticks({press}));
    EXPECT_EQ(title_state.startDelay, 1.0f);
    driver.run(10);
    // A press that counted would play the sweep again or restart the delay, so the test checks for
    // one sound and for 61 ticks from the first press.
    driver.press(in_mark); // ignored while starting
    long long started = driver.run_until([] { return in_game == 1; }, 100);
    EXPECT_EQ(started - press, 61);
    EXPECT_EQ(title_state.startDelay, 0);
    EXPECT_EQ(driver.sound_ticks(SampleSynthSweep2).size(), 1u);
    EXPECT_EQ(driver.sound_ticks(SampleBegin), Ticks({started}));
}

TEST(GameStart, MarkWithInterruptHeldStartsNothing) {
    Driver driver;
    driver.run(1, in_interrupt);
    driver.run(1, in_interrupt | in_mark);
    // Longer than the 61 ticks a start takes, so a start that was merely delayed would show.
    driver.run(100, in_interrupt);
    EXPECT_EQ(in_game, 0);
    EXPECT_EQ(title_state.startDelay, 0);
    EXPECT_TRUE(driver.sounds().empty());
}

TEST(AccessCode, OpensTheMenuOnTheEleventhEntry) {
    Driver driver;
    enter_code(driver, switch_menu_code_length - 1);
    EXPECT_EQ(title_state.codeStep, switch_menu_code_length - 1);
    EXPECT_EQ(switch_menu.open, 0);
    // The last entry is made by hand, in the same two steps as enter_code, to keep the number of
    // its tick for the sound check.
    driver.run(1, in_interrupt);
    long long last = driver.run(1, in_interrupt | code_entry_input(switch_menu_code[10]));
    EXPECT_EQ(switch_menu.open, 1);
    EXPECT_EQ(title_state.codeStep, 0);
    EXPECT_EQ(driver.sound_ticks(SampleYukkuri), Ticks({last}));
    EXPECT_EQ(in_game, 0);
}

TEST(AccessCode, AWrongEntryOrAReleasedInterruptStartsOver) {
    // The first entry serves as the wrong one where it can: pressed in third place it must bring
    // the step to 0, not to 1 as the beginning of a new code.
    const CodeEntry& first = switch_menu_code[0];
    // An input other than the third entry; it must not count as a first entry either.
    InputSet wrong = code_entry_input(first);
    if (code_entry_input(switch_menu_code[2]) == wrong) wrong = in_advantage;
    {
        Driver driver;
        enter_code(driver, 2);
        driver.run(1, in_interrupt);
        driver.run(1, in_interrupt | wrong);
        EXPECT_EQ(title_state.codeStep, 0);
    }
    {
        Driver driver;
        enter_code(driver, 3);
        driver.run(1);
        // The entry is the right one, but without Interrupt it clears the three steps already
        // made.
        driver.run(1, code_entry_input(switch_menu_code[3])); // Interrupt let go
        EXPECT_EQ(title_state.codeStep, 0);
    }
    {
        // Holding Interrupt alone, or letting it go without pressing anything, changes nothing.
        Driver driver;
        enter_code(driver, 3);
        // Interrupt is up for 30 ticks here; only a press made meanwhile would lose the steps.
        driver.run(30);
        driver.run(30, in_interrupt);
        EXPECT_EQ(title_state.codeStep, 3);
    }
}

TEST(AccessCode, AnEntryPressedWhileAnotherInputIsHeldIsNotSeen) {
    Driver driver;
    enter_code(driver, 4);
    const InputSet next = code_entry_input(switch_menu_code[4]);
    // Any input but the next entry will do, so the fallback applies only when the code itself asks
    // for fast forward.
    const InputSet other = next == in_fast ? in_advantage : in_fast;
    driver.run(1, in_interrupt | other);
    // Unseen is not the same as wrong: the step stays at 4 instead of falling to 0, and the same
    // entry counts once Interrupt has been held alone for a tick.
    driver.run(1, in_interrupt | other | next);
    EXPECT_EQ(title_state.codeStep, 4);
    driver.run(1, in_interrupt);
    driver.run(1, in_interrupt | next);
    EXPECT_EQ(title_state.codeStep, 5);
}

TEST(SwitchMenu, CursorAndValuesWrapAround) {
    Driver driver;
    switch_menu.open = 1;
    switch_menu.cursor = 0;
    driver.press(in_up);
    EXPECT_EQ(switch_menu.cursor, 11);
    driver.press(in_down);
    EXPECT_EQ(switch_menu.cursor, 0);

    // Most cases start at one end of a row's range and step over it. STAGE SELECT runs from 0 to 8
    // and WAVES from 1 to 4, while HATENABOX stays at 0 in both directions.
    const struct {
        const char* label;
        int start;
        InputSet direction;
        int expected;
    } cases[] = {
        {"STAGE SELECT", 0, in_left, 8}, {"STAGE SELECT", 8, in_right, 0},
        {"WAVES", 4, in_right, 1},       {"WAVES", 1, in_left, 4},
        {"HATENABOX", 0, in_right, 0},   {"HATENABOX", 0, in_left, 0},
        {"USE ENEMY", 0, in_right, 0},   {"RE BLACK", 100, in_right, 0},
        {"SHOW FPS", 1, in_right, 0},    {"ERASE MODE", 0, in_left, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DipSwitchDef* row = find_switch(c.label);
        // The cursor is an index into dip_switches, so the row's distance from the start of the
        // table selects it.
        switch_menu.cursor = static_cast<int>(row - dip_switches);
        *row->value = c.start;
        driver.press(c.direction);
        EXPECT_EQ(*row->value, c.expected);
    }
}

TEST(SwitchMenu, AHeldDirectionRepeatsOnTicksOneEighteenTwentyOneAndTwentyFour) {
    Driver driver;
    switch_menu.open = 1;
    switch_menu.cursor = 9; // RE GREEN
    // Of these 17 ticks only the first changes the value, from 30 to 31. The next seven are ticks
    // 18 to 24 of the same hold and add three, on 18, 21 and 24.
    driver.run(17, in_right);
    EXPECT_EQ(rule_switches.reGreen, 31);
    driver.run(7, in_right);
    EXPECT_EQ(rule_switches.reGreen, 34);
}

TEST(SwitchMenu, AChangeMadeWithTheStartingPressRulesThatGame) {
    Driver driver;
    switch_menu.open = 1;
    switch_menu.cursor = 0;
    driver.run(1);
    // Both inputs go down on one tick: the switch moves from 0 to 1 and the game begun by that
    // same press must already use it. The 70 ticks after it outlast the delay of 61.
    driver.run(1, in_mark | in_right);
    driver.run(70);
    EXPECT_EQ(in_game, 1);
    EXPECT_EQ(game_state.stageIndex, 1);
}

TEST(SwitchMenu, StaysOpenThroughGamesAndIgnoresTheCode) {
    Driver driver;
    enter_code(driver, switch_menu_code_length);
    ASSERT_EQ(switch_menu.open, 1);
    // A row other than the first, so that a menu opened anew with its cursor at the top would be
    // noticed.
    switch_menu.cursor = 1;
    driver.press(in_mark);
    driver.run(61);
    ASSERT_EQ(in_game, 1);
    return_to_title();
    // With the menu open the whole code is entered again: no step is counted and the opening sound
    // is not played a second time.
    enter_code(driver, switch_menu_code_length);
    EXPECT_EQ(switch_menu.open, 1);
    EXPECT_EQ(title_state.codeStep, 0);
    EXPECT_EQ(driver.sound_ticks(SampleYukkuri).size(), 1u);
    EXPECT_EQ(switch_menu.cursor, 1);
}

} // namespace
