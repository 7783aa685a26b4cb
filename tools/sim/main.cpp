// vorkane-sim: runs the real title and game logic tick by tick from an input script, with no
// window and no sound device, and prints what happens.
#include "bot.h"
#include "sim.h"

#include "game/game.h"
#include "play/recording.h"
#include "play/play.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char* const usage =
    "usage: vorkane-sim [--seed N] [--start] [--greeting] [--switch LABEL=VALUE]...\n"
    "                   [--puzzle-dir DIR] [--pick K] [--ticks N] [--fields NAME,NAME,...]\n"
    "                   [--quiet] [--record FILE] [--bot | SCRIPT]\n"
    "       vorkane-sim --replay FILE [--puzzle-dir DIR] [--fields NAME,...] [--quiet]\n"
    "       vorkane-sim --refresh FILE [--puzzle-dir DIR]\n"
    "--bot plays in place of a script, until the game is back on the title screen.\n"
    "--record writes a recording the game plays with --play; --replay runs one. --refresh plays\n"
    "one of this version or an earlier one and writes it back of this version, its check values\n"
    "made again by the rules as they are (scripts/refresh-recordings).\n";

struct SimOptions {
    long long seed = -1; // -1: drawn as the game draws it
    bool start = false;
    bool greeting = false;
    bool quiet = false; // run without printing anything (benchmarks)
    bool bot = false;   // the bot plays; no script
    std::vector<std::string> switches;
    std::string puzzleDirectory = ".";
    long long pick = -1;  // record of every file puzzle; -1: the drawn one
    long long ticks = -1; // -1: as long as the script
    std::vector<std::string> fields;
    std::string script;  // empty: standard input
    std::string record;  // recording to write
    std::string replay;  // recording to run in place of a script
    std::string refresh; // recording to make the check values of again
};

// Prints the message with the usage and returns exit status 2, so a caller can report and leave in
// one return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "vorkane-sim: %s\n%s", message.c_str(), usage);
    return 2;
}

// A bad value, a file that cannot be used, or a record number out of range: one line, without
// the usage.
int fail_with(const std::string& message) {
    std::fprintf(stderr, "vorkane-sim: %s\n", message.c_str());
    return 2;
}

// Cuts at every comma and keeps empty pieces: "a,b" gives "a" and "b", "a," gives "a" and an empty
// name, and an empty text gives one empty name. The caller checks each piece with is_state_field,
// so a stray comma is judged there, not here.
std::vector<std::string> split_fields(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        size_t end = text.find(',', start);
        names.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return names;
        start = end + 1;
    }
}

bool takes_value(const std::string& arg) {
    for (const char* name : {"--seed", "--switch", "--puzzle-dir", "--pick", "--ticks", "--fields",
                             "--record", "--replay", "--refresh"})
        if (arg == name) return true;
    return false;
}

// Takes the value of an option that has one; an exit status, or -1 to go on.
int take_value(const std::string& arg, const std::string& value, SimOptions* options) {
    std::string error;
    const std::string ticksShown = " (0 to " + std::to_string(most_script_ticks) + ")";
    if (!take_number_option(arg, value,
                            {{"--seed", 0, 4294967295LL, &options->seed, ""},
                             {"--ticks", 0, most_script_ticks, &options->ticks, ticksShown.c_str()},
                             {"--pick", 0, puzzles_per_group - 1, &options->pick, " (0 to 199)"}},
                            &error))
        return fail_with(error);
    if (arg == "--record") options->record = value;
    if (arg == "--replay") options->replay = value;
    if (arg == "--refresh") options->refresh = value;
    if (arg == "--switch") options->switches.push_back(value);
    if (arg == "--puzzle-dir") options->puzzleDirectory = value;
    if (arg != "--fields") return -1;
    for (const std::string& name : split_fields(value)) {
        if (!is_state_field(name)) return fail("unknown field \"" + name + "\" in --fields");
        options->fields.push_back(name);
    }
    return -1;
}

