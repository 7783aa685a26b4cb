// vorkane-first-frame: the program's start-up on SDL, ended at the swap of its first frame; the
// floor's counterpart in scripts/bench.
#include "first_swap.h"

#include "shell/shell_platform.h"

int main() {
    StartupPlatform steps = sdl_startup_platform;
    steps.mainLoop = run_until_first_frame;
    return run_program(steps);
}
