/*
 * Finds the distinct ways a puzzle of a given size is met in the stage table, and puts the game at
 * one of them with a chosen puzzle on the platform. The listing functions scan the table afresh
 * and read no game state. Setting up a start overwrites the global program state and leaves it so,
 * and a replay then plays its plan on from there.
 */
#include "starts.h"

#include "play/play.h"

namespace {

// What makes two waves the same start. Block rows are the puzzle depth times the puzzle count, so
// 2 puzzles of 3 rows give 6.
struct StartKind {
    int length;
    int waveRows;
    bool firstWave;
    bool operator==(const StartKind& o) const {
        return length == o.length && waveRows == o.waveRows && firstWave == o.firstWave;
    }
};

StartKind kind_of(RecordStart start) {
    const StageInfo& stage = stage_table[start.stage];
    const WaveInfo& wave = stage.waves[start.wave];
    return {stage.length, wave.depth * wave.count, start.wave == 0};
}

int group_of(RecordStart start) {
    const StageInfo& stage = stage_table[start.stage];
    return find_puzzle_group(stage.width, stage.waves[start.wave].depth);
}

// Kept at file level because the observer is a plain function pointer and can carry no state of
// its own.
std::string first_message;
void keep_first_message(const char* text) {
    if (first_message.empty()) first_message = text;
}

} // namespace

std::vector<RecordStart> record_starts(int group) {
    std::vector<RecordStart> starts;
    for (int s = 0; s < stage_count; ++s)
        for (int w = 0; w < 4; ++w) {
            const RecordStart start{s, w};
            if (group_of(start) != group) continue;
            bool met = false;
            for (RecordStart earlier : starts)
                met = met || kind_of(earlier) == kind_of(start);
            if (!met) starts.push_back(start);
        }
    return starts;
}

int stage_start_index(int stage) {
    const RecordStart first{stage, 0};
    const std::vector<RecordStart> starts = record_starts(group_of(first));
    // Compared by kind, not by stage: the list holds only the earliest wave of each kind, which
    // may belong to another stage.
    for (size_t n = 0; n < starts.size(); ++n)
        if (kind_of(starts[n]) == kind_of(first)) return static_cast<int>(n);
    return 0;
}

std::string start_name(RecordStart start) {
    const StageInfo& stage = stage_table[start.stage];
    const std::vector<RecordStart> starts =
        record_starts(find_puzzle_group(stage.width, stage.waves[start.wave].depth));
    int n = 0;
    while (n < static_cast<int>(starts.size()) &&
           !(starts[n].stage == start.stage && starts[n].wave == start.wave))
        ++n;
    return "start " + std::to_string(n) + " (stage " + std::to_string(start.stage) + ", wave " +
           std::to_string(start.wave) + ")";
}

// Some wave must use the puzzle's width and depth, or the list is empty and has no first entry.
RecordStart standard_start(const SolvePuzzle& puzzle) {
    return record_starts(find_puzzle_group(puzzle.width, puzzle.depth))[0];
}

void start_record_puzzle(const SolvePuzzle& puzzle, RecordStart start) {
    QuietRules quiet;
    game_state = GameState{};
    input_state = InputState{};
    in_game = 1;
    // The fixed seed gives every replay the same random numbers.
    game_srand(1);
    game_state.stageIndex = start.stage;
    begin_stage();
    GameState& g = game_state;
    if (start.wave > 0) {
        // As the wave before ends: the intro is long over and the next block starts to rise.
        const WaveInfo& wave = stage_table[start.stage].waves[start.wave];
        g.introTimer = 0;
        g.waveIndex = start.wave;
        g.waveRows = wave.depth * wave.count;
        g.riseTimer = 0.2f;
        g.waveClock = 0;
        g.playerY = waiting_row(g.waveRows);
    }
    // The rules bring up a puzzle of their own first; only its cells are replaced below, so the
    // record must have the size this wave uses.
    while (g.puzzleDepth == 0) {
        scripted_inputs = no_input;
        update_tick();
    }
    for (int r = 0; r < puzzle.depth; ++r)
        for (int c = 0; c < puzzle.width; ++c)
            g.puzzle[r][c] = g.puzzleSaved[r][c] = puzzle.cells[r][c];
    update_target_flags();
}

std::string replay_from_start(const SolvePuzzle& puzzle, RecordStart start, int par,
                              const std::vector<InputSet>& plan, int* stepsUsed) {
    start_record_puzzle(puzzle, start);
    // Set after the start, which resets the whole game state.
    game_state.stepsPar = par;
    QuietRules quiet;
    first_message.clear();
    message_observer = keep_first_message;
    for (InputSet inputs : plan) {
        scripted_inputs = inputs;
        update_tick();
    }
    *stepsUsed = game_state.stepsUsed;
    // Drops whatever was said during the plan, so that the next message kept is the perfect's
    // title.
    first_message.clear();
    // The perfect's lines come 1.2 seconds after the puzzle ends.
    bool perfect = game_state.perfectTimer > 0;
    for (int n = 0; n < 90 && perfect && first_message.empty(); ++n) {
        scripted_inputs = no_input;
        update_tick();
    }
    return perfect ? first_message : std::string();
}
