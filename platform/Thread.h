#pragma once

// A thread of the program, on POSIX threads, and the sleep used by polling loops.
// Creating a thread can fail (no memory, too many threads): Start says so instead of
// aborting. A thread that was started must be joined before the object goes away.
class CThread {
  public:
    using Function = void (*)(void* argument);

    CThread() = default;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // Joins a thread that is still joinable, so that no thread outlives its object.
    ~CThread();

    // Runs function(argument) on a new thread. With idlePriority the thread runs under
    // SCHED_IDLE: it only gets the processor when nothing else wants it (a normal user can
    // lower a thread this way but never raise it back). False when the thread could not be
    // created or one is still attached to this object.
    bool Start(Function function, void* argument, bool idlePriority);
    // Waits until the thread has ended. Does nothing when no thread is attached.
    void Join();
    // True from a successful Start until Join.
    bool IsAttached() const { return attached; }
    // True when the thread runs under SCHED_IDLE (its own request succeeded).
    bool HasIdlePriority() const { return idle; }

  private:
    static void* Trampoline(void* block);

    unsigned long handle = 0;
    bool attached = false;
    bool idle = false;
};

// Puts the calling thread to sleep for at least the given time.
void SleepMilliseconds(unsigned milliseconds);
