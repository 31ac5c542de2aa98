#include "fs/rz_oam.h"

namespace {
constexpr uint32_t kOamDone = 1;

// A semaphore is one OS object taken from the never-reused pool, zeroed, then created.
bool CreateOsSemaphore(OAM_SEMAPHORE** ppSem, uint32_t dwCount)
{
    auto* pSem = static_cast<OAM_SEMAPHORE*>(OamAllocateMemory(sizeof(OAM_SEMAPHORE)));
    if (pSem == nullptr)
        return false;
    OamFillMemory(pSem, 0, sizeof(OAM_SEMAPHORE));
    if (OamCreateSemaphore(pSem, dwCount) != kOamDone) {
        OamFreeMemory(pSem);
        return false;
    }
    *ppSem = pSem;
    return true;
}

void DestroyOsSemaphore(OAM_SEMAPHORE** ppSem)
{
    if (*ppSem == nullptr)
        return;
    OamDestroySemaphore(*ppSem);
    OamFreeMemory(*ppSem);
    *ppSem = nullptr;
}

bool Done(uint32_t result) { return result == kOamDone; }
}  // namespace

uint32_t RtlGetCurrentTaskId() { return OamGetCurrentTaskId(); }
uint32_t RtlGetUid() { return OamGetUid(); }
uint32_t RtlGetGid() { return OamGetGid(); }

bool RtlCreateGate(GATE* pGate, uint32_t dwCount) { return CreateOsSemaphore(&pGate->pSemaphore, dwCount); }
void RtlDestroyGate(GATE* pGate) { DestroyOsSemaphore(&pGate->pSemaphore); }
bool RtlEnterGate(GATE* pGate) { return Done(OamGetSemaphore(pGate->pSemaphore)); }
bool RtlExitGate(GATE* pGate) { return Done(OamPutSemaphore(pGate->pSemaphore)); }

bool RtlCreateSemaphore(SEMAPHORE* pSem, uint32_t dwCount) { return CreateOsSemaphore(&pSem->pSemaphore, dwCount); }
void RtlDestroySemaphore(SEMAPHORE* pSem) { DestroyOsSemaphore(&pSem->pSemaphore); }
bool RtlGetSemaphore(SEMAPHORE* pSem) { return Done(OamGetSemaphore(pSem->pSemaphore)); }
bool RtlTryGetSemaphore(SEMAPHORE* pSem) { return Done(OamTryGetSemaphore(pSem->pSemaphore)); }
bool RtlPutSemaphore(SEMAPHORE* pSem) { return Done(OamPutSemaphore(pSem->pSemaphore)); }

bool RtlCreateRwSemaphore(RW_SEMAPHORE* pRw)
{
    pRw->bsRW.pSemaphore = nullptr;
    pRw->bsPreemption.pSemaphore = nullptr;
    pRw->dwReadCount = 0;
    if (RtlCreateSemaphore(&pRw->bsRW, 1) && RtlCreateSemaphore(&pRw->bsPreemption, 1))
        return true;
    RtlDestroyRwSemaphore(pRw);
    return false;
}

void RtlDestroyRwSemaphore(RW_SEMAPHORE* pRw)
{
    RtlDestroySemaphore(&pRw->bsRW);
    RtlDestroySemaphore(&pRw->bsPreemption);
}

// The first reader takes the writer's semaphore for all readers; the last gives it back.
bool RtlGetReadSemaphore(RW_SEMAPHORE* pRw)
{
    if (!RtlGetSemaphore(&pRw->bsPreemption))
        return false;
    bool ok = pRw->dwReadCount != 0 || RtlGetSemaphore(&pRw->bsRW);
    if (ok)
        ++pRw->dwReadCount;
    RtlPutSemaphore(&pRw->bsPreemption);
    return ok;
}

bool RtlPutReadSemaphore(RW_SEMAPHORE* pRw)
{
    if (!RtlGetSemaphore(&pRw->bsPreemption))
        return false;
    bool ok = --pRw->dwReadCount != 0 || RtlPutSemaphore(&pRw->bsRW);
    RtlPutSemaphore(&pRw->bsPreemption);
    return ok;
}

bool RtlGetWriteSemaphore(RW_SEMAPHORE* pRw) { return RtlGetSemaphore(&pRw->bsRW); }
bool RtlTryGetWriteSemaphore(RW_SEMAPHORE* pRw) { return RtlTryGetSemaphore(&pRw->bsRW); }
bool RtlPutWriteSemaphore(RW_SEMAPHORE* pRw) { return RtlPutSemaphore(&pRw->bsRW); }

uint32_t RtlAtomicIncrement(uint32_t* p) { return OamAtomicIncrement(p); }
uint32_t RtlAtomicDecrement(uint32_t* p) { return OamAtomicDecrement(p); }

void RtlGetCurSysTime(SYS_TIME* pTime)
{
    OAM_TIME now{};
    now.wDayOfWeek = pTime->wDayOfWeek;
    OamGetSystemTime(&now);
    pTime->wYear = now.wYear;
    pTime->wMonth = now.wMonth;
    pTime->wDayOfWeek = now.wDayOfWeek;
    pTime->wDay = now.wDay;
    pTime->wHour = now.wHour;
    pTime->wMinute = now.wMinute;
    pTime->wSecond = now.wSecond;
    pTime->wMilliseconds = now.wMilliseconds;
}

uint32_t RtlGetMilliSec() { return OamGetMilliSec(); }

int32_t RtlInitMemory() { return OamInitMemory(); }
int32_t RtlTerminateMemory() { return OamTerminateMemory(); }
void RtlFillMem(void* pDest, uint8_t value, uint32_t dwBytes) { OamFillMemory(pDest, value, dwBytes); }
void RtlCopyMem(void* pDest, const void* pSrc, uint32_t dwBytes) { OamCopyMemory(pDest, pSrc, dwBytes); }

int32_t RtlCmpMem(const void* p1, const void* p2, uint32_t dwBytes)
{
    int32_t d = OamCompareMemory(p1, p2, dwBytes);
    return (d > 0) - (d < 0);
}
