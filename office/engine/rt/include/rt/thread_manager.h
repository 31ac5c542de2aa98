// The scheduler of the engine's fibers: one run ring whose head is the running thread,
// turns in ring order, time lent by the main fiber, termination delivered by the
// terminated thread itself on its own stack.
#pragma once

#include "rt/fiber_switch.h"
#include "rt/thread.h"

// Sets the manager up (main thread alone on the run ring, threads enabled); 0 when the
// main thread object cannot be had.
int InitThreadMgr(FennikThreadAppContext& context);
// Unwinds every other thread and takes the manager down; only while threads are enabled.
void CleanUpThreadMgr(FennikThreadAppContext& context);

// The thread running now; null while threads are not enabled.
inline FennikThreadImpl* FennikCurrentThread()
{
    const FennikThreadManager& manager = Tqcontext.container.manager;
    return manager.threadsEnabled != 0 ? manager.currentThread : nullptr;
}
bool FennikOnMainThread();

// The main fiber lends the others turns for `ms` milliseconds, until none is ready, or
// until one asks to return to the main fiber.
void YieldMainThread(FennikThreadAppContext& context, uint32_t ms);
// Runs `function(argument)` on the main fiber: at once there, else at its next resumption.
void FennikCallOnMainThread(void (*function)(void*), void* argument);
// Yield points of the engine code; inert on the main fiber and inside atomic sections.
inline void FennikThreadYield(FennikThreadAppContext& context)
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current != nullptr && current->yieldEnabled != 0) {
        context.container.manager.YieldThread_NoTimer(nullptr);
    }
}
void FennikYieldToMainThread(FennikThreadAppContext& context);

// Stops a thread with an error of `type`, unwinding it on its own stack; false when it
// had already finished (or never started).
bool FennikThreadTerminate(FennikThreadAppContext& context, FennikThread* handle, TqThreadErrType type);
// Stops the threads of slots 0, 1 and 2 with type 3 (clean-up), on the main fiber.
void CleanupThread(FennikThreadAppContext& context);

// A turn is inline at each yield point: a fiber given its turn back then resumes in the code
// that yielded, with no returns through the scheduler's frames, whose addresses the
// processor would predict from the other fiber's calls.
namespace rt_turn {

inline bool AloneOnRing(const FennikThreadImpl* thread) { return thread->next == thread; }

// What a thread does as it gets its turn back, when there is something to do.
void AfterResumeWithWork(FennikThreadImpl* self);

// Most turns come back to nothing to do: that test stays inline, the work out of line.
inline void AfterResume(FennikThreadImpl* self)
{
    const FennikThreadManager& manager = Tqcontext.container.manager;
    if (self->terminateRequest != 0 || (manager.pendingCaller != nullptr && self == manager.mainThread)) {
        AfterResumeWithWork(self);
    }
}

}  // namespace rt_turn

inline void FennikThreadManager::YieldThread_NoTimer(FennikThreadImpl* target)
{
    FennikThreadImpl* self = currentThread;
    if (rt_turn::AloneOnRing(self)) {
        return;
    }
    FennikThreadImpl* to = target != nullptr ? target : self->next;
    currentThread = to;
    FiberSwitch::Switch(&self->fiber, &to->fiber);
    rt_turn::AfterResume(self);
}

// The first function of every new fiber.
[[noreturn]] void Tqthread_main(FennikThreadingContextContainer* container) noexcept;

// Calls and deletes the running thread's completion callback, if any.
void CallRegisteredCallBack();

// Wakes the thread of a slot by signalling its event, unless it has finished.
template <class T>
void GlobalResumeThread(FennikThreadAppContext& context, fennik_auto_ptr& slot)
{
    FennikThread* handle = slot.get();
    if (handle != nullptr && !handle->impl->IsOn(&context.container.manager.finishedList)) {
        static_cast<T*>(handle->impl)->event.Signal();
    }
}

extern "C" {

// The UI timer's entry: the main fiber lends the engine fibers `ms` milliseconds.
void B_OnTimeoutForThread(int ms);
int B_TerminateThread(int id, int type);
int B_IsThreadRunning(int id);

}  // extern "C"
