// Runs the real tick (sample_input, then the game or the title) with scripted input from a
// state a test sets up, and records sounds, halts and pushed lines with their tick numbers.
#pragma once

#include "sim.h"

#include "game/game.h"
#include "shell/shell.h"
#include "title/title.h"

#include <string>
#include <vector>

constexpr InputSet in_mark = button_input(LogicalButton::Mark);
constexpr InputSet in_advantage = button_input(LogicalButton::Advantage);
constexpr InputSet in_fast = button_input(LogicalButton::FastForward);
constexpr InputSet in_pause = button_input(LogicalButton::Pause);
constexpr InputSet in_interrupt = button_input(LogicalButton::Interrupt);
constexpr InputSet in_up = direction_input(Direction::Up);
constexpr InputSet in_down = direction_input(Direction::Down);
constexpr InputSet in_left = direction_input(Direction::Left);
constexpr InputSet in_right = direction_input(Direction::Right);

// A directory that holds no puzzle files.
constexpr const char* no_puzzle_files = "/nonexistent";

struct Driver {
    // The program as start-up leaves it (title, no greeting, switch defaults, puzzle files from
    // puzzleDirectory), a fixed seed for every new game, recording on.
    explicit Driver(const char* puzzleDirectory = no_puzzle_files, unsigned seed = 1) {
        start_recording();
        use_scripted_input();
        start_like_program(puzzleDirectory, false);
        game_seed_fixed = true;
        game_fixed_seed = seed;
        sim_tick = 0;
        sim_events.clear();
    }
    ~Driver() {
        stop_recording();
        sim_events.clear();
        game_seed_fixed = false;
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // new_game from the title, as tick 0; the stage set-up's sounds are recorded at tick 0.
    void start_game() { ::start_game(); }

    // Runs ticks holding inputs; returns the number of the last tick run.
    long long run(long long ticks, InputSet held = no_input) {
        run_script({{ticks, held}}, ticks, nullptr);
        return sim_tick;
    }
    // Releases everything for a tick, then holds inputs for one tick: a clean press.
    long long press(InputSet inputs) {
        run(1);
        return run(1, inputs);
    }
    // Runs until done() holds after a tick, at most maxTicks; returns that tick or -1.
    template <typename Done>
    long long run_until(Done done, long long maxTicks, InputSet held = no_input) {
        for (long long n = 0; n < maxTicks; ++n) {
            run(1, held);
            if (done()) return sim_tick;
        }
        return -1;
    }

    // Ticks on which the sample started, in order.
    std::vector<long long> sound_ticks(SampleId sample) const {
        std::vector<long long> ticks;
        for (const SimEvent& event : sim_events)
            if (event.kind == SoundEvent && event.sample == sample) ticks.push_back(event.tick);
        return ticks;
    }
    // The first tick the sample started on, or -1.
    long long first_sound(SampleId sample) const {
        std::vector<long long> ticks = sound_ticks(sample);
        return ticks.empty() ? -1 : ticks.front();
    }
    std::vector<SampleId> sounds() const {
        std::vector<SampleId> samples;
        for (const SimEvent& event : sim_events)
            if (event.kind == SoundEvent) samples.push_back(event.sample);
        return samples;
    }
    std::vector<long long> halt_ticks() const {
        std::vector<long long> ticks;
        for (const SimEvent& event : sim_events)
            if (event.kind == HaltEvent) ticks.push_back(event.tick);
        return ticks;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const SimEvent& event : sim_events)
            if (event.kind == MessageEvent) texts.push_back(event.text);
        return texts;
    }
    // Every event as the tool prints it.
    std::vector<std::string> trace() const {
        std::vector<std::string> lines;
        for (const SimEvent& event : sim_events)
            lines.push_back(format_event(event));
        return lines;
    }
    void forget_events() { sim_events.clear(); }
};
