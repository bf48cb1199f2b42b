/*
 * Runs a CEngineThread against a test engine library, a fake host and a fake memory figure, and
 * follows a search from request to result. A request waits in Requested while the host reports an
 * animation, moves on to Searching, and then either rests in Delivering until FinishDelivery is
 * called or falls back to Idle. The test thread sets the host's flags while the engine thread may
 * read them, hence the atomics. One search must be over and its result finished before the next
 * request is accepted.
 */
#include "engine/EngineThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/EngineLibrary.h"
#include "engine/SearchInfo.h"

namespace {

// The memory query is a plain function pointer without context, so the figure it reports lives
// here and outlasts a test; SetUp puts it back to 1 GiB.
std::atomic<std::uint64_t> freeMemory{1u << 30};

bool FakeMemory(std::uint64_t& bytes) {
    bytes = freeMemory.load();
    return true;
}

class CFakeHost final : public CEngineThreadHost {
  public:
    bool IsAnimationRunning() override { return animating.load(); }
    bool AutoReply() override { return autoReply.load(); }
    void SetAutoReply(bool value) override { autoReply = value; }
    bool HintRunning() override { return hint.load(); }
    std::int32_t HashSize() override { return hash.load(); }
    void SetHashSizes(std::int32_t available_, std::int32_t hash_, std::int32_t engine_) override {
        available = available_;
        hash = hash_;
        engine = engine_;
    }
    // Only records the call: the thread stays in Delivering until the test itself calls
    // FinishDelivery.
    void DeliverResult(std::uint32_t ticket) override {
        delivered = ticket;
        ++deliveries;
    }

    std::atomic<bool> animating{false};
    std::atomic<bool> autoReply{true};
    std::atomic<bool> hint{false};
    std::atomic<std::int32_t> available{0};
    std::atomic<std::int32_t> hash{512};
    std::atomic<std::int32_t> engine{0};
    std::atomic<std::uint32_t> delivered{0};
    std::atomic<int> deliveries{0};
};

class EngineThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = std::string(PAWNWISE_PROGRAM_FOLDER) + "/TestEngine.pge";
        ASSERT_EQ(library.Load(path.c_str(), "Zugwerk"), EngineLoadResult::Loaded);
        library.entry.SetParameter("reset", "");
        callbacks = MakeEngineCallbacks();
        freeMemory = 1u << 30;
        // With a poll every 2 ms, the sleeps of 20 to 50 ms in the tests span many polls, enough
        // for a search that starts too early to show.
        thread.SetPollMilliseconds(2);
        thread.SetMemoryQuery(&FakeMemory);
        thread.Attach(&library.entry, &host, &GlobalSearchInfo(), &callbacks);
    }

    // Gives up after ten seconds, so a state that is never reached fails the test instead of
    // hanging it.
    template <typename Predicate>
    static bool WaitFor(Predicate done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Members are destroyed in reverse order: the thread goes first, while the host, the callbacks
    // and the library whose addresses Attach received still exist.
    CEngineLibrary library;
    PgeCallbacks callbacks{};
    CFakeHost host;
    CEngineThread thread;
};

TEST(HashSizeTest, FollowsTheFreeMemory) {
    struct Case {
        std::uint64_t freeBytes;
        std::int32_t current;
        std::int32_t expected;
    };
    // 70 percent of the free memory counts as available, in KB, and the current size is halved
    // until it fits, but not below 64. For 300 KB free that is 210 KB, so 512 goes to 256 and then
    // to 128.
    const Case cases[] = {
        {100 * 1024, 512, 64},
        {300 * 1024, 512, 128},
        {1024 * 1024, 512, 512},
        {512 * 1024, 512, 256},
        {64ull << 30, 512, 512},     // never grows
        {16ull << 20, 65536, 8192},  // 11468 KB available
        {0, 512, 64},
    };
    for (const Case& c : cases) {
        const std::int32_t available = CEngineThread::AvailableHashSize(c.freeBytes);
        EXPECT_EQ(CEngineThread::FitHashSize(c.current, available), c.expected) << c.freeBytes;
    }
    EXPECT_EQ(CEngineThread::AvailableHashSize(1000 * 1024), 700);
    // Seventy percent of this figure is far beyond 32 bits, so the result is capped at the largest
    // value the type holds.
    EXPECT_EQ(CEngineThread::AvailableHashSize(~0ull), INT32_MAX);
}

