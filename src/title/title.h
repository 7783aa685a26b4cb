// Title screen: the title state and its per-tick logic with the greeting, the start of a game
// and the hidden switch menu.
#pragma once

#include "input/input.h"

constexpr float greeting_seconds = 8.0f; // how long the greeting shows at start
extern float greeting_timer;             // seconds of greeting left, 0 = none
extern float start_delay;                // seconds until the game starts, 0 = not starting
extern float title_clock;                // seconds the title has been shown; drives the blinking
extern int code_step;                    // access-code entries matched so far
extern int switch_menu_open;
extern int switch_cursor; // switch row shown by the menu

// One entry of the access code: a button (Mark, Advantage, FastForward) or a direction.
struct CodeEntry {
    bool isDirection;
    int index; // LogicalButton or Direction
};
constexpr int switch_menu_code_length = 11;
extern const CodeEntry switch_menu_code[switch_menu_code_length];

// One tick of the title; true when the start delay has run out and a game is to begin.
bool update_title();
