// The high score table: where a game goes in it, what its file holds, what a file that is no
// table does (nothing is read from it and nothing written over it), and a write that fails.
#include "scores/scores.h"

#include "small_disk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Fixes the stage count at 1 and the four marks at 1, 2, 3, 4, so a test varies just what decides
// a place: score, date and recording. In the file such an entry reads "score 1 1 2 3 4 date
// recording".
ScoreEntry entry(int score, long long date, const std::string& recording) {
    return ScoreEntry{score, 1, {1, 2, 3, 4}, date, recording};
}

// Keeps the table's own order, so one comparison checks both which scores are in and how they are
// sorted.
std::vector<int> scores_of(const ScoreTable& table) {
    std::vector<int> scores;
    for (const ScoreEntry& e : table.entries)
        scores.push_back(e.score);
    return scores;
}

TEST(ScoreTable, AGameGoesAfterEveryOneOfItsScoreOrMoreAndTheEleventhDrops) {
    ScoreTable table;
    std::vector<ScoreEntry> dropped;
    // Equal scores keep the order they came in: the older first.
    const int scores[] = {500, 900, 500, 100, 900, 700, 300, 500, 200, 800};
    // The place returned is the zero-based index at the moment of insertion, not the final one.
    // The first 500 lands at 0 and the 900 after it also at 0, which pushes the 500 to 1; the next
    // 500 goes behind it, at 2.
    const int places[] = {0, 0, 2, 3, 1, 2, 5, 5, 7, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(insert_score(&table, entry(scores[i], i, "g" + std::to_string(i)), &dropped),
                  places[i])
            << "game " << i;
    EXPECT_EQ(scores_of(table),
              (std::vector<int>{900, 900, 800, 700, 500, 500, 500, 300, 200, 100}));
    // The names show what the scores cannot: of the two 900s, game 1 came before game 4, and of
    // the three 500s game 0 leads at index 4 and game 7 ends at index 6.
    EXPECT_EQ(table.entries[0].recording, "g1");
    EXPECT_EQ(table.entries[1].recording, "g4");
    EXPECT_EQ(table.entries[4].recording, "g0");
    EXPECT_EQ(table.entries[6].recording, "g7");
    // Ten games fill the table exactly, so nothing has been pushed off yet.
    EXPECT_TRUE(dropped.empty());

    // Full: a tie with the last does not make it, a better game pushes the last one off.
    EXPECT_EQ(insert_score(&table, entry(100, 20, "tie"), &dropped), -1);
    EXPECT_EQ(insert_score(&table, entry(50, 21, "low"), &dropped), -1);
    // A game that is turned away with -1 is not reported as dropped; the list is for entries that
    // had a place and lost it.
    EXPECT_TRUE(dropped.empty());
    // 600 goes behind 900, 900, 800 and 700, so at index 4, and the 100 of game 3 falls off the
    // end. The caller learns from the dropped list whose recording has lost its entry.
    EXPECT_EQ(insert_score(&table, entry(600, 22, "mid"), &dropped), 4);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].recording, "g3");
    EXPECT_EQ(table.entries.size(), 10u);
}

