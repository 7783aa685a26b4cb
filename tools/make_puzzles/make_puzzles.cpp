// make-puzzles: writes GROUP.NEW, STEPS.BIN and the plans file. Every record is made to a plan
// (design_record), the solver then looks for a shorter perfect, and the par is one more than
// the best plan found; the plans file keeps that plan, so a replay shows every par. --check
// replays every stored plan through the rules. Deterministic from the seed: each group draws
// from a generator of its own, so groups can be made apart, in parallel, and agree.
#include "plans.h"
#include "solve.h"

#include "play/play.h"
#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const usage =
    "usage: make-puzzles --seed N --out DIR [--groups G,G,...] [--records N] [--budget N]\n"
    "                    [--memory MIB] [--jobs N] [--quiet]\n"
    "       make-puzzles --check DIR [--groups G,G,...] [--records N]\n"
    "A run that makes only some groups or records writes GROUP.NEW.part, STEPS.BIN.part and\n"
    "PLANS.BIN.part, which the game does not load; --check reads those where no whole set is.\n"
    "--budget is the search nodes of each solve (4000 by default); --memory bounds what one\n"
    "search holds, in each job (2048 MiB by default, 1 to 65536): a search that reaches it ends\n"
    "with its best result so far, and a line on standard error says so.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "make-puzzles: %s\n", message.c_str());
    return 2;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Why a record needs Advantage for its par - 1, if it does.
enum AdvantageNeed : int { NotNeeded, NeededByBound, NeededBySearch };

// One group's records, pars and plans, and what was learnt making them.
struct GroupHead {
    signed char records[puzzles_per_group][record_bytes];
    signed char pars[puzzles_per_group];
    int made;
    int drawn;
    int needAdvantage[3]; // records by AdvantageNeed
    int proven;           // records whose best plan meets the lower bound
    int memoryBounds;     // searches the memory bound ended, whether their records were kept
    long long green, black, cells;
    double seconds;
    double medianSeconds; // of one record made
    double slowestSeconds;
};

struct GroupMade {
    GroupHead head;
    std::vector<InputSet> plans[puzzles_per_group];
};

// The base a record is made from, around a mix that leaves the default shares once the cubes
// the play lets fall have turned black.
SolvePuzzle draw_base(int g, std::mt19937* random) {
    SolvePuzzle puzzle{puzzle_groups[g].width, puzzle_groups[g].depth, {}};
    int green = 25 + static_cast<int>((*random)() % 15);
    int black = 10 + static_cast<int>((*random)() % 14);
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c) {
            int x = static_cast<int>((*random)() % 100);
            puzzle.cells[r][c] = x < green ? Green : x < green + black ? Black : Normal;
        }
    return puzzle;
}

int count_cells(const SolvePuzzle& puzzle, CubeType type) {
    int count = 0;
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            count += puzzle.cells[r][c] == type ? 1 : 0;
    return count;
}

std::string cells_text(const SolvePuzzle& puzzle) {
    std::string text;
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            text += static_cast<char>('0' + puzzle.cells[r][c]);
    return text;
}

signed char cell_code(CubeType type) {
    return static_cast<signed char>(type == Green ? 1 : type == Black ? 2 : 0);
}

// Without Advantage, can the record still be cleared perfect in `steps`? The lower bound says
// no cheaply where it can; else the search, with the budget the record was made with, decides.
AdvantageNeed advantage_need(const SolvePuzzle& puzzle, int steps, const SolveLimits& limits,
                             int* memoryBounds) {
    int room = standard_room(puzzle);
    if (relaxed_steps_bound(puzzle, room, false, steps, limits.boundVisits) > steps)
        return NeededByBound;
    SolveLimits without = limits;
    without.allowAdvantage = false;
    SolveResult result = solve_puzzle(puzzle, without);
    *memoryBounds += result.memoryBound ? 1 : 0;
    return result.havePlan && result.stepsUsed <= steps ? NotNeeded : NeededBySearch;
}

