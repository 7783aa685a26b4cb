// Watching a recording: the viewer's keys, the ticks each tick of the clock runs at every speed
// and in pause, the mark's text, and the choice of the puzzle files the recording was made with.
#include "driver.h"

#include "play/recording.h"
#include "play/watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts a game, walks, marks, arms and lets the cubes roll, with sounds on the way.
const std::vector<ScriptLine> game_script = {
    {60, no_input}, {2, in_mark}, {300, no_input}, {25, in_left},   {2, in_mark},
    {1, no_input},  {2, in_mark}, {250, in_right}, {300, no_input},
};
// Not a multiple of any speed above 1, so the end falls inside a clock tick's ticks.
constexpr long long game_ticks = 941;

// What drawing the frame after a clock tick moves on, as draw_game_scene and draw_overlay do.
void move_on_as_drawn() {
    if (!in_game) return;
    advance_camera();
    advance_message_scroll();
}

// What a drawn frame shows besides the rules' state: the camera memory and the message lines.
std::vector<float> frame_memory() {
    const GameState& g = game_state;
    std::vector<float> values = {g.cameraEye.x,    g.cameraEye.y,    g.cameraEye.z,
                                 g.cameraTarget.x, g.cameraTarget.y, g.cameraTarget.z};
    for (const MessageLine& line : g.messages)
        values.push_back(line.active ? line.pos : -1);
    return values;
}

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Watching : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(mkdir(folder.c_str(), 0700), 0); }
    void TearDown() override {
        finish_recording();
        replay = Replay{};
        watch = Watch{};
        seed_observer = nullptr;
        std::remove(path.c_str());
        for (const std::string& set : made_sets) {
            std::remove((set + "/GROUP.NEW").c_str());
            std::remove((set + "/STEPS.BIN").c_str());
            rmdir(set.c_str());
        }
        rmdir(folder.c_str());
    }
    // Records the script from the title with the clock's seed, the puzzle files of the folder
    // loaded, as the window does.
    void record(const char* puzzleDirectory) {
        std::string error;
        ASSERT_TRUE(begin_recording(path, &error)) << error;
        Driver d(puzzleDirectory);
        set_game_rand_state(1);
        game_seed_fixed = false;
        run_script(game_script, game_ticks, nullptr);
        ASSERT_TRUE(finish_recording());
    }
    // Opens the recording for playback as the window starts it, before any puzzle files load.
    void open_playback() {
        std::string error;
        ASSERT_TRUE(begin_playback(path, &error)) << error;
        set_game_rand_state(1);
    }
    // A folder of puzzle files: the shipped ones, with one byte of GROUP.NEW changed if asked.
    std::string puzzle_set(const std::string& name, bool changed) {
        const std::string set = folder + "/" + name;
        EXPECT_EQ(mkdir(set.c_str(), 0700), 0);
        made_sets.push_back(set);
        std::string group = bytes_of(std::string(VORKANE_DATA_DIR) + "/GROUP.NEW");
        if (changed) group[100] = static_cast<char>(group[100] ^ 1);
        put_bytes(set + "/GROUP.NEW", group);
        put_bytes(set + "/STEPS.BIN", bytes_of(std::string(VORKANE_DATA_DIR) + "/STEPS.BIN"));
        return set;
    }
    // Runs the open playback to its end, one clock tick and its frame at a time; the check
    // values after each clock tick, and in drawn_frames what each frame showed.
    std::vector<unsigned> watch_to_end() {
        std::vector<unsigned> checks;
        drawn_frames.clear();
        while (!replay.over) {
            EXPECT_TRUE(run_clock_tick());
            move_on_as_drawn();
            checks.push_back(rules_check_value());
            drawn_frames.push_back(frame_memory());
        }
        return checks;
    }
    std::vector<std::vector<float>> drawn_frames;
    std::string folder = testing::TempDir() + "watch_test_" + std::to_string(getpid());
    std::string path = folder + "/game.vkr";
    std::vector<std::string> made_sets;
};

