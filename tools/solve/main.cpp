// vorkane-solve: prints a vorkane-sim script that plays from the start of a game through the
// first puzzle of a stage, taken as a given record of the puzzle files, to the best perfect it
// knows: the search's, or the record's stored plan where that is better.
#include "plans.h"
#include "solve.h"

#include "play/play.h"

#include <cstdlib>
#include <string>

namespace {

const char* const usage =
    "usage: vorkane-solve --stage S --pick K [--puzzle-dir DIR] [--budget N] [--memory MIB]\n"
    "--budget is the search nodes (400000 by default); --memory bounds what one search holds\n"
    "(2048 MiB by default, 1 to 65536): a search that reaches it ends with its best result so\n"
    "far, and a line on standard error says so.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "vorkane-solve: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long long stage = -1, pick = -1;
    SolveLimits limits;
    limits.nodeBudget = 400000;
    std::string directory = ".";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        bool known = arg == "--stage" || arg == "--pick" || arg == "--puzzle-dir" ||
                     arg == "--budget" || arg == "--memory";
        if (!known) return fail("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return fail("option " + arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--puzzle-dir") {
            directory = value;
        } else if (arg == "--stage" && !parse_number(value, 0, stage_count - 1, &stage)) {
            return fail("bad value for --stage: \"" + std::string(value) + "\" (0 to 8)");
        } else if (arg == "--pick" && !parse_number(value, 0, puzzles_per_group - 1, &pick)) {
            return fail("bad value for --pick: \"" + std::string(value) + "\" (0 to 199)");
        } else if (arg == "--budget" && !parse_number(value, 1, 1LL << 40, &limits.nodeBudget)) {
            return fail("bad value for --budget: \"" + std::string(value) + "\"");
        } else if (arg == "--memory" && !parse_search_memory(value, &limits.memoryBytes)) {
            return fail("bad value for --memory: \"" + std::string(value) + "\" " +
                        search_memory_range);
        }
    }
    if (stage < 0 || pick < 0) return fail("--stage and --pick are needed");

    use_scripted_input();
    start_like_program(directory.c_str(), false);
    if (!puzzleFilesLoaded)
        return fail("no complete GROUP.NEW and STEPS.BIN in \"" + directory + "\"");
    const StageInfo& info = stage_table[stage];
    int group = find_puzzle_group(info.width, info.waves[0].depth);
    SolvePuzzle puzzle;
    int badRow = 0, badCol = 0;
    if (!read_record(groupData, group, static_cast<int>(pick), &puzzle, &badRow, &badCol))
        return fail("record " + std::to_string(pick) + " of group " + std::to_string(group) +
                    " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                    ", column " + std::to_string(badCol));

    sw_stage_select = static_cast<int>(stage);
    file_puzzle_pick = static_cast<int>(pick);
    start_game();
    std::vector<InputSet> plan;
    while (game_state.puzzleDepth == 0) {
        plan.push_back(no_input);
        scripted_inputs = no_input;
        update_tick();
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
    if (const std::vector<InputSet>* stored =
            found ? stored_plan_of(plans, group, static_cast<int>(pick)) : nullptr) {
        int steps = perfect_from_here(*stored);
        if (steps >= 0 && (!result.havePlan || steps < result.stepsUsed)) {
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
    std::printf("# vorkane-sim --start --switch STAGE_SELECT=%lld --pick %lld --puzzle-dir %s\n"
                "# a perfect with stepsUsed %d, par %d\n",
                stage, pick, directory.c_str(), result.stepsUsed, game_state.stepsPar);
    write_script(stdout, plan_script(plan));
    return 0;
}
