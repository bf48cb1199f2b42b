// The time manager, linked directly: the plan for a move from the clock, and when the search
// starts another iteration.

#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/zugwerk/TimeManager.h"

namespace {

using namespace zugwerk;

Level SuddenDeath(std::int64_t leftMs, std::int64_t incrementMs) {
    Level level;
    level.movesToGo = 0;
    level.timeLeftMs = leftMs;
    level.incrementMs = incrementMs;
    return level;
}

TEST(ZugwerkTimeTest, SuddenDeathSpendsTheClockAndNeverRunsOut) {
    struct Case {
        std::int64_t baseMs, incrementMs;
    };
    for (Case c : {Case{5000, 50}, Case{10000, 100}, Case{60000, 0}, Case{1000, 1000}}) {
        SCOPED_TRACE(c.baseMs);
        // Every move takes its whole ceiling, the GUI's pipes 30 ms more: never out of time
        // while the increment pays for the pipes.
        std::int64_t clock = c.baseMs;
        for (int move = 0; move < (c.incrementMs >= 30 ? 300 : 15); ++move) {
            SearchLimits limits = LimitsForLevel(SuddenDeath(clock, c.incrementMs));
            ASSERT_TRUE(limits.timed);
            ASSERT_GE(limits.optimumMs, 1);
            ASSERT_LE(limits.optimumMs, limits.maximumMs);
            clock -= limits.maximumMs + 30;
            ASSERT_GT(clock, 0) << "move " << move;
            clock += c.incrementMs;
        }
        // Every move takes its optimum: most of the clock is gone after 60 moves, and a long
        // game with an increment keeps a few of them in hand.
        clock = c.baseMs;
        std::int64_t used = 0;
        for (int move = 0; move < (c.incrementMs > 0 ? 200 : 60); ++move) {
            std::int64_t spent = LimitsForLevel(SuddenDeath(clock, c.incrementMs)).optimumMs;
            clock += c.incrementMs - spent;
            used += spent;
            if (move == 59) {
                EXPECT_GE(double(used) / double(c.baseMs + 60 * c.incrementMs), 0.9);
            }
        }
        EXPECT_GT(clock, 0);
        if (c.incrementMs > 0) {
            EXPECT_GE(clock, 2 * c.incrementMs);
            EXPECT_LE(clock, 8 * c.incrementMs + 100);
        }
    }
}

TEST(ZugwerkTimeTest, PeriodsSpendTheirTimeByTheirLastMove) {
    // 40 moves in 60 s, each move taking its optimum: most of the period is used, none lost.
    std::int64_t clock = 60000;
    for (int toGo = 40; toGo >= 1; --toGo) {
        Level level;
        level.movesToGo = toGo;
        level.periodMoves = 40;
        level.timeLeftMs = clock;
        SearchLimits limits = LimitsForLevel(level);
        ASSERT_LE(limits.optimumMs, limits.maximumMs);
        ASSERT_LT(limits.maximumMs, clock);
        clock -= limits.optimumMs;
    }
    EXPECT_GT(clock, 0);
    EXPECT_LT(clock, 60000 / 10);
    // A fixed time a move is used to the end: the search never stops between iterations.
    Level fixed;
    fixed.timeLeftMs = 1000;
    SearchLimits limits = LimitsForLevel(fixed);
    EXPECT_GE(limits.maximumMs, 900);
    EXPECT_TRUE(StartNextIteration(limits, 0.5, 990, 500, 100));
}

TEST(ZugwerkTimeTest, ScaleGrowsWithUnrestAndAFallingScore) {
    double settled = TimeScale({4, 0, 0.9});
    double unsettled = TimeScale({0, 0, 0.9});
    EXPECT_LT(settled, unsettled);
    EXPECT_LT(TimeScale({4, 0, 0.3}), TimeScale({4, 0, 0.6}) * 2);
    EXPECT_GT(TimeScale({4, 0, 0.3}), TimeScale({4, 0, 0.9}));
    double falling = TimeScale({4, 60, 0.9});
    double rising = TimeScale({4, -60, 0.9});
    EXPECT_GT(falling, settled * 1.3);
    EXPECT_LT(rising, settled);
    // A collapse is bounded: the ceiling of the move still stands above it.
    EXPECT_EQ(TimeScale({4, 1000, 0.9}), TimeScale({4, 500, 0.9}));
}

TEST(ZugwerkTimeTest, AnIterationStartsOnlyWhenItCanFinish) {
    SearchLimits limits;
    limits.timed = true;
    limits.optimumMs = 1000;
    limits.maximumMs = 5000;
    struct Case {
        double scale;
        std::int64_t elapsed, last, previous;
        bool start;
    };
    const Case cases[] = {
        {1.0, 100, 50, 20, true},     // early in the move
        {1.0, 600, 300, 100, false},  // grown threefold: 600 + 900 / 2 is past the optimum
        {1.0, 600, 300, 280, true},   // grown little: 600 + 360 / 2 is within it
        {0.5, 600, 300, 280, false},  // the same with a settled move
        {3.0, 2000, 1500, 500,
         false},                   // half of it fits the scaled optimum, all of it not the maximum
        {1.0, 300, 200, 0, true},  // too short to time: twice the last one
        {1.0, 700, 400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed * 1000 + c.last);
        EXPECT_EQ(StartNextIteration(limits, c.scale, c.elapsed, c.last, c.previous), c.start);
    }
}

}  // namespace
