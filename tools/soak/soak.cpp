// vorkane-soak: plays the real title and game logic for many ticks with random input, across
// settings of the rule switches and with and without puzzle files of its own, and checks the
// invariants of the game state after every tick. It stops at the first broken one, or at a
// game that no longer moves on.
#include "sim.h"

#include "game/game.h"
#include "play/play.h"
#include "title/title.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

const char* const usage = "usage: vorkane-soak [--ticks N] [--seed N]\n";

// A session ends at the title or after this many ticks, whichever comes first.
constexpr long long session_ticks = 150000;
// A running game always moves on within this many unpaused ticks; one that does not is stuck.
constexpr long long stuck_limit = 3000;

// The puzzle files a session starts with.
enum FileSet : int { NoFiles, GoodFiles, OddCodes, ShortGroup, ShortSteps, file_set_count };
const char* const file_set_names[file_set_count] = {"none", "good", "odd codes", "short group",
                                                    "short steps"};
std::string file_dirs[file_set_count];

std::mt19937 rng;

int uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string random_bytes(size_t size, int low, int high) {
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(uniform(low, high));
    return bytes;
}

// Writes the puzzle file sets into a fresh directory each. Odd codes holds cell codes and pars
// from the whole signed byte range; the short sets lack their last byte.
bool write_puzzle_files() {
    char pattern[] = "/tmp/vorkane-soak-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    std::string root = pattern;
    file_dirs[NoFiles] = root + "/none";
    // Mostly green cubes, so that blasts can clear whole puzzles and reach their pars.
    std::string good = random_bytes(group_file_size, 0, 9);
    for (char& code : good)
        code = code < 7 ? 1 : code < 9 ? 0 : 2;
    std::string pars = random_bytes(steps_file_size, 0, 5);
    struct Files {
        FileSet set;
        std::string group, steps;
    } sets[] = {
        {GoodFiles, good, pars},
        {OddCodes, random_bytes(group_file_size, -128, 127),
         random_bytes(steps_file_size, -128, 127)},
        {ShortGroup, good.substr(1), pars},
        {ShortSteps, good, pars.substr(1)},
    };
    for (const Files& files : sets) {
        std::string dir = root + "/" + std::to_string(files.set);
        file_dirs[files.set] = dir;
        if (mkdir(dir.c_str(), 0700) != 0) return false;
        if (!write_file(dir + "/GROUP.NEW", files.group)) return false;
        if (!write_file(dir + "/STEPS.BIN", files.steps)) return false;
    }
    return true;
}

void remove_puzzle_files() {
    for (int set = GoodFiles; set < file_set_count; ++set) {
        std::remove((file_dirs[set] + "/GROUP.NEW").c_str());
        std::remove((file_dirs[set] + "/STEPS.BIN").c_str());
        std::remove(file_dirs[set].c_str());
    }
    std::string root = file_dirs[NoFiles].substr(0, file_dirs[NoFiles].rfind('/'));
    std::remove(root.c_str());
}

// What happened, for the report: samples and pushed lines are how the rules tell it.
long long sample_counts[SampleCount];
long long many_hits;
long long lines_pushed;

// Perfects by ParGrade.
long long perfects_by_par[4];

void count_sample(SampleId sample) {
    ++sample_counts[sample];
    if (sample != SamplePerfectaah) return;
    ++perfects_by_par[par_grade()];
}
void count_line(const char* text) {
    ++lines_pushed;
    if (std::strstr(text, " Hits")) ++many_hits;
}

struct Report {
    long long ticks = 0;
    long long gameTicks = 0;
    long long pausedTicks = 0;
    long long sessions = 0;
    long long games = 0;
    long long sessionsCut = 0; // reached session_ticks still in a game
    long long filesSessions[file_set_count] = {};
    long long switchSessions[switch_count][2] = {}; // by row: value at its minimum or not
    long long stagesReached[stage_count] = {};
    long long switchMenuOpened = 0;
    int longestPlatform = 0;
    int mostDebris = 0;
    int mostMessages = 0;
    int deepestPendingRows = 0;
};
Report report;

// Every switch drawn within its row's range, the on/off rules evenly and the percentages often
// at their ends.
void choose_switches() {
    for (DipSwitchDef& row : dip_switches) {
        int pick = uniform(0, 3);
        *row.value = pick == 0   ? row.minimum
                     : pick == 1 ? row.maximum
                                 : uniform(row.minimum, row.maximum);
    }
}

