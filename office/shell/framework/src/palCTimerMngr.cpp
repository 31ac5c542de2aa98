#include <new>

#include "common/component_heap.h"
#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "framework/proxy_pal.h"

namespace {

uint32_t Now()
{
    uint32_t now = 0;
    proxy_pal_ITime_MilliTime(&now);
    return now;
}

uint32_t g_nextId = 1;

}  // namespace

palCTimerMngr::palCTimerMngr(palCShell* shell) : shell_(shell), id_(g_nextId++) {}

palCTimerMngr::~palCTimerMngr()
{
    for (tqPtrList& list : classes_) {
        RemoveAllList(&list);
    }
    DestroyTimer();
}

void palCTimerMngr::RemoveAllList(tqPtrList* list)
{
    while (!list->IsEmpty()) {
        auto* run = static_cast<palCTimerRun*>(list->RemoveHead());
        if (run->timer != nullptr) {
            run->timer->run = nullptr;
            delete run->timer;
        }
        common_IHeapInl_Free(run);
    }
}

bool palCTimerMngr::Register(palCTimer* timer)
{
    tickPeriod_ = kTickPeriod;
    if (timer->priority > 2) {
        timer->priority = 2;
    }
    auto* run = static_cast<palCTimerRun*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(palCTimerRun))));
    if (run == nullptr) {
        return false;
    }
    *run = palCTimerRun{nullptr, 0, timer->repeat, timer, 0, 0};
    run->node = classes_[timer->priority].AddTail(run);
    if (run->node == nullptr) {
        common_IHeapInl_Free(run);
        return false;
    }
    timer->run = run;
    if (platformTimer_ == nullptr && GetTimerCount() == 1) {
        ResetTimer();
    }
    return true;
}

void palCTimerMngr::Unregister(palCTimer* timer)
{
    palCTimerRun* run = timer->run;
    if (run == nullptr) {
        return;
    }
    if (run->node != nullptr) {
        classes_[timer->priority].RemoveAt(run->node);
        run->node = nullptr;
    }
    timer->run = nullptr;
    run->timer = nullptr;
    run->elapsed = 0;
    run->remaining = 0;
    run->started = 0;
    ReleaseTimer(run);
}

void palCTimerMngr::ReleaseTimer(palCTimerRun* run)
{
    if (run->node != nullptr) {
        return;
    }
    if (run->queued != 0) {
        run->timer = nullptr;
        return;
    }
    common_IHeapInl_Free(run);
}

int palCTimerMngr::GetTimerCount() const
{
    return classes_[0].GetCount() + classes_[1].GetCount() + classes_[2].GetCount();
}

void palCTimerMngr::ResetTimer()
{
    if (GetTimerCount() == 0 || (platformTimer_ != nullptr && startedPeriod_ == tickPeriod_)) {
        return;
    }
    DestroyTimer();
    tickPeriod_ = kTickPeriod;
    pl_ITimer_SetTimer(&platformTimer_, static_cast<unsigned>(tickPeriod_), OnTimerCB, this);
    lastTick_ = Now();
    startedPeriod_ = tickPeriod_;
}

void palCTimerMngr::DestroyTimer()
{
    if (platformTimer_ != nullptr) {
        pl_ITimer_KillTimer(platformTimer_);
    }
    platformTimer_ = nullptr;
    tickPeriod_ = -1;
    startedPeriod_ = -1;
    lastTick_ = 0;
}

void palCTimerMngr::GarbageCollect()
{
    if (GetTimerCount() == 0) {
        DestroyTimer();
    }
}

void palCTimerMngr::OnTimerCB(PL_TIMER handle, unsigned interval, void* context)
{
    if (handle != nullptr && context != nullptr) {
        static_cast<palCTimerMngr*>(context)->OnTimer(handle, interval);
    }
}

void palCTimerMngr::OnTimer(PL_TIMER handle, unsigned)
{
    if (handle != platformTimer_) {
        return;
    }
    if (GetTimerCount() == 0) {
        lastTick_ = Now();
        return;
    }
    if (MakeRunList() < 1) {
        return;
    }
    if ((pl_ITimer_PostEvent(handle) & 0x40000000u) != 0) {
        return;
    }
    const uint32_t event[4] = {0x7000, 0, id_, 0};
    if ((shell_->PostEventToShell(nullptr, event) & 0x80000000u) != 0) {
        // No room for the event: the due list is dispatched here, else it would stay
        // dispatching and no later tick would make another.
        DispatchTimer(id_);
        return;
    }
    shell_->DispatchShellEvent();
}

int palCTimerMngr::MakeRunList()
{
    if (GetTimerCount() == 0 || dispatching_ != 0) {
        return 0;
    }
    const uint32_t now = Now();
    const uint32_t elapsed = now - lastTick_;
    if (elapsed < static_cast<uint32_t>(tickPeriod_) / 2) {
        return 0;
    }
    lastTick_ = now;
    if (elapsed > static_cast<uint32_t>(tickPeriod_) * 2) {
        startedPeriod_ = -1;
    }
    for (tqPtrList& list : classes_) {
        AddRunTimer(&list, elapsed);
    }
    dispatching_ = 1;
    return GetTimerCount();
}

void palCTimerMngr::AddRunTimer(tqPtrList* list, uint32_t elapsed)
{
    for (TQPOSITION at = list->GetHeadPosition(); at != nullptr;) {
        auto* run = static_cast<palCTimerRun*>(list->GetNext(at));
        if (run->started == 0) {
            run->started = 1;
            continue;
        }
        if (run->queued != 0) {
            continue;
        }
        run->elapsed += elapsed;
        if (run->timer != nullptr && run->elapsed >= run->timer->interval) {
            if (due_.AddTail(run) != nullptr) {
                run->queued = 1;
                run->elapsed = 0;
            }
        }
    }
}

tqResult palCTimerMngr::DispatchTimer(uint32_t id)
{
    // The tick already made the due list; it is dispatched here, from the shell's queue.
    if (id != id_ || dispatching_ == 0) {
        return 0x80300000u;
    }
    ++dispatchCount_;
    while (!due_.IsEmpty()) {
        auto* run = static_cast<palCTimerRun*>(due_.RemoveHead());
        bool last = false;
        if (run->remaining != 0) {
            last = --run->remaining == 0;
        }
        if (palCTimer* timer = run->timer) {
            timer->Dispatch();
            if (last && run->timer != nullptr) {
                run->timer->KillTimer();
            }
        }
        run->queued = 0;
        ReleaseTimer(run);
    }
    dispatching_ = 0;
    return 0x40360100u;
}
