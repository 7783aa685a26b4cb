// libswaplog.so, preloaded into a program that calls SDL_GL_SwapBuffers:
//   LD_PRELOAD=libswaplog.so SWAPLOG=FILE [SWAPLOG_DELAY_MS=N] PROGRAM
// appends one line per swap to FILE: the monotonic clock in milliseconds when the swap returned.
// SWAPLOG_DELAY_MS makes every frame at least N ms longer, as a slow machine's would be, so a
// test of slow frames does not depend on how fast this machine draws. The program itself is
// unchanged; the log shows how long its frames really take.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

timespec delay_of(const char* ms) {
    const long n = ms ? std::strtol(ms, nullptr, 10) : 0;
    if (n <= 0) return timespec{0, 0};
    return timespec{n / 1000, (n % 1000) * 1000000L};
}

} // namespace

extern "C" void SDL_GL_SwapBuffers() {
    using Swap = void (*)();
    static const Swap real_swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    static FILE* log = [] {
        const char* path = std::getenv("SWAPLOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    static const timespec delay = delay_of(std::getenv("SWAPLOG_DELAY_MS"));
    if (delay.tv_sec || delay.tv_nsec) {
        timespec left = delay;
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    real_swap();
    if (!log) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(log, "%.3f\n",
                 static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    std::fflush(log);
}