// Random input in runs: walking, taps of the buttons, FastForward held, the pause menu, other
// buttons. Part of the time a hunter plays instead: it marks the cell in front of the puzzle's
// nearest row and arms it as the cubes come.
struct InputRun {
    InputSet held = no_input;
    int ticksLeft = 0;
    bool hunting = false;
    int codeEntry = -1; // next access-code entry being typed, -1 when not
};
InputRun run;

InputSet random_direction() {
    return direction_input(all_directions[uniform(0, direction_count - 1)]);
}

void start_random_run() {
    int pick = uniform(0, 99);
    run.hunting = false;
    run.codeEntry = -1;
    if (pick < 25) {
        run.held = random_direction();
        if (uniform(0, 2) == 0) run.held |= random_direction();
        if (uniform(0, 3) == 0) run.held |= button_input(LogicalButton::FastForward);
        run.ticksLeft = uniform(3, 40);
    } else if (pick < 37) {
        run.held = button_input(LogicalButton::Mark);
        run.ticksLeft = uniform(1, 3);
    } else if (pick < 47) {
        run.held = button_input(LogicalButton::Advantage);
        run.ticksLeft = uniform(1, 3);
    } else if (pick < 55) {
        run.held = button_input(LogicalButton::FastForward);
        run.ticksLeft = uniform(5, 90);
    } else if (pick < 59) {
        run.held = uniform(0, 1) ? button_input(LogicalButton::Pause) : random_direction();
        run.ticksLeft = uniform(1, 3);
    } else if (pick < 61) {
        run.held = button_input(all_buttons[uniform(0, button_count - 1)]);
        run.ticksLeft = uniform(1, 20);
    } else if (pick < 80) {
        run.hunting = true;
        run.ticksLeft = uniform(60, 600);
    } else {
        run.held = no_input;
        run.ticksLeft = uniform(1, 60);
    }
}

// Walks toward (x, y) in whole-axis steps.
InputSet walk_toward(float x, float y) {
    const GameState& g = game_state;
    InputSet held = no_input;
    if (x < g.playerX - 0.1f) held |= direction_input(Direction::Left);
    if (x > g.playerX + 0.1f) held |= direction_input(Direction::Right);
    if (y < g.playerY - 0.1f) held |= direction_input(Direction::Up);
    if (y > g.playerY + 0.1f) held |= direction_input(Direction::Down);
    return held;
}

InputSet hunt(InputSet previous) {
    const GameState& g = game_state;
    if (!in_game || g.puzzleDepth == 0)
        return uniform(0, 30) == 0 ? button_input(LogicalButton::Mark) : no_input;
    // A button is a press only after a tick without it.
    bool markFree = !(previous & button_input(LogicalButton::Mark));
    int nearest = g.puzzleFront + g.puzzleDepth - 1;
    int landing = nearest + 1;
    int col = cell_col(g.playerX);
    if (g.puzzle[g.puzzleDepth - 1][col] == CubeType::NoCube)
        for (int c = 0; c < g.platformWidth; ++c)
            if (g.puzzle[g.puzzleDepth - 1][c] != CubeType::NoCube) col = c;
    if (g.markPlaced) {
        if (g.stepTimer == 0 && markFree) return button_input(LogicalButton::Mark);
        return walk_toward(g.markCol + 0.5f, g.markRow + 1.5f);
    }
    if (landing >= g.platformLength) return walk_toward(col + 0.5f, g.platformLength - 0.5f);
    if (cell_row(g.playerY) == landing && cell_col(g.playerX) == col && markFree)
        return button_input(LogicalButton::Mark);
    InputSet held = walk_toward(col + 0.5f, landing + 0.5f);
    for (const auto& row : g.cells)
        for (CellState cell : row)
            if (cell == GreenMark && uniform(0, 20) == 0)
                return held | button_input(LogicalButton::Advantage);
    return held;
}

InputSet next_input(InputSet previous) {
    if (run.codeEntry >= 0) {
        // One entry per two ticks, Interrupt held throughout.
        InputSet key = code_entry_input(switch_menu_code[run.codeEntry / 2]);
        InputSet held =
            button_input(LogicalButton::Interrupt) | (run.codeEntry % 2 == 0 ? key : no_input);
        if (++run.codeEntry == 2 * switch_menu_code_length) run.codeEntry = -1;
        return held;
    }
    if (run.ticksLeft <= 0) start_random_run();
    --run.ticksLeft;
    return run.hunting ? hunt(previous) : run.held;
}