// The option's flag, for one that takes no value.
bool* flag_of(const std::string& arg, SimOptions* options) {
    if (arg == "--start") return &options->start;
    if (arg == "--greeting") return &options->greeting;
    if (arg == "--quiet") return &options->quiet;
    if (arg == "--bot") return &options->bot;
    return nullptr;
}

// What the options cannot ask for together; an exit status, or -1 to go on.
int check_together(const SimOptions& options) {
    if (options.bot && !options.script.empty())
        return fail("--bot plays without a script: \"" + options.script + "\"");
    // The window starts a game only from the input, so a recording must too.
    if (!options.record.empty() && options.start)
        return fail("--start cannot be recorded: start the game with Mark");
    bool startChosen = options.seed >= 0 || options.start || options.greeting || options.bot ||
                       options.pick >= 0 || options.ticks >= 0 || !options.switches.empty() ||
                       !options.script.empty() || !options.record.empty();
    if ((!options.replay.empty() || !options.refresh.empty()) && startChosen)
        return fail("--replay takes the input, the seeds and the switches from the recording");
    if (!options.replay.empty() && !options.refresh.empty())
        return fail("--replay and --refresh each play a recording: give one");
    return -1;
}

// Reads the options; returns an exit status, or -1 to go on.
int parse_options(int argc, char** argv, SimOptions* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool* flag = flag_of(arg, options);
        if (takes_value(arg)) {
            if (i + 1 >= argc) return fail("option " + arg + " needs a value");
            const int status = take_value(arg, argv[++i], options);
            if (status >= 0) return status;
        } else if (flag) {
            *flag = true;
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option \"" + arg + "\"");
        } else if (!options->script.empty()) {
            return fail("more than one script: \"" + arg + "\"");
        } else {
            options->script = arg;
        }
    }
    return check_together(*options);
}

void print_events() {
    for (const SimEvent& event : sim_events) {
        std::fputs(format_event(event).c_str(), stdout);
        std::fputc('\n', stdout);
    }
    // Emptied after printing, so the next call prints only what has happened since.
    sim_events.clear();
}

// At file level because the after_tick callback is a plain function pointer without arguments;
// main fills it before the run starts.
std::vector<std::string> printed_fields;

