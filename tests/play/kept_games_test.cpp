// Games kept for the high scores, through the real tick: each game is recorded on its own from
// a fresh title, and a kept one replays to its score with every check value agreeing, the
// second game of a run as well as the first; what does not make the table leaves nothing.
#include "driver.h"

#include "play/kept_games.h"
#include "play/play.h"
#include "play/recording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::string data_dir = VORKANE_DATA_DIR;

class KeptGamesTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/vorkane-kept-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        stop_keeping_games();
        finish_recording();
        replay = Replay{};
        game_recording = Replay{};
        seed_observer = nullptr;
        scores_shown = false;
        EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    // The names in the folder.
    std::set<std::string> files() const {
        std::set<std::string> names;
        if (DIR* listing = opendir(dir.c_str())) {
            while (const dirent* e = readdir(listing))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            closedir(listing);
        }
        return names;
    }
    std::string table_text() const {
        std::ifstream in(score_table_path(dir), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Plays a kept recording from a program just started, as vorkane-sim --replay does; gives
    // the score it ends on, and why it stopped early, if it did.
    static int replayed_score(const std::string& path, const std::string& puzzles,
                              std::string* failure) {
        std::string error;
        EXPECT_TRUE(begin_playback(path, &error)) << error;
        Driver d(puzzles.c_str());
        set_game_rand_state(1);
        while (!replay.over)
            d.run(1);
        *failure = replay.failure;
        const int score = game_state.score;
        replay = Replay{};
        return score;
    }
    // From the title: Mark starts a game, and nothing is pressed until it is back on the title.
    static void play_idle_game(Driver& d) {
        d.press(in_mark);
        ASSERT_NE(d.run_until([] { return in_game == 1; }, 200), -1);
        ASSERT_NE(d.run_until([] { return in_game == 0; }, 10000), -1);
    }
    std::string dir;
};

// The shipped won game drives the input (nine stages, perfects of three tiers), then a second
// game follows on the title it left.
TEST_F(KeptGamesTest, AGameIsKeptWithItsEntryAndItsRecordingReplaysToItsScore) {
    std::string error;
    ASSERT_TRUE(begin_playback(data_dir + "/won-game.vkr", &error)) << error;
    Driver d(data_dir.c_str());
    set_game_rand_state(1);
    begin_keeping_games(dir);
    int messages[perfect_tier_count] = {};
    const char* const words[] = {"Perfect!", "TRUE GENIUS!!", "PERFECT!", "GREAT!"};
    while (!replay.over)
        d.run(1);
    for (const SimEvent& event : sim_events)
        for (int i = 0; i < perfect_tier_count; ++i)
            messages[i] += event.kind == MessageEvent && event.text == words[i];
    const std::vector<ScoreEntry>& entries = kept_games.table.entries;
    ASSERT_EQ(entries.size(), 1u);
    const ScoreEntry won = entries[0];
    EXPECT_EQ(won.score, 1127800);
    EXPECT_EQ(won.stagesCleared, 9);
    for (int i = 0; i < perfect_tier_count; ++i)
        EXPECT_EQ(won.perfects[i], messages[i]) << words[i];
    EXPECT_GT(won.perfects[1] * won.perfects[2] * won.perfects[3], 0);
    ScoreTable onDisk;
    ASSERT_EQ(read_score_table(score_table_path(dir), &onDisk, &error), ScoreRead::Ok) << error;
    EXPECT_EQ(score_table_lines(onDisk), score_table_lines(kept_games.table));

    // The next game, played by hand on the title the won game left, is recorded from a fresh
    // title: the rules' state as a program just started holds it.
    replay = Replay{};
    play_idle_game(d);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].recording, won.recording);
    EXPECT_EQ(entries[1].score, 0);
    EXPECT_EQ(entries[1].stagesCleared, 0);
    const ScoreEntry idle = entries[1];
    stop_keeping_games();
    EXPECT_EQ(files(), (std::set<std::string>{"scores.txt", won.recording, idle.recording}));

    std::string failure;
    EXPECT_EQ(replayed_score(dir + "/" + won.recording, data_dir, &failure), won.score);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(in_game, 0);
    EXPECT_EQ(replayed_score(dir + "/" + idle.recording, data_dir, &failure), 0);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(in_game, 0);
    EXPECT_EQ(game_state.gameOverTime > 0, true);
}

