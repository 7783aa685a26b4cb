// The program's command line: with no argument it starts as it always has.
#pragma once

#include <cstdio>
#include <string>

struct ProgramOptions {
    std::string recordPath;   // --record FILE: write what drives the rules into FILE
    std::string playPath;     // --play FILE: play FILE back instead of the player's input
    bool printScores = false; // --scores: print the high scores and exit
    int playBest = 0;         // --play-best N: watch entry N (from 1) of the high scores; 0: none
};

// Reads argv into options. Gives -1 to go on, or the exit status after printing --help or
// --version to out, or a one-line error and the usage to err (status 2).
int parse_program_options(int argc, const char* const* argv, ProgramOptions* options,
                          std::FILE* out, std::FILE* err);