void begin_session() {
    FileSet files = static_cast<FileSet>(report.sessions % file_set_count);
    start_like_program(file_dirs[files].c_str(), uniform(0, 3) == 0);
    bool shouldLoad = files == GoodFiles || files == OddCodes;
    if (puzzleFilesLoaded != shouldLoad) {
        std::fprintf(stderr, "vorkane-soak: puzzle files \"%s\" %s\n", file_set_names[files],
                     shouldLoad ? "were not loaded" : "were loaded");
        remove_puzzle_files();
        std::exit(1);
    }
    choose_switches();
    // File puzzles most of the time they are there: their pars are rarer to reach.
    if (puzzleFilesLoaded) rule_switches.useEnemy = uniform(0, 3) != 0;
    // Now and then the switch menu is opened from the title the player's way.
    run = InputRun{};
    if (title_state.greetingTimer == 0 && uniform(0, 3) == 0) run.codeEntry = 0;
    game_seed_fixed = true;
    game_fixed_seed = static_cast<unsigned>(rng());
    ++report.sessions;
    ++report.filesSessions[files];
    for (int s = 0; s < switch_count; ++s)
        ++report.switchSessions[s][*dip_switches[s].value != dip_switches[s].minimum];
}

void note_state() {
    const GameState& g = game_state;
    if (g.platformLength > report.longestPlatform) report.longestPlatform = g.platformLength;
    if (g.pendingRowFalls > report.deepestPendingRows)
        report.deepestPendingRows = g.pendingRowFalls;
    int debris = 0, messages = 0;
    for (const DebrisPiece& piece : g.debris)
        debris += piece.active;
    for (const MessageLine& line : g.messages)
        messages += line.active;
    if (debris > report.mostDebris) report.mostDebris = debris;
    if (messages > report.mostMessages) report.mostMessages = messages;
}

void fail_at(const char* broken, long long sessionTick) {
    const GameState& g = game_state;
    std::fprintf(stderr,
                 "vorkane-soak: BROKEN at tick %lld (session %lld, its tick %lld): %s\n"
                 "  stage %d wave %d platform %dx%d raised %d puzzle front %d depth %d\n"
                 "  player (%.9g, %.9g) stepTimer %.9g gameOverTime %.9g stageClearTime %.9g\n"
                 "  switches:",
                 report.ticks, report.sessions, sessionTick, broken, g.stageIndex, g.waveIndex,
                 g.platformWidth, g.platformLength, g.raisedRows, g.puzzleFront, g.puzzleDepth,
                 g.playerX, g.playerY, g.stepTimer, g.gameOverTime, g.stageClearTime);
    for (const DipSwitchDef& row : dip_switches)
        std::fprintf(stderr, " \"%s\"=%d", row.label, *row.value);
    std::fprintf(stderr, "\n  game seed %u, puzzle files loaded %d\n", game_fixed_seed,
                 puzzleFilesLoaded);
    remove_puzzle_files();
    std::exit(1);
}

// What moves on in a running game, the player's doings and the step timer's cycles aside.
struct Progress {
    int front, depth, raised, wave, stage, length, pending, escaped, score;
    float stageClear, gameOver, perfect, intro, rise, rowFall;
    bool operator!=(const Progress& o) const { return std::memcmp(this, &o, sizeof o) != 0; }
};

Progress progress() {
    const GameState& g = game_state;
    return {g.puzzleFront,    g.puzzleDepth,     g.raisedRows,   g.waveIndex, g.stageIndex,
            g.platformLength, g.pendingRowFalls, g.escapedCount, g.score,     g.stageClearTime,
            g.gameOverTime,   g.perfectTimer,    g.introTimer,   g.riseTimer, g.rowFallTimer};
}

// Plays one session; stops early when the soak's tick budget is spent.
void play_session(long long budget) {
    begin_session();
    InputSet previous = no_input;
    bool wasInGame = false;
    int lastStage = -1;
    long long stillTicks = 0;
    Progress seen = progress();
    for (long long t = 1; t <= session_ticks && report.ticks < budget; ++t) {
        scripted_inputs = next_input(previous);
        previous = scripted_inputs;
        int menuBefore = switch_menu.open;
        ++sim_tick;
        run_headless_tick();
        ++report.ticks;
        if (const char* broken = check_game_invariants()) fail_at(broken, t);
        if (switch_menu.open && !menuBefore) ++report.switchMenuOpened;
        if (in_game && !wasInGame) {
            ++report.games;
            lastStage = -1;
        }
        if (!in_game && wasInGame) return; // back at the title: a new session
        wasInGame = in_game;
        if (!in_game) continue;
        ++report.gameTicks;
        report.pausedTicks += game_state.paused;
        Progress now = progress();
        stillTicks = now != seen || game_state.paused ? 0 : stillTicks + 1;
        seen = now;
        if (stillTicks > stuck_limit) fail_at("the game is stuck: nothing moves on", t);
        if (game_state.stageIndex != lastStage) {
            lastStage = game_state.stageIndex;
            ++report.stagesReached[lastStage];
        }
        note_state();
    }
    if (in_game && report.ticks < budget) ++report.sessionsCut;
}

