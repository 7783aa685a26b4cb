// bench-run: runs a program several times and prints, for each run, its wall time from the
// moment before it is started to the moment it has ended, and its peak resident memory:
//   bench-run RUNS PROGRAM [ARGS...]  ->  one line "WALL_MS PEAK_KB STATUS" per run
// STATUS is the exit status, or 128 plus the signal that ended the program.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run; false when the program could not be started or waited for.
bool run_once(char** argv) {
    const double start = now_ms();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t waited;
    do
        waited = wait4(child, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    const double wall = now_ms() - start;
    if (waited != child) return false;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // ru_maxrss is in kilobytes on Linux.
    std::printf("%.3f %ld %d\n", wall, usage.ru_maxrss, code);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long runs = argc >= 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc < 3 || *end != '\0' || runs < 1) {
        std::fputs("usage: bench-run RUNS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    for (long i = 0; i < runs; ++i)
        if (!run_once(argv + 2)) {
            std::perror("bench-run");
            return 1;
        }
    return 0;
}
