// make-puzzles: writes GROUP.NEW, STEPS.BIN and the plans file. Every record is made to a plan
// (design_record) from its group's first start, the solver then looks for a shorter perfect
// there and from each other start, and the par is one more than the largest of the best counts
// found: the plans file keeps the best plan of every start, so a replay shows every par wherever
// the record is met. --check replays every stored plan through the rules. Deterministic from the
// seed: each group draws from a generator of its own, so groups can be made apart, in parallel, and
// agree.
#include "plans.h"
#include "solve.h"
#include "starts.h"

#include "play/play.h"
#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const usage =
    "usage: make-puzzles --seed N --out DIR [--groups G,G,...] [--records N] [--budget N]\n"
    "                    [--memory MIB] [--jobs N] [--quiet]\n"
    "       make-puzzles --check DIR [--groups G,G,...] [--records N] [--timing]\n"
    "       make-puzzles --improve DIR --seconds S [--groups G,G,...] [--records N] [--from K]\n"
    "                    [--budget N] [--memory MIB] [--jobs N] [--quiet]\n"
    "A run that makes only some groups or records writes GROUP.NEW.part, STEPS.BIN.part and\n"
    "PLANS.BIN.part, which the game does not load; --check reads those where no whole set is.\n"
    "--budget is the search nodes of each solve (4000 by default); --memory bounds what one\n"
    "search holds, in each job (2048 MiB by default, 1 to 65536): a search that reaches it ends\n"
    "with its best result so far, and a line on standard error says so. --improve searches the\n"
    "records of a set again (of each group, from record K on), record by record in the order of\n"
    "the groups given, until S seconds\n"
    "have passed, keeps every shorter plan that replays to a perfect, and writes the set back:\n"
    "pars only tighten; a record with a perfect in under 2 steps at some start is made again.\n"
    "--check also fails such a record. --timing also plays\n"
    "every plan 20 times with each change of input moved by up to 1, and up to 2, ticks either\n"
    "way at random, as a player's timing would, and prints per group the share still perfect\n"
    "and the pars the lower bound proves the fewest.\n";

// Gives back status 2, so a caller can report and leave in one return; status 1 is what check_set
// returns for false records.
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
    // Sums over the kept records; cells is the divisor for the printed shares of green and black.
    long long green, black, cells;
    double seconds;
    double medianSeconds; // of one record made
    double slowestSeconds;
};

