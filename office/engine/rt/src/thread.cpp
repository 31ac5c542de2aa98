// Thread objects, their lists, events, countdowns, handles and slots.
#include "rt/thread.h"

#include "common/porting.h"
#include "rt/thread_manager.h"

fennik_auto_ptr g_pGeneralThread;
fennik_auto_ptr g_pCacheThread;
fennik_auto_ptr g_pLongProcessThread;

void* CTerminateCallBack::operator new(size_t size) noexcept { return TqMalloc(static_cast<int>(size)); }

void CTerminateCallBack::operator delete(void* memory) { TqFree(memory); }

FennikThreadImpl::FennikThreadImpl(FennikThreadAppContext& owner, const FennikThreadTraits& traits)
    : fiber(&owner.container, FennikStandardFiber::ScaledStackSize(traits.stackSize)),
      context(owner),
      threadId(traits.threadId),
      yieldEnabled(traits.stackSize != 0 ? 1 : 0)
{}

FennikThreadImpl::~FennikThreadImpl() { Dequeue(); }

void FennikThreadImpl::EnqueueLast(FennikThreadImpl** list)
{
    Dequeue();
    FennikThreadImpl* head = *list;
    if (head == nullptr) {
        next = prev = this;
        *list = this;
    } else {
        next = head;
        prev = head->prev;
        head->prev->next = this;
        head->prev = this;
    }
    listHead = list;
}

void FennikThreadImpl::Enqueue(FennikThreadImpl** list)
{
    EnqueueLast(list);
    *list = this;
}

void FennikThreadImpl::Dequeue()
{
    if (listHead == nullptr) {
        return;
    }
    if (next == this) {
        *listHead = nullptr;
        next = prev = nullptr;
        listHead = nullptr;
        return;
    }
    Dequeue_Fast();
}

void FennikThreadImpl::Dequeue_Fast()
{
    prev->next = next;
    next->prev = prev;
    if (*listHead == this) {
        *listHead = next;
    }
    next = prev = nullptr;
    listHead = nullptr;
}

void FennikThreadImpl::RunHelper()
{
    FennikThreadManager& manager = context.container.manager;
    if (resumer != nullptr) {
        if (resumer == manager.mainThread) {
            manager.yieldToMainRequest = 1;
        }
        manager.YieldThread_NoTimer(resumer);
    }
    Run(context);
}

FennikCountdown::FennikCountdown(FennikThreadAppContext& owner, uint32_t milliseconds)
    : context(owner), startTick(BGetTickCount()), duration(milliseconds)
{}

bool FennikCountdown::Expired() const { return static_cast<uint32_t>(BGetElapsedTime(startTick)) > duration; }

FennikThread::~FennikThread()
{
    if (impl->running != 0) {
        FennikThreadTerminate(*context, this, kTqThreadErrStop);
    }
    fennik_call_delete_obj(impl);
}

void fennik_auto_ptr::reset(FennikThread* replacement)
{
    FennikThread* old = thread;
    thread = replacement;
    fennik_call_delete_obj(old);
}
