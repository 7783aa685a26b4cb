// The command line: --help and --version on standard output, bad usage on standard error with
// status 2, and the recording options.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one call of the parser gave back. A status of -1 means go on and start the program; 0 and 2
// are exit codes after help or version text and after bad usage.
struct Parsed {
    int status;
    std::string out, err;
    ProgramOptions options;
};

// Takes over the file: it is closed here and must not be used afterwards. The rewind is needed
// because the parser leaves the position at the end of what it wrote.
std::string contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// Takes the arguments by value because the program name has to go in front as argv[0]; the cases
// list only what a user would type after it.
Parsed parse(std::vector<const char*> args) {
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
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_EQ(p.options.recordPath + p.options.playPath, "");
}

TEST(ProgramOptions, HelpAndVersionGoToStandardOutput) {
    Parsed help = parse({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so nothing may come
    // before the usage text.
    EXPECT_EQ(help.out.rfind("usage: vorkane", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--record FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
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

TEST(ProgramOptions, BadUsageIsOneLineAndTheUsageOnStandardError) {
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
    };
    for (const Case& c : cases) {
        // An empty file name counts as a missing one, which is why --record "" expects the same
        // message as an option with nothing after it.
        Parsed p = parse(c.args);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err.substr(0, p.err.find('\n')), c.line);
        EXPECT_NE(p.err.find("usage: vorkane"), std::string::npos);
    }
}

} // namespace
