// The logical controls: the buttons and directions the settings bind and the input folds.
// Everything under src/ may include this header.
#pragma once

enum LogicalButton : int { Mark, Advantage, FastForward, Special, Pause, Interrupt };
constexpr int button_count = 6;

enum Direction : int { Up, Down, Left, Right };
constexpr int direction_count = 4;
