// Whole puzzles through the real tick, played as a player would: captures and perfects, crushes
// and replays, escapes and lost rows, and a game lost with the row under the player.
#include "driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Ticks = std::vector<long long>;
using Lines = std::vector<std::string>;

// Puzzle files in a fresh directory: every cell of every puzzle holds code, every par is par.
std::string write_puzzle_files(signed char code, signed char par) {
    char pattern[] = "/tmp/vorkane-timelines-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string group(group_file_size, static_cast<char>(code));
    std::string steps(steps_file_size, static_cast<char>(par));
    for (auto [name, bytes] : {std::pair{"/GROUP.NEW", &group}, std::pair{"/STEPS.BIN", &steps}}) {
        std::FILE* file = std::fopen((dir + name).c_str(), "wb");
        std::fwrite(bytes->data(), 1, bytes->size(), file);
        std::fclose(file);
    }
    return dir;
}

void remove_puzzle_files(const std::string& dir) {
    std::remove((dir + "/GROUP.NEW").c_str());
    std::remove((dir + "/STEPS.BIN").c_str());
    std::remove(dir.c_str());
}

// Runs ticks one at a time, failing at the first broken invariant.
long long run_checked(Driver& driver, long long ticks, InputSet held = no_input) {
    for (long long n = 0; n < ticks; ++n) {
        driver.run(1, held);
        const char* broken = check_game_invariants();
        if (broken) {
            ADD_FAILURE() << "tick " << sim_tick << ": " << broken;
            break;
        }
    }
    return sim_tick;
}

template <typename Done>
long long run_checked_until(Driver& driver, Done done, long long maxTicks,
                            InputSet held = no_input) {
    for (long long n = 0; n < maxTicks; ++n) {
        run_checked(driver, 1, held);
        if (done()) return sim_tick;
    }
    ADD_FAILURE() << "still waiting at tick " << sim_tick;
    return -1;
}

// Stage 0's first puzzle rolls from rows 4 and 5 toward the player at (2, 7.5). The player
// marks the cell underfoot, steps back a row, and arms the mark while the second roll step
// brings the nearest row onto it: early enough, as an armed cell that a resolution finds
// empty is used up. Returns the tick the second step lands.
long long arm_in_front_of_the_cubes(Driver& driver) {
    const GameState& g = game_state;
    run_checked_until(
        driver, [&] { return g.puzzleDepth > 0; }, 400);
    driver.press(in_mark);
    run_checked(driver, 18, in_down);
    EXPECT_EQ(cell_row(g.playerY), 8);
    run_checked_until(
        driver, [&] { return g.puzzleFront == 5 && g.stepTimer == 0; }, 200);
    driver.press(in_mark);
    EXPECT_EQ(g.cells[7][2], Armed);
    return run_checked_until(
        driver, [&] { return g.puzzleFront == 6; }, 200);
}

// The same puzzle of green cubes captured whole: the armed cell, then two blasts. Returns the
// tick of the perfect.
long long play_first_puzzle_perfect(Driver& driver) {
    const GameState& g = game_state;
    arm_in_front_of_the_cubes(driver);
    run_checked_until(
        driver, [&] { return g.cells[7][2] == GreenMark; }, 100);
    EXPECT_EQ(g.score, 100);    // on the player's own mark
    driver.press(in_advantage); // five cubes around the green mark
    EXPECT_EQ(g.score, 1100);
    driver.press(in_advantage); // and the last two
    EXPECT_EQ(g.score, 1500);
    EXPECT_EQ(g.puzzleDepth, 0);
    return run_checked_until(
        driver, [&] { return g.perfectTimer > 0; }, 100);
}

