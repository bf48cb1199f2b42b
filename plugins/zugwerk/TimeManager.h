#pragma once

// Turns the program's level (moves to go, time left, increment, depth limit, and the period in
// force) into the limits of one search: how long the move should take and the hard ceiling;
// and between the search's iterations, decides whether another one is worth starting.

#include <cstdint>

#include "plugins/zugwerk/Search.h"

namespace zugwerk {

struct Level {
    int movesToGo = 1;               // 1: the time is for this move; 0: for the rest of the game
    std::int64_t timeLeftMs = 5000;  // negative: none left
    std::int64_t incrementMs = 0;
    bool unlimited = false;  // no time limit at all
    int depthLimit = 0;      // 0: none
    int periodMoves = 0;     // the time-control period in force; 0 or 1 when not a tournament
};

SearchLimits LimitsForLevel(const Level& level);

// What the iterations so far say about the move: how many in a row kept the best move, how far
// the last score fell below the mean of the three before it (centipawns; negative when it
// rose; 0 when unknown), and the share of the nodes the best move took.
struct IterationOutlook {
    int stableIterations = 0;
    int scoreFall = 0;
    double bestMoveShare = 0.0;
};

// The factor on the optimum: below 1 for a settled move, above for an unsettled one or a
// falling score.
double TimeScale(const IterationOutlook& outlook);

// Whether the next iteration should start, elapsedMs into the move, after iterations that took
// lastMs and previousMs (0: none). Its time is predicted from theirs; it starts when half of
// it ends before the scaled optimum and all of it before the maximum. A move whose optimum is
// not below its maximum has its time to itself and always goes on.
bool StartNextIteration(const SearchLimits& limits, double scale, std::int64_t elapsedMs,
                        std::int64_t lastMs, std::int64_t previousMs);

}  // namespace zugwerk
