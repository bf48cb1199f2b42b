/*
 * Runs real threads against CThread and CEvent. In the first test two events pass the turn back
 * and forth: the test sets go, the worker counts a round and sets done, and the test reads the
 * count only after that. The others cover event resets and a thread joined by its destructor.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace {

struct Shared {
    CEvent go;
    CEvent done;
    std::atomic<int> rounds{0};
};

void Worker(void* data) {
    auto* shared = static_cast<Shared*>(data);
    for (int i = 0; i < 3; ++i) {
        shared->go.Wait();
        // Counted before done is set, so the main thread woken by done reads i in round i.
        shared->rounds.fetch_add(1);
        shared->done.Set();
    }
}

}  // namespace

TEST(ThreadTest, EventsHandOffRoundsBetweenThreads) {
    Shared shared;
    CThread thread;
    ASSERT_TRUE(thread.Start(&Worker, &shared, false));
    EXPECT_TRUE(thread.IsAttached());
    EXPECT_FALSE(thread.Start(&Worker, &shared, false));  // one thread per object
    for (int i = 1; i <= 3; ++i) {
        shared.go.Set();
        shared.done.Wait();
        EXPECT_EQ(shared.rounds.load(), i);
    }
    thread.Join();
    EXPECT_FALSE(thread.IsAttached());
}

TEST(ThreadTest, EventIsAutoResetAndKeepsOneSet) {
    CEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    event.Set();
    event.Set();  // two sets before a wait count once
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(10));
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.WaitFor(0));
}

TEST(ThreadTest, IdlePriorityThreadRunsAndIsJoinedByDestructor) {
    std::atomic<bool> ran{false};
    {
        // The inner scope makes the destructor join before ran is read below.
        CThread thread;
        ASSERT_TRUE(thread.Start(
            [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }, &ran, true));
        // A normal user may always lower a thread to SCHED_IDLE on Linux.
        EXPECT_TRUE(thread.HasIdlePriority());
    }
    EXPECT_TRUE(ran.load());
}