// Makes records until the group is full. The best plan must take at least 2 steps (no record
// is cleared by its first capturing resolution), and in groups of depth 4 or more every fourth
// record (0, 4, 8, ...) must need Advantage for its best count.
void make_group(int g, unsigned seed, int records, const SolveLimits& within, bool quiet,
                GroupMade* made) {
    std::mt19937 random(seed * 131u + static_cast<unsigned>(g));
    std::set<std::string> kept;
    made->head = {};
    GroupHead& head = made->head;
    SolveLimits limits = within;
    limits.perfectOnly = true;
    auto start = std::chrono::steady_clock::now();
    std::vector<double> times;
    for (int k = 0; k < records;) {
        auto recordStart = std::chrono::steady_clock::now();
        SolvePuzzle base = draw_base(g, &random);
        ++head.drawn;
        Design design;
        if (count_cells(base, Black) == base.width * base.depth) continue;
        const bool designed = design_record(base, within, &design);
        head.memoryBounds += design.memoryBounds;
        if (!designed || kept.count(cells_text(design.puzzle))) continue;
        const SolvePuzzle& puzzle = design.puzzle;
        SolveResult shorter = solve_puzzle(puzzle, limits);
        head.memoryBounds += shorter.memoryBound ? 1 : 0;
        int stepsUsed = -1;
        if (shorter.havePlan && shorter.stepsUsed < design.stepsUsed &&
            replay_standard(puzzle, shorter.stepsUsed + 1, shorter.plan, &stepsUsed) ==
                "TRUE GENIUS!!" &&
            stepsUsed == shorter.stepsUsed)
            design.plan = shorter.plan;
        else
            stepsUsed = design.stepsUsed;
        if (stepsUsed < 2) continue;
        AdvantageNeed need = puzzle.depth >= 4
                                 ? advantage_need(puzzle, stepsUsed, limits, &head.memoryBounds)
                                 : NotNeeded;
        if (puzzle.depth >= 4 && k % 4 == 0 && need == NotNeeded) continue;
        kept.insert(cells_text(puzzle));
        for (int r = 0; r < puzzle.depth; ++r)
            for (int c = 0; c < puzzle.width; ++c)
                head.records[k][r * record_row_bytes + c] = cell_code(puzzle.cells[r][c]);
        head.pars[k] = static_cast<signed char>(stepsUsed + 1);
        made->plans[k] = design.plan;
        ++head.needAdvantage[need];
        head.proven += shorter.bound == stepsUsed ? 1 : 0;
        head.green += count_cells(puzzle, Green);
        head.black += count_cells(puzzle, Black);
        head.cells += puzzle.width * puzzle.depth;
        times.push_back(seconds_since(recordStart));
        ++k;
        if (!quiet && (k % 25 == 0 || k == records)) {
            double so = seconds_since(start);
            std::fprintf(stderr,
                         "make-puzzles: group %d (%d x %d): %d of %d kept, %d drawn, %.0f s, "
                         "about %.0f s left\n",
                         g, puzzle.width, puzzle.depth, k, records, head.drawn, so,
                         so / k * (records - k));
        }
    }
    head.made = records;
    head.seconds = seconds_since(start);
    std::sort(times.begin(), times.end());
    head.medianSeconds = times.empty() ? 0 : times[times.size() / 2];
    head.slowestSeconds = times.empty() ? 0 : times.back();
}

// A group's making travels from its child process as the head, then each plan's length and
// inputs.
std::vector<char> serialize(const GroupMade& made) {
    std::vector<char> bytes(reinterpret_cast<const char*>(&made.head),
                            reinterpret_cast<const char*>(&made.head) + sizeof made.head);
    for (int k = 0; k < made.head.made; ++k) {
        size_t size = made.plans[k].size();
        const char* at = reinterpret_cast<const char*>(&size);
        bytes.insert(bytes.end(), at, at + sizeof size);
        at = reinterpret_cast<const char*>(made.plans[k].data());
        bytes.insert(bytes.end(), at, at + size * sizeof(InputSet));
    }
    return bytes;
}

bool deserialize(const std::vector<char>& bytes, GroupMade* made) {
    if (bytes.size() < sizeof made->head) return false;
    std::memcpy(&made->head, bytes.data(), sizeof made->head);
    size_t at = sizeof made->head;
    for (int k = 0; k < made->head.made; ++k) {
        size_t size = 0;
        if (bytes.size() - at < sizeof size) return false;
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        if ((bytes.size() - at) / sizeof(InputSet) < size) return false;
        made->plans[k].resize(size);
        std::memcpy(made->plans[k].data(), bytes.data() + at, size * sizeof(InputSet));
        at += size * sizeof(InputSet);
    }
    return at == bytes.size();
}

