#include "shell/shell_platform.h"

int main() {
    return run_program(sdl_startup_platform);
}
