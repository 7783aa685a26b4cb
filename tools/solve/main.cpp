// vorkane-solve: prints a vorkane-sim script that plays from the start of a game through the
// first puzzle of a stage, taken as a given record of the puzzle files, to the best perfect it
// knows: the search's, or the record's stored plan where that is better. Or the same for a
// record met at any of its starts, as the plan from the moment it appears.
#include "plans.h"
#include "solve.h"
#include "starts.h"

#include "play/play.h"

#include <cstdlib>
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

int fail(const std::string& message) {
    std::fprintf(stderr, "vorkane-solve: %s\n", message.c_str());
    return 2;
}

struct Options {
    long long stage = -1, pick = -1, group = -1, start = 0;
    SolveLimits limits;
    std::string directory = ".";
};

// Reads the options; -1 when the program goes on, else its exit status.
int parse_options(int argc, char** argv, Options* o) {
    o->limits.nodeBudget = 400000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--help-starts") {
            for (int g = 0; g < puzzle_group_count; ++g)
                for (RecordStart start : record_starts(g))
                    std::printf("group %d: %s\n", g, start_name(start).c_str());
            return 0;
        }
        bool known = arg == "--stage" || arg == "--pick" || arg == "--puzzle-dir" ||
                     arg == "--budget" || arg == "--memory" || arg == "--group" ||
                     arg == "--record" || arg == "--start";
        if (!known) return fail("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return fail("option " + arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--puzzle-dir") {
            o->directory = value;
            continue;
        }
        if (arg == "--memory") {
            if (!parse_search_memory(value.c_str(), &o->limits.memoryBytes))
                return fail("bad value for --memory: \"" + value + "\" " + search_memory_range);
            continue;
        }
        struct Range {
            const char* name;
            long long low, high, *to;
        } ranges[] = {
            {"--stage", 0, stage_count - 1, &o->stage},
            {"--pick", 0, puzzles_per_group - 1, &o->pick},
            {"--record", 0, puzzles_per_group - 1, &o->pick},
            {"--group", 0, puzzle_group_count - 1, &o->group},
            {"--start", 0, max_record_starts - 1, &o->start},
            {"--budget", 1, 1LL << 40, &o->limits.nodeBudget},
        };
        for (const Range& r : ranges)
            if (arg == r.name && !parse_number(value.c_str(), r.low, r.high, r.to))
                return fail("bad value for " + arg + ": \"" + value + "\" (" +
                            std::to_string(r.low) + " to " + std::to_string(r.high) + ")");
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

} // namespace

int main(int argc, char** argv) {
    Options o;
    const int status = parse_options(argc, argv, &o);
    if (status >= 0) return status;
    SolveLimits limits = o.limits;
    const std::string& directory = o.directory;
    const long long pick = o.pick;

    use_scripted_input();
    start_like_program(directory.c_str(), false);
    if (!puzzleFilesLoaded)
        return fail("no complete GROUP.NEW and STEPS.BIN in \"" + directory + "\"");
    const StageInfo& info = stage_table[o.stage >= 0 ? o.stage : 0];
    const int group = o.group >= 0 ? static_cast<int>(o.group)
                                   : find_puzzle_group(info.width, info.waves[0].depth);
    SolvePuzzle puzzle;
    int badRow = 0, badCol = 0;
    if (!read_record(groupData, group, static_cast<int>(pick), &puzzle, &badRow, &badCol))
        return fail("record " + std::to_string(pick) + " of group " + std::to_string(group) +
                    " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                    ", column " + std::to_string(badCol));

    file_puzzle_pick = static_cast<int>(pick);
    std::vector<InputSet> plan;
    const RecordStart start =
        o.stage >= 0 ? RecordStart{static_cast<int>(o.stage), 0} : record_starts(group)[o.start];
    if (o.stage >= 0) {
        sw_stage_select = static_cast<int>(o.stage);
        start_game();
        while (game_state.puzzleDepth == 0) {
            plan.push_back(no_input);
            scripted_inputs = no_input;
            update_tick();
        }
    } else {
        start_record_puzzle(puzzle, start);
    }
    limits.perfectOnly = true;
    SolveResult result = solve_current_puzzle(limits);
    if (result.memoryBound)
        std::fprintf(stderr,
                     "vorkane-solve: the memory bound (%lld MiB) ended the search after %lld "
                     "nodes, with its best result so far\n",
                     limits.memoryBytes >> 20, result.nodes);
    static PlanSet plans;
    bool found = false;
    std::string error;
    if (!read_plans_in(directory, groupData, &plans, &found, &error)) return fail(error);
    int steps = -1;
    if (const std::vector<InputSet>* stored =
            found ? best_stored_plan(plans, group, static_cast<int>(pick), &steps) : nullptr) {
        if (!result.havePlan || steps < result.stepsUsed) {
            result.plan = *stored;
            result.stepsUsed = steps;
            result.havePlan = true;
        }
    }
    if (!result.havePlan) {
        std::fprintf(stderr, "vorkane-solve: %s\n",
                     result.outcome == NoPerfect ? "the puzzle has no perfect"
                     : result.memoryBound        ? "no perfect found within the memory bound"
                                                 : "no perfect found within the budget");
        return 1;
    }
    if (result.stepsUsed == result.bound)
        std::fprintf(stderr, "vorkane-solve: %d steps, proven the fewest\n", result.stepsUsed);
    else if (result.bound >= 0)
        std::fprintf(stderr, "vorkane-solve: %d steps, not proven the fewest (lower bound %d)\n",
                     result.stepsUsed, result.bound);
    else
        std::fprintf(stderr, "vorkane-solve: %d steps, not proven the fewest\n", result.stepsUsed);
    plan.insert(plan.end(), result.plan.begin(), result.plan.end());
    // On through the perfect's lines, 1.2 seconds after the puzzle ends.
    plan.insert(plan.end(), 90, no_input);
    if (o.stage >= 0)
        std::printf(
            "# vorkane-sim --start --switch STAGE_SELECT=%lld --pick %lld --puzzle-dir %s\n",
            o.stage, pick, directory.c_str());
    else
        std::printf("# record %lld of group %d at %s, from the moment it appears\n", pick, group,
                    start_name(start).c_str());
    std::printf("# a perfect with stepsUsed %d, par %d\n", result.stepsUsed, game_state.stepsPar);
    write_script(stdout, plan_script(plan));
    return 0;
}