TEST_F(Watching, KeysOneToFourChooseTheSpeedAndPPauses) {
    const int speeds[] = {16, 2, 1, 4};
    const char keys[] = {'4', '2', '1', '3'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(take_watch_key(keys[i]));
        EXPECT_EQ(watch.speed, speeds[i]);
    }
    EXPECT_TRUE(take_watch_key('p'));
    EXPECT_TRUE(watch.paused);
    EXPECT_TRUE(take_watch_key('3'));
    EXPECT_TRUE(watch.paused) << "a speed chosen in pause keeps the pause";
    EXPECT_TRUE(take_watch_key('p'));
    EXPECT_FALSE(watch.paused);
    const int others[] = {'0', '5', '9', 'P', 'q', ' ', 27, 256, 273, 304, -1};
    for (int other : others) {
        EXPECT_FALSE(take_watch_key(other)) << other;
        EXPECT_EQ(watch.speed, 4);
        EXPECT_FALSE(watch.paused);
    }
}

TEST_F(Watching, OutsideARecordingEveryClockTickIsOneTick) {
    watch.speed = 16;
    watch.paused = true;
    EXPECT_EQ(ticks_per_clock_tick(), 1);
    watch.on = true;
    EXPECT_EQ(ticks_per_clock_tick(), 0);
    watch.paused = false;
    EXPECT_EQ(ticks_per_clock_tick(), 16);

    // Playing as usual, whatever speed and pause were left: each clock tick is one update_tick.
    watch.on = false;
    watch.paused = true;
    unsigned checks[2];
    for (int clock = 0; clock < 2; ++clock) {
        Driver d;
        d.start_game();
        d.run(200, in_left);
        scripted_inputs = in_right;
        for (int i = 0; i < 30; ++i)
            if (clock)
                EXPECT_TRUE(run_clock_tick());
            else
                update_tick();
        checks[clock] = rules_check_value();
    }
    EXPECT_EQ(checks[1], checks[0]);
}

// At every speed each tick runs the same rules as at 1x, so the check values agree all along
// and the frames show what they would after as many ticks at 1x.
TEST_F(Watching, EverySpeedRunsTheRecordingsTicksAndAgreesWithIt) {
    record(no_puzzle_files);
    watch.on = true;
    // At 1x: the check value and the frame after every tick.
    std::vector<unsigned> checks;
    std::vector<std::vector<float>> frames;
    {
        open_playback();
        Driver d;
        checks = watch_to_end();
        frames = drawn_frames;
    }
    ASSERT_EQ(replay.failure, "");
    ASSERT_EQ(checks.size(), static_cast<size_t>(game_ticks));
    for (int speed : {2, 4, 16}) {
        SCOPED_TRACE(speed);
        open_playback();
        Driver d;
        watch.speed = speed;
        long long clockTicks = 0;
        while (!replay.over) {
            const long long before = replay.ticks;
            ASSERT_TRUE(run_clock_tick());
            move_on_as_drawn();
            ++clockTicks;
            ASSERT_EQ(replay.ticks, std::min(before + speed, game_ticks));
            const size_t last = static_cast<size_t>(replay.ticks - 1);
            EXPECT_EQ(rules_check_value(), checks[last]);
            EXPECT_EQ(frame_memory(), frames[last]);
        }
        EXPECT_EQ(replay.failure, "");
        EXPECT_EQ(clockTicks, (game_ticks + speed - 1) / speed);
    }
}

TEST_F(Watching, PauseRunsNoTickUntilResumed) {
    record(no_puzzle_files);
    watch.on = true;
    open_playback();
    Driver d;
    for (int i = 0; i < 420; ++i)
        run_clock_tick();
    const unsigned check = rules_check_value();
    take_watch_key('p');
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(run_clock_tick());
        EXPECT_EQ(replay.ticks, 420);
        EXPECT_EQ(rules_check_value(), check);
    }
    take_watch_key('p');
    EXPECT_TRUE(run_clock_tick());
    EXPECT_EQ(replay.ticks, 421);
    watch_to_end();
    EXPECT_EQ(replay.failure, "");
    EXPECT_EQ(replay.ticks, game_ticks);
}

