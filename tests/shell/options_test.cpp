// The command line: --help and --version on standard output, bad usage on standard error with
// status 2, and the recording options.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One run of the parser as the tests see it. The tests expect status -1 when the program should go
// on and start, 0 after help or version, and 2 for bad usage.
struct Parsed {
    int status;
    std::string out, err;
    ProgramOptions options;
};

// Reads back what the parser printed. The rewind is needed because writing left the position at
// the end. The file is closed here, so each handle can be passed in only once.
std::string contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    // An int, not a char, so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

Parsed parse(std::vector<const char*> args) {
    // The program name takes index 0 as in a real argv, so {"--play", "b"} arrives with a count of
    // 3. No null pointer follows the last argument, so the parser has to go by the count.
    args.insert(args.begin(), "vorkane");
    Parsed parsed;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    parsed.status = parse_program_options(static_cast<int>(args.size()), args.data(),
                                          &parsed.options, out, err);
    parsed.out = contents(out);
    parsed.err = contents(err);
    return parsed;
}

TEST(ProgramOptions, NoArgumentStartsAsAlways) {
    Parsed p = parse({});
    EXPECT_EQ(p.status, -1);
    // Joining the two texts checks in one comparison that both streams stayed silent.
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_EQ(p.options.recordPath + p.options.playPath, "");
}

TEST(ProgramOptions, HelpAndVersionGoToStandardOutput) {
    Parsed help = parse({"--help"});
    EXPECT_EQ(help.status, 0);
    // A search limited to position 0 makes this a prefix test: the usage must be the very first
    // thing printed.
    EXPECT_EQ(help.out.rfind("usage: vorkane", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--record FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    // Adjacent literals are joined at compile time, so VORKANE_VERSION has to be a string literal.
    EXPECT_EQ(version.out, "vorkane " VORKANE_VERSION "\n");
}

TEST(ProgramOptions, RecordAndPlayTakeAFile) {
    Parsed record = parse({"--record", "game.vkr"});
    EXPECT_EQ(record.status, -1);
    EXPECT_EQ(record.options.recordPath, "game.vkr");
    Parsed play = parse({"--play", "game.vkr"});
    EXPECT_EQ(play.status, -1);
    EXPECT_EQ(play.options.playPath, "game.vkr");
}

TEST(ProgramOptions, ScoresAndPlayBestTakeTheirValues) {
    Parsed scores = parse({"--scores"});
    EXPECT_EQ(scores.status, -1);
    EXPECT_TRUE(scores.options.printScores);
    Parsed best = parse({"--play-best", "10"});
    EXPECT_EQ(best.status, -1);
    EXPECT_EQ(best.options.playBest, 10);
    EXPECT_FALSE(best.options.printScores);
    Parsed help = parse({"--help"});
    EXPECT_NE(help.out.find("--scores"), std::string::npos);
    EXPECT_NE(help.out.find("--play-best N"), std::string::npos);
}

TEST(ProgramOptions, BadUsageIsOneLineAndTheUsageOnStandardError) {
    // The rows also fix less obvious rules: an empty file name counts as missing, "-1" after
    // --play-best is read as its value and not as an option, and 1234567890 is refused although it
    // fits a 32-bit int.
    struct Case {
        std::vector<const char*> args;
        const char* line;
    } cases[] = {
        {{"--frobnicate"}, "vorkane: unknown option \"--frobnicate\""},
        {{"-h"}, "vorkane: unknown option \"-h\""},
        {{"game.vkr"}, "vorkane: unexpected argument \"game.vkr\""},
        {{"--play"}, "vorkane: option --play needs a file"},
        {{"--record", ""}, "vorkane: option --record needs a file"},
        {{"--play", "a", "--play", "b"}, "vorkane: option --play given twice"},
        {{"--record", "a", "--play", "b"}, "vorkane: --record and --play cannot be used together"},
        {{"--play-best"}, "vorkane: option --play-best needs an entry number"},
        {{"--play-best", "0"}, "vorkane: --play-best takes an entry number from 1, not \"0\""},
        {{"--play-best", "-1"}, "vorkane: --play-best takes an entry number from 1, not \"-1\""},
        {{"--play-best", "two"}, "vorkane: --play-best takes an entry number from 1, not \"two\""},
        {{"--play-best", "1x"}, "vorkane: --play-best takes an entry number from 1, not \"1x\""},
        {{"--play-best", "1234567890"},
         "vorkane: --play-best takes an entry number from 1, not \"1234567890\""},
        {{"--play-best", "1", "--play-best", "2"}, "vorkane: option --play-best given twice"},
        {{"--play-best", "1", "--play", "b"},
         "vorkane: --play and --play-best cannot be used together"},
        {{"--record", "a", "--play-best", "1"},
         "vorkane: --record and --play-best cannot be used together"},
        {{"--scores", "--play", "b"}, "vorkane: --scores cannot be used with another option"},
        {{"--record", "a", "--scores"}, "vorkane: --scores cannot be used with another option"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        // Compares the whole first line, so extra words at its end fail too; the usage text may
        // follow on later lines.
        EXPECT_EQ(p.err.substr(0, p.err.find('\n')), c.line);
        EXPECT_NE(p.err.find("usage: vorkane"), std::string::npos);
    }
}

} // namespace