TEST(PerfectTimeline, ScoreSoundsRewardRowAndMessagesFollowTheParAndPerfectMode) {
    struct Case {
        int perfectMode;
        int par; // -1: no puzzle files
        int bonus;
        std::vector<SampleId> sounds;
        Lines lines;
    } cases[] = {
        {1, -1, 1000, {SamplePerfectaah, SamplePerfect}, {"Perfect!", "1000 POINT GET"}},
        {0, -1, 1000, {SamplePerfectaah, SamplePerfect}, {"Perfect!", "1000 POINT GET"}},
        {1, 2, 10000, {SamplePerfectaah, SampleExcellent}, {"TRUE GENIUS!!", "10000 Point!"}},
        {1, 1, 5000, {SamplePerfectaah, SamplePerfect}, {"PERFECT!", "5000 Point!"}},
        {1, 0, 1000, {SamplePerfectaah, SampleGreat}, {"GREAT!", "1000 Point"}},
        {0, 2, 10000, {SamplePerfectaah, SamplePerfect}, {"Oh! Great!!", "10000 POINT GET"}},
        {0, 1, 5000, {SamplePerfectaah, SamplePerfect}, {"Nice play!", "5000 POINT GET"}},
        {0, 0, 1000, {SamplePerfectaah, SamplePerfect}, {"Perfect!", "1000 POINT GET"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "PERFECT MODE " << k.perfectMode << " par " << k.par);
        std::string dir = k.par < 0 ? no_puzzle_files : write_puzzle_files(1, k.par);
        {
            Driver driver(dir.c_str());
            rule_switches.perfectMode = k.perfectMode;
            rule_switches.reGreen = 100;
            driver.start_game();
            const GameState& g = game_state;
            long long perfect = play_first_puzzle_perfect(driver);
            EXPECT_EQ(g.stepsUsed, 1); // the first capture; no roll step after it
            EXPECT_EQ(g.score, 1500 + k.bonus);
            Lines hits = {"5 Hits", "1000 point"};
            EXPECT_EQ(driver.messages(), hits);
            std::vector<SampleId> atPerfect;
            for (const SimEvent& event : sim_events)
                if (event.tick == perfect && event.kind == SoundEvent)
                    atPerfect.push_back(event.sample);
            EXPECT_EQ(atPerfect, k.sounds);

            // 0.7 s later the thud, and in mode 1 the reward row; at 1.2 s the lines, and in
            // mode 0 the row; at 2.2 s the next puzzle.
            driver.forget_events();
            long long rowAdded = run_checked_until(
                driver, [&] { return g.platformLength == 16; }, 200);
            EXPECT_EQ(rowAdded - perfect, k.perfectMode == 1 ? 43 : 73);
            EXPECT_EQ(driver.first_sound(SampleTm2rBom26CR) - perfect, 43);
            run_checked_until(
                driver, [&] { return g.puzzleDepth > 0; }, 200);
            EXPECT_EQ(sim_tick - perfect, 133);
            Lines lines = k.lines;
            lines.insert(lines.end(), {"", "total perfect 1"});
            EXPECT_EQ(driver.messages(), lines);
            for (const SimEvent& event : sim_events)
                if (event.kind == MessageEvent) {
                    EXPECT_EQ(event.tick - perfect, 73);
                }
        }
        if (k.par >= 0) remove_puzzle_files(dir);
    }
}

TEST(PerfectTimeline, HoldingFastForwardAfterTheStepTimerIsSetStartsTheNextPuzzleEarly) {
    Driver driver;
    rule_switches.reGreen = 100;
    driver.start_game();
    long long perfect = play_first_puzzle_perfect(driver);
    // Held from the perfect on: nothing happens sooner until the last half second.
    long long next = run_checked_until(
        driver, [] { return game_state.puzzleDepth > 0; }, 200, in_fast);
    EXPECT_EQ(next - perfect, 104);
    EXPECT_GT(game_state.perfectTimer, 0.0f); // the celebration's last moments still run
}

TEST(CaptureTimeline, ACubeRollingOntoAnArmedCellIsCapturedAtOnceOnlyWithEraseModeFinal) {
    for (int erase : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "ERASE MODE " << erase);
        Driver driver;
        rule_switches.eraseMode = erase;
        rule_switches.reGreen = 100;
        driver.start_game();
        const GameState& g = game_state;
        long long landed = arm_in_front_of_the_cubes(driver);
        long long captured = run_checked_until(
            driver, [&] { return g.score > 0; }, 100);
        EXPECT_EQ(captured - landed, erase ? 1 : 18);
    }
}

