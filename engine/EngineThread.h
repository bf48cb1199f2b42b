#pragma once

#include <atomic>
#include <cstdint>

#include "engine/EngineLibrary.h"
#include "engine/PluginInterface.h"
#include "engine/SearchInfo.h"
#include "platform/Event.h"
#include "platform/Thread.h"

// What the engine thread needs of the program around it: the flags of the application
// state and a way to hand a finished search to the main thread. Implemented by the shell,
// so that this folder knows nothing of the game or the window.
class CEngineThreadHost {
  public:
    virtual ~CEngineThreadHost() = default;
    // Any thread.
    virtual bool IsAnimationRunning() = 0;
    virtual bool AutoReply() = 0;
    virtual void SetAutoReply(bool value) = 0;
    virtual bool HintRunning() = 0;
    // The hash sizes in KB: the current size and the three values the thread sets.
    virtual std::int32_t HashSize() = 0;
    virtual void SetHashSizes(std::int32_t available, std::int32_t hash, std::int32_t engine) = 0;
    // Engine thread: a search requested with ticket has ended and its move may be played.
    // The host hands it to the main thread, which calls FinishDelivery when done.
    virtual void DeliverResult(std::uint32_t ticket) = 0;
};

// The engine's own thread and the control of its searches.
//
// The thread waits on two auto-reset events, search and quit; a third, ready, is set once
// by each new thread after StartEngine. Besides the engine's own thinking flag it keeps
// one atomic state word, so that the two threads never disagree about whose turn it is:
//   Idle        no search requested, or its result has been dealt with
//   Requested   the main thread has prepared a search and set the search event
//   Searching   the engine thread is inside StartAnalyse
//   Delivering  the search ended and its result waits for the main thread
// The main thread prepares a search (SetPosition, EnterMove, SetBook, SetLevel) only in
// Idle, so the engine is never given a position while it searches; a request that the main
// thread cancels before the engine thread takes it up is dropped without a search.
class CEngineThread {
  public:
    enum State : std::int32_t { Idle = 0, Requested = 1, Searching = 2, Delivering = 3 };
    enum Command { SearchCommand, QuitCommand };

    CEngineThread() = default;
    // Ends a thread that is still there (stop, quit, wait).
    ~CEngineThread();
    CEngineThread(const CEngineThread&) = delete;
    CEngineThread& operator=(const CEngineThread&) = delete;

    // The engine's entry points, the program around it, the search record the callbacks
    // fill and the callback block handed to StartEngine. All must outlive the thread.
    void Attach(const CEngineEntryPoints* entries, CEngineThreadHost* host, CSearchInfo* info,
                PgeCallbacks* callbacks);
    const CEngineEntryPoints* Entries() const { return entries; }
    bool HasEngine() const { return entries != nullptr && entries->StartEngine != nullptr; }

    // Starts the thread at idle priority and waits until it has started the engine. False
    // when the thread could not be created; ErrorCode() then holds the system's error code
    // and searches have no effect.
    bool CreateEngineThread();
    int ErrorCode() const { return errorCode; }
    bool HasThread() const { return threadAlive.load(); }
    // Sets the search or the quit event.
    void SignalEngine(Command command);
    // Asks for one search of the position the main thread has just given the engine.
    // waitForAnimation: the thread waits for a running animation before it starts (not for
    // a hint, whose caller waits on the main thread). ticket comes back with the result.
    // False, with nothing changed, when no thread runs or a search is already under way.
    bool RequestSearch(std::uint32_t ticket, bool waitForAnimation);
    // Ends the search: a request not yet taken up is cancelled, a running search is told
    // to stop (StopAnalyse, repeated) until the thread has left it. Returns at once in Idle
    // and in Delivering.
    void StopSearch();
    // Sleeps in steps until the thread has ended, then joins it.
    void WaitForThreadEnd();
    // The main thread has played or dropped the delivered result.
    void FinishDelivery();
    // The result delivered with ticket still waits for the main thread.
    bool IsDelivering(std::uint32_t ticket) const {
        return state.load() == Delivering && deliveredTicket.load() == ticket;
    }

    State GetState() const { return static_cast<State>(state.load()); }
    // A search is requested, running or waiting to be played.
    bool IsBusy() const { return state.load() != Idle; }
    // Searches that have ended since the thread was attached.
    std::uint32_t SearchesDone() const { return searchesDone.load(); }

    // Memory pressure: while the window is in the background the thread is ended, so that
    // the engine gives its hash tables back; when the window becomes active again a new
    // thread starts and sizes them anew.
    void OnMemoryLow(bool windowActive);
    void OnWindowActivated();
    bool ThreadStopped() const { return threadStopped; }

    // The polling step of StopSearch and WaitForThreadEnd, 100 ms; tests shorten it.
    void SetPollMilliseconds(unsigned milliseconds) { pollMilliseconds = milliseconds; }
    unsigned PollMilliseconds() const { return pollMilliseconds; }
    // The free-memory query behind the hash sizing; tests replace it.
    using MemoryQuery = bool (*)(std::uint64_t& bytes);
    void SetMemoryQuery(MemoryQuery query) { memoryQuery = query; }

    // 70 % of the free memory, in KB.
    static std::int32_t AvailableHashSize(std::uint64_t freeBytes);
    // The hash size for the current size and the available KB: unchanged while it fits,
    // else the largest of 16384 ... 128 below the available size, else 64.
    static std::int32_t FitHashSize(std::int32_t current, std::int32_t available);

  private:
    static void ThreadMain(void* self);
    void Run();
    Command WaitForCommand();

    const CEngineEntryPoints* entries = nullptr;
    CEngineThreadHost* host = nullptr;
    CSearchInfo* info = nullptr;
    PgeCallbacks* callbacks = nullptr;

    CEvent quitEvent;
    CEvent searchEvent;
    CEvent readyEvent;
    // Set with either of the two commands, so that one wait serves both.
    CEvent wakeEvent;
    CThread thread;
    std::atomic<bool> threadAlive{false};
    bool threadStopped = false;
    int errorCode = 0;

    std::atomic<std::int32_t> state{Idle};
    std::atomic<std::uint32_t> requestTicket{0};
    std::atomic<std::uint32_t> deliveredTicket{0};
    std::atomic<bool> requestWaitsForAnimation{true};
    std::atomic<std::uint32_t> searchesDone{0};
    unsigned pollMilliseconds = 100;
    MemoryQuery memoryQuery = nullptr;
};
