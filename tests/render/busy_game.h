// The heaviest game frame: the widest, longest platform with the whole raised block, a full
// puzzle, every falling piece, marks, flashes, a breaking row and messages. Shared by the
// scene tests and the frame benchmark.
#pragma once

void make_busy_game();
