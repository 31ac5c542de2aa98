// The scheduler of the engine's fibers: one run ring whose head is the running thread,
// turns in ring order, time lent by the main fiber, termination delivered by the
// terminated thread itself on its own stack.
#pragma once

#include "rt/thread.h"

// Sets the manager up (main thread alone on the run ring, threads enabled); 0 when the
// main thread object cannot be had.
int InitThreadMgr(FennikThreadAppContext& context);
// Unwinds every other thread and takes the manager down; only while threads are enabled.
void CleanUpThreadMgr(FennikThreadAppContext& context);

// The thread running now; null while threads are not enabled.
FennikThreadImpl* FennikCurrentThread();
bool FennikOnMainThread();

// The main fiber lends the others turns for `ms` milliseconds, until none is ready, or
// until one asks to return to the main fiber.
void YieldMainThread(FennikThreadAppContext& context, uint32_t ms);
// Runs `function(argument)` on the main fiber: at once there, else at its next resumption.
void FennikCallOnMainThread(void (*function)(void*), void* argument);
// Yield points of the engine code; inert on the main fiber and inside atomic sections.
void FennikThreadYield(FennikThreadAppContext& context);
void FennikYieldToMainThread(FennikThreadAppContext& context);

// Stops a thread with an error of `type`, unwinding it on its own stack; false when it
// had already finished (or never started).
bool FennikThreadTerminate(FennikThreadAppContext& context, FennikThread* handle, TqThreadErrType type);
// Stops the threads of slots 0, 1 and 2 with type 3 (clean-up), on the main fiber.
void CleanupThread(FennikThreadAppContext& context);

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