struct GroupMade {
    GroupHead head;
    std::vector<InputSet> plans[puzzles_per_group][max_record_starts];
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
            puzzle.cells[r][c] = x < green           ? CubeType::Green
                                 : x < green + black ? CubeType::Black
                                                     : CubeType::Normal;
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

// Records worth playing apart: none as black as a wall, and none the same as another of its
// group or one cell from it, as it is or mirrored across the platform.
constexpr int most_black_percent = 45;

// Cells in which two records of a group differ, the second as it is or mirrored, whichever
// is fewer.
int cells_apart(const SolvePuzzle& a, const SolvePuzzle& b) {
    int straight = 0, mirrored = 0;
    for (int r = 0; r < a.depth; ++r)
        for (int c = 0; c < a.width; ++c) {
            straight += a.cells[r][c] != b.cells[r][c] ? 1 : 0;
            mirrored += a.cells[r][c] != b.cells[r][a.width - 1 - c] ? 1 : 0;
        }
    return std::min(straight, mirrored);
}

// Why the record does not belong beside the earlier ones of its group, or an empty text.
std::string likeness_fault(const SolvePuzzle& puzzle, const std::vector<SolvePuzzle>& earlier) {
    const int cells = puzzle.width * puzzle.depth;
    if (100 * count_cells(puzzle, CubeType::Black) > most_black_percent * cells)
        return "more than " + std::to_string(most_black_percent) + " % black";
    for (size_t k = 0; k < earlier.size(); ++k) {
        const int apart = cells_apart(puzzle, earlier[k]);
        if (apart <= 1)
            return std::string(apart == 0 ? "the same as" : "one cell from") + " record " +
                   std::to_string(k) + " or its mirror image";
    }
    return "";
}

signed char cell_code(CubeType type) {
    return static_cast<signed char>(type == CubeType::Green ? 1 : type == CubeType::Black ? 2 : 0);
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

// The plan with each change of input moved by up to `error` ticks either way at random, as a
// player's timing would; the changes keep their order and the plan its length.
std::vector<InputSet> jittered(const std::vector<InputSet>& plan, int error, std::mt19937* random) {
    std::uniform_int_distribution<int> shift(-error, error);
    std::vector<InputSet> out;
    out.reserve(plan.size());
    for (size_t t = 0; t < plan.size(); ++t) {
        if (t == 0 || plan[t] == plan[t - 1]) continue;
        const long long at = std::max<long long>(static_cast<long long>(t) + shift(*random),
                                                 static_cast<long long>(out.size()) + 1);
        out.resize(std::min(static_cast<size_t>(at), plan.size()), plan[t - 1]);
        if (out.size() == plan.size()) break;
    }
    out.resize(plan.size(), plan.back());
    return out;
}

// Trials of a plan played with a player's timing: twenty at one tick of error and twenty at
// two, each counted in kept[error] when it still ends the record perfect.
constexpr int timing_trials = 20;
struct TimingShares {
    long long trials = 0, kept[3] = {};
    int proven = 0; // records whose par - 1 the lower bound meets at their first start
};

void time_plan(const SolvePuzzle& puzzle, RecordStart start, const std::vector<InputSet>& plan,
               unsigned seed, TimingShares* shares) {
    std::mt19937 random(seed);
    for (int trial = 0; trial < timing_trials; ++trial) {
        ++shares->trials;
        for (int error : {1, 2}) {
            int stepsUsed = -1;
            const std::string title = replay_from_start(puzzle, start, any_par,
                                                        jittered(plan, error, &random), &stepsUsed);
            shares->kept[error] += title.empty() ? 0 : 1;
        }
    }
}

// Whether plan a keeps its perfect under a player's timing more often than plan b.
bool survives_more(const SolvePuzzle& puzzle, RecordStart start, const std::vector<InputSet>& a,
                   const std::vector<InputSet>& b) {
    TimingShares ta, tb;
    time_plan(puzzle, start, a, 1, &ta);
    time_plan(puzzle, start, b, 1, &tb);
    return ta.kept[1] + ta.kept[2] > tb.kept[1] + tb.kept[2];
}

// The best perfect found from a start: the known plan played there, or the play search's from
// there when it is shorter. False when neither ends the record perfect.
bool best_from(const SolvePuzzle& puzzle, RecordStart start, const SolveLimits& limits,
               const std::vector<InputSet>& known, std::vector<InputSet>* plan, int* steps,
               SolveResult* found) {
    int knownSteps = -1, foundSteps = -1;
    if (replay_from_start(puzzle, start, any_par, known, &knownSteps) != "TRUE GENIUS!!")
        knownSteps = -1;
    start_record_puzzle(puzzle, start);
    *found = solve_current_puzzle(limits);
    if (!found->havePlan ||
        replay_from_start(puzzle, start, any_par, found->plan, &foundSteps) != "TRUE GENIUS!!")
        foundSteps = -1;
    // Of two plans with the same count, the one a player's timing upsets less.
    if (foundSteps >= 0 &&
        (knownSteps < 0 || foundSteps < knownSteps ||
         (foundSteps == knownSteps && survives_more(puzzle, start, found->plan, known)))) {
        *plan = found->plan;
        *steps = foundSteps;
    } else {
        *plan = known;
        *steps = knownSteps;
    }
    return *steps >= 0;
}

// Fewer roll steps than a record's best may take at any start: a record cleared perfect by
// its first capturing resolution is no puzzle.
constexpr int fewest_best = 2;

// Why the record is too easy at one of its starts, or an empty text when the lower bound or a
// search run to its end of what can end under fewest_best steps finds no such perfect. The
// search merges states met again, so it can miss one; the certificates' counts (par 3 or more)
// are the second test.
std::string weak_fault(const SolvePuzzle& puzzle, int g) {
    SolveLimits limits;
    limits.nodeBudget = 4000000;
    for (const RecordStart& start : record_starts(g)) {
        start_record_puzzle(puzzle, start);
        const SolveResult found = perfect_under(fewest_best, limits);
        int steps = -1;
        if (found.outcome == SolvedPerfect &&
            replay_from_start(puzzle, start, any_par, found.plan, &steps) == "TRUE GENIUS!!")
            return start_name(start) + ": a perfect in " + std::to_string(steps) +
                   (steps == 1 ? " step" : " steps");
        if (found.outcome != NoPerfect)
            return start_name(start) + ": no search ruled out a perfect in under " +
                   std::to_string(fewest_best) + " steps";
    }
    return "";
}

// A record made and certified at every start of its group: the best plan of each, and the
// largest of their counts, which its par is one above.
struct Certified {
    std::vector<InputSet> plans[max_record_starts];
    int stepsUsed;    // the largest best count
    int fewest;       // the smallest
    bool proven;      // the first start's lower bound meets stepsUsed
    int memoryBounds; // searches the memory bound ended
};

bool certify(const Design& design, const SolveLimits& limits, int g, Certified* out) {
    const std::vector<RecordStart> starts = record_starts(g);
    *out = Certified{};
    out->fewest = any_par;
    int bound = -1;
    for (size_t n = 0; n < starts.size(); ++n) {
        SolveResult found;
        int steps = -1;
        const bool have =
            best_from(design.puzzle, starts[n], limits, n == 0 ? design.plan : out->plans[0],
                      &out->plans[n], &steps, &found);
        out->memoryBounds += found.memoryBound ? 1 : 0;
        if (!have) return false;
        if (n == 0) bound = found.bound;
        out->stepsUsed = std::max(out->stepsUsed, steps);
        out->fewest = std::min(out->fewest, steps);
    }
    out->proven = bound == out->stepsUsed;
    return true;
}

// Puts the record made and certified into the group as record k.
void keep_record(const SolvePuzzle& puzzle, Certified* certified, AdvantageNeed need, int k,
                 GroupMade* made) {
    GroupHead& head = made->head;
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            head.records[k][r * record_row_bytes + c] = cell_code(puzzle.cells[r][c]);
    head.pars[k] = static_cast<signed char>(certified->stepsUsed + 1);
    for (int n = 0; n < max_record_starts; ++n)
        made->plans[k][n] = std::move(certified->plans[n]);
    ++head.needAdvantage[need];
    head.proven += certified->proven ? 1 : 0;
    head.green += count_cells(puzzle, CubeType::Green);
    head.black += count_cells(puzzle, CubeType::Black);
    head.cells += puzzle.width * puzzle.depth;
}

// A record drawn as record k of group g, designed, and certified at every start, when it is
// worth keeping beside `others`: unlike each of them, its best at every start at least
// fewest_best steps (by the certificates and by weak_fault), and in groups of depth 4 or more,
// where k is a multiple of 4 (0, 4, 8, ...), in need of Advantage for its par - 1.
struct Drawn {
    SolvePuzzle puzzle;
    Certified certified;
    AdvantageNeed need;
};

bool draw_record(int g, int k, std::mt19937* random, const SolveLimits& within,
                 const std::vector<SolvePuzzle>& others, Drawn* out, int* memoryBounds) {
    SolvePuzzle base = draw_base(g, random);
    Design design;
    if (count_cells(base, CubeType::Black) == base.width * base.depth) return false;
    const bool designed = design_record(base, within, &design);
    *memoryBounds += design.memoryBounds;
    if (!designed || !likeness_fault(design.puzzle, others).empty()) return false;
    out->puzzle = design.puzzle;
    const SolvePuzzle& puzzle = out->puzzle;
    SolveLimits limits = within;
    limits.perfectOnly = true;
    const bool certain = certify(design, limits, g, &out->certified);
    *memoryBounds += out->certified.memoryBounds;
    if (!certain || out->certified.fewest < fewest_best || !weak_fault(puzzle, g).empty())
        return false;
    out->need = puzzle.depth >= 4
                    ? advantage_need(puzzle, out->certified.stepsUsed, limits, memoryBounds)
                    : NotNeeded;
    return !(puzzle.depth >= 4 && k % 4 == 0 && out->need == NotNeeded);
}

// Makes records until the group is full.
void make_group(int g, unsigned seed, int records, const SolveLimits& within, bool quiet,
                GroupMade* made) {
    std::mt19937 random(seed * 131u + static_cast<unsigned>(g));
    std::vector<SolvePuzzle> kept;
    made->head = {};
    GroupHead& head = made->head;
    auto start = std::chrono::steady_clock::now();
    std::vector<double> times;
    for (int k = 0; k < records;) {
        auto recordStart = std::chrono::steady_clock::now();
        ++head.drawn;
        Drawn drawn;
        if (!draw_record(g, k, &random, within, kept, &drawn, &head.memoryBounds)) continue;
        kept.push_back(drawn.puzzle);
        keep_record(drawn.puzzle, &drawn.certified, drawn.need, k, made);
        times.push_back(seconds_since(recordStart));
        ++k;
        if (!quiet && (k % 25 == 0 || k == records)) {
            double so = seconds_since(start);
            std::fprintf(stderr,
                         "make-puzzles: group %d (%d x %d): %d of %d kept, %d drawn, %.0f s, "
                         "about %.0f s left\n",
                         g, drawn.puzzle.width, drawn.puzzle.depth, k, records, head.drawn, so,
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
    for (int k = 0; k < made.head.made; ++k)
        for (const std::vector<InputSet>& plan : made.plans[k]) {
            size_t size = plan.size();
            const char* at = reinterpret_cast<const char*>(&size);
            bytes.insert(bytes.end(), at, at + sizeof size);
            at = reinterpret_cast<const char*>(plan.data());
            bytes.insert(bytes.end(), at, at + size * sizeof(InputSet));
        }
    return bytes;
}

bool deserialize(const std::vector<char>& bytes, GroupMade* made) {
    if (bytes.size() < sizeof made->head) return false;
    std::memcpy(&made->head, bytes.data(), sizeof made->head);
    size_t at = sizeof made->head;
    for (int k = 0; k < made->head.made; ++k)
        for (std::vector<InputSet>& plan : made->plans[k]) {
            size_t size = 0;
            if (bytes.size() - at < sizeof size) return false;
            std::memcpy(&size, bytes.data() + at, sizeof size);
            at += sizeof size;
            if ((bytes.size() - at) / sizeof(InputSet) < size) return false;
            plan.resize(size);
            std::memcpy(plan.data(), bytes.data() + at, size * sizeof(InputSet));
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
                         const std::vector<SolvePuzzle>& earlier) {
    for (int i = 0; i < record_bytes; ++i) {
        bool used = i / record_row_bytes < puzzle.depth && i % record_row_bytes < puzzle.width;
        if (!used && record[i] != 0) return "a padding byte is not 0";
    }
    if (count_cells(puzzle, CubeType::Black) == puzzle.width * puzzle.depth)
        return "no cube can be captured";
    const std::string unlike = likeness_fault(puzzle, earlier);
    if (!unlike.empty()) return unlike;
    if (par < 3) return "par " + std::to_string(par) + " is below 3";
    return "";
}

// What is wrong with a record's stored plans, or an empty text: the plan of each start ends the
// record perfect from there with "TRUE GENIUS!!", and the largest count among them is par - 1.
std::string plans_fault(const SolvePuzzle& puzzle, int g, int par,
                        const std::vector<InputSet> (&plans)[max_record_starts]) {
    const std::vector<RecordStart> starts = record_starts(g);
    int largest = -1;
    for (size_t n = 0; n < starts.size(); ++n) {
        int stepsUsed = -1;
        const std::string title = replay_from_start(puzzle, starts[n], par, plans[n], &stepsUsed);
        if (title != "TRUE GENIUS!!")
            return start_name(starts[n]) + ": par " + std::to_string(par) + ", the plan ends " +
                   (title.empty() ? "not perfect"
                                  : "\"" + title + "\" at " + std::to_string(stepsUsed));
        if (stepsUsed < fewest_best)
            return start_name(starts[n]) + ": the plan is a perfect in " +
                   std::to_string(stepsUsed) + (stepsUsed == 1 ? " step" : " steps");
        largest = std::max(largest, stepsUsed);
    }
    if (largest != par - 1)
        return "par " + std::to_string(par) + ", but the plans' largest count is " +
               std::to_string(largest);
    return "";
}

// The timing trials of each plan of the record.
void time_plans(const SolvePuzzle& puzzle, int g, int k,
                const std::vector<InputSet> (&plans)[max_record_starts], TimingShares* shares) {
    const std::vector<RecordStart> starts = record_starts(g);
    for (size_t n = 0; n < starts.size(); ++n)
        time_plan(puzzle, starts[n], plans[n],
                  static_cast<unsigned>((g * puzzles_per_group + k) * 8 + n), shares);
}

// A set as the files of a folder hold it: a whole set, else a part.
struct LoadedSet {
    signed char groupFile[group_file_size];
    signed char stepsFile[steps_file_size];
    SolvePuzzle puzzles[puzzle_group_count][puzzles_per_group];
    PlanSet plans;
    bool part;
};

// Reads the set in the folder, and settles which groups and how many records of each a run
// takes (all that were made, where none are given). An exit status when it cannot, else -1.
int load_set(const std::string& directory, LoadedSet* set, std::vector<int>* groups, int* records) {
    auto read_set = [&](bool part) {
        return read_exact(set_file(directory, "GROUP.NEW", part), set->groupFile,
                          sizeof set->groupFile) &&
               read_exact(set_file(directory, "STEPS.BIN", part), set->stepsFile,
                          sizeof set->stepsFile);
    };
    set->part = !read_set(false);
    if (set->part && !read_set(true))
        return fail("no complete GROUP.NEW and STEPS.BIN (nor a part) in \"" + directory + "\"");
    for (int g = 0; g < puzzle_group_count; ++g)
        for (int k = 0; k < puzzles_per_group; ++k) {
            int badRow = 0, badCol = 0;
            if (!read_record(set->groupFile, g, k, &set->puzzles[g][k], &badRow, &badCol))
                return fail("record " + std::to_string(k) + " of group " + std::to_string(g) +
                            " holds a code other than 0, 1 or 2 at row " + std::to_string(badRow) +
                            ", column " + std::to_string(badCol));
        }
    const PlanSet& plans = set->plans;
    std::string error;
    const std::string plansPath = set_file(directory, plans_file_name, set->part);
    if (!read_plans_file(plansPath, set->groupFile, &set->plans, &error))
        return fail("\"" + plansPath + "\": " + error);
    if (!set->part &&
        (plans.groupMask != (1u << puzzle_group_count) - 1 || plans.records != puzzles_per_group))
        return fail("\"" + plansPath + "\": holds the plans of only part of the set");
    if (groups->empty())
        for (int g = 0; g < puzzle_group_count; ++g)
            if (plans.groupMask & (1u << g)) groups->push_back(g);
    for (int g : *groups)
        if (!(plans.groupMask & (1u << g)))
            return fail("group " + std::to_string(g) + " was not made");
    if (*records > plans.records)
        return fail("only " + std::to_string(plans.records) + " records of each group were made");
    if (*records < 0) *records = plans.records;
    return -1;
}

// Replays every stored plan: each must end its record perfect from its start, earning
// "TRUE GENIUS!!", and the largest count of a record's plans must be par - 1. Returns an exit
// status.
int check_set(const std::string& directory, std::vector<int> groups, int records, bool timing) {
    static LoadedSet set;
    const int status = load_set(directory, &set, &groups, &records);
    if (status >= 0) return status;
    const signed char* groupFile = set.groupFile;
    const signed char* stepsFile = set.stepsFile;
    const auto& puzzles = set.puzzles;
    const PlanSet& plans = set.plans;
    int failures = 0;
    for (int g : groups) {
        TimingShares shares;
        std::vector<SolvePuzzle> earlier;
        for (int k = 0; k < records; ++k) {
            const SolvePuzzle& puzzle = puzzles[g][k];
            const int par = stepsFile[g * puzzles_per_group + k];
            std::string fault =
                record_fault(groupFile + g * group_bytes + k * record_bytes, puzzle, par, earlier);
            earlier.push_back(puzzle);
            if (fault.empty()) fault = plans_fault(puzzle, g, par, plans.plans[g][k]);
            if (fault.empty()) fault = weak_fault(puzzle, g);
            if (fault.empty() && timing) {
                time_plans(puzzle, g, k, plans.plans[g][k], &shares);
                shares.proven += relaxed_steps_bound(puzzle, standard_room(puzzle), true, par - 1,
                                                     SolveLimits{}.boundVisits) >= par - 1;
            }
            if (fault.empty()) continue;
            ++failures;
            std::printf("group %d record %d: %s\n", g, k, fault.c_str());
        }
        if (timing && shares.trials > 0)
            std::printf("group %d: %lld trials, still perfect with 1 tick of error %.1f %%, with 2 "
                        "ticks %.1f %%; %d pars proven by the lower bound\n",
                        g, shares.trials, 100.0 * shares.kept[1] / shares.trials,
                        100.0 * shares.kept[2] / shares.trials, shares.proven);
    }
    std::printf("%d of %d records checked false\n", failures,
                static_cast<int>(groups.size()) * records);
    return failures ? 1 : 0;
}

struct Running {
    size_t item;
    pid_t child;
    int pipe;
    std::vector<char> bytes;
};

using Clock = std::chrono::steady_clock;

// Starts a child that runs work(item) and sends back the bytes it returns through a pipe.
template <typename Work> bool start_child(size_t item, Work& work, Running* running) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ends[0]);
        reset_program_state();
        use_scripted_input();
        const std::vector<char> bytes = work(item);
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) _exit(1);
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(ends[1]);
    *running = {item, child, ends[0], {}};
    return true;
}

// Takes what the children have sent; a child that has ended is waited for and handed to done.
// An exit status on a failure, else -1.
template <typename Done> int take_from_children(std::vector<Running>* running, Done& done) {
    std::vector<pollfd> watch;
    for (const Running& r : *running)
        watch.push_back({r.pipe, POLLIN, 0});
    if (poll(watch.data(), watch.size(), -1) < 0) return fail("cannot wait for the children");
    for (size_t i = running->size(); i-- > 0;) {
        if (!watch[i].revents) continue;
        Running& r = (*running)[i];
        char buffer[65536];
        ssize_t n = read(r.pipe, buffer, sizeof buffer);
        if (n > 0) {
            r.bytes.insert(r.bytes.end(), buffer, buffer + n);
            continue;
        }
        close(r.pipe);
        int status = 0;
        waitpid(r.child, &status, 0);
        const bool good = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const Running ended = std::move(r);
        running->erase(running->begin() + static_cast<long>(i));
        const int result = done(ended.item, good, ended.bytes);
        if (result >= 0) return result;
    }
    return -1;
}

// Runs work(i) for every item i below count in child processes, `jobs` at a time, starting none
// once the deadline has passed, and hands each one's bytes to done(i, good, bytes) as it ends.
// An exit status on a failure, else -1.
template <typename Work, typename Done>
int run_children(size_t count, int jobs, Clock::time_point deadline, Work work, Done done) {
    std::vector<Running> running;
    size_t next = 0;
    while ((next < count && Clock::now() < deadline) || !running.empty()) {
        while (next < count && Clock::now() < deadline &&
               running.size() < static_cast<size_t>(jobs)) {
            running.emplace_back();
            if (!start_child(next++, work, &running.back())) return fail("cannot start a child");
        }
        const int status = take_from_children(&running, done);
        if (status >= 0) return status;
    }
    return -1;
}

// Writes the three files of the set, whole or as a part.
int write_set(const std::string& out, bool part, const signed char* groupFile,
              const signed char* stepsFile, const PlanSet& plans) {
    std::vector<unsigned char> plansFile = encode_plans(plans, groupFile);
    std::string error;
    if (!write_files({{set_file(out, "GROUP.NEW", part), groupFile, group_file_size},
                      {set_file(out, "STEPS.BIN", part), stepsFile, steps_file_size},
                      {set_file(out, plans_file_name, part), plansFile.data(), plansFile.size()}},
                     &error))
        return fail(error);
    return 0;
}

void print_group_made(int g, const GroupHead& h, int records) {
    auto range = std::minmax_element(h.pars, h.pars + records);
    std::printf("%d %d %d %d %d %d,%d %.1f %.1f %d..%d %.1f %.3f %.3f\n", g, puzzle_groups[g].width,
                puzzle_groups[g].depth, h.drawn, h.proven, h.needAdvantage[NeededByBound],
                h.needAdvantage[NeededBySearch], 100.0 * h.green / h.cells,
                100.0 * h.black / h.cells, *range.first, *range.second, h.seconds, h.medianSeconds,
                h.slowestSeconds);
}

int make_set(const std::string& out, const std::vector<int>& groups, unsigned seed, int records,
             const SolveLimits& limits, int jobs, bool quiet) {
    static signed char groupFile[group_file_size];
    static signed char stepsFile[steps_file_size];
    static PlanSet plans;
    plans.records = records;
    auto start = Clock::now();
    if (!quiet)
        std::printf("group width depth drawn proven advantage(bound,search) green%% black%% "
                    "pars seconds record-median record-slowest\n");
    int done = 0;
    auto make = [&](size_t i) {
        static GroupMade made;
        make_group(groups[i], seed, records, limits, quiet, &made);
        return serialize(made);
    };
    auto take = [&](size_t i, bool good, const std::vector<char>& bytes) {
        const int g = groups[i];
        auto made = std::make_unique<GroupMade>();
        if (!good || !deserialize(bytes, made.get()))
            return fail("the maker of group " + std::to_string(g) + " failed");
        const GroupHead& h = made->head;
        std::memcpy(groupFile + g * group_bytes, h.records, sizeof h.records);
        std::memcpy(stepsFile + g * puzzles_per_group, h.pars, sizeof h.pars);
        for (int k = 0; k < records; ++k)
            for (int n = 0; n < max_record_starts; ++n)
                plans.plans[g][k][n] = std::move(made->plans[k][n]);
        plans.groupMask |= 1u << g;
        ++done;
        if (h.memoryBounds > 0)
            std::fprintf(stderr,
                         "make-puzzles: group %d: the memory bound (%lld MiB) ended %d "
                         "searches, each with its best result so far\n",
                         g, limits.memoryBytes >> 20, h.memoryBounds);
        if (quiet) return -1;
        print_group_made(g, h, records);
        std::fprintf(stderr, "make-puzzles: %d of %zu groups made, %.0f s\n", done, groups.size(),
                     seconds_since(start));
        std::fflush(stdout);
        return -1;
    };
    const int status = run_children(groups.size(), jobs, Clock::time_point::max(), make, take);
    if (status >= 0) return status;
    const bool part =
        groups.size() < static_cast<size_t>(puzzle_group_count) || records < puzzles_per_group;
    return write_set(out, part, groupFile, stepsFile, plans);
}

// Draws made for a record in place of a weak one before it is left as it was.
constexpr int most_remake_draws = 4000;

// A record made again in place of record k of group g, which is too easy: drawn as the making
// draws (from a generator of the record's own, so the same set gives the same record), worth
// keeping beside the rest of the group and certified within `limits`. False when no draw was.
bool remake_record(const LoadedSet& set, int g, int k, const SolveLimits& limits, Drawn* out) {
    std::vector<SolvePuzzle> others;
    for (int j = 0; j < set.plans.records; ++j)
        if (j != k) others.push_back(set.puzzles[g][j]);
    std::mt19937 random(static_cast<unsigned>(g * puzzles_per_group + k) * 2654435761u);
    SolveLimits within = limits;
    within.nodeBudget = std::min<long long>(limits.nodeBudget, SolveLimits{}.nodeBudget);
    int memoryBounds = 0;
    for (int draw = 0; draw < most_remake_draws; ++draw)
        if (draw_record(g, k, &random, within, others, out, &memoryBounds)) {
            // Certified again with the whole budget: the making's own finds only some plan.
            Design design;
            design.puzzle = out->puzzle;
            design.plan = out->certified.plans[0];
            SolveLimits perfect = limits;
            perfect.perfectOnly = true;
            // The deeper search may find what the making's did not: a perfect in under 2 steps.
            if (certify(design, perfect, g, &out->certified) &&
                out->certified.fewest >= fewest_best)
                return true;
        }
    return false;
}

// Whether record k of group g is one the making would not keep now: weak_fault says so, or a
// stored plan ends it perfect in under fewest_best steps.
bool too_easy(const LoadedSet& set, int g, int k) {
    const std::vector<RecordStart> starts = record_starts(g);
    for (size_t n = 0; n < starts.size(); ++n) {
        int steps = -1;
        if (replay_from_start(set.puzzles[g][k], starts[n], any_par, set.plans.plans[g][k][n],
                              &steps) == "TRUE GENIUS!!" &&
            steps < fewest_best)
            return true;
    }
    return !weak_fault(set.puzzles[g][k], g).empty();
}

// What a record's search again found: the best plan of each start and its count, and the
// record itself where it was made again.
struct Searched {
    bool remade = false;
    SolvePuzzle puzzle{};
    int steps[max_record_starts] = {};
    std::vector<InputSet> plans[max_record_starts];
};

void append(std::vector<char>* bytes, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    bytes->insert(bytes->end(), at, at + size);
}

std::vector<char> encode_searched(const Searched& found, int starts) {
    std::vector<char> bytes;
    append(&bytes, &found.remade, sizeof found.remade);
    append(&bytes, &found.puzzle, sizeof found.puzzle);
    for (int n = 0; n < starts; ++n) {
        const size_t size = found.plans[n].size();
        append(&bytes, &found.steps[n], sizeof found.steps[n]);
        append(&bytes, &size, sizeof size);
        append(&bytes, found.plans[n].data(), size * sizeof(InputSet));
    }
    return bytes;
}

// Reads what encode_searched wrote; false when the bytes do not hold it.
bool decode_searched(const std::vector<char>& bytes, int starts, Searched* found) {
    size_t at = sizeof found->remade + sizeof found->puzzle;
    if (bytes.size() < at) return false;
    std::memcpy(&found->remade, bytes.data(), sizeof found->remade);
    std::memcpy(&found->puzzle, bytes.data() + sizeof found->remade, sizeof found->puzzle);
    for (int n = 0; n < starts; ++n) {
        size_t size = 0;
        if (bytes.size() - at < sizeof found->steps[n] + sizeof size) return false;
        std::memcpy(&found->steps[n], bytes.data() + at, sizeof found->steps[n]);
        std::memcpy(&size, bytes.data() + at + sizeof found->steps[n], sizeof size);
        at += sizeof found->steps[n] + sizeof size;
        if ((bytes.size() - at) / sizeof(InputSet) < size) return false;
        found->plans[n].assign(reinterpret_cast<const InputSet*>(bytes.data() + at),
                               reinterpret_cast<const InputSet*>(bytes.data() + at) + size);
        at += size * sizeof(InputSet);
    }
    return at == bytes.size();
}

// A record searched again. A weak one (weak_fault) is made again; any other keeps its record,
// and the first start's new plan is played at the others first: where it does as well there,
// the par (the largest count) gains nothing from a search.
Searched search_record_again(const LoadedSet& set, int g, int k, const SolveLimits& limits) {
    Searched out;
    const std::vector<RecordStart> starts = record_starts(g);
    const SolvePuzzle& puzzle = set.puzzles[g][k];
    Drawn drawn;
    if (too_easy(set, g, k) && remake_record(set, g, k, limits, &drawn)) {
        out.remade = true;
        out.puzzle = drawn.puzzle;
        for (size_t n = 0; n < starts.size(); ++n) {
            out.plans[n] = std::move(drawn.certified.plans[n]);
            replay_from_start(drawn.puzzle, starts[n], any_par, out.plans[n], &out.steps[n]);
        }
        return out;
    }
    out.puzzle = puzzle;
    for (size_t n = 0; n < starts.size(); ++n) {
        std::vector<InputSet> plan = set.plans.plans[g][k][n];
        int steps = -1;
        if (replay_from_start(puzzle, starts[n], any_par, plan, &steps) != "TRUE GENIUS!!")
            steps = -1;
        int again = -1;
        if (n > 0 &&
            replay_from_start(puzzle, starts[n], any_par, out.plans[0], &again) ==
                "TRUE GENIUS!!" &&
            (steps < 0 || again < steps)) {
            plan = out.plans[0];
            steps = again;
        }
        SolveResult found;
        if (n == 0 || steps < 0 || steps > out.steps[0])
            best_from(puzzle, starts[n], limits, std::vector<InputSet>(plan), &plan, &steps,
                      &found);
        out.plans[n] = std::move(plan);
        out.steps[n] = steps;
    }
    return out;
}

// What improve_set did, for its last line.
struct Improved {
    long long searched = 0, tightened = 0, stepsSaved = 0, remade = 0, weakLeft = 0;
};

// Puts a record made again into the set as record k of group g, unless a record made again
// beside it meanwhile is too like it.
bool put_remade(LoadedSet* set, int g, int k, Searched* found, int starts) {
    std::vector<SolvePuzzle> others;
    for (int j = 0; j < set->plans.records; ++j)
        if (j != k) others.push_back(set->puzzles[g][j]);
    if (!likeness_fault(found->puzzle, others).empty()) return false;
    set->puzzles[g][k] = found->puzzle;
    signed char* record = set->groupFile + g * group_bytes + k * record_bytes;
    std::memset(record, 0, record_bytes);
    for (int r = 0; r < found->puzzle.depth; ++r)
        for (int c = 0; c < found->puzzle.width; ++c)
            record[r * record_row_bytes + c] = cell_code(found->puzzle.cells[r][c]);
    set->stepsFile[g * puzzles_per_group + k] =
        static_cast<signed char>(*std::max_element(found->steps, found->steps + starts) + 1);
    for (int n = 0; n < starts; ++n)
        set->plans.plans[g][k][n] = std::move(found->plans[n]);
    return true;
}

// Keeps what a record's search found where it tightens the par; a record made again takes
// its place whole.
void take_searched(LoadedSet* set, int g, int k, Searched* found, bool quiet, Improved* done) {
    const int starts = static_cast<int>(record_starts(g).size());
    ++done->searched;
    signed char& par = set->stepsFile[g * puzzles_per_group + k];
    if (found->remade) {
        const int old = par;
        const bool put = put_remade(set, g, k, found, starts);
        done->remade += put ? 1 : 0;
        done->weakLeft += put ? 0 : 1;
        std::fprintf(stderr, "make-puzzles: group %d record %d: %s (par %d)\n", g, k,
                     put ? "made again, too easy" : "too easy, and no new record was kept",
                     put ? par : old);
        return;
    }
    const int fewest = *std::min_element(found->steps, found->steps + starts);
    const int largest = *std::max_element(found->steps, found->steps + starts);
    if (fewest < fewest_best) {
        ++done->weakLeft;
        std::fprintf(stderr, "make-puzzles: group %d record %d: too easy, left as it was\n", g, k);
        return;
    }
    if (largest + 1 >= par) return;
    ++done->tightened;
    done->stepsSaved += par - 1 - largest;
    par = static_cast<signed char>(largest + 1);
    for (int n = 0; n < starts; ++n)
        set->plans.plans[g][k][n] = std::move(found->plans[n]);
    if (!quiet) std::fprintf(stderr, "make-puzzles: group %d record %d: par %d\n", g, k, par);
}

struct Options {
    long long seed = -1, jobs = 2, records = -1, seconds = -1, from = 0;
    SolveLimits limits;
    bool quiet = false, timing = false;
    std::string out, check, improve;
    std::vector<int> groups;
};

// Searches every start of the records again with the budget given, `jobs` records at a time,
// until `seconds` have passed, and keeps each shorter plan that replays to a perfect: pars only
// tighten. A record with a perfect in under fewest_best steps at some start is made again.
// Writes the set back in place.
int improve_set(const Options& o) {
    static LoadedSet set;
    std::vector<int> groups = o.groups;
    int records = static_cast<int>(o.records);
    const int status = load_set(o.improve, &set, &groups, &records);
    if (status >= 0) return status;
    const int from = static_cast<int>(o.from);
    if (from >= records)
        return fail("--from " + std::to_string(from) + " is past the " + std::to_string(records) +
                    " records searched");
    const int each = records - from;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(o.seconds));
    const size_t count = groups.size() * static_cast<size_t>(each);
    Improved done;
    auto search = [&](size_t i) {
        const int g = groups[i / each];
        return encode_searched(
            search_record_again(set, g, from + static_cast<int>(i % each), o.limits),
            static_cast<int>(record_starts(g).size()));
    };
    auto take = [&](size_t i, bool good, const std::vector<char>& bytes) {
        const int g = groups[i / each], k = from + static_cast<int>(i % each);
        auto found = std::make_unique<Searched>();
        if (!good ||
            !decode_searched(bytes, static_cast<int>(record_starts(g).size()), found.get()))
            return fail("the search of group " + std::to_string(g) + " record " +
                        std::to_string(k) + " failed");
        take_searched(&set, g, k, found.get(), o.quiet, &done);
        return -1;
    };
    const int result = run_children(count, static_cast<int>(o.jobs), deadline, search, take);
    if (result >= 0) return result;
    std::printf("%lld of %zu records searched again in %.0f s, %lld pars tightened by %lld steps "
                "in all, %lld records made again as too easy, %lld too easy left as they were\n",
                done.searched, count, seconds_since(start), done.tightened, done.stepsSaved,
                done.remade, done.weakLeft);
    return write_set(o.improve, set.part, set.groupFile, set.stepsFile, set.plans);
}

// "G,G,...": groups 0 to 16, each once. An exit status on a bad list, else -1.
int parse_groups(const std::string& text, std::vector<int>* groups) {
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(',', at), text.size());
        long long number = 0;
        if (!parse_number(text.substr(at, end - at).c_str(), 0, puzzle_group_count - 1, &number) ||
            std::count(groups->begin(), groups->end(), number))
            return fail("bad value for --groups: \"" + text + "\" (0 to 16, by commas, each once)");
        groups->push_back(static_cast<int>(number));
        at = end + 1;
    }
    return -1;
}