TEST_F(EngineThreadTest, MemoryPressureInTheBackgroundEndsTheThreadUntilTheWindowReturns) {
    ASSERT_TRUE(thread.CreateEngineThread());
    EXPECT_EQ(host.engine, 512);
    thread.OnMemoryLow(true);  // the window is active: ignored
    EXPECT_TRUE(thread.HasThread());
    thread.OnWindowActivated();
    EXPECT_TRUE(thread.HasThread());

    thread.OnMemoryLow(false);
    EXPECT_FALSE(thread.HasThread());
    EXPECT_TRUE(thread.ThreadStopped());
    EXPECT_FALSE(thread.RequestSearch(1, true));  // no thread: no search

    freeMemory = 300 * 1024;
    thread.OnWindowActivated();
    EXPECT_TRUE(thread.HasThread());
    EXPECT_FALSE(thread.ThreadStopped());
    EXPECT_EQ(host.engine, 128);
    EXPECT_EQ(host.available, 210);
    EXPECT_TRUE(host.autoReply);
}

TEST_F(EngineThreadTest, ASearchWaitsForTheAnimationAndARequestCanBeCancelled) {
    ASSERT_TRUE(thread.CreateEngineThread());
    host.animating = true;
    ASSERT_TRUE(thread.RequestSearch(7, true));
    EXPECT_FALSE(thread.RequestSearch(8, true));  // one at a time
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(thread.GetState(), CEngineThread::Requested);
    EXPECT_FALSE(GlobalSearchInfo().thinking);

    // Cancelled while it waits: no search, and the next one may play again.
    host.autoReply = false;
    // StopSearch sets autoReply back to true even though no search ran; otherwise the false set
    // above would keep the next result from being delivered.
    thread.StopSearch();
    EXPECT_EQ(thread.GetState(), CEngineThread::Idle);
    EXPECT_TRUE(host.autoReply);
    host.animating = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(thread.SearchesDone(), 0u);

    host.animating = true;
    ASSERT_TRUE(thread.RequestSearch(9, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(thread.SearchesDone(), 0u);
    host.animating = false;
    ASSERT_TRUE(WaitFor([&] { return thread.GetState() == CEngineThread::Delivering; }));
    EXPECT_EQ(host.delivered, 9u);
    EXPECT_EQ(host.deliveries, 1);
    EXPECT_FALSE(thread.RequestSearch(10, true));  // the result is not played yet
    thread.FinishDelivery();
    EXPECT_EQ(thread.GetState(), CEngineThread::Idle);
}

TEST_F(EngineThreadTest, StopEndsALongSearchAndItsResultIsDeliveredOnlyWhenWanted) {
    ASSERT_TRUE(thread.CreateEngineThread());
    library.entry.SetParameter("delay", "100000");
    struct Case {
        bool autoReply;
        bool hint;
        bool delivered;
    };
    std::uint32_t ticket = 20;
    // A result is delivered only with autoReply set and no hint running. The long delay makes sure
    // that each search ends through StopSearch and not by itself.
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        host.autoReply = c.autoReply;
        host.hint = c.hint;
        const int before = host.deliveries;
        ASSERT_TRUE(thread.RequestSearch(++ticket, false));
        ASSERT_TRUE(WaitFor([&] { return thread.GetState() == CEngineThread::Searching; }));
        // The checks below do not wait, so they rely on StopSearch returning only after the search
        // has ended and its result has been delivered or dropped.
        thread.StopSearch();
        EXPECT_FALSE(GlobalSearchInfo().thinking);
        EXPECT_EQ(host.deliveries - before, c.delivered ? 1 : 0);
        EXPECT_EQ(thread.GetState(), c.delivered ? CEngineThread::Delivering : CEngineThread::Idle);
        EXPECT_TRUE(host.autoReply);  // set again after every search
        thread.FinishDelivery();
    }
    // Tickets 21, 22 and 23 were used and only the first was delivered, while all three stopped
    // searches count as done.
    EXPECT_EQ(host.delivered, 21u);
    EXPECT_EQ(thread.SearchesDone(), 3u);
}

}  // namespace