struct OutputFile {
    std::string path;
    const void* bytes;
    size_t size;
};

// Writes the file into a new temporary file beside it, with the mode a new file gets or the
// old one had, flushed to the disk and closed. False, with the reason in errno, when any step
// fails; the temporary file is then gone again.
bool write_temporary(const OutputFile& file, std::string* temporary) {
    std::string name = file.path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    const mode_t mask = umask(0);
    umask(mask);
    struct stat old;
    const mode_t mode = stat(file.path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~mask;
    bool good = fchmod(fd, mode) == 0;
    const char* at = static_cast<const char*>(file.bytes);
    for (size_t done = 0; good && done < file.size;) {
        ssize_t n = write(fd, at + done, file.size - done);
        if (n < 0 && errno == EINTR) continue;
        good = n > 0;
        if (good) done += static_cast<size_t>(n);
    }
    good = good && fsync(fd) == 0;
    int failure = good ? 0 : errno;
    if (close(fd) != 0 && good) {
        good = false;
        failure = errno;
    }
    if (!good) {
        unlink(name.c_str());
        errno = failure;
        return false;
    }
    *temporary = name;
    return true;
}

// Writes every file beside its name and renames them over their names only once all are whole
// on the disk, so that a full disk leaves the old files as they were. False, with the reason.
bool write_files(const std::vector<OutputFile>& files, std::string* error) {
    std::vector<std::string> temporaries;
    for (const OutputFile& file : files) {
        std::string temporary;
        if (!write_temporary(file, &temporary)) {
            *error = "cannot write \"" + file.path + "\": " + std::strerror(errno);
            for (const std::string& name : temporaries)
                unlink(name.c_str());
            return false;
        }
        temporaries.push_back(temporary);
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            *error = "cannot replace \"" + files[i].path + "\": " + std::strerror(errno);
            for (size_t j = i; j < files.size(); ++j)
                unlink(temporaries[j].c_str());
            return false;
        }
    return true;
}

// Exactly size bytes of a regular file, or false; a pipe there cannot hang the check.
bool read_exact(const std::string& path, void* bytes, size_t size) {
    const int fd = open_regular_file(path);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (!file) {
        if (fd >= 0) close(fd);
        return false;
    }
    bool good = std::fread(bytes, 1, size, file) == size && std::fgetc(file) == EOF;
    std::fclose(file);
    return good;
}

// The names of a whole set, or of a part with ".part" after each.
std::string set_file(const std::string& directory, const char* name, bool part) {
    return directory + "/" + name + (part ? ".part" : "");
}

// What --check finds wrong with a record before its plan is played, or an empty text.
std::string record_fault(const signed char* record, const SolvePuzzle& puzzle, int par,
                         const std::set<std::string>& earlier) {
    for (int i = 0; i < record_bytes; ++i) {
        bool used = i / record_row_bytes < puzzle.depth && i % record_row_bytes < puzzle.width;
        if (!used && record[i] != 0) return "a padding byte is not 0";
    }
    if (count_cells(puzzle, Black) == puzzle.width * puzzle.depth) return "no cube can be captured";
    if (earlier.count(cells_text(puzzle))) return "the same as an earlier record";
    if (par < 3) return "par " + std::to_string(par) + " is below 3";
    return "";
}

// Replays every stored plan: each must end its record perfect at exactly par - 1, earning
// "TRUE GENIUS!!". Returns an exit status.
int check_set(const std::string& directory, std::vector<int> groups, int records) {
    static signed char groupFile[group_file_size];
    static signed char stepsFile[steps_file_size];
    auto read_set = [&](bool part) {
        return read_exact(set_file(directory, "GROUP.NEW", part), groupFile, sizeof groupFile) &&
               read_exact(set_file(directory, "STEPS.BIN", part), stepsFile, sizeof stepsFile);
    };
    // A whole set, else a part.
    const bool part = !read_set(false);
    if (part && !read_set(true))
        return fail("no complete GROUP.NEW and STEPS.BIN (nor a part) in \"" + directory + "\"");
    static SolvePuzzle puzzles[puzzle_group_count][puzzles_per_group];
    for (int g = 0; g < puzzle_group_count; ++g)
        for (int k = 0; k < puzzles_per_group; ++k) {
            int badRow = 0, badCol = 0;
            if (!read_record(groupFile, g, k, &puzzles[g][k], &badRow, &badCol))
                return fail("record " + std::to_string(k) + " of group " + std::to_string(g) +
                            " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                            ", column " + std::to_string(badCol));
        }
    static PlanSet plans;
    std::string error;
    const std::string plansPath = set_file(directory, plans_file_name, part);
    if (!read_plans_file(plansPath, groupFile, &plans, &error))
        return fail("\"" + plansPath + "\": " + error);
    if (!part &&
        (plans.groupMask != (1u << puzzle_group_count) - 1 || plans.records != puzzles_per_group))
        return fail("\"" + plansPath + "\": holds the plans of only part of the set");
    if (groups.empty())
        for (int g = 0; g < puzzle_group_count; ++g)
            if (plans.groupMask & (1u << g)) groups.push_back(g);
    for (int g : groups)
        if (!(plans.groupMask & (1u << g)))
            return fail("group " + std::to_string(g) + " was not made");
    if (records > plans.records)
        return fail("only " + std::to_string(plans.records) + " records of each group were made");
    if (records < 0) records = plans.records;
    int failures = 0;
    for (int g : groups) {
        std::set<std::string> earlier;
        for (int k = 0; k < records; ++k) {
            const SolvePuzzle& puzzle = puzzles[g][k];
            const int par = stepsFile[g * puzzles_per_group + k];
            std::string fault =
                record_fault(groupFile + g * group_bytes + k * record_bytes, puzzle, par, earlier);
            earlier.insert(cells_text(puzzle));
            int stepsUsed = -1;
            std::string title;
            if (fault.empty()) {
                title = replay_standard(puzzle, par, plans.plans[g][k], &stepsUsed);
                if (title != "TRUE GENIUS!!" || stepsUsed != par - 1)
                    fault = "par " + std::to_string(par) + ", the plan ends " +
                            (title.empty() ? "not perfect"
                                           : "\"" + title + "\" at " + std::to_string(stepsUsed));
            }
            if (fault.empty()) continue;
            ++failures;
            std::printf("group %d record %d: %s\n", g, k, fault.c_str());
        }
    }
    std::printf("%d of %d records checked false\n", failures,
                static_cast<int>(groups.size()) * records);
    return failures ? 1 : 0;
}

struct Running {
    int group;
    pid_t child;
    int pipe;
    std::vector<char> bytes;
};

// Starts a child that makes group g and sends it back through a pipe.
bool start_group(int g, unsigned seed, int records, const SolveLimits& limits, bool quiet,
                 Running* running) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ends[0]);
        reset_program_state();
        use_scripted_input();
        static GroupMade made;
        make_group(g, seed, records, limits, quiet, &made);
        std::vector<char> bytes = serialize(made);
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) _exit(1);
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(ends[1]);
    *running = {g, child, ends[0], {}};
    return true;
}