// The value of one of the options that take one; an exit status on a bad one, else -1.
int take_value(const std::string& arg, const std::string& value, Options* o) {
    for (auto [name, text] : {std::pair{"--out", &o->out}, std::pair{"--check", &o->check},
                              std::pair{"--improve", &o->improve}})
        if (arg == name) {
            *text = value;
            return -1;
        }
    if (arg == "--groups") return parse_groups(value, &o->groups);
    if (arg == "--memory") {
        if (parse_search_memory(value.c_str(), &o->limits.memoryBytes)) return -1;
        return fail("bad value for --memory: \"" + value + "\" " + search_memory_range);
    }
    std::string error;
    if (take_number_option(arg, value,
                           {{"--seed", 0, 4294967295LL, &o->seed, ""},
                            {"--records", 1, puzzles_per_group, &o->records, " (1 to 200)"},
                            {"--jobs", 1, 64, &o->jobs, " (1 to 64)"},
                            {"--budget", 1, 1LL << 40, &o->limits.nodeBudget, ""},
                            {"--seconds", 1, 1LL << 30, &o->seconds, ""},
                            {"--from", 0, puzzles_per_group - 1, &o->from, " (0 to 199)"}},
                           &error))
        return -1;
    return fail(error);
}

// Reads the options; -1 when the program goes on, else its exit status.
int parse_options(int argc, char** argv, Options* o) {
    o->limits.nodeBudget = 4000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--quiet" || arg == "--timing") {
            (arg == "--quiet" ? o->quiet : o->timing) = true;
            continue;
        }
        const char* const named[] = {"--seed",    "--out",     "--groups", "--records",
                                     "--budget",  "--memory",  "--jobs",   "--check",
                                     "--improve", "--seconds", "--from"};
        if (std::find(std::begin(named), std::end(named), arg) == std::end(named))
            return fail("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return fail("option " + arg + " needs a value");
        const int status = take_value(arg, argv[++i], o);
        if (status >= 0) return status;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    const int status = parse_options(argc, argv, &o);
    if (status >= 0) return status;
    if (!o.check.empty()) {
        reset_program_state();
        use_scripted_input();
        return check_set(o.check, o.groups, static_cast<int>(o.records), o.timing);
    }
    if (!o.improve.empty()) {
        if (o.seconds < 0) return fail("--improve needs --seconds");
        return improve_set(o);
    }
    if (o.seed < 0 || o.out.empty()) return fail("--seed and --out are needed");
    if (o.groups.empty())
        for (int g = 0; g < puzzle_group_count; ++g)
            o.groups.push_back(g);
    std::sort(o.groups.begin(), o.groups.end());
    return make_set(o.out, o.groups, static_cast<unsigned>(o.seed),
                    static_cast<int>(o.records < 0 ? puzzles_per_group : o.records), o.limits,
                    static_cast<int>(o.jobs), o.quiet);
}
