// Any bytes as the two puzzle files. The input's first byte chooses which file comes short and
// the "HIDDEN" ratio, the second seeds the generator, and the rest is repeated to fill both
// files. Then start_puzzle runs on every platform width and puzzle depth: every cell must hold
// a cube, the saved copy must match, and the replay must give the same puzzle.
#include "game/game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string make_directory() {
    char pattern[] = "/tmp/vorkane-fuzz-puzzle-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return pattern;
}

// Writes size bytes of the pattern, repeated; zeros when the pattern is empty.
void write_file(const std::string& path, const uint8_t* pattern, size_t length, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; length > 0 && i < size; ++i)
        bytes[i] = static_cast<char>(pattern[i % length]);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

void fail(const char* what, int width, int depth) {
    std::fprintf(stderr, "width %d, depth %d: %s\n", width, depth, what);
    std::abort();
}

void check_puzzle(int width, int depth) {
    const GameState& g = game_state;
    if (g.puzzleDepth != depth || g.puzzleFront != 0 || g.raisedRows != 0)
        fail("the puzzle is not the block's last rows", width, depth);
    if (g.stepsUsed != 0 || g.stepCounting != 0)
        fail("the par count did not restart", width, depth);
    if (g.stepsPar < -128 || g.stepsPar > 127) fail("a par outside a signed byte", width, depth);
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c) {
            CubeType cube = g.puzzle[r][c];
            if (cube != CubeType::Normal && cube != CubeType::Green && cube != CubeType::Black &&
                cube != CubeType::Hidden)
                fail("a cell without a cube", width, depth);
            if (g.puzzleSaved[r][c] != cube) fail("the saved copy differs", width, depth);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = make_directory();
    const int choice = size > 0 ? data[0] : 0;
    const unsigned seed = size > 1 ? data[1] : 0;
    const uint8_t* pattern = size > 2 ? data + 2 : nullptr;
    const size_t length = size > 2 ? size - 2 : 0;
    write_file(directory + "/GROUP.NEW", pattern, length, group_file_size - (choice & 1));
    write_file(directory + "/STEPS.BIN", pattern, length, steps_file_size - (choice >> 1 & 1));

    load_puzzle_files_from(directory.c_str());
    if (puzzleFilesLoaded != ((choice & 3) == 0)) std::abort();
    apply_switch_defaults();
    const int hidden_ratios[] = {0, 0, 30, 100};
    rule_switches.hidden = hidden_ratios[choice >> 2 & 3];
    game_srand(seed);

    for (int width = 4; width <= grid_cols; ++width)
        for (int depth = 1; depth <= puzzle_rows; ++depth) {
            game_state = GameState{};
            game_state.platformWidth = width;
            game_state.platformLength = 36;
            game_state.raisedRows = depth;
            start_puzzle(depth);
            check_puzzle(width, depth);

            GameState first = game_state;
            game_state.raisedRows = depth;
            game_state.againPending = 1;
            start_puzzle(depth);
            check_puzzle(width, depth);
            for (int r = 0; r < depth; ++r)
                for (int c = 0; c < width; ++c)
                    if (game_state.puzzle[r][c] != first.puzzle[r][c])
                        fail("the replay differs", width, depth);
            if (game_state.stepsPar != first.stepsPar)
                fail("the replay's par differs", width, depth);
        }
    return 0;
}
