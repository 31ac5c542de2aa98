// The scheduler: the run ring, turns, waiting, starting, ending and stopping threads.
#include "rt/thread_manager.h"

#include <cstdlib>
#include <memory>

#include "common/porting.h"
#include "rt/fiber_switch.h"

namespace {

FennikThreadManager& Manager() { return Tqcontext.container.manager; }

fennik_auto_ptr* SlotOf(int id)
{
    switch (id) {
        case 0: return &g_pGeneralThread;
        case 1: return &g_pCacheThread;
        case 2: return &g_pLongProcessThread;
        default: return nullptr;
    }
}

}  // namespace

// A stop requested meanwhile is raised here, on the thread's own stack; on the main fiber a
// pending call runs.
void rt_turn::AfterResumeWithWork(FennikThreadImpl* self)
{
    FennikThreadManager& manager = Manager();
    if (self->terminateRequest != 0) {
        self->terminateRequest = 0;
        self->yieldEnabled = 0;
        ThrowTqThreadErr(self, self->errorType);
    }
    if (manager.pendingCaller != nullptr && self == manager.mainThread) {
        void (*call)(void*) = manager.pendingCall;
        void* argument = manager.pendingArgument;
        manager.pendingCaller = nullptr;
        manager.pendingCall = nullptr;
        manager.pendingArgument = nullptr;
        call(argument);
    }
}

int FennikThreadManager::InitMgr(FennikThreadingContextContainer* owner)
{
    finishedList = nullptr;
    pendingCaller = nullptr;
    pendingCall = nullptr;
    pendingArgument = nullptr;
    void* memory = TqThreadMalloc(static_cast<int>(sizeof(FennikMainThread)));
    if (memory == nullptr) {
        return 0;
    }
    mainThread = new (memory, static_cast<Fennik_New_Param*>(nullptr)) FennikMainThread(Tqcontext);
    currentThread = nullptr;
    mainThread->Enqueue(&currentThread);
    container = owner;
    yieldToMainRequest = 0;
    threadsEnabled = 1;
    return 1;
}

void FennikThreadManager::RunThread(FennikThread* handle)
{
    FennikThreadImpl* thread = handle->impl;
    thread->resumer = currentThread;
    thread->Enqueue(&currentThread);
    thread->running = 1;
    FennikStandardFiber::Run(&thread->fiber, &thread->resumer->fiber, Tqthread_main);
    currentThread->terminateRequest = 0;
}

void FennikThreadManager::CleanupMgr()
{
    if (container == nullptr) {
        return;
    }
    // Each other ready thread unwinds on its own stack (a stack simply abandoned would
    // skip its destructors), then ends; the main fiber goes on when it is alone.
    for (FennikThreadImpl* thread = currentThread->next; thread != currentThread; thread = thread->next) {
        thread->terminateRequest = 1;
        thread->errorType = kTqThreadErrCleanUp;
        thread->running = 0;
    }
    while (!rt_turn::AloneOnRing(currentThread)) {
        YieldThread_NoTimer(nullptr);
    }
    fennik_call_delete_obj(mainThread);
    mainThread = nullptr;
    currentThread = nullptr;
    threadsEnabled = 0;
}

int InitThreadMgr(FennikThreadAppContext& context)
{
    context.container.resetWord = 0;
    return context.container.manager.InitMgr(&context.container);
}

void CleanUpThreadMgr(FennikThreadAppContext& context)
{
    if (context.container.manager.threadsEnabled != 0) {
        context.container.manager.CleanupMgr();
    }
    context.container.resetWord = 0;
}

bool FennikOnMainThread()
{
    FennikThreadImpl* current = FennikCurrentThread();
    return current == nullptr || current == Manager().mainThread;
}

void YieldMainThread(FennikThreadAppContext& context, uint32_t ms)
{
    FennikThreadManager& manager = context.container.manager;
    if (manager.currentThread != manager.mainThread) {
        return;
    }
    FennikCountdown countdown(context, ms);
    manager.yieldToMainRequest = 0;
    do {
        manager.YieldThread_NoTimer(nullptr);
    } while (!countdown.Expired() && !rt_turn::AloneOnRing(manager.mainThread) && manager.yieldToMainRequest == 0);
}

void FennikCallOnMainThread(void (*function)(void*), void* argument)
{
    if (FennikOnMainThread()) {
        function(argument);
        return;
    }
    FennikThreadManager& manager = Manager();
    manager.pendingCaller = manager.currentThread;
    manager.pendingCall = function;
    manager.pendingArgument = argument;
    manager.YieldThread_NoTimer(manager.mainThread);
}

