// The fixed tick every layer counts in: the timer's period and the game time one tick stands
// for. Everything under src/ may include this header.
#pragma once

// Milliseconds between two tick events of the main loop's timer.
constexpr int tick_period_ms = 16;
// One game or title tick of game time: 1/60 s as a single-precision constant.
constexpr float tick_step = 0.016666668f;
