// Puzzle making: slabs cut from the raised block, replayed, read from the optional puzzle
// files or generated from the green and black ratios.
#include "game/game.h"
#include "settings/ini.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Makes the cubes of each puzzle and keeps the optional puzzle files in memory. start_puzzle takes
// rows off the raised block and fills them from the saved copy, a file record or random draws,
// then brings the target flags up to date. The loaders fill two buffers, and puzzleFilesLoaded is
// what tells start_puzzle that both are complete. Random choices go through game_rand, so the
// number and order of draws decide which puzzles follow from a seed.
int puzzleFilesLoaded;
signed char groupData[group_file_size];
signed char stepsData[steps_file_size];
// A negative value leaves the choice to the draw. From 0 up it is the record's index within its
// group and must be below puzzles_per_group.
int file_puzzle_pick = -1;

// An entry's position here is also its position in both files, so the order is fixed: {4, 4} at
// index 2 has its records from 2 * group_bytes and its pars from 2 * puzzles_per_group.
const PuzzleGroup puzzle_groups[puzzle_group_count] = {
    {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {5, 7},
    {5, 8}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {7, 7}, {7, 8}, {7, 9},
};
static_assert(puzzle_group_count * group_bytes == group_file_size, "puzzle groups fill GROUP.NEW");
static_assert(puzzle_group_count * puzzles_per_group == steps_file_size, "pars fill STEPS.BIN");

int find_puzzle_group(int width, int depth) {
    for (int g = 0; g < puzzle_group_count; ++g)
        if (puzzle_groups[g].width == width && puzzle_groups[g].depth == depth) return g;
    return -1;
}

namespace {

// 1/32767 and 0.01 as single-precision values; the draws compare in double precision.
constexpr double inverse_rand_max = static_cast<double>(3.0518509e-05f);
constexpr double percent = static_cast<double>(0.0099999998f);

double draw_fraction() {
    return game_rand() * inverse_rand_max;
}

// Reads the file's first size bytes or reports failure. Only a regular file is read.
bool read_file(const std::string& path, signed char* buffer, size_t size) {
    int fd = open_regular_file(path);
    if (fd < 0) return false;
    size_t got = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on until size bytes are in.
    // End of file or an error ends it early, and the comparison at the end then reports failure.
    while (got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        // A read interrupted by a signal has not failed and is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == size;
}

// Cell codes of the file: 1 green, 2 black. Any other code reads as an ordinary cube, so
// every cell is written and none keeps an older puzzle's cube.
CubeType cube_from_code(signed char code) {
    if (code == 1) return CubeType::Green;
    if (code == 2) return CubeType::Black;
    return CubeType::Normal;
}

// Writes the saved copy as well. Captures and trimming change only puzzle, so a replay can restore
// the full set of cubes.
void set_cell(int row, int col, CubeType type) {
    game_state.puzzle[row][col] = type;
    game_state.puzzleSaved[row][col] = type;
}

void read_file_puzzle(int group, int depth, int width) {
    // Even a draw of 32767 stays below puzzles_per_group: the single-precision constant is
    // slightly less than 1/32767, so the product is just under 1 before it is scaled and cut to an
    // integer.
    int k = static_cast<int>(game_rand() * inverse_rand_max * puzzles_per_group);
    // The pick replaces the number only after the draw, so forcing a record does not shift the
    // random sequence.
    if (file_puzzle_pick >= 0) k = file_puzzle_pick;
    // Rows lie record_row_bytes apart whatever the width, so a narrower puzzle skips the rest of
    // each row.
    const signed char* record = groupData + group * group_bytes + k * record_bytes;
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c)
            set_cell(r, c, cube_from_code(record[r * record_row_bytes + c]));
    game_state.stepsPar = stepsData[group * puzzles_per_group + k];
}

void generate_puzzle(int depth, int width) {
    // The two limits split one draw per cell. With reGreen 10 and reBlack 20 they are about 0.1
    // and 0.3: 0.05 gives green, 0.25 black and 0.7 an ordinary cube.
    double green = rule_switches.reGreen * percent;
    double greenOrBlack = (rule_switches.reGreen + rule_switches.reBlack) * percent;
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c) {
            double x = draw_fraction();
            set_cell(r, c,
                     x < green          ? CubeType::Green
                     : x < greenOrBlack ? CubeType::Black
                                        : CubeType::Normal);
        }
    // par_grade reads -1 as a puzzle without a par.
    game_state.stepsPar = -1;
}

// Draws for each cell before looking at its type, so the number of draws does not depend on the
// cubes. Only ordinary cubes are hidden, and the saved copy gets the same ones.
void hide_cubes(int depth, int width) {
    // Without this return a draw of exactly 0 would hide a cube even at 0 percent, because the
    // comparison below includes equality.
    if (rule_switches.hidden <= 0) return;
    double hidden = rule_switches.hidden * percent;
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c)
            if (draw_fraction() <= hidden && game_state.puzzle[r][c] == CubeType::Normal)
                set_cell(r, c, CubeType::Hidden);
}

} // namespace

