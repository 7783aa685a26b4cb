// Title screen: the title state and its per-tick logic with the greeting, the start of a game
// and the hidden switch menu.
#pragma once

#include "input/input.h"

constexpr float greeting_seconds = 8.0f; // how long the greeting shows at start
// The title's own state, reset whole each time the title comes back.
struct TitleState {
    float greetingTimer; // seconds of greeting left, 0 = none
    float startDelay;    // seconds until the game starts, 0 = not starting
    float titleClock;    // seconds the title has been shown; drives the blinking
    int codeStep;        // access-code entries matched so far
};
extern TitleState title_state;
// The hidden switch menu, which stays as it was from one game to the next.
struct SwitchMenu {
    int open;
    int cursor; // switch row shown
};
extern SwitchMenu switch_menu;

// One entry of the access code: a button (Mark, Advantage, FastForward) or a direction.
struct CodeEntry {
    constexpr CodeEntry(LogicalButton b) : button(b) {}
    constexpr CodeEntry(Direction d) : isDirection(true), direction(d) {}
    bool isDirection = false;
    LogicalButton button = LogicalButton::Mark; // when not isDirection
    Direction direction = Direction::Up;        // when isDirection
};
constexpr int switch_menu_code_length = 11;
extern const CodeEntry switch_menu_code[switch_menu_code_length];

// One tick of the title; true when the start delay has run out and a game is to begin.
bool update_title();