// Ten games in the table: an eleventh that scores no more leaves no file behind, and one that
// scores more pushes the last entry off, its recording with it.
TEST_F(KeptGamesTest, AGameOffTheTableLeavesNothingAndADroppedEntryTakesItsRecording) {
    std::string lines = "vorkane scores 1\n";
    for (int i = 0; i < score_table_size; ++i) {
        const std::string name = "old-" + std::to_string(i) + ".vkr";
        lines += std::to_string(i == score_table_size - 1 ? 0 : 100 - i) + " 1 0 0 0 0 2026-12-0" +
                 std::to_string(1 + i % 9) + "T00:00:00Z " + name + "\n";
        std::ofstream(dir + "/" + name) << "old";
    }
    std::ofstream(score_table_path(dir)) << lines;
    Driver d(no_puzzle_files);
    begin_keeping_games(dir);
    ASSERT_EQ(kept_games.table.entries.size(), 10u);
    const std::set<std::string> before = files();
    play_idle_game(d); // scores 0: a tie with the last, which is older
    EXPECT_EQ(files(), before);
    EXPECT_EQ(table_text(), lines);

    // A game worth a place, given its score on the way.
    d.press(in_mark);
    ASSERT_NE(d.run_until([] { return in_game == 1; }, 200), -1);
    game_state.score = 50; // one capture's worth, without playing the capture
    ASSERT_NE(d.run_until([] { return in_game == 0; }, 10000), -1);
    ASSERT_EQ(kept_games.table.entries.size(), 10u);
    EXPECT_EQ(kept_games.table.entries[9].score, 50);
    std::set<std::string> after = files();
    EXPECT_EQ(after.count("old-9.vkr"), 0u);
    EXPECT_EQ(after.size(), before.size());
}

// A damaged table: one line says so, the file stays as it was, and no game is kept in it.
TEST_F(KeptGamesTest, ADamagedTableIsLeftAsItIsAndNothingIsSavedOverIt) {
    const std::string damaged = "vorkane scores 1\n12 oops\n";
    std::ofstream(score_table_path(dir)) << damaged;
    Driver d(no_puzzle_files);
    testing::internal::CaptureStderr();
    begin_keeping_games(dir);
    play_idle_game(d);
    stop_keeping_games();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "vorkane: \"" + score_table_path(dir) +
                        "\": damaged scores file at line 2; it is left as it is and no high "
                        "score is saved\n");
    EXPECT_EQ(table_text(), damaged);
    EXPECT_EQ(files(), std::set<std::string>{"scores.txt"});
}

// Beside a whole run's recording (--record) the rules' state is left as the game leaves it, so
// that recording plays on: the first game is kept, the next is not.
TEST_F(KeptGamesTest, BesideAWholeRunRecordingOnlyTheFirstGameIsKept) {
    const std::string run = dir + "/run.vkr";
    std::string error;
    ASSERT_TRUE(begin_recording(run, &error)) << error;
    Driver d(no_puzzle_files);
    set_game_rand_state(1);
    game_seed_fixed = false;
    begin_keeping_games(dir);
    play_idle_game(d);
    play_idle_game(d);
    ASSERT_TRUE(finish_recording());
    EXPECT_EQ(kept_games.table.entries.size(), 1u);
    stop_keeping_games();
    std::string failure;
    replayed_score(run, no_puzzle_files, &failure);
    EXPECT_EQ(failure, "");
}

// While the table shows, the title takes no newly pressed input: Mark closes it without
// starting a game, and the title recorded meanwhile replays alike.
TEST_F(KeptGamesTest, TheOverlayHidesTheInputFromTheTitleAndMarkClosesIt) {
    Driver d(no_puzzle_files);
    switch_menu.open = 1; // Right then changes the first switch, where the title sees it
    begin_keeping_games(dir);
    d.run(5);
    ASSERT_TRUE(toggle_scores());
    d.press(in_right);
    d.press(in_advantage);
    EXPECT_EQ(rule_switches.stageSelect, 0);
    d.press(in_mark);
    EXPECT_FALSE(scores_shown);
    d.run(100, in_mark); // held on from the press that closed it
    EXPECT_EQ(title_state.startDelay, 0.0f);
    EXPECT_EQ(in_game, 0);
    EXPECT_TRUE(files().empty()) << "a title alone left a file";
    d.press(in_right);
    EXPECT_EQ(rule_switches.stageSelect, 1)
        << "the title did not see Right once the table was closed";
    d.press(in_left);
    d.press(in_mark);
    EXPECT_GT(title_state.startDelay, 0.0f);
    EXPECT_FALSE(toggle_scores()) << "the table opened while a game starts";
    ASSERT_NE(d.run_until([] { return in_game == 1; }, 200), -1);
    ASSERT_NE(d.run_until([] { return in_game == 0; }, 10000), -1);
    ASSERT_EQ(kept_games.table.entries.size(), 1u);
    stop_keeping_games();
    std::string failure;
    replayed_score(dir + "/" + kept_games.table.entries[0].recording, no_puzzle_files, &failure);
    EXPECT_EQ(failure, "");
}

} // namespace