TEST(ScoreTable, TheFileHoldsTheTableWhole) {
    ScoreTable table;
    std::vector<ScoreEntry> dropped;
    // The date is in seconds since 1970 and is written as UTC: 1798969099 becomes
    // 2027-01-03T09:38:19Z. The four marks go between the stage count and the date in the order
    // they are stored.
    insert_score(&table, ScoreEntry{1130700, 9, {0, 36, 6, 24}, 1798969099, "game-a.vkr"},
                 &dropped);
    // A score of 0 still gets a place while the table has room.
    insert_score(&table, ScoreEntry{0, 0, {0, 0, 0, 0}, 1798969200, "game-b.vkr"}, &dropped);
    const std::vector<std::string> lines = score_table_lines(table);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "vorkane scores 1",
                         "1130700 9 0 36 6 24 2027-01-03T09:38:19Z game-a.vkr",
                         "0 0 0 0 0 0 2027-01-03T09:40:00Z game-b.vkr",
                     }));
    ScoreTable back;
    std::string error;
    ASSERT_TRUE(parse_score_table(lines, &back, &error)) << error;
    // Comparing the lines written again covers each stored field without needing an equality for
    // ScoreEntry.
    EXPECT_EQ(score_table_lines(back), lines);
    // The report moves the first stored mark to the end: {0, 36, 6, 24} shows as genius 36,
    // perfect 6, great 24 and no par 0. Seconds are cut from the date.
    EXPECT_EQ(score_table_report(back),
              " #     score  stages  genius  perfect  great  no par  date\n"
              " 1   1130700       9      36        6     24       0  2027-01-03 09:38 UTC\n"
              " 2         0       0       0        0      0       0  2027-01-03 09:40 UTC\n");
    EXPECT_EQ(score_table_report(ScoreTable{}), "No high scores yet.\n");
    // The overlay row takes its place number from the caller, counted from 1, and keeps the marks
    // in the same order as the report.
    EXPECT_EQ(score_overlay_row(back.entries[0], 1), " 1  1130700   9  36   6  24   0  2027.01.03");
}

TEST(ScoreTable, WhatIsNoTableOfOursReadsAsEmptyWithOneLine) {
    const std::string good = "1000 1 0 1 0 0 2027-01-03T09:38:19Z game-a.vkr";
    struct Case {
        std::vector<std::string> lines;
        const char* reason;
    } cases[] = {
        {{}, "not a vorkane scores file"},
        {{"[config]", "skip=1"}, "not a vorkane scores file"},
        {{"vorkane scores"}, "not a vorkane scores file"},
        {{"vorkane scores 2", good}, "scores file version 2 is not supported (this is 1)"},
        {{"vorkane scores 1", "1000 1 0 1 0 2027-01-03T09:38:19Z game-a.vkr"}, "at line 2"},
        {{"vorkane scores 1", "1000 1 0 1 0 0 2027-01-03T09:38:19Z game-a.vkr x"}, "at line 2"},
        {{"vorkane scores 1", "-1000 1 0 1 0 0 2027-01-03T09:38:19Z game-a.vkr"}, "at line 2"},
        {{"vorkane scores 1", "1000 1 0 1 0 0 2027-13-03T09:38:19Z game-a.vkr"}, "at line 2"},
        {{"vorkane scores 1", "1000 1 0 1 0 0 2027-01-03 game-a.vkr"}, "at line 2"},
        {{"vorkane scores 1", "1000 1 0 1 0 0 2027-01-03T09:38:19Z ../settings.ini"}, "at line 2"},
        {{"vorkane scores 1", "1000 1 0 1 0 0 2027-01-03T09:38:19Z .hidden"}, "at line 2"},
        {{"vorkane scores 1", "1000  1 0 1 0 0 2027-01-03T09:38:19Z game-a.vkr"}, "at line 2"},
        {{"vorkane scores 1", good, ""}, "at line 3"},
        {{"vorkane scores 1", "10 1 0 1 0 0 2027-01-03T09:38:19Z game-b.vkr", good},
         "entry 2 is out of order"},
        {{"vorkane scores 1", good, "1000 1 0 1 0 0 2027-01-02T09:38:19Z game-b.vkr"},
         "entry 2 is out of order"},
        {{"vorkane scores 1", good, "900 1 0 1 0 0 2027-01-03T09:38:19Z game-a.vkr"},
         "entries 1 and 2 share a recording"},
    };
    for (const Case& c : cases) {
        ScoreTable table;
        // The table starts with an entry in it, which shows that a failed parse also clears what
        // the caller had.
        table.entries.push_back(entry(1, 1, "left-over"));
        std::string error;
        EXPECT_FALSE(parse_score_table(c.lines, &table, &error)) << c.reason;
        EXPECT_TRUE(table.entries.empty()) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message has to stay on one line, even when the file's contents are bad.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Eleven entries are no table of ten.
    std::vector<std::string> eleven{"vorkane scores 1"};
    for (int i = 0; i < 11; ++i)
        eleven.push_back("100 1 0 1 0 0 2027-01-03T09:38:" + std::to_string(10 + i) + "Z g" +
                         std::to_string(i));
    ScoreTable table;
    std::string error;
    EXPECT_FALSE(parse_score_table(eleven, &table, &error));
    EXPECT_EQ(error, "damaged scores file at line 12");
}

// Gives a test its own new directory, so that tests neither see each other's tables nor touch a
// player's. The path comes from score_table_path, and the file does not exist until a test writes
// or saves it.
class ScoreFile : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the name must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/vorkane-scores-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        path = score_table_path(dir);
    }
    // Removes the directory with whatever a test left in it, including a directory standing where
    // the table file should be.
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a test reads the file. Binary mode keeps the bytes exactly as given.
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static ScoreTable one_game() {
        ScoreTable table;
        std::vector<ScoreEntry> dropped;
        insert_score(&table, entry(4200, 1798969099, "game-x.vkr"), &dropped);
        return table;
    }
    std::string dir, path;
};

