// The fixed tick every layer counts in: the timer's period, the game time one tick stands for
// and the countdown of a timer by one tick. Everything under src/ may include this header.
#pragma once

// Milliseconds between two tick events of the main loop's timer. SDL 1.2's timer, which raised
// the 16 ms asked of it to whole 10 ms steps, gave 20; the pace of play rests on that.
constexpr int tick_period_ms = 20;
// One game or title tick of game time: 1/60 s as a single-precision constant.
constexpr float tick_step = 0.016666668f;

// A running timer (above 0) loses one tick and stops at exactly 0; a stopped one stays.
inline void count_down(float* timer) {
    if (*timer <= 0) return;
    *timer -= tick_step;
    if (*timer <= 0) *timer = 0;
}
