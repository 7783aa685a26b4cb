// vorkane-solve: prints a vorkane-sim script that plays from the start of a game through the
// first puzzle of a stage, taken as a given record of the puzzle files, to the best perfect it
// knows: the search's, or the record's stored plan where that is better. Or the same for a
// record met at any of its starts, as the plan from the moment it appears.
#include "plans.h"
#include "solve.h"
#include "starts.h"

#include "play/play.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

const char* const usage =
    "usage: vorkane-solve --stage S --pick K [--puzzle-dir DIR] [--budget N] [--memory MIB]\n"
    "       vorkane-solve --group G --record K [--start N] [--puzzle-dir DIR] [--budget N]\n"
    "                     [--memory MIB]\n"
    "--stage plays the first puzzle of stage S (0 to 8) as record K; --group solves record K of\n"
    "group G (0 to 16) where it is met at its start N (0 by default; --help-starts lists them)\n"
    "and prints the plan from the moment it appears.\n"
    "--budget is the search nodes (400000 by default); --memory bounds what one search holds\n"
    "(2048 MiB by default, 1 to 65536): a search that reaches it ends with its best result so\n"
    "far, and a line on standard error says so.\n";

// Gives back 2, so main can return the call itself; a run in which no perfect turns up ends with 1
// instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "vorkane-solve: %s\n", message.c_str());
    return 2;
}

struct Options {
    long long stage = -1, pick = -1, group = -1, start = 0;
    SolveLimits limits;
    std::string directory = ".";
};

// Reads the value of one of the options that take one; an exit status on a bad one, else -1.
int take_value(const std::string& arg, const std::string& value, Options* o) {
    if (arg == "--puzzle-dir") {
        o->directory = value;
        return -1;
    }
    if (arg == "--memory") {
        if (parse_search_memory(value.c_str(), &o->limits.memoryBytes)) return -1;
        return fail("bad value for --memory: \"" + value + "\" " + search_memory_range);
    }
    std::string error;
    if (take_number_option(arg, value,
                           {{"--stage", 0, stage_count - 1, &o->stage, " (0 to 8)"},
                            {"--pick", 0, puzzles_per_group - 1, &o->pick, " (0 to 199)"},
                            {"--record", 0, puzzles_per_group - 1, &o->pick, " (0 to 199)"},
                            {"--group", 0, puzzle_group_count - 1, &o->group, " (0 to 16)"},
                            {"--start", 0, max_record_starts - 1, &o->start, " (0 to 3)"},
                            {"--budget", 1, 1LL << 40, &o->limits.nodeBudget, ""}},
                           &error))
        return -1;
    return fail(error);
}

void print_starts() {
    for (int g = 0; g < puzzle_group_count; ++g)
        for (RecordStart start : record_starts(g))
            std::printf("group %d: %s\n", g, start_name(start).c_str());
}

// Reads the options; -1 when the program goes on, else its exit status.
int parse_options(int argc, char** argv, Options* o) {
    o->limits.nodeBudget = 400000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "--help-starts") {
            arg == "--help" ? (void)std::fputs(usage, stdout) : print_starts();
            return 0;
        }
        const char* const named[] = {"--stage",  "--pick",  "--puzzle-dir", "--budget",
                                     "--memory", "--group", "--record",     "--start"};
        if (std::find(std::begin(named), std::end(named), arg) == std::end(named))
            return fail("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return fail("option " + arg + " needs a value");
        const int status = take_value(arg, argv[++i], o);
        if (status >= 0) return status;
    }
    const bool byStage = o->stage >= 0, byGroup = o->group >= 0;
    if (byStage == byGroup || o->pick < 0)
        return fail("--stage and --pick, or --group and --record, are needed");
    if (byGroup && o->start >= static_cast<long long>(record_starts(o->group).size()))
        return fail("bad value for --start: \"" + std::to_string(o->start) + "\" (group " +
                    std::to_string(o->group) + " has starts 0 to " +
                    std::to_string(record_starts(o->group).size() - 1) + ")");
    return -1;
}

