// make-puzzles: writes GROUP.NEW and STEPS.BIN of records whose best perfect the solver has
// proven, each par one more than that optimum. Deterministic from its seed: each group draws
// from a generator of its own, so groups can be made apart, in parallel, and agree.
#include "solve.h"

#include "shell/shell.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const usage =
    "usage: make-puzzles --seed N --out DIR [--groups G,G,...] [--records N] [--budget N]\n"
    "                    [--jobs N]\n"
    "       make-puzzles --check DIR [--groups G,G,...] [--records N] [--budget N]\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "make-puzzles: %s\n", message.c_str());
    return 2;
}

// One group's records and pars, and what was learnt making them.
struct GroupMade {
    signed char records[puzzles_per_group][record_bytes];
    signed char pars[puzzles_per_group];
    int needAdvantage;
    int tried;
    double seconds;
    double medianSeconds; // of one record's solving, kept or not
    double slowestSeconds;
};

// A record drawn around the default mix: green and black shares vary from record to record.
SolvePuzzle draw_record(int g, std::mt19937* random) {
    SolvePuzzle puzzle{puzzle_groups[g].width, puzzle_groups[g].depth, {}};
    int green = 20 + static_cast<int>((*random)() % 21);
    int black = 10 + static_cast<int>((*random)() % 21);
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c) {
            int x = static_cast<int>((*random)() % 100);
            puzzle.cells[r][c] = x < green ? Green : x < green + black ? Black : Normal;
        }
    return puzzle;
}

bool worth_solving(const SolvePuzzle& puzzle) {
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            if (puzzle.cells[r][c] != Black) return true;
    return false;
}

