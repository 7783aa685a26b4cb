// The parts of vorkane-sim that tests share: scripted input through the real sampling, a
// recorder for sounds, halts and pushed lines, the input script, the program's start-up
// without a window, rule switches by label, and the printing of state fields by name.
#pragma once

#include "assets/assets.h"
#include "input/input.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Logical inputs held in one tick: bit b for button b, bit button_count + d for direction d.
using InputSet = unsigned;
constexpr InputSet no_input = 0;
constexpr InputSet button_input(LogicalButton button) {
    return 1u << control_number(button);
}
constexpr InputSet direction_input(Direction direction) {
    return 1u << (button_count + control_number(direction));
}

// What the scripted keyboard reports as held; sample_input reads it through input_devices.
extern InputSet scripted_inputs;
// Routes input_devices to scripted_inputs: the keyboard with its default bindings (an input
// bound to no key by default gets a key of its own), no game pad.
void use_scripted_input();

struct CodeEntry;
// The input that types one entry of the switch menu's access code.
InputSet code_entry_input(const CodeEntry& entry);

// "-" for nothing, or input names joined by '+' ("Mark+Left").
bool parse_inputs(const std::string& text, InputSet* inputs);
// The inverse of parse_inputs.
std::string format_inputs(InputSet inputs);

struct ScriptLine {
    long long count; // ticks to hold the inputs
    InputSet inputs;
};
// The most ticks a script, or a run of the tool, may last: 700,000 years of play, and far from
// where a count's sum overflows.
constexpr long long most_script_ticks = 1LL << 50;
// Lines "COUNT INPUTS"; '#' starts a comment. On a bad line, or one that brings the script past
// most_script_ticks: false, and error names it.
bool parse_script(std::FILE* file, std::vector<ScriptLine>* lines, std::string* error);

// At least ticks of random play: runs of 1 .. longestRun ticks, each holding one of the
// choices, drawn with a generator seeded by seed.
std::vector<ScriptLine> random_script(long long ticks, const std::vector<InputSet>& choices,
                                      int longestRun, unsigned seed);

// One tick, numbered sim_tick + 1, with inputs held.
void run_tick_holding(InputSet inputs);
// Runs total ticks, numbered on from sim_tick, holding each line's inputs for its count and
// nothing after the script's end; calls after_tick, when given, after each tick.
void run_script(const std::vector<ScriptLine>& script, long long total, void (*after_tick)());

enum SimEventKind : int { SoundEvent, HaltEvent, MessageEvent };
struct SimEvent {
    long long tick;
    SimEventKind kind;
    SampleId sample;  // SoundEvent
    std::string text; // MessageEvent
};
// Recorded events, stamped with sim_tick.
extern std::vector<SimEvent> sim_events;
extern long long sim_tick;
void start_recording();
void stop_recording();
// "T sound NAME", "T halt" or "T message TEXT".
std::string format_event(const SimEvent& event);

// Puts the program where start-up leaves it: reset_program_state, the puzzle files loaded from
// directory, the title without or with the greeting, the switches at their defaults.
void start_like_program(const char* puzzleDirectory, bool greeting);

// "LABEL=VALUE", blanks in the label also written as '_'; the value must lie within the row's
// range. On failure: false, and error says why.
bool set_switch(const std::string& assignment, std::string* error);

// A whole decimal number within low..high, for the tools' options.
bool parse_number(const char* text, long long low, long long high, long long* value);
// A tool's option that takes a whole number: its name, its range, where it goes, and the range
// as its message shows it (" (1 to 64)", or nothing).
struct NumberOption {
    const char* name;
    long long low, high;
    long long* to;
    const char* shown;
};
// Reads value into the option named arg, if one is: false, with "bad value for ARG: "VALUE""
// and the range shown in *error, when it is not a number in its range.
bool take_number_option(const std::string& arg, const std::string& value,
                        std::initializer_list<NumberOption> options, std::string* error);

// State fields by name: GameState fields, in_game, the title state, switches by label with
// '_' for blanks.
bool is_state_field(const std::string& name);
// Appends "NAME=VALUE"; reals with %.9g, grids as their rows in use joined by '/'.
void append_state_field(const std::string& name, std::string* out);
