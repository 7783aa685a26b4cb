#include "shell/options.h"
#include "play/recording.h"
#include "desktop/desktop.h"
#include "shell/shell_platform.h"

namespace {

ProgramOptions options;

} // namespace

void end_program() {
    if (!finish_recording())
        std::fprintf(stderr, "vorkane: the recording \"%s\" could not be written whole\n",
                     options.recordPath.c_str());
    if (!replay.failure.empty()) show_message_box(replay.failure.c_str(), "Error", true);
}

int main(int argc, char** argv) {
    int status = parse_program_options(argc, argv, &options, stdout, stderr);
    if (status >= 0) return status;
    std::string error;
    bool ready = true;
    if (!options.recordPath.empty()) ready = begin_recording(options.recordPath, &error);
    if (!options.playPath.empty()) ready = begin_playback(options.playPath, &error);
    if (!ready) {
        std::fprintf(stderr, "vorkane: %s\n", error.c_str());
        return 2;
    }
    // In a browser the main loop outlives main, and calls end_program itself.
    run_program(sdl_startup_platform);
    end_program();
    return 0;
}
