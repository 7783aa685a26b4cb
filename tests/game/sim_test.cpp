// vorkane-sim's library: input names, scripts, switches by label, state printing, and the
// scripted keyboard feeding the real sampling.
#include "driver.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Names are matched with their exact case and joined by single plus signs, so an empty name at the
// start, middle or end refuses the whole text. A lone "-" stands for no input and cannot be
// combined with a name.
TEST(SimInputs, NamesJoinWithPlus) {
    const struct {
        const char* text;
        bool good;
        InputSet inputs;
    } cases[] = {
        {"-", true, no_input},
        {"Mark", true, in_mark},
        {"Mark+Left", true, in_mark | in_left},
        {"Up+Down+Right+FastForward", true, in_up | in_down | in_right | in_fast},
        {"Interrupt+Special+Pause+Advantage", true,
         in_interrupt | button_input(LogicalButton::Special) | in_pause | in_advantage},
        {"", false, 0},
        {"mark", false, 0},
        {"Mark+", false, 0},
        {"+Mark", false, 0},
        {"Mark++Left", false, 0},
        {"Jump", false, 0},
        {"-+Mark", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as a value that no good case expects. Had it started at 0, the "-" case would
        // pass even if parse_inputs never wrote its result.
        InputSet inputs = 12345;
        EXPECT_EQ(parse_inputs(c.text, &inputs), c.good);
        if (c.good) {
            EXPECT_EQ(inputs, c.inputs);
        }
    }
}

bool parse_text(const std::string& text, std::vector<ScriptLine>* lines, std::string* error) {
    // The stream reads straight from the string's own buffer, so text has to outlive it. The
    // const_cast only satisfies fmemopen's signature, as mode "r" does not write.
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    bool good = parse_script(file, lines, error);
    std::fclose(file);
    return good;
}

TEST(SimScript, ReadsCountsAndInputsSkippingCommentsAndBlankLines) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(
        parse_text("# start\n\n  3 Mark  # press\n0 Left\r\n\t12\tUp+Right\n7 -", &lines, &error))
        << error;
    // Four lines survive out of six: the comment and the blank one are dropped. Those kept also
    // cover leading blanks and tabs, a trailing comment, a carriage return before the newline, and
    // a last line with no newline.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].count, 3);
    EXPECT_EQ(lines[0].inputs, in_mark);
    EXPECT_EQ(lines[1].count, 0);
    EXPECT_EQ(lines[2].count, 12);
    EXPECT_EQ(lines[2].inputs, in_up | in_right);
    EXPECT_EQ(lines[3].count, 7);
    EXPECT_EQ(lines[3].inputs, no_input);

    // Emptied so that indexes 0 and 1 below mean the second script, whether or not parse_script
    // appends to what it is given.
    lines.clear();
    ASSERT_TRUE(parse_text("1125899906842623 -\n1 Mark\n0 -\n", &lines, &error)) << error;
    // 1125899906842623 + 1 = 1125899906842624, so a total equal to the limit is accepted, and a
    // line of count 0 still fits after it.
    EXPECT_EQ(lines[0].count + lines[1].count, most_script_ticks) << "the most a script may ask";
}

