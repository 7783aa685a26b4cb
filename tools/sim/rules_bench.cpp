// Ticks per second of the rules: update_game through busy stages, and vorkane-sim's loop on a
// whole scripted game with its output off.
#include "sim.h"

#include "game/game.h"
#include "input/input.h"
#include "play/play.h"

#include <benchmark/benchmark.h>

namespace {

// Walks, marks, arms, blasts and hurries the cubes at random, in runs of a few ticks.
std::vector<ScriptLine> busy_script(long long ticks, unsigned seed) {
    return random_script(
        ticks,
        {
            no_input,
            direction_input(Direction::Left),
            direction_input(Direction::Right),
            direction_input(Direction::Up),
            direction_input(Direction::Down),
            button_input(LogicalButton::Mark),
            button_input(LogicalButton::Advantage),
            button_input(LogicalButton::FastForward),
            button_input(LogicalButton::FastForward) | direction_input(Direction::Left),
            button_input(LogicalButton::Mark) | direction_input(Direction::Right),
        },
        20, seed);
}

void start_game_at(int stage) {
    use_scripted_input();
    start_like_program("/nonexistent", false);
    game_seed_fixed = true;
    game_fixed_seed = 7;
    rule_switches.stageSelect = stage;
    start_game();
}

// A game left, or gone on to another stage, starts over at the stage, off the clock.
void stay_at_stage(benchmark::State& state, int stage, bool left) {
    if (!left && game_state.stageIndex == stage) return;
    state.PauseTiming();
    start_game_at(stage);
    state.ResumeTiming();
}

// One iteration is one tick.
void count_ticks(benchmark::State& state) {
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One tick of the game at a time; a lost or finished game starts over at the same stage.
void BM_UpdateGameBusyStage(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    std::vector<ScriptLine> script = busy_script(1 << 16, 3);
    start_game_at(stage);
    size_t line = 0;
    long long heldFor = 0;
    for (auto _ : state) {
        if (heldFor >= script[line].count) {
            line = (line + 1) % script.size();
            heldFor = 0;
        }
        scripted_inputs = script[line].inputs;
        ++heldFor;
        run_headless_tick();
        stay_at_stage(state, stage, !in_game);
    }
    count_ticks(state);
}
BENCHMARK(BM_UpdateGameBusyStage)->Arg(0)->Arg(4)->Arg(8);

// update_game alone through the same busy stages: the script's inputs are sampled and folded
// before the clock starts, so only the rules' own tick is timed.
void BM_UpdateGameAlone(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    std::vector<InputState> inputs;
    use_scripted_input();
    for (const ScriptLine& line : busy_script(1 << 16, 3))
        for (long long i = 0; i < line.count; ++i) {
            scripted_inputs = line.inputs;
            sample_input();
            inputs.push_back(input_state);
        }
    start_game_at(stage);
    size_t tick = 0;
    for (auto _ : state) {
        input_state = inputs[tick];
        tick = (tick + 1) % inputs.size();
        stay_at_stage(state, stage, update_game());
    }
    count_ticks(state);
}
BENCHMARK(BM_UpdateGameAlone)->Arg(0)->Arg(4)->Arg(8);

// The tool's own loop from the title: the player starts a game and plays it at random until
// it is lost; the title starts the next one.
void BM_SimScriptedGame(benchmark::State& state) {
    const long long ticks = 100000;
    std::vector<ScriptLine> script = {{70, button_input(LogicalButton::Mark)}};
    for (const ScriptLine& line : busy_script(ticks, 5))
        script.push_back(line);
    for (auto _ : state) {
        use_scripted_input();
        start_like_program("/nonexistent", false);
        game_seed_fixed = true;
        game_fixed_seed = 11;
        sim_tick = 0;
        run_script(script, ticks, nullptr);
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations() * ticks),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimScriptedGame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
