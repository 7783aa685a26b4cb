#include "shell/options.h"

#include <cstring>

namespace {

const char* const usage = "usage: vorkane [--record FILE | --play FILE]\n"
                          "       vorkane --help | --version\n";

const char* const help = "Starts the game: the settings dialog, then the game window.\n"
                         "\n"
                         "  --record FILE  play as usual and record the game into FILE\n"
                         "  --play FILE    watch the recording in FILE; Escape stops it,\n"
                         "                 keys 1 to 4 run it at 1x, 2x, 4x, 16x, P pauses\n"
                         "  --help         print this help and exit\n"
                         "  --version      print the version and exit\n";

int bad_usage(std::FILE* err, const std::string& message) {
    std::fprintf(err, "vorkane: %s\n%s", message.c_str(), usage);
    return 2;
}

} // namespace

int parse_program_options(int argc, const char* const* argv, ProgramOptions* options,
                          std::FILE* out, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::fprintf(out, "%s\n%s", usage, help);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fprintf(out, "vorkane %s\n", VORKANE_VERSION);
            return 0;
        }
        bool record = std::strcmp(arg, "--record") == 0;
        if (!record && std::strcmp(arg, "--play") != 0)
            return bad_usage(
                err, std::string(arg[0] == '-' ? "unknown option \"" : "unexpected argument \"") +
                         arg + "\"");
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
            return bad_usage(err, std::string("option ") + arg + " needs a file");
        std::string& path = record ? options->recordPath : options->playPath;
        if (!path.empty()) return bad_usage(err, std::string("option ") + arg + " given twice");
        path = argv[++i];
    }
    if (!options->recordPath.empty() && !options->playPath.empty())
        return bad_usage(err, "--record and --play cannot be used together");
    return -1;
}
