// The timers' deadlines: a wake on time or a little late keeps the grid, one a whole period or
// more behind starts again from the wake without catching up.
#include "shell/shell.h"

#include <gtest/gtest.h>

TEST(Timer, NextDeadlineKeepsTheGridUntilAWholePeriodIsLost) {
    struct Case {
        long long due, now, next;
    } cases[] = {
        {100, 100, 120},  // on time
        {100, 101, 120},  // a little late: the tick after comes on the grid, not 20 after
        {100, 119, 120},  // just under a period late: due again at once
        {100, 120, 140},  // a whole period late: no second tick at once
        {100, 1000, 1020} // far behind: one tick, not 45 in a burst
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_timer_deadline(c.due, c.now, 20), c.next) << c.due << " woken at " << c.now;
}
