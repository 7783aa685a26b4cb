// The solver's use from outside: the standard start of a record, replays of plans from where
// the game stands, the records of the puzzle files and plans as scripts (replays from a start are
// in starts.cpp). The search itself is in search.cpp, the moves it plays in moves.cpp.
#include "solve.h"
#include "starts.h"

#include "play/play.h"

void start_standard_puzzle(const SolvePuzzle& puzzle) {
    start_record_puzzle(puzzle, standard_start(puzzle));
}

int standard_room(const SolvePuzzle& puzzle) {
    start_standard_puzzle(puzzle);
    return game_state.platformLength - game_state.puzzleFront;
}

SolveResult solve_puzzle(const SolvePuzzle& puzzle, const SolveLimits& limits) {
    start_standard_puzzle(puzzle);
    return solve_current_puzzle(limits);
}

int roll_step_ticks() {
    int ticks = 0;
    for (float remaining = 1.0f; remaining > 0; remaining -= roll_speed * tick_step)
        ++ticks;
    return ticks;
}

int perfect_from_here(const std::vector<InputSet>& plan) {
    const ProgramState before = save_program();
    int stepsUsed = -1;
    {
        QuietRules quiet;
        // Stopped as soon as the plan has failed: a lost game would go on to the title, whose
        // state no program copy keeps.
        const GameState& g = game_state;
        for (size_t t = 0;
             t < plan.size() && g.perfectTimer == 0 && g.perfectPossible && g.gameOverTime == 0;
             ++t) {
            scripted_inputs = plan[t];
            update_tick();
        }
        if (g.perfectTimer > 0) stepsUsed = g.stepsUsed;
    }
    load_program(before);
    return stepsUsed;
}

int record_on_platform() {
    const GameState& g = game_state;
    const int group = find_puzzle_group(g.platformWidth, g.puzzleDepth);
    if (!puzzleFilesLoaded || group < 0 || g.stepsPar < 0) return -1;
    for (int k = 0; k < puzzles_per_group; ++k) {
        SolvePuzzle record;
        int badRow = 0, badCol = 0;
        if (!read_record(groupData, group, k, &record, &badRow, &badCol)) continue;
        bool same = true;
        for (int r = 0; r < record.depth && same; ++r)
            for (int c = 0; c < record.width && same; ++c) {
                CubeType type =
                    g.puzzle[r][c] == CubeType::Hidden ? CubeType::Normal : g.puzzle[r][c];
                same = type == record.cells[r][c];
            }
        if (same) return k;
    }
    return -1;
}

bool read_record(const signed char* groups, int g, int k, SolvePuzzle* puzzle, int* badRow,
                 int* badCol) {
    static const CubeType codes[] = {CubeType::Normal, CubeType::Green, CubeType::Black};
    *puzzle = {puzzle_groups[g].width, puzzle_groups[g].depth, {}};
    const signed char* record = groups + g * group_bytes + k * record_bytes;
    for (int r = 0; r < puzzle->depth; ++r)
        for (int c = 0; c < puzzle->width; ++c) {
            signed char code = record[r * record_row_bytes + c];
            if (code < 0 || code > 2) {
                *badRow = r;
                *badCol = c;
                return false;
            }
            puzzle->cells[r][c] = codes[code];
        }
    return true;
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
