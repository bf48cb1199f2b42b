/*
 * Keeps a flag under a mutex and wakes one waiter through a condition variable; a successful wait
 * clears the flag before it releases the mutex.
 */
#include "platform/Event.h"

#include <chrono>

void CEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
    }
    condition.notify_one();
}

void CEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex);
    signalled = false;
}

void CEvent::Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is tested before sleeping, so an earlier Set is not lost.
    condition.wait(lock, [this] { return signalled; });
    signalled = false;
}

bool CEvent::WaitFor(unsigned milliseconds) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!condition.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return signalled; }))
        return false;
    signalled = false;
    return true;
}
