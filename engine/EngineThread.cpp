#include "engine/EngineThread.h"

#include <cerrno>
#include <limits>

#include "platform/Clock.h"
#include "platform/MemoryStatus.h"

namespace {

constexpr unsigned AnimationPollMilliseconds = 30;

// The sizes the hash tables step down through when memory is short, largest first.
constexpr std::int32_t HashSteps[] = {16384, 8192, 4096, 2048, 1024, 512, 256, 128};
constexpr std::int32_t SmallestHashSize = 64;

}  // namespace

CEngineThread::~CEngineThread() {
    if (threadAlive.load()) {
        if (host != nullptr) host->SetAutoReply(false);
        StopSearch();
        SignalEngine(QuitCommand);
        WaitForThreadEnd();
    }
    thread.Join();
}

void CEngineThread::Attach(const CEngineEntryPoints* entries_, CEngineThreadHost* host_,
                           CSearchInfo* info_, PgeCallbacks* callbacks_) {
    entries = entries_;
    host = host_;
    info = info_;
    callbacks = callbacks_;
}

std::int32_t CEngineThread::AvailableHashSize(std::uint64_t freeBytes) {
    const std::uint64_t kilobytes = freeBytes / 1024 * 7 / 10;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(kilobytes < limit ? kilobytes : limit);
}

std::int32_t CEngineThread::FitHashSize(std::int32_t current, std::int32_t available) {
    if (current <= available) return current;
    for (std::int32_t size : HashSteps) {
        if (available > size) return size;
    }
    return SmallestHashSize;
}

bool CEngineThread::CreateEngineThread() {
    if (threadAlive.load()) return true;
    if (!HasEngine() || host == nullptr || info == nullptr) {
        errorCode = EINVAL;
        return false;
    }
    // The previous thread, if any, has ended; its object is joined before it is reused.
    thread.Join();
    quitEvent.Reset();
    searchEvent.Reset();
    readyEvent.Reset();
    threadAlive = true;
    errno = 0;
    if (!thread.Start(&CEngineThread::ThreadMain, this, true)) {
        threadAlive = false;
        errorCode = errno != 0 ? errno : EAGAIN;
        return false;
    }
    errorCode = 0;
    readyEvent.Wait();
    return true;
}

void CEngineThread::SignalEngine(Command command) {
    (command == QuitCommand ? quitEvent : searchEvent).Set();
    wakeEvent.Set();
}

bool CEngineThread::RequestSearch(std::uint32_t ticket, bool waitForAnimation) {
    // Only the main thread leaves Idle, so the request cannot be overtaken after this test.
    if (!threadAlive.load() || state.load() != Idle) return false;
    requestTicket = ticket;
    requestWaitsForAnimation = waitForAnimation;
    state = Requested;
    SignalEngine(SearchCommand);
    return true;
}

void CEngineThread::StopSearch() {
    std::int32_t expected = Requested;
    if (state.compare_exchange_strong(expected, Idle)) {
        // Cancelled before it began: it counts as a search that ended without a result.
        if (host != nullptr) host->SetAutoReply(true);
        return;
    }
    if (!HasEngine()) return;
    entries->StopAnalyse();
    // A stop that reaches the engine just before its search begins is lost, so it is
    // repeated until the thread has left the search.
    while (state.load() == Searching) {
        SleepMilliseconds(pollMilliseconds);
        if (state.load() == Searching) entries->StopAnalyse();
    }
}

void CEngineThread::WaitForThreadEnd() {
    while (threadAlive.load()) SleepMilliseconds(pollMilliseconds);
    thread.Join();
}

void CEngineThread::FinishDelivery() {
    std::int32_t expected = Delivering;
    state.compare_exchange_strong(expected, Idle);
}

void CEngineThread::OnMemoryLow(bool windowActive) {
    if (windowActive) return;
    if (threadAlive.load()) {
        if (host != nullptr) host->SetAutoReply(false);
        StopSearch();
        SignalEngine(QuitCommand);
        WaitForThreadEnd();
    }
    threadStopped = true;
}

void CEngineThread::OnWindowActivated() {
    if (!threadStopped) return;
    CreateEngineThread();
    threadStopped = false;
}

void CEngineThread::ThreadMain(void* self) {
    static_cast<CEngineThread*>(self)->Run();
}

CEngineThread::Command CEngineThread::WaitForCommand() {
    for (;;) {
        wakeEvent.Wait();
        // Every event that is set now is taken; quit wins over search.
        const bool quit = quitEvent.WaitFor(0);
        const bool search = searchEvent.WaitFor(0);
        if (quit) return QuitCommand;
        if (search) return SearchCommand;
    }
}

void CEngineThread::Run() {
    std::uint64_t freeBytes = 0;
    const MemoryQuery query = memoryQuery != nullptr ? memoryQuery : &QueryAvailableMemory;
    if (!query(freeBytes)) freeBytes = 0;
    const std::int32_t available = AvailableHashSize(freeBytes);
    // Without a reading the size stays as it is rather than falling to the smallest.
    const std::int32_t hash =
        freeBytes == 0 ? host->HashSize() : FitHashSize(host->HashSize(), available);
    entries->StartEngine(hash, callbacks);
    host->SetHashSizes(available, hash, hash);
    host->SetAutoReply(true);
    readyEvent.Set();

    for (;;) {
        if (WaitForCommand() == QuitCommand) break;
        info->thinking = false;
        if (requestWaitsForAnimation.load()) {
            while (host->IsAnimationRunning() && state.load() == Requested) {
                SleepMilliseconds(AnimationPollMilliseconds);
            }
        }
        std::int32_t expected = Requested;
        // A request the main thread cancelled meanwhile, or an event left over from one, is
        // no search.
        if (!state.compare_exchange_strong(expected, Searching)) continue;
        const std::uint32_t ticket = requestTicket.load();
        info->thinking = true;
        info->searchStartTick = TickCount();
        entries->StartAnalyse(0);
        info->searchEndTick = TickCount();
        info->thinking = false;

        const bool deliver = !host->HintRunning() && host->AutoReply();
        host->SetAutoReply(true);
        searchesDone.fetch_add(1);
        deliveredTicket = ticket;
        state = deliver ? Delivering : Idle;
        if (deliver) host->DeliverResult(ticket);
    }

    info->searchEndTick = TickCount();
    info->thinking = false;
    std::int32_t expected = Requested;
    state.compare_exchange_strong(expected, Idle);
    entries->ExitEngine();
    threadAlive = false;
}