// The error has to give both the line number and the offending text. Two good lines come first,
// and the comment among them counts, so the bad line is number 3. In the last case 1 +
// 1125899906842624 is one tick past the limit.
TEST(SimScript, ABadLineIsNamedByNumber) {
    // The last two fit a count, but not with the line before them: past most_script_ticks.
    for (const char* text :
         {"5", "x Mark", "5 Mark extra", "-1 Mark", "5 Jump", "+3 Mark", "99999999999999999999 -",
          "9223372036854775807 -", "1125899906842624 Mark"}) {
        SCOPED_TRACE(text);
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_FALSE(parse_text(std::string("1 -\n# fine\n") + text + "\n", &lines, &error));
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

// At namespace scope because the callback given to run_script is a lambda without captures. It
// outlives a test, hence the clear before use.
std::vector<InputState> seen_states;

TEST(SimScript, HoldsEachLineForItsCountThenNothing) {
    Driver driver;
    seen_states.clear();
    // Ticks 1 and 2 hold Mark, the line of count 0 takes no tick, tick 3 holds Right and
    // Interrupt, and ticks 4 and 5 run past the script with nothing held.
    run_script({{2, in_mark}, {0, in_left}, {1, in_right | in_interrupt}}, 5,
               [] { seen_states.push_back(input_state); });
    ASSERT_EQ(seen_states.size(), 5u);
    EXPECT_EQ(sim_tick, 5);
    // A press is reported only on the first tick of a hold; the second tick still has Mark held
    // but no longer pressed.
    EXPECT_TRUE(seen_states[0].pressed[LogicalButton::Mark]);
    EXPECT_TRUE(seen_states[1].held[LogicalButton::Mark] &&
                !seen_states[1].pressed[LogicalButton::Mark]);
    EXPECT_FALSE(seen_states[2].held[LogicalButton::Mark]);
    EXPECT_EQ(seen_states[2].axisX, 1.0f);
    EXPECT_TRUE(seen_states[2].held[LogicalButton::Interrupt]); // bound to a key of its own
    EXPECT_EQ(seen_states[3].axisX, 0);
    EXPECT_FALSE(seen_states[4].anyHeld);
}

TEST(SimScript, EveryInputReachesItsOwnLogicalInput) {
    Driver driver;
    // All buttons are compared after each run, so two sharing a key would show up here, as would
    // one left held from the run before.
    for (LogicalButton b : all_buttons) {
        driver.run(1, button_input(b));
        for (LogicalButton other : all_buttons)
            EXPECT_EQ(input_state.held[other], other == b)
                << control_number(b) << " " << control_number(other);
        EXPECT_EQ(input_state.axisX, 0);
        EXPECT_EQ(input_state.axisY, 0);
    }
    // Up is negative y, toward row 0, and right is positive x. Directions move the axes alone and
    // set no button.
    const struct {
        InputSet held;
        float x, y;
    } directions[] = {{in_up, 0, -1}, {in_down, 0, 1}, {in_left, -1, 0}, {in_right, 1, 0}};
    for (const auto& d : directions) {
        driver.run(1, d.held);
        EXPECT_EQ(input_state.axisX, d.x);
        EXPECT_EQ(input_state.axisY, d.y);
        for (bool held : input_state.held)
            EXPECT_FALSE(held);
    }
}

// A label may be written with a space or an underscore. The cases share one set of switches and
// depend on their order: WAVES=1 stores 1, and the refusals after it expect to find that 1
// untouched.
TEST(SimSwitches, SetByLabelWithinTheRowsRange) {
    Driver driver;
    const struct {
        const char* assignment;
        bool good;
        int* value;
        int expected;
    } cases[] = {
        {"RE GREEN=0", true, &rule_switches.reGreen, 0},
        {"RE_BLACK=100", true, &rule_switches.reBlack, 100},
        {"WAVES=1", true, &rule_switches.waves, 1},
        {"WAVES=0", false, &rule_switches.waves, 1},
        {"WAVES=5", false, &rule_switches.waves, 1},
        {"WAVES=", false, &rule_switches.waves, 1},
        {"WAVES", false, &rule_switches.waves, 1},
        {"WAVES=2x", false, &rule_switches.waves, 1},
        {"HATENABOX=1", false, &rule_switches.hatenabox, 0},
        {"STAGE_SELECT=8", true, &rule_switches.stageSelect, 8},
        {"NOPE=1", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::string error;
        EXPECT_EQ(set_switch(c.assignment, &error), c.good);
        // The message is new in each case, so it must be filled on a refusal and left empty on
        // success.
        EXPECT_EQ(error.empty(), c.good);
        if (c.value) {
            EXPECT_EQ(*c.value, c.expected);
        }
    }
}

std::string field(const char* name) {
    std::string text;
    append_state_field(name, &text);
    return text;
}

TEST(SimFields, PrintValuesByName) {
    Driver driver;
    GameState& g = game_state;
    g.platformWidth = 4;
    g.platformLength = 3;
    // The values print as digits, Empty 0, GreenMark 1, Marked 2 and Armed 3, so the first row
    // reads 0123. Rows are parted by slashes.
    const CellState cells[3][4] = {{Empty, GreenMark, Marked, Armed},
                                   {Empty, Empty, Empty, Empty},
                                   {Armed, Marked, GreenMark, Empty}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.cells[r][c] = cells[r][c];
    g.cells[3][0] = Armed; // beyond the platform
    g.puzzleDepth = 1;
    const CubeType row[4] = {CubeType::NoCube, CubeType::Normal, CubeType::Black, CubeType::Hidden};
    for (int c = 0; c < 4; ++c)
        g.puzzle[0][c] = row[c];
    g.cellFlash[0][1] = 0.5f;
    // Nine significant digits are printed, enough to recover a float exactly, which is why 0.1f
    // shows as 0.100000001 while 2.5 stays short.
    g.playerX = 0.1f;
    g.score = -20;
    g.cameraEye = {1, 2.5f, -3};
    push_message("4 Hits");
    push_message("");
    rule_switches.reGreen = 45;
    switch_menu.cursor = 7;

    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"cells", "cells=0123/0000/3210"},
        {"puzzle", "puzzle=0134"},
        {"cellFlash", "cellFlash=0,0.5,0,0/0,0,0,0/0,0,0,0"},
        {"playerX", "playerX=0.100000001"},
        {"score", "score=-20"},
        {"cameraEye", "cameraEye=1,2.5,-3"},
        {"messages", "messages=4_Hits/"},
        {"RE_GREEN", "RE_GREEN=45"},
        {"in_game", "in_game=0"},
        {"switch_cursor", "switch_cursor=7"},
        {"greeting_timer", "greeting_timer=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field(c.name), c.text);
    // No tick has run, so both messages carry tick 0. The trace keeps the space in "4 Hits", where
    // the state field prints an underscore.
    EXPECT_EQ(driver.trace(), std::vector<std::string>({"0 message 4 Hits", "0 message "}));
    // Field names must match exactly: unlike set_switch, this lookup does not take a space for the
    // underscore in RE_GREEN.
    for (const char* name : {"playerx", "RE GREEN", "cells[0]", ""})
        EXPECT_FALSE(is_state_field(name));
}

} // namespace
