// Indexing on a worker thread while another thread reads the games indexed so far; run
// under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "database/Database.h"
#include "pgn/PgnReader.h"
#include "tools/pgngen/CorpusGenerator.h"

namespace {

// Large enough that the pause at a third of the file and the cancel after the first progress both
// leave games unindexed, which the tests check.
constexpr std::int32_t Games = 1200;

class IndexThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/pawnwise-index-XXXXXX";
        const int fd = ::mkstemp(name);
        ASSERT_GE(fd, 0);
        std::FILE* out = ::fdopen(fd, "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(WriteCorpus(out, Games, 7));
        // The file starts empty, so the position after writing is its length in bytes. It has to
        // be read before fclose, and the tests compare it with the reported total and the last
        // game's end.
        size = ftello(out);
        ASSERT_EQ(std::fclose(out), 0);
        path = name;
        // Small blocks, so that the scan crosses many block ends.
        reader.SetScanBlock(64 * 1024);
    }
    void TearDown() override { ::unlink(path.c_str()); }

    std::string path;
    std::int64_t size = 0;
    CPgnReader reader;
};

TEST_F(IndexThreadTest, RowsIndexedSoFarCanBeReadWhileIndexingGoesOn) {
    CDatabase db(&reader);
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    bool resume = false;
    // Below any offset, so that a first report of 0 still counts as an advance.
    std::int64_t lastDone = -1;
    bool monotone = true;
    CIndexProgress progress;
    progress.report = [&](std::int64_t done, std::int64_t total) {
        std::unique_lock<std::mutex> lock(mutex);
        monotone = monotone && done > lastDone && total == size;
        lastDone = done;
        // Once, a third of the way through, indexing waits until the reader has looked.
        if (!resume && done > size / 3) {
            paused = true;
            changed.notify_all();
            // The wait gives up the mutex, so the test thread can take it while indexing stands
            // still inside this callback. Once resume is set, later reports pass straight through.
            changed.wait(lock, [&] { return resume; });
        }
    };
    // Atomic because the read loop polls it without the mutex. The plain opened is read only after
    // the join.
    std::atomic<bool> finished{false};
    bool opened = false;
    std::thread worker([&] {
        opened = db.Open(path.c_str(), progress);
        finished = true;
    });

    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return paused; });
    }
    // The worker is held in its callback, so the count cannot change during these checks.
    const std::int32_t seen = db.GetIndex().Count();
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, Games);
    for (std::int32_t i = 0; i < seen; ++i) {
        // Games lie back to back: the first starts at 0 and each later one where its predecessor
        // ends.
        EXPECT_EQ(db.GetIndex().Start(i), i == 0 ? 0 : db.GetIndex().End(i - 1));
        EXPECT_FALSE(db.GetIndex()[i].white.IsEmpty());
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so the change cannot slip in between the worker's test of resume
        // and its sleep.
        resume = true;
    }
    changed.notify_all();
    // Reads go on while the rest is indexed (at least one, however quickly the worker ends).
    std::int32_t reads = 0;
    do {
        const std::int32_t n = db.GetIndex().Count();
        if (n > 0) {
            EXPECT_LE(db.GetIndex().End(n - 1), size);
        }
        CGameIndex results;
        db.Search({.white = "a"}, results);
        // The right-hand count is taken after the search, and indexing only adds rows, so it
        // bounds the matches even if games arrived meanwhile.
        EXPECT_LE(results.Count(), db.GetIndex().Count());
        ++reads;
    } while (!finished);
    worker.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(db.IndexComplete());
    EXPECT_TRUE(monotone);
    EXPECT_EQ(lastDone, size);
    ASSERT_EQ(db.GetIndex().Count(), Games);
    EXPECT_EQ(db.GetIndex().End(Games - 1), size);
    EXPECT_GT(reads, 0);
}

TEST_F(IndexThreadTest, CancelKeepsTheGamesIndexedSoFar) {
    CDatabase db(&reader);
    std::atomic<bool> cancel{false};
    CIndexProgress progress;
    progress.cancel = &cancel;
    progress.report = [&](std::int64_t done, std::int64_t) {
        // Cancelling from the callback ties the stop to progress, not to thread timing; a report
        // of 0 is passed over so that some games get indexed.
        if (done > 0) cancel = true;
    };
    bool opened = false;
    std::thread worker([&] { opened = db.Open(path.c_str(), progress); });
    worker.join();
    // A cancelled Open still succeeds; only IndexComplete tells a partial index from a full one.
    EXPECT_TRUE(opened);
    EXPECT_FALSE(db.IndexComplete());
    const std::int32_t n = db.GetIndex().Count();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, Games);
    // The games indexed so far read as they are.
    CGame* last = db.GameAt(n - 1);
    EXPECT_NE(last, nullptr);
    delete last;

    ASSERT_TRUE(db.Open(path.c_str()));
    EXPECT_TRUE(db.IndexComplete());
    // Opening again starts the index afresh: the count is Games, not n more than that.
    EXPECT_EQ(db.GetIndex().Count(), Games);
}

}  // namespace