void FennikYieldToMainThread(FennikThreadAppContext& context)
{
    FennikThreadImpl* current = FennikCurrentThread();
    FennikThreadManager& manager = context.container.manager;
    if (current != nullptr && current->yieldEnabled != 0) {
        manager.yieldToMainRequest = 1;
        manager.YieldThread_NoTimer(manager.mainThread);
    }
}

void FennikEvent::Wait()
{
    if (signalled != 0) {
        signalled = manualReset;
        return;
    }
    FennikThreadManager& manager = context->container.manager;
    FennikThreadImpl* self = manager.currentThread;
    if (self == manager.mainThread || rt_turn::AloneOnRing(self)) {
        // Nothing else could run to signal it: the UI's stack would sleep for ever.
        BTrace("FennikEvent::Wait on the main fiber -- calling abort\n");
        std::abort();
    }
    self->Enqueue(&waitList);
    FennikStandardFiber::YieldTo(&self->fiber, &manager.currentThread->fiber);
    rt_turn::AfterResume(self);
}

void FennikEvent::Signal()
{
    FennikThreadManager& manager = context->container.manager;
    signalled = 1;
    if (manualReset != 0) {
        while (waitList != nullptr) {
            waitList->EnqueueLast(&manager.currentThread);
        }
        return;
    }
    if (waitList != nullptr) {
        waitList->EnqueueLast(&manager.currentThread);
    }
    signalled = 0;
}

bool FennikThreadTerminate(FennikThreadAppContext& context, FennikThread* handle, TqThreadErrType type)
{
    FennikThreadManager& manager = context.container.manager;
    FennikThreadImpl* thread = handle->impl;
    if (thread->IsOn(&manager.finishedList) || !thread->fiber.HasContext() || manager.threadsEnabled == 0) {
        thread->running = 0;
        return false;
    }
    thread->errorType = type;
    thread->running = 0;
    if (thread == manager.currentThread) {
        thread->yieldEnabled = 0;
        ThrowTqThreadErr(thread, type);
    }
    thread->terminateRequest = 1;
    thread->EnqueueLast(&manager.currentThread);
    if (thread == manager.mainThread) {
        manager.yieldToMainRequest = 1;
    }
    // A call an engine thread posts to the main fiber on its way out gives the main fiber a
    // turn before it has unwound: it stays ready, and is given the turn again until it ends.
    do {
        manager.YieldThread_NoTimer(thread);
    } while (thread != manager.mainThread && !thread->IsOn(&manager.finishedList) &&
             thread->IsOn(&manager.currentThread));
    thread->Enqueue(&manager.finishedList);
    return true;
}

void CleanupThread(FennikThreadAppContext& context)
{
    if (!FennikOnMainThread()) {
        return;
    }
    for (int id = 0; id <= 2; ++id) {
        B_TerminateThread(id, kTqThreadErrCleanUp);
    }
}

void CallRegisteredCallBack()
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current == nullptr || current->completionCallback == nullptr) {
        return;
    }
    // Taken off the thread first: a stop inside it must not run it a second time.
    std::unique_ptr<CTerminateCallBack> callback(current->completionCallback);
    current->completionCallback = nullptr;
    callback->TerminateCallBack();
}

void Tqthread_main(FennikThreadingContextContainer* container) noexcept
{
    FennikThreadManager& manager = container->manager;
    FennikThreadImpl* self = manager.currentThread;
    {
        FennikPMTTryHelper frame(self->context);
        frame.Try([self] { self->RunHelper(); });
        // The callback runs inside the frame too: a stop there ends it, not the program.
        frame.Try(CallRegisteredCallBack);
        frame.Close();
    }
    self->Enqueue(&manager.finishedList);
    self->running = 0;
    FennikStandardFiber::ExitTo(&self->fiber, &manager.currentThread->fiber);
}

extern "C" {

void B_OnTimeoutForThread(int ms)
{
    if (Tqcontext.container.manager.threadsEnabled != 0) {
        YieldMainThread(Tqcontext, static_cast<uint32_t>(ms));
    }
}

int B_TerminateThread(int id, int type)
{
    fennik_auto_ptr* slot = SlotOf(id);
    if (slot == nullptr || slot->get() == nullptr) {
        return 0;
    }
    bool stopped = FennikThreadTerminate(Tqcontext, slot->get(), static_cast<TqThreadErrType>(type));
    slot->reset();
    return stopped ? 1 : 0;
}

int B_IsThreadRunning(int id)
{
    fennik_auto_ptr* slot = SlotOf(id);
    if (slot == nullptr || slot->get() == nullptr) {
        return 0;
    }
    return slot->get()->impl->IsOn(&Tqcontext.container.manager.finishedList) ? 0 : 1;
}

}  // extern "C"