void load_puzzle_files() {
    load_puzzle_files_here_or(".", VORKANE_PUZZLE_DIR);
}

void load_puzzle_files_here_or(const char* directory, const char* installedDirectory) {
    // Both files come from one folder: one file here is a choice of this folder.
    struct stat info;
    std::string base = std::string(directory) + "/";
    // If only one of the files is here, the load fails on the other and does not fall back to the
    // installed folder.
    bool here = stat((base + "GROUP.NEW").c_str(), &info) == 0 ||
                stat((base + "STEPS.BIN").c_str(), &info) == 0;
    load_puzzle_files_from(here ? directory : installedDirectory);
}

int switch_maximum(int row, bool filesLoaded) {
    const DipSwitchDef& def = dip_switches[row];
    if (def.value != &rule_switches.useEnemy) return def.maximum;
    return filesLoaded ? 1 : 0;
}

// Sets "USE ENEMY"'s range and default for the files loaded or not.
static void allow_use_enemy(bool filesLoaded) {
    // Only the default and the range change, not the switch's current value, so start_puzzle has
    // to test puzzleFilesLoaded as well.
    DipSwitchDef* useEnemy = find_switch("USE ENEMY");
    useEnemy->defaultValue = filesLoaded ? 1 : 0;
    useEnemy->maximum = switch_maximum(static_cast<int>(useEnemy - dip_switches), filesLoaded);
}

void forget_puzzle_files() {
    puzzleFilesLoaded = 0;
    allow_use_enemy(false);
}

void load_puzzle_files_from(const char* directory) {
    // Coming first, this makes either early return below leave the files marked as not loaded,
    // whatever a partial read put into the buffers.
    forget_puzzle_files();
    std::string base = std::string(directory) + "/";
    if (!read_file(base + "GROUP.NEW", groupData, group_file_size)) return;
    if (!read_file(base + "STEPS.BIN", stepsData, steps_file_size)) return;
    puzzleFilesLoaded = 1;
    allow_use_enemy(true);
}

void start_puzzle(int depth) {
    GameState& g = game_state;
    const int width = g.platformWidth;
    // Needs at least depth raised rows. A wave of 3 puzzles of depth 2 starts with 6: the first
    // puzzle leaves 4 and covers rows 4 and 5, the last leaves 0.
    g.raisedRows -= depth;
    g.puzzleFront = g.raisedRows;
    g.puzzleDepth = depth;
    // A replay makes no draws and keeps the stepsPar of the first attempt.
    if (g.againPending) {
        for (int r = 0; r < depth; ++r)
            for (int c = 0; c < width; ++c)
                g.puzzle[r][c] = g.puzzleSaved[r][c];
    } else {
        // The group is -1 without files, with the switch off or for a size not in the table; the
        // puzzle is then generated.
        int group =
            puzzleFilesLoaded && rule_switches.useEnemy ? find_puzzle_group(width, depth) : -1;
        if (group >= 0)
            read_file_puzzle(group, depth, width);
        else
            generate_puzzle(depth, width);
        hide_cubes(depth, width);
    }
    // Counting starts with the first capture, when resolve_step sets both fields to 1.
    g.stepsUsed = 0;
    g.stepCounting = 0;
    update_target_flags();
}

void update_target_flags() {
    GameState& g = game_state;
    // With no puzzle left the flag is only ever raised here, and only when the block is used up
    // and penalties are still due.
    if (g.puzzleDepth == 0) {
        if (g.raisedRows == 0 && (g.pendingRowFalls > 0 || g.escapedCount > 0))
            g.noVisibleTarget = 1;
        return;
    }
    // Hidden cubes count as capturable but not as visible: if only they remain, noVisibleTarget is
    // 1 and step counting goes on. With only black cubes left, it stops.
    g.noVisibleTarget = 1;
    bool capturable = false;
    for (int r = 0; r < g.puzzleDepth; ++r)
        for (int c = 0; c < g.platformWidth; ++c) {
            CubeType type = g.puzzle[r][c];
            if (type == CubeType::Normal || type == CubeType::Green) g.noVisibleTarget = 0;
            if (type == CubeType::Normal || type == CubeType::Green || type == CubeType::Hidden)
                capturable = true;
        }
    // Nothing left to capture: the par count stops here.
    if (!capturable) g.stepCounting = 0;
}
