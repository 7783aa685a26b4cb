// The bot: plays whole games through the logical inputs a player has, solving each puzzle as it
// appears and playing the plan: a perfect at the fewest steps where one exists, otherwise the
// fewest escapes without a black capture.
#pragma once

#include "plans.h"
#include "solve.h"

struct BotReport {
    long long ticks;
    int stagesCleared;
    int puzzles; // puzzles that appeared, replays included
    int perfects;
    int geniuses; // perfects in fewer steps than the par: "TRUE GENIUS!!"
    int atPar;    // "PERFECT!"
    int overPar;  // "GREAT!"
    int escapes;
    int unsolved;        // solves that found no whole plan: the bot went part way and solved again
    int stored;          // puzzles played by their record's stored plan
    long long nodes;     // search nodes of every solve
    double solveSeconds; // spent solving
};

// Plays from the program's state as it is until a game has gone back to the title (on the
// title the bot first starts one) or total ticks have run; calls after_tick, when given, after
// each tick. With plans, a file puzzle whose record's stored plan ends it perfect from where
// the bot stands is played by that plan, without a search.
BotReport run_bot(long long total, const SolveLimits& limits, const PlanSet* plans,
                  void (*after_tick)());
