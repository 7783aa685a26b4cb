#include "shell/options.h"
#include "shell/recording.h"
#include "desktop/desktop.h"
#include "shell/shell_platform.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // The software renderer allocates and frees large blocks as it draws. Left to itself, glibc
    // raises its threshold for mapping such blocks to the largest one freed (a texture given
    // back), and from then on they come from the heap, which they leave larger and fragmented.
    // Its first threshold, held fixed, keeps them mapped; a high trim threshold spares the heap
    // the shrink and regrowth every frame that a fixed threshold would otherwise bring.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    ProgramOptions options;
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
    run_program(sdl_startup_platform);
    if (!finish_recording())
        std::fprintf(stderr, "vorkane: the recording \"%s\" could not be written whole\n",
                     options.recordPath.c_str());
    if (!replay.failure.empty()) show_message_box(replay.failure.c_str(), "Error", true);
    return 0;
}