// Sixteen ticks' sounds a frame would start faster than they end: they are muted, and the sink
// is the window's again after the clock tick. Up to 4x every sound plays.
TEST_F(Watching, SoundsAreMutedAtSixteenTimesOnly) {
    record(no_puzzle_files);
    watch.on = true;
    std::vector<SampleId> atOne;
    for (int speed : {1, 2, 4, 16}) {
        SCOPED_TRACE(speed);
        open_playback();
        Driver d;
        watch.speed = speed;
        const SoundSink window = sound_sink;
        watch_to_end();
        EXPECT_EQ(sound_sink.play, window.play);
        EXPECT_EQ(sound_sink.halt, window.halt);
        if (speed == 1) atOne = d.sounds();
        EXPECT_EQ(d.sounds(), speed == 16 ? std::vector<SampleId>{} : atOne);
    }
    EXPECT_GT(atOne.size(), 3u);
}

TEST_F(Watching, TheMarkSaysReplayWithTheSpeedAndThePause) {
    char text[32];
    const struct {
        int speed;
        bool paused;
        const char* mark;
    } cases[] = {{1, false, "REPLAY"},       {2, false, "REPLAY 2X"},
                 {4, false, "REPLAY 4X"},    {16, false, "REPLAY 16X"},
                 {1, true, "REPLAY PAUSED"}, {16, true, "REPLAY 16X PAUSED"}};
    for (const auto& c : cases) {
        watch.speed = c.speed;
        watch.paused = c.paused;
        EXPECT_EQ(format_watch_mark(text, sizeof text), static_cast<int>(std::strlen(c.mark)));
        EXPECT_STREQ(text, c.mark);
    }
    EXPECT_EQ(format_watch_mark(text, 7), 6);
    EXPECT_STREQ(text, "REPLAY");
}

TEST_F(Watching, PuzzleFilesAreLookedForBesideTheRecordingFirst) {
    using Folders = std::vector<std::string>;
    EXPECT_EQ(recording_puzzle_folders("far/away/game.vkr", "/inst"),
              (Folders{"far/away", ".", "/inst"}));
    EXPECT_EQ(recording_puzzle_folders("game.vkr", "/inst"), (Folders{".", "/inst"}));
    EXPECT_EQ(recording_puzzle_folders("./game.vkr", "/inst"), (Folders{".", "/inst"}));
    EXPECT_EQ(recording_puzzle_folders("/game.vkr", "/inst"), (Folders{"/", ".", "/inst"}));
}

// The set the recording was made with is the one whose check value is the recording's, wherever
// it comes in the folders; another set, or none, is passed over.
TEST_F(Watching, TheSetWithTheRecordingsCheckValueIsTheOneLoaded) {
    record(VORKANE_DATA_DIR);
    const std::string other = puzzle_set("other", true);
    const std::string right = puzzle_set("right", false);
    open_playback();
    ASSERT_EQ(replay.start.puzzleFilesLoaded, 1);
    Driver d;
    EXPECT_TRUE(load_recording_puzzle_files({folder + "/none", other, right, other}));
    EXPECT_EQ(puzzleFilesLoaded, 1);
    EXPECT_EQ(puzzle_files_check(), replay.start.puzzleCheck);
    watch_to_end();
    EXPECT_EQ(replay.failure, "");
    EXPECT_EQ(replay.ticks, game_ticks);
}

TEST_F(Watching, WithoutItsSetTheRecordingIsRefusedAsBefore) {
    record(VORKANE_DATA_DIR);
    const std::string other = puzzle_set("other", true);
    open_playback();
    Driver d;
    EXPECT_FALSE(load_recording_puzzle_files({folder + "/none", other}));
    EXPECT_EQ(puzzleFilesLoaded, 0);
    run_clock_tick();
    EXPECT_TRUE(replay.over);
    EXPECT_EQ(replay.failure, "the recording needs the puzzle files it was made with");
    EXPECT_EQ(replay.ticks, 0);
}

TEST_F(Watching, ARecordingMadeWithoutPuzzleFilesPlaysWithoutThem) {
    record(no_puzzle_files);
    const std::string right = puzzle_set("right", false);
    open_playback();
    Driver d(right.c_str());
    EXPECT_TRUE(load_recording_puzzle_files({right}));
    EXPECT_EQ(puzzleFilesLoaded, 0);
    watch_to_end();
    EXPECT_EQ(replay.failure, "");
    EXPECT_EQ(replay.ticks, game_ticks);
}

} // namespace
