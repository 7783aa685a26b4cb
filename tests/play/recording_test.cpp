// Recorded games through the real tick: what is recorded plays back to the same events and check
// values; a game that goes another way is caught at the next check; damaged files are refused.
#include "driver.h"

#include "play/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Held inputs that start a game, walk, mark, arm, pause and resume.
const std::vector<ScriptLine> game_script = {
    {60, no_input}, {2, in_mark},   {300, no_input}, {25, in_left},   {2, in_mark},
    {1, no_input},  {2, in_mark},   {250, in_right}, {2, in_pause},   {40, no_input},
    {2, in_pause},  {120, in_fast}, {3, in_down},    {100, no_input},
};
constexpr long long game_ticks = 911;

class Recording : public testing::Test {
  protected:
    void TearDown() override {
        finish_recording();
        replay = Replay{};
        seed_observer = nullptr;
        std::remove(path.c_str());
    }
    // Records the script from the title with the clock's seed, as the window does.
    std::vector<std::string> record() {
        std::string error;
        EXPECT_TRUE(begin_recording(path, &error)) << error;
        Driver d;
        set_game_rand_state(1); // as a new process finds it
        game_seed_fixed = false;
        run_script(game_script, game_ticks, nullptr);
        EXPECT_TRUE(finish_recording());
        return trace();
    }
    std::vector<std::string> play(std::string* failure) {
        std::string error;
        EXPECT_TRUE(begin_playback(path, &error)) << error;
        Driver d;
        set_game_rand_state(1);
        while (!replay.over)
            run(d);
        *failure = replay.failure;
        return trace();
    }
    static void run(Driver& d) { d.run(1); }
    static std::vector<std::string> trace() {
        std::vector<std::string> lines;
        for (const SimEvent& event : sim_events)
            lines.push_back(format_event(event));
        return lines;
    }
    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> data;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (int c; (c = std::fgetc(f)) != EOF;)
            data.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return data;
    }
    void write(const std::vector<unsigned char>& data) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    std::string path = testing::TempDir() + "recording_test_" + std::to_string(getpid()) + ".vkr";
};

