/*
 * Callbacks handed to the plugin write what a search reports into one shared record, under its
 * mutex, and the fixture's helpers read it back under the same lock. Suite setup loads the plugin
 * and registers the callbacks; the setup before each test clears the hashtables, the book and the
 * record.
 */
#include "tests/plugins/PluginFixture.h"

PluginEntryPoints ZugwerkTest::e;
PgeCallbacks ZugwerkTest::callbacks;

Reports& TestReports() {
    static Reports reports;
    return reports;
}

namespace {

void OnNodes(std::int32_t low, std::int32_t high) {
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Casting low to unsigned first stops a negative value from sign-extending over the high half:
    // low -1 with high 1 gives 0x1FFFFFFFF.
    r.nodes = (std::uint64_t(std::uint32_t(high)) << 32) | std::uint32_t(low);
}

void OnDepth(std::int32_t depth, std::int32_t) {
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.depths.push_back(depth);
}

void OnCurrentMove(const char* move, std::int32_t index, std::int32_t count) {
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.currentIndex = index;
    r.currentCount = count;
    // Indexes count from 1. One bad report keeps the flag false until SetUp.
    if (!move || index < 1 || index > count) r.currentInRange = false;
}

void OnPrincipalVariation(const char* line, std::int32_t score) {
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.pv = line ? line : "(null)";
    r.score = score;
    ++r.pvCount;
}

void* OnSpare(void* pointer) {
    return pointer;
}

}  // namespace

void ZugwerkTest::SetUpTestSuite() {
    // The entry points are static, so once loaded they are reused and the engine isn't started
    // again.
    if (e.StartEngine) return;
    std::string error;
    ASSERT_TRUE(LoadPlugin(ZUGWERK_PLUGIN_PATH, e, error)) << error;
    callbacks = PgeCallbacks{0, OnNodes, OnDepth, OnCurrentMove, OnPrincipalVariation, OnSpare};
    e.StartEngine(4096, &callbacks);
}

void ZugwerkTest::SetUp() {
    ASSERT_NE(e.StartEngine, nullptr);
    e.ClearHashtables();
    e.SetBook("", PgeBookOff);
    Reports& r = TestReports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.pv = "(none)";
    r.score = 0;
    r.pvCount = 0;
    r.nodes = 0;
    r.depths.clear();
    r.currentIndex = r.currentCount = 0;
    r.currentInRange = true;
}

std::string ZugwerkTest::SearchDepth(const char* fen, int depth,
                                     const std::vector<const char*>& moves) {
    e.SetPosition(fen);
    for (const char* m : moves) e.EnterMove(m);
    e.SetBook("", PgeBookOff);
    e.SetLevel(1, PgeUnlimitedSeconds, 0, depth);
    e.StartAnalyse(0);
    // Relies on StartAnalyse returning only after the search; without a new report, the previous
    // PV or "(none)" comes back.
    return LastPv();
}

std::string ZugwerkTest::LastPv() {
    std::lock_guard<std::mutex> lock(TestReports().mutex);
    return TestReports().pv;
}

int ZugwerkTest::LastScore() {
    std::lock_guard<std::mutex> lock(TestReports().mutex);
    return TestReports().score;
}
