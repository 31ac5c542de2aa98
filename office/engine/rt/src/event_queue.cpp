// The GUI event queue: compact, oldest first; producers and consumers run on fibers of
// one thread, so nothing here is ever interrupted.
#include "rt/event_queue.h"

#include <cstring>

#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

_tagBASEEVENTTYPE* s_aEventQueue[kEventQueueSlots] = {};

namespace {

constexpr int kLastSlot = kEventQueueSlots - 1;

void RemoveSlot(int slot)
{
    for (int i = slot; i < kLastSlot; ++i) {
        s_aEventQueue[i] = s_aEventQueue[i + 1];
    }
    s_aEventQueue[kLastSlot] = nullptr;
}

// Lends the consumer time to make room; false when nothing could (no other thread is
// ready, or the running fiber may not yield).
bool WaitForRoom()
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current == nullptr || current->next == current) {
        return false;
    }
    if (FennikOnMainThread()) {
        B_OnTimeoutForThread(kFullQueueWaitStepMs);
        return true;
    }
    if (current->yieldEnabled == 0) {
        return false;
    }
    FennikThreadYield(Tqcontext);
    return true;
}

}  // namespace

extern "C" {

_tagBASEEVENTTYPE* createEvent(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || event->size < sizeof(_tagBASEEVENTTYPE)) {
        return nullptr;
    }
    void* copy = TqThreadMalloc(event->size);
    if (copy != nullptr) {
        std::memcpy(copy, event, event->size);
    }
    return static_cast<_tagBASEEVENTTYPE*>(copy);
}

int TqSetEvent(const _tagBASEEVENTTYPE* event)
{
    if (s_aEventQueue[0] == nullptr) {
        std::memset(s_aEventQueue, 0, sizeof(s_aEventQueue));
    }
    FennikCountdown limit(Tqcontext, kFullQueueWaitLimitMs);
    while (s_aEventQueue[kLastSlot] != nullptr) {
        if (limit.Expired() || !WaitForRoom()) {
            return 0;
        }
    }
    _tagBASEEVENTTYPE* copy = createEvent(event);
    if (copy == nullptr) {
        return 0;
    }
    for (_tagBASEEVENTTYPE*& slot : s_aEventQueue) {
        if (slot == nullptr) {
            slot = copy;
            break;
        }
    }
    return 1;
}

_tagBASEEVENTTYPE* TqGetEvent()
{
    _tagBASEEVENTTYPE* head = s_aEventQueue[0];
    if (head != nullptr) {
        RemoveSlot(0);
    }
    return head;
}

_tagBASEEVENTTYPE* TqPopBackEvent()
{
    for (int slot = kLastSlot - 1; slot >= 0; --slot) {
        if (s_aEventQueue[slot] != nullptr) {
            return s_aEventQueue[slot];
        }
    }
    return nullptr;
}

void TqFlushEvent()
{
    for (_tagBASEEVENTTYPE*& slot : s_aEventQueue) {
        if (slot == nullptr) {
            return;
        }
        TqEventFreeEx(slot);
        slot = nullptr;
    }
}

int TqFindEvent(uint16_t code)
{
    for (const _tagBASEEVENTTYPE* event : s_aEventQueue) {
        if (event != nullptr && event->eventCode == code) {
            return 1;
        }
    }
    return 0;
}

int TqClearActionEvent(uint16_t code)
{
    bool keptFirst = false;
    int removed = 0;
    int slot = 0;
    while (slot < kEventQueueSlots && s_aEventQueue[slot] != nullptr) {
        if (s_aEventQueue[slot]->eventCode != code) {
            ++slot;
        } else if (!keptFirst) {
            keptFirst = true;
            ++slot;
        } else {
            TqEventFreeEx(s_aEventQueue[slot]);
            RemoveSlot(slot);
            removed = 1;
        }
    }
    return removed;
}

void TqClearEvent(uint16_t, uint16_t) {}

void TqEventFreeEx(_tagBASEEVENTTYPE* event)
{
    if (event == nullptr) {
        return;
    }
    if (event->eventCode == kEventPrint && event->size >= sizeof(FennikPrintEvent)) {
        auto* print = reinterpret_cast<FennikPrintEvent*>(event);
        TqFree(print->firstString);
        TqFree(print->secondString);
        print->firstString = nullptr;
        print->secondString = nullptr;
    }
    TqThreadFree(event);
}

}  // extern "C"