TEST(CrushTimeline, ACrushedPuzzleIsPlayedAgainOnceAndTheWaveEndsAfterItsPenalties) {
    Driver driver(no_puzzle_files, 3);
    driver.start_game();
    const GameState& g = game_state;
    // The player stands still at (2, 7.5): every puzzle of the wave rolls over them.
    std::vector<Lines> puzzles;
    for (int n = 0; n < 3; ++n) {
        run_checked_until(
            driver, [&] { return g.puzzleDepth > 0; }, 2000);
        puzzles.push_back({});
        for (int r = 0; r < 2; ++r) {
            std::string row;
            for (int c = 0; c < 4; ++c)
                row += ".ngbh"[static_cast<int>(g.puzzle[r][c])];
            puzzles.back().push_back(row);
        }
        run_checked_until(
            driver, [&] { return g.playerCrushed == 1; }, 1000);
        EXPECT_EQ(g.stunTimer, 3.0f);
        run_checked_until(
            driver, [&] { return g.puzzleDepth == 0; }, 1000);
    }
    EXPECT_EQ(puzzles[1], puzzles[0]);
    EXPECT_NE(puzzles[2], puzzles[0]);
    EXPECT_EQ(driver.sound_ticks(SampleOh).size(), 3u);
    Ticks again = driver.sound_ticks(SampleAgain);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_LT(again[0], driver.sound_ticks(SampleOh)[1]);

    // Crushed, even black cubes escape: 24 of them cost six rows, one every 7 ticks charged.
    long long lastRow = run_checked_until(
        driver, [&] { return g.platformLength == 9; }, 3000);
    EXPECT_EQ(g.gameOverTime, 0.0f);
    EXPECT_EQ(g.pendingRowFalls + g.escapedCount, 0);
    EXPECT_EQ(driver.sound_ticks(SampleTm2Lightning000).size(), 6u);
    EXPECT_EQ(g.waveIndex, 0);
    // A second after the last row has gone, the next wave begins to rise.
    long long rise = run_checked_until(
        driver, [&] { return g.raisedRows == 1; }, 200);
    EXPECT_EQ(rise - lastRow, 73);
    EXPECT_EQ(g.waveIndex, 1);
    EXPECT_EQ(g.againPending, 0);
}

TEST(PenaltyTimeline, ABlackCaptureCostsARowAndSpoilsThePerfect) {
    Driver driver;
    rule_switches.reGreen = 0;
    rule_switches.reBlack = 100;
    driver.start_game();
    const GameState& g = game_state;
    arm_in_front_of_the_cubes(driver);
    long long captured = run_checked_until(
        driver, [&] { return g.cellFlash[7][2] > 0; }, 200);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.perfectPossible, 0);
    EXPECT_EQ(driver.sound_ticks(SampleG2), Ticks{captured});
    long long broken = run_checked_until(
        driver, [&] { return g.platformLength == 14; }, 100);
    EXPECT_EQ(driver.sound_ticks(SampleTm2Lightning000), Ticks{captured + 1});
    EXPECT_EQ(broken - captured, 17);
}

TEST(PenaltyTimeline, TheGameIsLostWhenTheRowUnderThePlayerBreaksOff) {
    Driver driver;
    driver.start_game();
    const GameState& g = game_state;
    run_checked_until(
        driver, [&] { return g.introTimer == 0; }, 400);
    run_checked(driver, 140, in_down);
    EXPECT_EQ(g.playerY, 15.0f); // on the near edge
    // The cubes roll over the player and off the edge: the fourth escape costs row 14.
    long long lost = run_checked_until(
        driver, [&] { return g.gameOverTime > 0; }, 2000);
    EXPECT_EQ(driver.sound_ticks(SampleUwaaa), Ticks{lost});
    EXPECT_EQ(g.platformLength, 14);
    EXPECT_GT(driver.first_sound(SampleOh), 0);
    long long mind = run_checked_until(
        driver, [&] { return driver.first_sound(SampleTm2Mind001) > 0; }, 400);
    EXPECT_EQ(mind - lost, 180);
    long long title = run_checked_until(
        driver, [] { return in_game == 0; }, 700);
    EXPECT_EQ(title - lost, 690);
}

} // namespace
