#pragma once

// Turns the program's level (moves to go, time left, increment, depth limit, and the period in
// force) into the limits of one search: how long the move should take and the hard ceiling.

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

}  // namespace zugwerk