std::string cells_text(const SolvePuzzle& puzzle) {
    std::string text;
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            text += static_cast<char>('0' + puzzle.cells[r][c]);
    return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws until the group is full. In groups of depth 4 or more every fourth record must need
// Advantage: without it, the lower bound proves that even its par is out of reach.
void make_group(int g, unsigned seed, int records, long long budget, GroupMade* made) {
    std::mt19937 random(seed * 131u + static_cast<unsigned>(g));
    std::set<std::string> kept;
    *made = {};
    SolveLimits limits;
    limits.nodeBudget = budget;
    limits.perfectOnly = true;
    limits.aboveBound = false;
    auto start = std::chrono::steady_clock::now();
    std::vector<double> times;
    for (int k = 0; k < records;) {
        SolvePuzzle puzzle = draw_record(g, &random);
        ++made->tried;
        if (!worth_solving(puzzle) || kept.count(cells_text(puzzle))) continue;
        auto solveStart = std::chrono::steady_clock::now();
        SolveResult best = solve_puzzle(puzzle, limits);
        bool needAdvantage = false;
        if (best.outcome == SolvedPerfect && puzzle.depth >= 4 && k % 4 == 0) {
            int room = standard_room(puzzle);
            needAdvantage = relaxed_steps_bound(puzzle, room, false, room) > best.stepsUsed + 1;
        }
        times.push_back(seconds_since(solveStart));
        if (best.outcome != SolvedPerfect || best.stepsUsed < 2) continue;
        if (puzzle.depth >= 4 && k % 4 == 0 && !needAdvantage) continue;
        kept.insert(cells_text(puzzle));
        for (int r = 0; r < puzzle.depth; ++r)
            for (int c = 0; c < puzzle.width; ++c)
                made->records[k][r * record_row_bytes + c] =
                    static_cast<signed char>(puzzle.cells[r][c] == Green   ? 1
                                             : puzzle.cells[r][c] == Black ? 2
                                                                           : 0);
        made->pars[k] = static_cast<signed char>(best.stepsUsed + 1);
        made->needAdvantage += needAdvantage ? 1 : 0;
        ++k;
    }
    made->seconds = seconds_since(start);
    std::sort(times.begin(), times.end());
    made->medianSeconds = times.empty() ? 0 : times[times.size() / 2];
    made->slowestSeconds = times.empty() ? 0 : times.back();
}

// Solves every record again and plays the plan through the rules with the record's par: the
// best play must earn "TRUE GENIUS!!" at exactly par - 1. Returns an exit status.
int check_records(const std::string& directory, const std::vector<int>& groups, int records,
                  long long budget) {
    load_puzzle_files_from(directory.c_str());
    if (!puzzleFilesLoaded)
        return fail("no complete GROUP.NEW and STEPS.BIN in \"" + directory + "\"");
    SolveLimits limits;
    limits.nodeBudget = budget;
    limits.perfectOnly = true;
    limits.aboveBound = false;
    int failures = 0;
    for (int g : groups)
        for (int k = 0; k < records; ++k) {
            SolvePuzzle puzzle;
            int badRow = 0, badCol = 0;
            if (!read_record(groupData, g, k, &puzzle, &badRow, &badCol))
                return fail("record " + std::to_string(k) + " of group " + std::to_string(g) +
                            " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                            ", column " + std::to_string(badCol));
            int par = stepsData[g * puzzles_per_group + k];
            SolveResult best = solve_puzzle(puzzle, limits);
            int stepsUsed = -1;
            std::string title = best.outcome == SolvedPerfect
                                    ? replay_standard(puzzle, par, best.plan, &stepsUsed)
                                    : std::string();
            if (title == "TRUE GENIUS!!" && stepsUsed == par - 1) continue;
            ++failures;
            std::printf("group %d record %d: par %d, solver %s, replay \"%s\" at %d\n", g, k, par,
                        best.outcome == SolvedPerfect ? "proven" : "unproven", title.c_str(),
                        stepsUsed);
        }
    std::printf("%d of %d records checked false\n", failures,
                static_cast<int>(groups.size()) * records);
    return failures ? 1 : 0;
}

bool write_file(const std::string& path, const signed char* bytes, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool good = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && good;
}

} // namespace

int main(int argc, char** argv) {
    long long seed = -1, budget = 30000, jobs = 2, records = puzzles_per_group;
    std::string out, check;
    std::vector<int> groups;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        bool known = arg == "--seed" || arg == "--out" || arg == "--groups" || arg == "--records" ||
                     arg == "--budget" || arg == "--jobs" || arg == "--check";
        if (!known) return fail("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return fail("option " + arg + " needs a value");
        const char* value = argv[++i];
        long long number = 0;
        if (arg == "--out") {
            out = value;
        } else if (arg == "--check") {
            check = value;
        } else if (arg == "--records") {
            if (!parse_number(value, 1, puzzles_per_group, &records))
                return fail("bad value for --records: \"" + std::string(value) + "\" (1 to 200)");
        } else if (arg == "--groups") {
            std::string text = value;
            for (size_t at = 0; at <= text.size();) {
                size_t end = std::min(text.find(',', at), text.size());
                if (!parse_number(text.substr(at, end - at).c_str(), 0, puzzle_group_count - 1,
                                  &number))
                    return fail("bad value for --groups: \"" + text + "\" (0 to 16, by commas)");
                groups.push_back(static_cast<int>(number));
                at = end + 1;
            }
        } else if (!parse_number(value, arg == "--seed" ? 0 : 1,
                                 arg == "--seed" ? 4294967295LL : 1LL << 40, &number)) {
            return fail("bad value for " + arg + ": \"" + std::string(value) + "\"");
        } else {
            (arg == "--seed" ? seed : arg == "--budget" ? budget : jobs) = number;
        }
    }
    if (groups.empty())
        for (int g = 0; g < puzzle_group_count; ++g)
            groups.push_back(g);
    if (!check.empty()) {
        reset_program_state();
        use_scripted_input();
        return check_records(check, groups, static_cast<int>(records), budget);
    }
    if (seed < 0 || out.empty()) return fail("--seed and --out are needed");

    // Each group is made in a child process of its own, jobs at a time, and comes back
    // through a pipe.
    static signed char groupFile[group_file_size];
    static signed char stepsFile[steps_file_size];
    std::printf("group width depth tried advantage pars seconds solve-median solve-slowest\n");
    for (size_t first = 0; first < groups.size(); first += static_cast<size_t>(jobs)) {
        std::vector<std::pair<int, pid_t>> running;
        std::vector<int> pipes;
        for (size_t i = first; i < groups.size() && i < first + static_cast<size_t>(jobs); ++i) {
            int ends[2];
            if (pipe(ends) != 0) return fail("cannot make a pipe");
            pid_t child = fork();
            if (child == 0) {
                close(ends[0]);
                reset_program_state();
                static GroupMade made;
                make_group(groups[i], static_cast<unsigned>(seed), static_cast<int>(records),
                           budget, &made);
                const char* at = reinterpret_cast<const char*>(&made);
                for (size_t left = sizeof made; left > 0;) {
                    ssize_t n = write(ends[1], at, left);
                    if (n <= 0) _exit(1);
                    at += n;
                    left -= static_cast<size_t>(n);
                }
                _exit(0);
            }
            close(ends[1]);
            running.push_back({groups[i], child});
            pipes.push_back(ends[0]);
        }
        for (size_t i = 0; i < running.size(); ++i) {
            static GroupMade made;
            char* at = reinterpret_cast<char*>(&made);
            size_t got = 0;
            ssize_t n = 0;
            while (got < sizeof made && (n = read(pipes[i], at + got, sizeof made - got)) > 0)
                got += static_cast<size_t>(n);
            close(pipes[i]);
            int status = 0;
            waitpid(running[i].second, &status, 0);
            if (got != sizeof made) return fail("a group maker failed");
            int g = running[i].first;
            std::memcpy(groupFile + g * group_bytes, made.records, sizeof made.records);
            std::memcpy(stepsFile + g * puzzles_per_group, made.pars, sizeof made.pars);
            auto range = std::minmax_element(made.pars, made.pars + records);
            std::printf("%d %d %d %d %d %d..%d %.1f %.3f %.3f\n", g, puzzle_groups[g].width,
                        puzzle_groups[g].depth, made.tried, made.needAdvantage, *range.first,
                        *range.second, made.seconds, made.medianSeconds, made.slowestSeconds);
            std::fflush(stdout);
        }
    }
    if (!write_file(out + "/GROUP.NEW", groupFile, sizeof groupFile) ||
        !write_file(out + "/STEPS.BIN", stepsFile, sizeof stepsFile))
        return fail("cannot write the puzzle files in \"" + out + "\"");
    return 0;
}