struct Check {
    const char* what;
    long long count;
};

// Prints the report; returns false when the run was long enough to expect every kind of event
// and one never happened, which means the soak stopped reaching part of the rules.
bool print_report(long long ticks) {
    const long long* s = sample_counts;
    std::printf("vorkane-soak: %lld ticks, every invariant held after every tick\n", report.ticks);
    std::printf("  %lld sessions, %lld games, %lld in-game ticks (%lld paused), %lld sessions cut "
                "at %lld ticks\n",
                report.sessions, report.games, report.gameTicks, report.pausedTicks,
                report.sessionsCut, session_ticks);
    std::printf("  puzzle files:");
    for (int f = 0; f < file_set_count; ++f)
        std::printf(" %s %lld%s", file_set_names[f], report.filesSessions[f],
                    f + 1 < file_set_count ? "," : "\n");
    std::printf("  sessions per switch (at minimum / above):");
    for (int r = 0; r < switch_count; ++r)
        std::printf("%s \"%s\" %lld/%lld", r % 4 == 0 ? "\n   " : "", dip_switches[r].label,
                    report.switchSessions[r][0], report.switchSessions[r][1]);
    std::printf("\n  stages reached:");
    for (int st = 0; st < stage_count; ++st)
        std::printf(" %s %lld", stage_table[st].name, report.stagesReached[st]);
    std::printf("\n");
    Check checks[] = {
        {"captures (resolutions that captured)", s[SampleTm2Slash000]},
        {"resolutions with 4+ hits", many_hits},
        {"black captures", s[SampleG2]},
        {"green blasts", s[SampleTm2Laser000]},
        {"crushes", s[SampleOh]},
        {"replays (\"Again!\")", s[SampleAgain]},
        {"rows of cubes falling off", s[SampleFall]},
        {"rows broken off", s[SampleTm2Lightning000]},
        {"perfects", s[SamplePerfectaah]},
        {"perfects of generated puzzles", perfects_by_par[NoPar]},
        {"perfects under par", perfects_by_par[UnderPar]},
        {"perfects at par", perfects_by_par[AtPar]},
        {"perfects over par", perfects_by_par[OverPar]},
        {"games lost", s[SampleUwaaa]},
        {"stages cleared", s[SampleSoftZ02]},
        {"pause menu choices", s[SampleSynthSweep2]},
        {"switch menu opened", report.switchMenuOpened},
    };
    bool complete = true;
    for (const Check& check : checks) {
        std::printf("  %-38s %lld\n", check.what, check.count);
        if (check.count == 0) complete = false;
    }
    std::printf("  lines pushed %lld; at most: platform %d rows, %d falling pieces, %d message "
                "lines, %d rows pending\n",
                lines_pushed, report.longestPlatform, report.mostDebris, report.mostMessages,
                report.deepestPendingRows);
    constexpr long long full_run = 1000000;
    std::fflush(stdout);
    if (ticks >= full_run && !complete) {
        std::fprintf(stderr, "vorkane-soak: after %lld ticks some events never happened\n", ticks);
        return false;
    }
    return true;
}

bool parse_number(const char* text, long long* value) {
    errno = 0;
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0 && *value > 0;
}

} // namespace

int main(int argc, char** argv) {
    long long ticks = 10000000;
    long long seed = 1;
    // Options come in pairs: a name, then its number.
    for (int i = 1; i < argc; i += 2) {
        bool known = std::strcmp(argv[i], "--ticks") == 0 || std::strcmp(argv[i], "--seed") == 0;
        long long value = 0;
        if (!known || i + 1 >= argc || !parse_number(argv[i + 1], &value)) {
            std::fprintf(stderr, "vorkane-soak: bad argument \"%s\"\n%s", argv[i], usage);
            return 2;
        }
        (std::strcmp(argv[i], "--ticks") == 0 ? ticks : seed) = value;
    }
    rng.seed(static_cast<unsigned>(seed));
    if (!write_puzzle_files()) {
        std::fprintf(stderr, "vorkane-soak: cannot write puzzle files in /tmp\n");
        return 1;
    }
    use_scripted_input();
    sound_sink = {count_sample, nullptr};
    message_observer = count_line;
    while (report.ticks < ticks)
        play_session(ticks);
    remove_puzzle_files();
    return print_report(ticks) ? 0 : 1;
}