TEST_F(Recording, PlaysBackToTheSameEventsAndChecks) {
    std::vector<std::string> recorded = record();
    ASSERT_GT(recorded.size(), 10u);
    unsigned recordedCheck = rules_check_value();
    std::string failure;
    std::vector<std::string> played = play(&failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(replay.ticks, game_ticks);
    EXPECT_EQ(rules_check_value(), recordedCheck);
    EXPECT_EQ(in_game, 1);
}

TEST_F(Recording, AnotherInputIsCaughtAtTheNextCheck) {
    record();
    std::vector<unsigned char> data = bytes();
    // The first input run that holds Left (bit Left of dirPressed or held axis): make it Right.
    size_t at = 0;
    for (size_t i = 0; i + 17 <= data.size(); ++i)
        if (data[i] == InputRun && data[i + 9] == 0 && data[i + 10] == 0 && data[i + 11] == 0x80 &&
            data[i + 12] == 0xbf) { // axisX = -1.0f
            at = i;
            break;
        }
    ASSERT_NE(at, 0u);
    data[at + 12] = 0x3f; // axisX = +1.0f
    write(data);
    std::string failure;
    play(&failure);
    EXPECT_EQ(failure.rfind("the game disagrees with the recording at tick ", 0), 0u) << failure;
    EXPECT_EQ(replay.ticks % check_interval, 0);
    EXPECT_LT(replay.ticks, game_ticks);
}

TEST_F(Recording, OtherPuzzleFilesAreRefusedAtTheStart) {
    record();
    std::vector<unsigned char> data = bytes();
    size_t puzzleFlag = 8 + 2 + 3 + 4 * switch_count;
    data[puzzleFlag] = 1;
    data[puzzleFlag + 1] = 7; // a check of files that are not loaded here
    write(data);
    std::string failure;
    std::vector<std::string> played = play(&failure);
    EXPECT_EQ(failure, "the recording needs the puzzle files it was made with");
    EXPECT_EQ(replay.ticks, 0);
}

// A game recorded with the puzzle files has "USE ENEMY" on, as the files set it; its header is
// read before any files are, and must not be taken for damaged.
TEST_F(Recording, AHeaderMadeWithThePuzzleFilesMayHaveUseEnemyOn) {
    record();
    std::vector<unsigned char> data = bytes();
    const size_t switches = 8 + 2 + 3, puzzleFlag = switches + 4 * switch_count;
    data[switches + 4 * (find_switch("USE ENEMY") - dip_switches)] = 1;
    data[puzzleFlag + 1] = 7;
    RecordingStart start;
    long long ticks = 0;
    std::string error;
    for (unsigned char filesLoaded : {1, 0}) {
        data[puzzleFlag] = filesLoaded;
        EXPECT_EQ(parse_recording(data.data(), data.size(), &start, &ticks, &error),
                  filesLoaded == 1)
            << error;
    }
    EXPECT_EQ(error, "damaged recording: bad values in its header");
}

// A process killed at any tick, before the recording is finished, leaves a whole recording of
// the ticks up to its last check value: it plays, to the same events as the game up to there.
TEST_F(Recording, TheFileAtAnyTickIsAWholeRecordingUpToItsLastCheck) {
    static std::vector<long long> cut_ticks;
    static std::vector<std::vector<unsigned char>> files_then;
    static std::string file;
    cut_ticks.clear();
    files_then.clear();
    file = path;
    std::string error;
    ASSERT_TRUE(begin_recording(path, &error)) << error;
    Driver d;
    set_game_rand_state(1);
    game_seed_fixed = false;
    run_script(game_script, game_ticks, [] {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        std::vector<unsigned char> data;
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            data.push_back(static_cast<unsigned char>(c));
        if (f) std::fclose(f);
        cut_ticks.push_back(replay.ticks);
        files_then.push_back(data);
    });
    const std::vector<std::string> whole = trace();
    ASSERT_TRUE(finish_recording());
    ASSERT_EQ(files_then.size(), static_cast<size_t>(game_ticks));
    std::vector<unsigned char> previous;
    for (size_t i = 0; i < files_then.size(); ++i) {
        SCOPED_TRACE("killed after tick " + std::to_string(cut_ticks[i]));
        const std::vector<unsigned char>& data = files_then[i];
        const long long saved = cut_ticks[i] / check_interval * check_interval;
        if (saved == 0) {
            EXPECT_TRUE(data.empty());
            continue;
        }
        RecordingStart start;
        long long ticks = 0;
        ASSERT_TRUE(parse_recording(data.data(), data.size(), &start, &ticks, &error)) << error;
        EXPECT_EQ(ticks, saved);
        // Each save writes over the last one's end record only: what came before it stays.
        if (!previous.empty()) {
            EXPECT_TRUE(std::equal(previous.begin(), previous.end() - 5, data.begin()));
        }
        previous = data;
    }
    // The file of a process killed after tick 437 plays to the events of the first 400 ticks.
    write(files_then[436]);
    std::string failure;
    const std::vector<std::string> played = play(&failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(replay.ticks, 400);
    std::vector<std::string> upTo400;
    for (const std::string& line : whole)
        if (std::stoll(line.substr(0, line.find(' '))) <= 400) upTo400.push_back(line);
    EXPECT_EQ(played, upTo400);
}

TEST_F(Recording, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const std::string pipe = path + ".pipe", folder = path + ".folder";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string error;
    for (const std::string& where : {pipe, folder}) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(begin_playback(where, &error));
        EXPECT_EQ(error, "cannot read \"" + where + "\": not a regular file");
        EXPECT_FALSE(begin_recording(where, &error));
        EXPECT_NE(error.find("cannot write \"" + where + "\": "), std::string::npos) << error;
    }
    std::remove(pipe.c_str());
    rmdir(folder.c_str());
}

TEST_F(Recording, CheckValueSeesTheRulesStateOnly) {
    Driver d;
    d.start_game();
    d.run(30);
    unsigned before = rules_check_value();
    game_state.cameraEye = {5, 6, 7};
    game_state.cameraTarget = {1, 2, 3};
    game_state.messages[0].pos -= 3;
    game_state.messages[1].active = 0;
    EXPECT_EQ(rules_check_value(), before);
    game_state.playerX += 0.001f;
    EXPECT_NE(rules_check_value(), before);
    game_state.playerX -= 0.001f;
    game_rand();
    EXPECT_NE(rules_check_value(), before);
}

// Walked over the state's list of fields: a change to the last byte of any field but the
// renderer's changes the check value, so no field the rules keep is left out of it.
TEST_F(Recording, CheckValueHoldsEveryFieldButTheRenderers) {
    Driver d;
    d.start_game();
    d.run(30);
    const unsigned before = rules_check_value();
#define FLIP_FIELD(type, name, dimensions, role)                                                   \
    {                                                                                              \
        SCOPED_TRACE(#name);                                                                       \
        unsigned char* last = reinterpret_cast<unsigned char*>(&game_state.name + 1) - 1;          \
        *last ^= 0x10;                                                                             \
        if (role == ViewField)                                                                     \
            EXPECT_EQ(rules_check_value(), before);                                                \
        else                                                                                       \
            EXPECT_NE(rules_check_value(), before);                                                \
        *last ^= 0x10;                                                                             \
    }
    GAME_STATE_FIELDS(FLIP_FIELD)
#undef FLIP_FIELD
    EXPECT_EQ(rules_check_value(), before);
}

// A recording of an earlier version, whose check values hashed other bytes, is refused; made
// again with --refresh's playback it replays with every check agreeing, to the same events.
TEST_F(Recording, AnEarlierVersionIsRefusedAndRecordedAgainWhole) {
    const std::vector<std::string> recorded = record();
    std::vector<unsigned char> old = bytes();
    old[8] = recording_version - 1;
    // Its check values, as another hash made them: each entry is its kind and 16 (an input
    // run), 8 (a check) or 4 bytes.
    for (size_t at = 8 + 2 + 3 + 4 * switch_count + 9; at < old.size();) {
        const unsigned char kind = old[at];
        if (kind == CheckRecord) old[at + 8] ^= 0x5a;
        at += 1 + (kind == InputRun ? 16 : kind == CheckRecord ? 8 : 4);
    }
    write(old);
    std::string error;
    EXPECT_FALSE(begin_playback(path, &error));
    EXPECT_NE(error.find("recording version " + std::to_string(recording_version - 1) +
                         " is not supported (this is " + std::to_string(recording_version) + ")"),
              std::string::npos)
        << error;
    ASSERT_TRUE(begin_refresh(path, &error)) << error;
    {
        Driver d;
        set_game_rand_state(1);
        while (!replay.over)
            run(d);
    }
    ASSERT_TRUE(save_refreshed(path, &error)) << error;
    std::string failure;
    EXPECT_EQ(play(&failure), recorded);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(bytes()[8], recording_version);
}

TEST_F(Recording, EveryDamageIsRefusedWithOneLine) {
    record();
    const std::vector<unsigned char> good = bytes();
    RecordingStart start;
    long long ticks = 0;
    std::string error;
    ASSERT_TRUE(parse_recording(good.data(), good.size(), &start, &ticks, &error)) << error;
    EXPECT_EQ(ticks, game_ticks);
    // Every shorter file is cut short or not a recording at all.
    for (size_t n = 0; n < good.size(); ++n) {
        ASSERT_FALSE(parse_recording(good.data(), n, &start, &ticks, &error)) << n;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    size_t first = 8 + 2 + 3 + 4 * switch_count + 9; // the first entry, an input run
    struct Case {
        const char* name;
        size_t at;
        unsigned char value;
        const char* error;
    } cases[] = {
        {"foreign", 0, 'X', "not a vorkane recording"},
        {"version", 8, recording_version + 1, "is not supported (this is"},
        {"greeting", 10, 2, "bad values in its header"},
        {"switch count", 12, 11, "bad values in its header"},
        {"switch value", 13 + 4 * 1, 99, "bad values in its header"}, // WAVES above its range
        {"unknown record", first, 'Z', "unknown record at byte"},
        {"empty run", first + 1, 0, "bad input record"},
        {"unknown input bit", first + 8, 0x40, "bad input record"},
        {"axis not a number", first + 12, 0xff, "bad input record"},
        {"end count", good.size() - 4, 0, "end record does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> data = good;
        data[c.at] = c.value;
        if (std::string(c.name) == "empty run")
            data[c.at + 1] = data[c.at + 2] = data[c.at + 3] = 0;
        if (std::string(c.name) == "axis not a number") data[c.at + 1] = 0xff;
        EXPECT_FALSE(parse_recording(data.data(), data.size(), &start, &ticks, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::vector<unsigned char> longer = good;
    longer.push_back('E');
    EXPECT_FALSE(parse_recording(longer.data(), longer.size(), &start, &ticks, &error));
    EXPECT_NE(error.find("bytes after the end record"), std::string::npos) << error;
}

} // namespace
