// Headless play, between the rules and the shell: the mode flag, the logic of one tick, the
// program's reset, and (recording.h) the recording and playback of games. The shell runs it
// under its timer and draws it; the tools run it with no window at all.
#pragma once

// 0 on the title screen, 1 in a game.
extern int in_game;

// Puts the program back on the title screen.
void return_to_title();
// Leaves the title for a new game.
void start_game();

// Every value of the game, the input, the title and the mode as the process starts with them:
// no puzzle files, the switches at their defaults, the random generator at its first seed and
// no fixed seed. The settings and the seams (devices, sound sink, message observer) are left as
// they are. Tools and tests start from here.
void reset_program_state();

// The logic of one tick: sample the input, then advance the game or the title, and change
// between them where the game or the title asks for it.
void update_tick();
// One tick as the window runs it, without drawing: update_tick, then what the tick's frame
// advances in a game (the camera memory and the message scroll). Tools that run the rules
// headless call this.
void run_headless_tick();
