// The end of the start-up benchmarks' programs: the game's own start-up runs through
// run_program, and its main loop is replaced here, so the shipped program keeps no exit of theirs.
#pragma once

// Polls until the timer's first tick event; false when a quit request comes first.
bool wait_for_first_tick();
// Shows the frame drawn and ends the process at once.
[[noreturn]] void swap_and_end();
// A main loop that runs the first tick and its frame, then ends at the frame's swap.
void run_until_first_frame();