// The after_tick callback of all three ways to run: the events of the tick first, then one state
// line if --fields named something.
void print_tick() {
    print_events();
    if (printed_fields.empty()) return;
    std::string line = std::to_string(sim_tick) + " state";
    for (const std::string& name : printed_fields) {
        line += ' ';
        append_state_field(name, &line);
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

// Plays with the bot and says on standard error how it went.
void run_and_report_bot(long long total, const PlanSet* plans, void (*after_tick)()) {
    auto start = std::chrono::steady_clock::now();
    BotReport r = run_bot(total, SolveLimits{}, plans, after_tick);
    // Wall time of the whole run, so it includes the solver and the printing done in after_tick.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The 1e-9 floors keep the rates from dividing by zero. When stored plans covered every
    // puzzle, no search ran, and 0 nodes over 1e-9 s prints as 0 per second.
    std::fprintf(stderr,
                 "bot: %lld ticks in %.2f s (%.0f per second); %d stages cleared; %d puzzles, "
                 "%d perfect, %d of them under par; %d escapes; %d solves without a whole plan; "
                 "%d stored plans played; %lld search nodes in %.2f s (%.0f per second); "
                 "by par: %d TRUE GENIUS!!, %d PERFECT!, %d GREAT!\n",
                 r.ticks, seconds, r.ticks / (seconds > 0 ? seconds : 1e-9), r.stagesCleared,
                 r.puzzles, r.perfects, r.geniuses, r.escapes, r.unsolved, r.stored, r.nodes,
                 r.solveSeconds, r.nodes / (r.solveSeconds > 0 ? r.solveSeconds : 1e-9), r.geniuses,
                 r.atPar, r.overPar);
}

// Runs the recording being played to its end, or to the tick where the game disagrees with it.
void run_replay(void (*after_tick)()) {
    // Passes no input of its own; the recording was opened by begin_playback in main, which has to
    // come first.
    for (long long n = 0; n < replay.totalTicks && !replay.over; ++n) {
        run_tick_holding(no_input);
        if (after_tick) after_tick();
    }
}

// Opens the recording to play or write, and reads the script where one drives the game; an
// exit status, or -1 to go on.
int open_input(SimOptions* options, std::vector<ScriptLine>* script) {
    std::string error;
    const bool replaying = !options->replay.empty();
    if (replaying && !begin_playback(options->replay, &error)) return fail_with(error);
    if (!options->refresh.empty()) {
        if (!begin_refresh(options->refresh, &error)) return fail_with(error);
        options->quiet = true;
        options->greeting = replay.start.greeting != 0;
        return -1;
    }
    if (!options->record.empty() && !begin_recording(options->record, &error))
        return fail_with(error);
    if (replaying) options->greeting = replay.start.greeting != 0;
    if (options->bot || replaying) return -1;
    std::FILE* file = options->script.empty() ? stdin : std::fopen(options->script.c_str(), "r");
    if (!file) return fail("cannot read script \"" + options->script + "\"");
    const bool parsed = parse_script(file, script, &error);
    if (file != stdin) std::fclose(file);
    return parsed ? -1 : fail_with(error);
}

// Starts the program as the window does, with the options' switches, seed and pick; an exit
// status, or -1 to go on.
int start_program(const SimOptions& options) {
    use_scripted_input();
    sim_tick = 0;
    start_like_program(options.puzzleDirectory.c_str(), options.greeting);
    std::string error;
    for (const std::string& assignment : options.switches)
        if (!set_switch(assignment, &error)) return fail("bad --switch: " + error);
    game_seed_fixed = options.seed >= 0;
    game_fixed_seed = static_cast<unsigned>(options.seed);
    file_puzzle_pick = static_cast<int>(options.pick);
    if (options.start) start_game();
    return -1;
}

// Runs the recording, the bot or the script; an exit status, or -1 to go on.
int run(const SimOptions& options, const std::vector<ScriptLine>& script) {
    void (*after_tick)() = options.quiet ? nullptr : print_tick;
    printed_fields = options.fields;
    if (!options.replay.empty() || !options.refresh.empty()) {
        run_replay(after_tick);
        std::string error;
        if (!options.refresh.empty() && !save_refreshed(options.refresh, &error))
            return fail_with(options.refresh + ": " + error);
        return -1;
    }
    if (options.bot) {
        // The bot plays a file puzzle by its record's stored plan where that plan still works.
        static PlanSet plans;
        bool havePlans = false;
        std::string error;
        if (puzzleFilesLoaded &&
            !read_plans_in(options.puzzleDirectory, groupData, &plans, &havePlans, &error))
            return fail_with(error);
        run_and_report_bot(options.ticks >= 0 ? options.ticks : LLONG_MAX,
                           havePlans ? &plans : nullptr, after_tick);
        return -1;
    }
    long long scriptTicks = 0;
    for (const ScriptLine& line : script)
        scriptTicks += line.count;
    run_script(script, options.ticks >= 0 ? options.ticks : scriptTicks, after_tick);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::vector<ScriptLine> script;
    int status = parse_options(argc, argv, &options);
    if (status < 0) status = open_input(&options, &script);
    if (status >= 0) return status;

    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    if (!options.quiet) start_recording();
    status = start_program(options);
    if (status >= 0) return status;
    if (!options.quiet) print_events();
    status = run(options, script);
    if (status >= 0) return status;
    std::fflush(stdout);
    if (!finish_recording()) {
        std::fprintf(stderr, "vorkane-sim: cannot write the recording \"%s\" whole\n",
                     options.record.c_str());
        return 1;
    }
    if (!replay.failure.empty()) {
        std::fprintf(stderr, "vorkane-sim: %s\n", replay.failure.c_str());
        return 1;
    }
    return 0;
}
