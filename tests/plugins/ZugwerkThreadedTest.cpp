/*
 * Runs StartAnalyse on a second thread, because it blocks until the search ends, while the test
 * thread stops or watches it. Position and level are set before that thread starts. Reports are
 * shared and read under their mutex, and an unlimited search must be stopped before it is joined.
 */
#include <chrono>
#include <cstdint>
#include <thread>

#include "tests/plugins/PluginFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TEST_F(ZugwerkTest, StopAnalyseEndsAnInfiniteSearchAtOnce) {
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "8/8/4k3/8/8/4K3/8/8 w - - 0 1",  // runs out of depth at once, then waits
    };
    for (const char* fen : positions) {
        // The machine may be busy: the best of three stops must be in time, and none late.
        std::int64_t best = 1000;
        // Stops trying once a latency of 10 ms or less is seen: 40 and then 7 ends after two
        // attempts.
        for (int attempt = 0; attempt < 3 && best > 10; ++attempt) {
            e.SetPosition(fen);
            e.SetBook("", PgeBookOff);
            e.SetLevel(1, PgeUnlimitedSeconds, 0, PgeNoDepthLimit);
            // Atomic because it is read while the search runs; end is read only after the join.
            std::atomic<bool> returned{false};
            Clock::time_point end;
            std::thread search([&] {
                e.StartAnalyse(0);
                end = Clock::now();
                returned = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Not an ASSERT: returning with the thread unjoined would terminate the program.
            EXPECT_FALSE(returned.load()) << fen;  // an infinite search does not end by itself
            Clock::time_point stop = Clock::now();
            e.StopAnalyse();
            search.join();
            auto latency =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - stop).count();
            EXPECT_LE(latency, 100) << fen;
            if (latency < best) best = latency;
            EXPECT_FALSE(LastPv().empty()) << fen;
        }
        EXPECT_LE(best, 10) << fen;
    }
}

TEST_F(ZugwerkTest, NodesAreReportedWhileSearching) {
    e.SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    e.SetLevel(1, PgeUnlimitedSeconds, 0, PgeNoDepthLimit);
    std::thread search([&] { e.StartAnalyse(0); });
    std::uint64_t last = 0;
    int increases = 0;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(110));
        std::lock_guard<std::mutex> lock(TestReports().mutex);
        // Starting from 0, all five samples must grow, so the first already needs a count above
        // zero.
        if (TestReports().nodes > last) ++increases;
        last = TestReports().nodes;
    }
    e.StopAnalyse();
    search.join();
    EXPECT_EQ(increases, 5);
}