int make_set(const std::string& out, const std::vector<int>& groups, unsigned seed, int records,
             const SolveLimits& limits, int jobs, bool quiet) {
    static signed char groupFile[group_file_size];
    static signed char stepsFile[steps_file_size];
    static PlanSet plans;
    plans.records = records;
    auto start = std::chrono::steady_clock::now();
    if (!quiet)
        std::printf("group width depth drawn proven advantage(bound,search) green%% black%% "
                    "pars seconds record-median record-slowest\n");
    std::vector<Running> running;
    size_t next = 0;
    int done = 0;
    while (next < groups.size() || !running.empty()) {
        while (next < groups.size() && running.size() < static_cast<size_t>(jobs)) {
            running.emplace_back();
            if (!start_group(groups[next++], seed, records, limits, quiet, &running.back()))
                return fail("cannot start a group maker");
        }
        std::vector<pollfd> watch;
        for (const Running& r : running)
            watch.push_back({r.pipe, POLLIN, 0});
        if (poll(watch.data(), watch.size(), -1) < 0) return fail("cannot wait for the makers");
        for (size_t i = running.size(); i-- > 0;) {
            if (!watch[i].revents) continue;
            char buffer[65536];
            ssize_t n = read(running[i].pipe, buffer, sizeof buffer);
            if (n > 0) {
                running[i].bytes.insert(running[i].bytes.end(), buffer, buffer + n);
                continue;
            }
            close(running[i].pipe);
            int status = 0;
            waitpid(running[i].child, &status, 0);
            auto made = std::make_unique<GroupMade>();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
                !deserialize(running[i].bytes, made.get()))
                return fail("the maker of group " + std::to_string(running[i].group) + " failed");
            const int g = running[i].group;
            running.erase(running.begin() + static_cast<long>(i));
            const GroupHead& h = made->head;
            std::memcpy(groupFile + g * group_bytes, h.records, sizeof h.records);
            std::memcpy(stepsFile + g * puzzles_per_group, h.pars, sizeof h.pars);
            for (int k = 0; k < records; ++k)
                plans.plans[g][k] = std::move(made->plans[k]);
            plans.groupMask |= 1u << g;
            ++done;
            if (h.memoryBounds > 0)
                std::fprintf(stderr,
                             "make-puzzles: group %d: the memory bound (%lld MiB) ended %d "
                             "searches, each with its best result so far\n",
                             g, limits.memoryBytes >> 20, h.memoryBounds);
            if (quiet) continue;
            auto range = std::minmax_element(h.pars, h.pars + records);
            std::printf("%d %d %d %d %d %d,%d %.1f %.1f %d..%d %.1f %.3f %.3f\n", g,
                        puzzle_groups[g].width, puzzle_groups[g].depth, h.drawn, h.proven,
                        h.needAdvantage[NeededByBound], h.needAdvantage[NeededBySearch],
                        100.0 * h.green / h.cells, 100.0 * h.black / h.cells, *range.first,
                        *range.second, h.seconds, h.medianSeconds, h.slowestSeconds);
            double so = seconds_since(start);
            std::fprintf(stderr, "make-puzzles: %d of %zu groups made, %.0f s\n", done,
                         groups.size(), so);
            std::fflush(stdout);
        }
    }
    const bool part =
        groups.size() < static_cast<size_t>(puzzle_group_count) || records < puzzles_per_group;
    std::vector<unsigned char> plansFile = encode_plans(plans, groupFile);
    std::string error;
    if (!write_files({{set_file(out, "GROUP.NEW", part), groupFile, sizeof groupFile},
                      {set_file(out, "STEPS.BIN", part), stepsFile, sizeof stepsFile},
                      {set_file(out, plans_file_name, part), plansFile.data(), plansFile.size()}},
                     &error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    long long seed = -1, jobs = 2, records = -1;
    SolveLimits limits;
    limits.nodeBudget = 4000;
    bool quiet = false;
    std::string out, check;
    std::vector<int> groups;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--quiet") {
            quiet = true;
            continue;
        }
        bool known = arg == "--seed" || arg == "--out" || arg == "--groups" || arg == "--records" ||
                     arg == "--budget" || arg == "--memory" || arg == "--jobs" || arg == "--check";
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
                                  &number) ||
                    std::count(groups.begin(), groups.end(), number))
                    return fail("bad value for --groups: \"" + text +
                                "\" (0 to 16, by commas, each once)");
                groups.push_back(static_cast<int>(number));
                at = end + 1;
            }
        } else if (arg == "--jobs") {
            if (!parse_number(value, 1, 64, &jobs))
                return fail("bad value for --jobs: \"" + std::string(value) + "\" (1 to 64)");
        } else if (arg == "--budget") {
            if (!parse_number(value, 1, 1LL << 40, &limits.nodeBudget))
                return fail("bad value for --budget: \"" + std::string(value) + "\"");
        } else if (arg == "--memory") {
            if (!parse_search_memory(value, &limits.memoryBytes))
                return fail("bad value for --memory: \"" + std::string(value) + "\" " +
                            search_memory_range);
        } else if (!parse_number(value, 0, 4294967295LL, &seed)) {
            return fail("bad value for --seed: \"" + std::string(value) + "\"");
        }
    }
    if (!check.empty()) {
        reset_program_state();
        use_scripted_input();
        return check_set(check, groups, static_cast<int>(records));
    }
    if (seed < 0 || out.empty()) return fail("--seed and --out are needed");
    if (groups.empty())
        for (int g = 0; g < puzzle_group_count; ++g)
            groups.push_back(g);
    std::sort(groups.begin(), groups.end());
    return make_set(out, groups, static_cast<unsigned>(seed),
                    static_cast<int>(records < 0 ? puzzles_per_group : records), limits,
                    static_cast<int>(jobs), quiet);
}
