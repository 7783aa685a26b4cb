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
    "--bot plays in place of a script, until the game is back on the title screen.\n"
    "--record writes a recording the game plays with --play; --replay runs one.\n";

struct SimOptions {
    bool seeded = false;
    unsigned seed = 0;
    bool start = false;
    bool greeting = false;
    bool quiet = false; // run without printing anything (benchmarks)
    bool bot = false;   // the bot plays; no script
    std::vector<std::string> switches;
    std::string puzzleDirectory = ".";
    int pick = -1;        // record of every file puzzle; -1: the drawn one
    long long ticks = -1; // -1: as long as the script
    std::vector<std::string> fields;
    std::string script; // empty: standard input
    std::string record; // recording to write
    std::string replay; // recording to run in place of a script
};

int fail(const std::string& message) {
    std::fprintf(stderr, "vorkane-sim: %s\n%s", message.c_str(), usage);
    return 2;
}

// A file that cannot be used, or a record number out of range: one line, without the usage.
int fail_with(const std::string& message) {
    std::fprintf(stderr, "vorkane-sim: %s\n", message.c_str());
    return 2;
}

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

// Reads the options; returns an exit status, or -1 to go on.
int parse_options(int argc, char** argv, SimOptions* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue = arg == "--seed" || arg == "--switch" || arg == "--puzzle-dir" ||
                          arg == "--pick" || arg == "--ticks" || arg == "--fields" ||
                          arg == "--record" || arg == "--replay";
        if (takesValue && i + 1 >= argc) return fail("option " + arg + " needs a value");
        const char* value = takesValue ? argv[++i] : nullptr;
        long long number = 0;
        if (arg == "--seed") {
            if (!parse_number(value, 0, 4294967295LL, &number))
                return fail("bad value for --seed: \"" + std::string(value) + "\"");
            options->seeded = true;
            options->seed = static_cast<unsigned>(number);
        } else if (arg == "--ticks") {
            if (!parse_number(value, 0, most_script_ticks, &number))
                return fail_with("bad value for --ticks: \"" + std::string(value) + "\" (0 to " +
                                 std::to_string(most_script_ticks) + ")");
            options->ticks = number;
        } else if (arg == "--pick") {
            if (!parse_number(value, 0, puzzles_per_group - 1, &number))
                return fail_with("bad value for --pick: \"" + std::string(value) + "\" (0 to 199)");
            options->pick = static_cast<int>(number);
        } else if (arg == "--record") {
            options->record = value;
        } else if (arg == "--replay") {
            options->replay = value;
        } else if (arg == "--switch") {
            options->switches.push_back(value);
        } else if (arg == "--puzzle-dir") {
            options->puzzleDirectory = value;
        } else if (arg == "--fields") {
            for (const std::string& name : split_fields(value)) {
                if (!is_state_field(name))
                    return fail("unknown field \"" + name + "\" in --fields");
                options->fields.push_back(name);
            }
        } else if (arg == "--start") {
            options->start = true;
        } else if (arg == "--greeting") {
            options->greeting = true;
        } else if (arg == "--quiet") {
            options->quiet = true;
        } else if (arg == "--bot") {
            options->bot = true;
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
    if (options->bot && !options->script.empty())
        return fail("--bot plays without a script: \"" + options->script + "\"");
    // The window starts a game only from the input, so a recording must too.
    if (!options->record.empty() && options->start)
        return fail("--start cannot be recorded: start the game with Mark");
    bool startChosen = options->seeded || options->start || options->greeting || options->bot ||
                       options->pick >= 0 || options->ticks >= 0 || !options->switches.empty() ||
                       !options->script.empty() || !options->record.empty();
    if (!options->replay.empty() && startChosen)
        return fail("--replay takes the input, the seeds and the switches from the recording");
    return -1;
}

void print_events() {
    for (const SimEvent& event : sim_events) {
        std::fputs(format_event(event).c_str(), stdout);
        std::fputc('\n', stdout);
    }
    sim_events.clear();
}

std::vector<std::string> printed_fields;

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
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    for (long long n = 0; n < replay.totalTicks && !replay.over; ++n) {
        run_tick_holding(no_input);
        if (after_tick) after_tick();
    }
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    int status = parse_options(argc, argv, &options);
    if (status >= 0) return status;

    std::vector<ScriptLine> script;
    std::string error;
    bool replaying = !options.replay.empty();
    if (replaying && !begin_playback(options.replay, &error)) return fail_with(error);
    if (!options.record.empty() && !begin_recording(options.record, &error))
        return fail_with(error);
    if (replaying) options.greeting = replay.start.greeting != 0;
    if (!options.bot && !replaying) {
        std::FILE* file = options.script.empty() ? stdin : std::fopen(options.script.c_str(), "r");
        if (!file) return fail("cannot read script \"" + options.script + "\"");
        bool parsed = parse_script(file, &script, &error);
        if (file != stdin) std::fclose(file);
        if (!parsed) return fail_with(error);
    }

    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const bool printing = !options.quiet;
    if (printing) start_recording();
    use_scripted_input();
    sim_tick = 0;
    start_like_program(options.puzzleDirectory.c_str(), options.greeting);
    for (const std::string& assignment : options.switches)
        if (!set_switch(assignment, &error)) return fail("bad --switch: " + error);
    game_seed_fixed = options.seeded;
    game_fixed_seed = options.seed;
    file_puzzle_pick = options.pick;
    if (options.start) start_game();
    if (printing) print_events();
    // The bot plays a file puzzle by its record's stored plan where that plan still works.
    static PlanSet plans;
    bool havePlans = false;
    if (options.bot && puzzleFilesLoaded &&
        !read_plans_in(options.puzzleDirectory, groupData, &plans, &havePlans, &error))
        return fail_with(error);

    long long scriptTicks = 0;
    for (const ScriptLine& line : script)
        scriptTicks += line.count;
    printed_fields = options.fields;
    if (replaying)
        run_replay(printing ? print_tick : nullptr);
    else if (options.bot)
        run_and_report_bot(options.ticks >= 0 ? options.ticks : LLONG_MAX,
                           havePlans ? &plans : nullptr, printing ? print_tick : nullptr);
    else
        run_script(script, options.ticks >= 0 ? options.ticks : scriptTicks,
                   printing ? print_tick : nullptr);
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