TEST_F(ScoreFile, ASavedTableReadsBackAndAMissingOneIsEmpty) {
    ScoreTable table;
    std::string error;
    // An absent file has a result of its own, apart from Damaged: saving is allowed after it, as
    // the next step shows.
    EXPECT_EQ(read_score_table(path, &table, &error), ScoreRead::Missing);
    ASSERT_TRUE(save_score_table(path, one_game()));
    EXPECT_EQ(read(), "vorkane scores 1\n4200 1 1 2 3 4 2027-01-03T09:38:19Z game-x.vkr\n");
    EXPECT_EQ(read_score_table(path, &table, &error), ScoreRead::Ok);
    EXPECT_EQ(scores_of(table), std::vector<int>{4200});
    // No temporary file is left beside it.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) = 1").c_str()), 0);
}

TEST_F(ScoreFile, ADamagedOrForeignFileIsReadAsEmptyAndNeverWrittenOver) {
    // The third text needs its explicit length of 11, since it ends in three zero bytes at which a
    // plain C string would stop.
    const std::string texts[] = {
        "vorkane scores 1\n4200 1 1 2 3 4 2027-01-03T09:38:19Z game-x.vkr\ngarbage\n",
        "vorkane scores 7\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
        "[config]\nskip=1\n",
    };
    for (const std::string& text : texts) {
        write(text);
        // Starts with a game in it, so an empty table afterwards comes from the read and not from
        // the start.
        ScoreTable table = one_game();
        std::string error;
        EXPECT_EQ(read_score_table(path, &table, &error), ScoreRead::Damaged);
        EXPECT_TRUE(table.entries.empty());
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // Saving looks at what is already at the path and refuses to replace what it cannot read
        // as a table, so a file put there by mistake or by a newer game survives.
        EXPECT_FALSE(save_score_table(path, one_game()));
        EXPECT_EQ(read(), text);
    }
    // Something that is no regular file at all.
    std::remove(path.c_str());
    // A directory now stands at the path; it must count as Damaged, not as Missing, or a save
    // would be tried over it.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ScoreTable table;
    std::string error;
    EXPECT_EQ(read_score_table(path, &table, &error), ScoreRead::Damaged);
    EXPECT_FALSE(save_score_table(path, one_game()));
}

// A write that runs out of room leaves the old table whole.
TEST_F(ScoreFile, AFullDiskKeepsTheOldTable) {
    const SmallDisk disk(dir);
    // Where the small disk cannot be had, the test is skipped with the reason and does not fail.
    if (!disk.why().empty()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(save_score_table(path, one_game()));
    const std::string old = read();
    {
        // Writes blocks of 4096 bytes until the stream fails, at most 64 of them or 256 KiB. The
        // inner scope closes the file before the save is tried.
        std::ofstream filler(dir + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), block.size());
    }
    ScoreTable table = one_game();
    std::vector<ScoreEntry> dropped;
    // Nine more games make ten entries, so the new table needs clearly more room than the one-line
    // table already saved.
    for (int i = 0; i < 9; ++i)
        insert_score(&table, entry(9000 + i, 1798969100 + i, "g" + std::to_string(i)), &dropped);
    EXPECT_FALSE(save_score_table(path, table));
    EXPECT_EQ(read(), old);
}

} // namespace
