#include "solve.h"

#include "shell/shell.h"

SolveResult solve_current_puzzle(const SolveLimits&) {
    SolveResult result{};
    result.outcome = OutOfBudget;
    return result;
}

void start_standard_puzzle(const SolvePuzzle&) {}

SolveResult solve_puzzle(const SolvePuzzle& puzzle, const SolveLimits& limits) {
    start_standard_puzzle(puzzle);
    return solve_current_puzzle(limits);
}

std::vector<ScriptLine> plan_script(const std::vector<InputSet>& plan) {
    std::vector<ScriptLine> script;
    for (InputSet inputs : plan) {
        if (!script.empty() && script.back().inputs == inputs)
            ++script.back().count;
        else
            script.push_back({1, inputs});
    }
    return script;
}

void write_script(std::FILE* file, const std::vector<ScriptLine>& script) {
    for (const ScriptLine& line : script)
        std::fprintf(file, "%lld %s\n", line.count, format_inputs(line.inputs).c_str());
}