// The puzzle files of the options' folder and the record they name; an exit status when they
// cannot be read, else -1.
int load_record(const Options& o, int* group, SolvePuzzle* puzzle) {
    use_scripted_input();
    start_like_program(o.directory.c_str(), false);
    if (!puzzleFilesLoaded)
        return fail("no complete GROUP.NEW and STEPS.BIN in \"" + o.directory + "\"");
    const StageInfo& info = stage_table[o.stage >= 0 ? o.stage : 0];
    *group = o.group >= 0 ? static_cast<int>(o.group)
                          : find_puzzle_group(info.width, info.waves[0].depth);
    int badRow = 0, badCol = 0;
    if (!read_record(groupData, *group, static_cast<int>(o.pick), puzzle, &badRow, &badCol))
        return fail("record " + std::to_string(o.pick) + " of group " + std::to_string(*group) +
                    " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                    ", column " + std::to_string(badCol));
    return -1;
}

// Plays on to the moment the record appears: from the title through a game's start to the first
// puzzle of the stage, the inputs kept in *plan, or straight to its start.
void reach_record(const Options& o, const SolvePuzzle& puzzle, RecordStart start,
                  std::vector<InputSet>* plan) {
    file_puzzle_pick = static_cast<int>(o.pick);
    if (o.stage < 0) {
        start_record_puzzle(puzzle, start);
        return;
    }
    rule_switches.stageSelect = static_cast<int>(o.stage);
    start_game();
    while (game_state.puzzleDepth == 0) {
        plan->push_back(no_input);
        scripted_inputs = no_input;
        update_tick();
    }
}

// The record's stored plan in place of the search's, where it is better from here.
int take_stored_plan(const Options& o, int group, SolveResult* result) {
    static PlanSet plans;
    bool found = false;
    std::string error;
    if (!read_plans_in(o.directory, groupData, &plans, &found, &error)) return fail(error);
    int steps = -1;
    const std::vector<InputSet>* stored =
        found ? best_stored_plan(plans, group, static_cast<int>(o.pick), &steps) : nullptr;
    if (stored && (!result->havePlan || steps < result->stepsUsed)) {
        result->plan = *stored;
        result->stepsUsed = steps;
        result->havePlan = true;
    }
    return -1;
}

void say_how_good(const SolveResult& result) {
    if (result.stepsUsed == result.bound)
        std::fprintf(stderr, "vorkane-solve: %d steps, proven the fewest\n", result.stepsUsed);
    else if (result.bound >= 0)
        std::fprintf(stderr, "vorkane-solve: %d steps, not proven the fewest (lower bound %d)\n",
                     result.stepsUsed, result.bound);
    else
        std::fprintf(stderr, "vorkane-solve: %d steps, not proven the fewest\n", result.stepsUsed);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    int status = parse_options(argc, argv, &o);
    if (status >= 0) return status;
    int group = 0;
    SolvePuzzle puzzle;
    status = load_record(o, &group, &puzzle);
    if (status >= 0) return status;
    const RecordStart start =
        o.stage >= 0 ? RecordStart{static_cast<int>(o.stage), 0} : record_starts(group)[o.start];
    std::vector<InputSet> plan;
    reach_record(o, puzzle, start, &plan);
    SolveLimits limits = o.limits;
    limits.perfectOnly = true;
    SolveResult result = solve_current_puzzle(limits);
    if (result.memoryBound)
        std::fprintf(stderr,
                     "vorkane-solve: the memory bound (%lld MiB) ended the search after %lld "
                     "nodes, with its best result so far\n",
                     limits.memoryBytes >> 20, result.nodes);
    status = take_stored_plan(o, group, &result);
    if (status >= 0) return status;
    if (!result.havePlan) {
        std::fprintf(stderr, "vorkane-solve: %s\n",
                     result.outcome == NoPerfect ? "the puzzle has no perfect"
                     : result.memoryBound        ? "no perfect found within the memory bound"
                                                 : "no perfect found within the budget");
        return 1;
    }
    say_how_good(result);
    plan.insert(plan.end(), result.plan.begin(), result.plan.end());
    // On through the perfect's lines, 1.2 seconds after the puzzle ends.
    plan.insert(plan.end(), 90, no_input);
    if (o.stage >= 0)
        std::printf(
            "# vorkane-sim --start --switch STAGE_SELECT=%lld --pick %lld --puzzle-dir %s\n",
            o.stage, o.pick, o.directory.c_str());
    else
        std::printf("# record %lld of group %d at %s, from the moment it appears\n", o.pick, group,
                    start_name(start).c_str());
    std::printf("# a perfect with stepsUsed %d, par %d\n", result.stepsUsed, game_state.stepsPar);
    write_script(stdout, plan_script(plan));
    return 0;
}
