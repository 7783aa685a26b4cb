/*
 * Stands in for the player, the speaker and the screen, so that the game's own logic can run from
 * a text script. Script lines are parsed into held input sets, and run_script feeds one set per
 * tick to run_tick_holding, which stores it where the scripted keyboard looks it up and then runs
 * a headless tick. Sounds, halts and messages come back through hooks into sim_events, each
 * stamped with the shared sim_tick. A caller routes input with use_scripted_input, resets the
 * program with start_like_program, and only then sets switches, because the reset puts them back
 * to their defaults.
 */
#include "sim.h"

#include "game/game.h"
#include "settings/settings.h"
#include "play/play.h"
#include "title/title.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

InputSet scripted_inputs;
std::vector<SimEvent> sim_events;
long long sim_tick;

namespace {

const PerButton<const char*> button_names = {"Mark",    "Advantage", "FastForward",
                                             "Special", "Pause",     "Interrupt"};
const PerDirection<const char*> direction_names = {"Up", "Down", "Left", "Right"};

// Keys for inputs the default bindings leave unbound; beyond every real key symbol.
constexpr int spare_key_base = 1000;

// Asked ten times a tick: the inputs bound to the key are gathered without a branch for each
// binding, and a tick that holds nothing asks no binding at all.
bool scripted_key_down(int keyCode) {
    if (scripted_inputs == no_input) return false;
    // Inputs that share a key are gathered together, so holding one of them reports the key as
    // down for all of them.
    InputSet bound = no_input;
    for (LogicalButton b : all_buttons)
        bound |= key_button[b] == keyCode ? button_input(b) : no_input;
    for (Direction d : all_directions)
        bound |= key_dir[d] == keyCode ? direction_input(d) : no_input;
    return (scripted_inputs & bound) != no_input;
}
void record_sound(SampleId sample) {
    sim_events.push_back({sim_tick, SoundEvent, sample, {}});
}
void record_halt() {
    // SampleCount only fills the sample field; format_event reads the sample of sound events
    // alone.
    sim_events.push_back({sim_tick, HaltEvent, SampleCount, {}});
}
void record_message(const char* text) {
    sim_events.push_back({sim_tick, MessageEvent, SampleCount, text});
}

bool parse_count(const std::string& text, long long* value) {
    // The first character must be a digit because strtoll would also take leading blanks and a
    // sign; " 5", "+5" and "-5" all fail here.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

} // namespace

void use_scripted_input() {
    // Bindings go back to their defaults first, so a player's own keys cannot change a run; the
    // loops below then fill whatever is still negative.
    for (SettingDef& row : setting_defs)
        if (std::strcmp(row.section, "key") == 0) *row.value = row.defaultValue;
    for (LogicalButton b : all_buttons)
        if (key_button[b] < 0) key_button[b] = spare_key_base + control_number(b);
    // Offsetting by button_count keeps the spare keys of directions apart from those of buttons.
    for (Direction d : all_directions)
        if (key_dir[d] < 0) key_dir[d] = spare_key_base + button_count + control_number(d);
    input_devices = no_input_devices;
    input_devices.keyDown = scripted_key_down;
}

InputSet code_entry_input(const CodeEntry& entry) {
    return entry.isDirection ? direction_input(entry.direction) : button_input(entry.button);
}

// "Mark+Left" splits at index 4 into "Mark" and "Left", and their two bits are joined. Names must
// match exactly, case included. On false, *inputs keeps the names read before the bad one.
bool parse_inputs(const std::string& text, InputSet* inputs) {
    *inputs = no_input;
    if (text == "-") return true;
    size_t start = 0;
    while (true) {
        size_t end = text.find('+', start);
        std::string name = text.substr(start, end == std::string::npos ? end : end - start);
        InputSet found = no_input;
        for (LogicalButton b : all_buttons)
            if (name == button_names[b]) found = button_input(b);
        for (Direction d : all_directions)
            if (name == direction_names[d]) found = direction_input(d);
        // An empty name matches nothing, so "", "Mark+" and "+Left" are refused here.
        if (found == no_input) return false;
        *inputs |= found;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Buttons come before directions whatever order was parsed, so "Left+Mark" comes back as
// "Mark+Left".
std::string format_inputs(InputSet inputs) {
    std::string text;
    for (LogicalButton b : all_buttons)
        if (inputs & button_input(b)) text += std::string("+") + button_names[b];
    for (Direction d : all_directions)
        if (inputs & direction_input(d)) text += std::string("+") + direction_names[d];
    // Every name was added with a '+' in front; substr(1) drops the first.
    return text.empty() ? "-" : text.substr(1);
}

// Parsed lines are appended to what *lines already holds, and those before a bad line stay there
// on failure. The tick total counts this call's lines only.
bool parse_script(std::FILE* file, std::vector<ScriptLine>* lines, std::string* error) {
    std::string line;
    int number = 0;
    int c = 0;
    long long total = 0;
    while (c != EOF) {
        line.clear();
        while ((c = std::fgetc(file)) != EOF && c != '\n')
            line += static_cast<char>(c);
        // A file ending in a newline yields one last empty read, which is not a line; a last line
        // without a newline still goes through.
        if (c == EOF && line.empty()) break;
        ++number;
        // Blank and comment lines have been counted by now, so the number in a message matches the
        // one an editor shows.
        std::string text = line.substr(0, line.find('#'));
        std::vector<std::string> words;
        size_t at = 0;
        while (true) {
            // Counting '\r' as a blank lets scripts with CRLF line ends parse. After the last word
            // at is npos, and this search then ends the loop.
            at = text.find_first_not_of(" \t\r", at);
            if (at == std::string::npos) break;
            size_t end = text.find_first_of(" \t\r", at);
            words.push_back(text.substr(at, end == std::string::npos ? end : end - at));
            at = end;
        }
        if (words.empty()) continue;
        ScriptLine parsed{};
        // The size test comes first, guarding words[0] and words[1]. A count of 0 is accepted, and
        // run_script passes over such a line.
        bool good = words.size() == 2 && parse_count(words[0], &parsed.count) &&
                    parse_inputs(words[1], &parsed.inputs);
        const std::string named = "script line " + std::to_string(number) + ": \"" + line + "\"";
        if (!good) {
            *error = named + " is not COUNT INPUTS";
            return false;
        }
        // Written as a subtraction because total + count could overflow for a huge count, while
        // total stays within the limit. With 10 ticks left, a count of 10 passes and 11 is
        // refused.
        if (parsed.count > most_script_ticks - total) {
            *error =
                named + " brings the script past " + std::to_string(most_script_ticks) + " ticks";
            return false;
        }
        total += parsed.count;
        lines->push_back(parsed);
    }
    return true;
}

void run_tick_holding(InputSet inputs) {
    scripted_inputs = inputs;
    // Raised before the tick runs, so events recorded during it carry its own number.
    ++sim_tick;
    run_headless_tick();
}

void run_script(const std::vector<ScriptLine>& script, long long total, void (*after_tick)()) {
    size_t lineIndex = 0;
    long long heldFor = 0;
    for (long long n = 0; n < total; ++n) {
        // A loop rather than a single test, to skip lines of count 0: with counts 2, 0, 3, ticks 1
        // and 2 hold the first line and tick 3 already holds the third.
        while (lineIndex < script.size() && heldFor >= script[lineIndex].count) {
            ++lineIndex;
            heldFor = 0;
        }
        ++heldFor;
        run_tick_holding(lineIndex < script.size() ? script[lineIndex].inputs : no_input);
        if (after_tick) after_tick();
    }
}

void start_recording() {
    sound_sink = {record_sound, record_halt};
    message_observer = record_message;
}

// Events already recorded stay in sim_events; only the hooks are removed.
void stop_recording() {
    sound_sink = {nullptr, nullptr};
    message_observer = nullptr;
}

std::string format_event(const SimEvent& event) {
    std::string line = std::to_string(event.tick);
    switch (event.kind) {
    case SoundEvent:
        return line + " sound " + sample_names[event.sample];
    case HaltEvent:
        return line + " halt";
    default:
        return line + " message " + event.text;
    }
}

// sim_tick is left alone, so a caller that wants numbering from zero sets it. The reset must come
// before the greeting timer is set.
void start_like_program(const char* puzzleDirectory, bool greeting) {
    reset_program_state();
    scripted_inputs = no_input;
    load_puzzle_files_from(puzzleDirectory);
    if (greeting) {
        title_state.greetingTimer = greeting_seconds;
        play_sample(SampleSoftZ03);
    }
    apply_switch_defaults();
}

bool set_switch(const std::string& assignment, std::string* error) {
    // "A_B=-2" gives label "A B" and value -2. Without '=' the whole text is the label and the
    // value is empty, which parse_count refuses.
    size_t equals = assignment.find('=');
    std::string label = assignment.substr(0, equals);
    for (char& c : label)
        if (c == '_') c = ' ';
    DipSwitchDef* row = find_switch(label.c_str());
    if (!row) {
        *error = "no rule switch \"" + label + "\"";
        return false;
    }
    long long value = 0;
    std::string text = equals == std::string::npos ? "" : assignment.substr(equals + 1);
    bool negative = !text.empty() && text[0] == '-';
    if (!parse_count(negative ? text.substr(1) : text, &value)) {
        *error = "\"" + assignment + "\" is not LABEL=VALUE";
        return false;
    }
    if (negative) value = -value;
    // Checked while still a long long, so a large value cannot wrap into the range when narrowed
    // to int. The switch is unchanged on failure.
    if (value < row->minimum || value > row->maximum) {
        *error = "\"" + label + "\" takes " + std::to_string(row->minimum) + " to " +
                 std::to_string(row->maximum);
        return false;
    }
    *row->value = static_cast<int>(value);
    return true;
}

std::vector<ScriptLine> random_script(long long ticks, const std::vector<InputSet>& choices,
                                      int longestRun, unsigned seed) {
    // The standard fixes mt19937's output, and plain remainders avoid distributions that differ
    // between libraries, so a seed gives the same script everywhere. longestRun must be at least 1
    // and choices must not be empty.
    std::mt19937 random(seed);
    std::vector<ScriptLine> script;
    for (long long made = 0; made < ticks;) {
        // Braces evaluate left to right, so the count is drawn before the choice; swapping them
        // would change every seeded script. The last run is not trimmed and may pass ticks.
        ScriptLine line{1 + static_cast<long long>(random() % longestRun),
                        choices[random() % choices.size()]};
        script.push_back(line);
        made += line.count;
    }
    return script;
}

bool parse_number(const char* text, long long low, long long high, long long* value) {
    errno = 0;
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    // Empty text needs its own test, since strtoll reads it as 0 with end at the terminator.
    // *value is written even when the result is false.
    return *text != '\0' && *end == '\0' && errno == 0 && *value >= low && *value <= high;
}

bool take_number_option(const std::string& arg, const std::string& value,
                        std::initializer_list<NumberOption> options, std::string* error) {
    // An arg that matches no option returns true, so the caller can try it as something else.
    for (const NumberOption& o : options)
        if (arg == o.name && !parse_number(value.c_str(), o.low, o.high, o.to)) {
            *error = "bad value for " + arg + ": \"" + value + "\"" + o.shown;
            return false;
        }
    return true;
}
