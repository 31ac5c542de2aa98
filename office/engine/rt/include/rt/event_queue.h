// The engine's queued GUI events: the common header of every event record and the
// 32-slot queue between the GUI event entry and the event consumer.
#pragma once

#include <cstdint>

#include "rt/engine_context.h"

using FennikResultCallback = void (*)(void*);

// The header of an engine event record; the event's parameters follow it. Records are
// self-sized: every copy and every free uses `size`.
struct _tagBASEEVENTTYPE {
    uint16_t eventCode;
    uint16_t size;  // bytes of the whole record, header included
    uint16_t requestCode;
    uint16_t reserved;
    FennikResultCallback callback;  // where every result of the event is reported
};

constexpr uint16_t kEventPrint = 16;

// The print event: the one event that owns heap memory, its two strings.
struct FennikPrintEvent {
    _tagBASEEVENTTYPE header;
    uint16_t quality;
    int32_t firstPage;
    int32_t lastPage;
    char path[kEnginePathLength];
    int32_t option;
    char* firstString;   // TqMalloc copy, null when empty; freed with the event
    char* secondString;  // likewise
    int32_t screenWidthOverride;
    int32_t screenHeightOverride;
};

constexpr int kEventQueueSlots = 32;
extern _tagBASEEVENTTYPE* s_aEventQueue[kEventQueueSlots];

// How long an append waits for room in a full queue before it gives up.
constexpr uint32_t kFullQueueWaitLimitMs = 10000;
constexpr int kFullQueueWaitStepMs = 50;

extern "C" {

// A copy of the record in the event region; null when it cannot be had.
_tagBASEEVENTTYPE* createEvent(const _tagBASEEVENTTYPE* event);
// Queues a copy of the event at the tail; 1 when queued, 0 when the copy could not be
// made or no room came within the wait limit.
int TqSetEvent(const _tagBASEEVENTTYPE* event);
// Takes the head out; the taker frees it with TqEventFreeEx. Null when empty.
_tagBASEEVENTTYPE* TqGetEvent();
// The last occupied slot among the first 31, left queued; null when empty.
_tagBASEEVENTTYPE* TqPopBackEvent();
void TqFlushEvent();
int TqFindEvent(uint16_t code);
// Keeps the oldest event of `code` and removes every later one; 1 when any was removed.
int TqClearActionEvent(uint16_t code);
void TqClearEvent(uint16_t code, uint16_t other);
void TqEventFreeEx(_tagBASEEVENTTYPE* event);

}  // extern "C"
