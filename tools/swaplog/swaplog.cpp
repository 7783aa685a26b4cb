// libswaplog.so, preloaded into a program that calls SDL_GL_SwapBuffers:
//   LD_PRELOAD=libswaplog.so SWAPLOG=FILE PROGRAM
// appends one line per swap to FILE: the monotonic clock in milliseconds when the swap returned.
// The program itself is unchanged; the log shows how long its frames really take.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapBuffers() {
    using Swap = void (*)();
    static const Swap real_swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    static FILE* log = [] {
        const char* path = std::getenv("SWAPLOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    real_swap();
    if (!log) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(log, "%.3f\n",
                 static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    std::fflush(log);
}
