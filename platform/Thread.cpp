#include "platform/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What the new thread needs: the function, and where it reports whether it lowered its own
// priority. The report lives on Start's stack, so the thread copies the function out first
// and touches the block no more once it has reported.
struct StartBlock {
    CThread::Function function;
    void* argument;
    bool idlePriority;
    std::atomic<int> state{0};  // 0 running, 1 reported normal, 2 reported idle
};

bool EnterIdlePriority() {
    sched_param parameter{};
    parameter.sched_priority = 0;
    return pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameter) == 0;
}

}  // namespace

CThread::~CThread() {
    Join();
}

void* CThread::Trampoline(void* data) {
    auto* block = static_cast<StartBlock*>(data);
    Function function = block->function;
    void* argument = block->argument;
    // The priority drops before any of the function runs.
    bool idleNow = block->idlePriority && EnterIdlePriority();
    block->state.store(idleNow ? 2 : 1, std::memory_order_release);
    function(argument);
    return nullptr;
}

bool CThread::Start(Function function, void* argument, bool idlePriority) {
    if (attached || function == nullptr) return false;
    StartBlock block;
    block.function = function;
    block.argument = argument;
    block.idlePriority = idlePriority;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &CThread::Trampoline, &block) != 0) return false;
    int state = 0;
    while ((state = block.state.load(std::memory_order_acquire)) == 0) std::this_thread::yield();
    handle = thread;
    attached = true;
    idle = state == 2;
    return true;
}

void CThread::Join() {
    if (!attached) return;
    pthread_join(static_cast<pthread_t>(handle), nullptr);
    attached = false;
}

void SleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
