/*
 * Reads the arguments from left to right into ProgramOptions and checks them as a set at the end.
 * Helpers return -1 to go on or an exit status to stop with, and the loop passes a status straight
 * up. Usage errors go through one function, which prints the reason and the usage and gives 2.
 */
#include "shell/options.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const usage = "usage: vorkane [--record FILE | --play FILE | --play-best N]\n"
                          "       vorkane --scores | --help | --version\n";

const char* const help = "Starts the game: the settings dialog, then the game window.\n"
                         "\n"
                         "  --record FILE  play as usual and record the game into FILE\n"
                         "  --play FILE    watch the recording in FILE; Escape stops it,\n"
                         "                 keys 1 to 4 run it at 1x, 2x, 4x, 16x, P pauses\n"
                         "  --scores       print the high scores and exit\n"
                         "  --play-best N  watch the game of high score N, as --play does\n"
                         "  --help         print this help and exit\n"
                         "  --version      print the version and exit\n";

int bad_usage(std::FILE* err, const std::string& message) {
    std::fprintf(err, "vorkane: %s\n%s", message.c_str(), usage);
    return 2;
}

// N of --play-best: a whole number from 1, of at most nine digits.
bool parse_entry_number(const char* text, int* number) {
    const size_t length = std::strlen(text);
    // The digits-only test turns away signs and spaces, and the length limit keeps the value
    // within a 32-bit int: the largest is 999999999. Leading zeros pass, so 007 is 7.
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length) return false;
    *number = std::atoi(text);
    return *number >= 1;
}

// An option that takes a value: stores it, or gives the exit status of bad usage.
int take_value(const char* option, const char* value, ProgramOptions* options, std::FILE* err) {
    const bool best = std::strcmp(option, "--play-best") == 0;
    // A missing value arrives as null and an empty one as "", and both are refused. Anything else
    // counts as the value, even with a leading dash: --record --play records into a file named
    // --play.
    if (!value || value[0] == '\0')
        return bad_usage(err, std::string("option ") + option +
                                  (best ? " needs an entry number" : " needs a file"));
    if (best) {
        // Zero can stand for "not given" because an accepted number is at least 1.
        if (options->playBest != 0) return bad_usage(err, "option --play-best given twice");
        if (!parse_entry_number(value, &options->playBest))
            return bad_usage(err, std::string("--play-best takes an entry number from 1, not \"") +
                                      value + "\"");
        return -1;
    }
    // The reference lets the duplicate check and the store below serve both file options.
    std::string& path =
        std::strcmp(option, "--record") == 0 ? options->recordPath : options->playPath;
    if (!path.empty()) return bad_usage(err, std::string("option ") + option + " given twice");
    path = value;
    return -1;
}

// The options that cannot go together, as one line; empty when none clash.
std::string clash(const ProgramOptions& o) {
    // Counts the ways of watching asked for, 0 to 2; each comparison gives 0 or 1.
    const int watching = !o.playPath.empty() + (o.playBest != 0);
    if (o.printScores && (watching || !o.recordPath.empty()))
        return "--scores cannot be used with another option";
    if (!o.recordPath.empty() && watching)
        return std::string("--record and ") + (o.playBest ? "--play-best" : "--play") +
               " cannot be used together";
    if (watching > 1) return "--play and --play-best cannot be used together";
    return "";
}

} // namespace

int parse_program_options(int argc, const char* const* argv, ProgramOptions* options,
                          std::FILE* out, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Answers at once: later arguments are not looked at and clashes are not checked, but a
        // fault further left has already returned 2.
        if (std::strcmp(arg, "--help") == 0) {
            std::fprintf(out, "%s\n%s", usage, help);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fprintf(out, "vorkane %s\n", VORKANE_VERSION);
            return 0;
        }
        if (std::strcmp(arg, "--scores") == 0) {
            options->printScores = true;
            continue;
        }
        if (std::strcmp(arg, "--record") != 0 && std::strcmp(arg, "--play") != 0 &&
            std::strcmp(arg, "--play-best") != 0)
            return bad_usage(
                err, std::string(arg[0] == '-' ? "unknown option \"" : "unexpected argument \"") +
                         arg + "\"");
        const int status = take_value(arg, i + 1 < argc ? argv[i + 1] : nullptr, options, err);
        if (status >= 0) return status;
        // Steps over the value just taken, so it is not read as an option itself.
        ++i;
    }
    // Checked after the loop so that the order of the options does not matter.
    const std::string fault = clash(*options);
    if (!fault.empty()) return bad_usage(err, fault);
    return -1;
}
