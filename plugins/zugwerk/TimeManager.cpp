#include "plugins/zugwerk/TimeManager.h"

#include <algorithm>

#include "plugins/zugwerk/Tuning.h"

namespace zugwerk {

using namespace tuning;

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
    std::int64_t usable = std::max<std::int64_t>(left - MoveOverheadMs, 1);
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
        // Sudden death plans for a fixed horizon of moves, a period for the moves it has left;
        // the clock for them is what is on it now plus the increments still to come. One move
        // never plans on more than a share of what is on the clock, so that a long game settles
        // at a few increments in hand.
        bool suddenDeath = level.movesToGo <= 0;
        std::int64_t horizon =
            suddenDeath ? std::int64_t(SuddenDeathHorizon) : std::min(level.movesToGo, 50) + 1;
        optimum = (usable + increment * (horizon - 1)) / horizon;
        optimum = std::min(optimum, usable / OptimumClockDivisor);
        maximum = std::min(optimum * MaximumFactor,
                           usable / (suddenDeath ? SuddenDeathMaximumDivisor : 2));
        if (maximum < optimum) optimum = maximum;
    }
    limits.optimumMs = std::max<std::int64_t>(optimum, 1);
    limits.maximumMs = std::max<std::int64_t>(maximum, 1);
    return limits;
}

double TimeScale(const IterationOutlook& outlook) {
    double scale = outlook.stableIterations >= 4   ? SettledMoveScale
                   : outlook.stableIterations >= 2 ? SteadyMoveScale
                                                   : UnsettledMoveScale;
    scale *= std::clamp(1.0 + double(outlook.scoreFall) / FallingScoreScale, FallingMinFactor,
                        FallingMaxFactor);
    scale *= std::max(EffortBase - EffortSlope * outlook.bestMoveShare, EffortMinFactor);
    return scale;
}

bool StartNextIteration(const SearchLimits& limits, double scale, std::int64_t elapsedMs,
                        std::int64_t lastMs, std::int64_t previousMs) {
    if (limits.optimumMs >= limits.maximumMs) return true;
    // Each iteration takes about as much longer than the one before as that one did than its
    // own predecessor; iterations too short to time grow by a typical factor.
    double growth = IterationGrowth;
    if (previousMs >= IterationTimingMinMs)
        growth =
            std::clamp(double(lastMs) / double(previousMs), IterationMinGrowth, IterationMaxGrowth);
    double predicted = double(lastMs) * growth;
    double soft = double(limits.optimumMs) * scale;
    if (double(elapsedMs) + predicted * IterationFinishShare > soft) return false;
    return double(elapsedMs) + predicted <= double(limits.maximumMs);
}

}  // namespace zugwerk
