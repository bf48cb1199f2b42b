#pragma once

#include <condition_variable>
#include <mutex>

// An auto-reset event: Set lets exactly one wait through, which clears it again. A Set
// with nobody waiting is kept until the next wait; several Sets before a wait count once.
// Any thread may set or wait.
class CEvent {
  public:
    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // Waits until the event is set, then clears it.
    void Wait();
    // The same with a limit: true when the event was set (and is now clear), false when the
    // time ran out first. A limit of 0 only tests and clears.
    bool WaitFor(unsigned milliseconds);

  private:
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};
