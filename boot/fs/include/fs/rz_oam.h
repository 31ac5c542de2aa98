// The runtime's operating-system wrappers: task identity, gates and semaphores, time,
// counters and memory. Each forwards to the OS adaptation; in the boot loader there is one
// task, no semaphore ever blocks and the clock stands at the default date.
#pragma once

#include <cstdint>

#include "fs/glue_oam.h"
#include "fs/rz_types.h"

constexpr uint32_t RTL_INVALID_TASK_ID = 0xFFFFFFFFu, RTL_DEFAULT_UID = 0, RTL_DEFAULT_GID = 0;

struct GATE {
    OAM_SEMAPHORE* pSemaphore;
};
struct SEMAPHORE {
    OAM_SEMAPHORE* pSemaphore;
};
struct RW_SEMAPHORE {
    SEMAPHORE bsRW;          // held by the writer, or by the readers as a group
    SEMAPHORE bsPreemption;  // guards dwReadCount
    uint32_t dwReadCount;
};

uint32_t RtlGetCurrentTaskId();
uint32_t RtlGetUid();
uint32_t RtlGetGid();

bool RtlCreateGate(GATE* pGate, uint32_t dwCount);
void RtlDestroyGate(GATE* pGate);
bool RtlEnterGate(GATE* pGate);
bool RtlExitGate(GATE* pGate);

bool RtlCreateSemaphore(SEMAPHORE* pSem, uint32_t dwCount);
void RtlDestroySemaphore(SEMAPHORE* pSem);
bool RtlGetSemaphore(SEMAPHORE* pSem);
bool RtlTryGetSemaphore(SEMAPHORE* pSem);
bool RtlPutSemaphore(SEMAPHORE* pSem);

bool RtlCreateRwSemaphore(RW_SEMAPHORE* pRw);
void RtlDestroyRwSemaphore(RW_SEMAPHORE* pRw);
bool RtlGetReadSemaphore(RW_SEMAPHORE* pRw);
bool RtlPutReadSemaphore(RW_SEMAPHORE* pRw);
bool RtlGetWriteSemaphore(RW_SEMAPHORE* pRw);
bool RtlTryGetWriteSemaphore(RW_SEMAPHORE* pRw);
bool RtlPutWriteSemaphore(RW_SEMAPHORE* pRw);

uint32_t RtlAtomicIncrement(uint32_t* p);
uint32_t RtlAtomicDecrement(uint32_t* p);

void RtlGetCurSysTime(SYS_TIME* pTime);
uint32_t RtlGetMilliSec();

int32_t RtlInitMemory();
int32_t RtlTerminateMemory();
void RtlFillMem(void* pDest, uint8_t value, uint32_t dwBytes);
void RtlCopyMem(void* pDest, const void* pSrc, uint32_t dwBytes);     // the areas must not overlap
int32_t RtlCmpMem(const void* p1, const void* p2, uint32_t dwBytes);  // -1, 0 or 1
