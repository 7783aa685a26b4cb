#include "shell/options.h"
#include "shell/shell_platform.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    int status = parse_program_options(argc, argv, &options, stdout, stderr);
    if (status >= 0) return status;
    return run_program(sdl_startup_platform);
}
