/*
 * Steps timer deadlines: due 100 with period 20 gives 120 when woken at 119, but 140 at 120.
 */
#include "shell/shell.h"

std::atomic<int> frame_count{0};
std::atomic<int> shown_fps{0};

long long next_timer_deadline(long long due, long long now, long long period) {
    return now - due < period ? due + period : now + period;
}
