#include "plugins/zugwerk/TimeManager.h"

#include <algorithm>

#include "plugins/zugwerk/Tuning.h"

namespace zugwerk {

SearchLimits LimitsForLevel(const Level& level) {
    SearchLimits limits;
    limits.depth =
        level.depthLimit > 0 ? std::min(level.depthLimit, MaxSearchDepth) : MaxSearchDepth;
    if (level.unlimited) {
        limits.untilStopped = level.depthLimit <= 0;
        return limits;
    }
    limits.timed = true;
    std::int64_t left = std::max<std::int64_t>(level.timeLeftMs, 0);
    std::int64_t increment = std::max<std::int64_t>(level.incrementMs, 0);
    std::int64_t usable = std::max<std::int64_t>(left - tuning::MoveOverheadMs, 1);
    std::int64_t optimum = 0;
    std::int64_t maximum = 0;
    if (level.movesToGo == 1 && level.periodMoves <= 1) {
        // A fixed time a move: use it.
        optimum = maximum = usable;
        limits.optimumMs = 1 << 30;  // never stop early between iterations
        limits.maximumMs = maximum;
        return limits;
    }
    if (level.movesToGo == 1) {
        // The last move of a period: the next period brings fresh time.
        optimum = usable / 2;
        maximum = usable * 4 / 5;
    } else {
        // Sudden death plans for a fixed horizon of moves; a period for the moves it has left.
        std::int64_t horizon = level.movesToGo <= 0 ? std::int64_t(tuning::SuddenDeathHorizon)
                                                    : std::min(level.movesToGo, 50) + 1;
        optimum = usable / horizon + increment * 3 / 4;
        maximum = std::min(optimum * 4, usable / (level.movesToGo <= 0 ? 4 : 2));
        if (maximum < optimum) optimum = maximum;
    }
    limits.optimumMs = std::max<std::int64_t>(optimum, 1);
    limits.maximumMs = std::max<std::int64_t>(maximum, 1);
    return limits;
}

}  // namespace zugwerk
