// The component heap: one per process, kept in the share object record. It manages one large
// block in regions of its own (palCHeapImpl), adds expansion heaps up to its limit and, as a
// last resort, hands out platform blocks; the rescue memory turns what is left into levels.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "framework/palCHeapImpl.h"
#include "framework/palCRescueMemory.h"

// What IStatus fills: eleven 32-bit words.
struct PAL_MEM_STATUS {
    int32_t freeBytes;
    int32_t allowedTotal;
    int32_t heapSize;
    int32_t reserved3;
    int32_t usedBytes;
    int32_t availableBytes;
    int32_t reserved6[4];
    int32_t level;
};
static_assert(sizeof(PAL_MEM_STATUS) == 44);

class tqCInstantMemoryHandler;

class palCHeap : public common_ShareObj {
public:
    // The process's heap, constructed in the share object record on first use; null without
    // a record.
    static palCHeap* Instance();
    static int CreateInstance(uint32_t size, uint32_t limit, uint32_t growthStep, uint32_t platformKeep);
    static void DeleteInstance();

    int CreateHeap(uint32_t size, uint32_t limit, uint32_t growthStep, uint32_t platformKeep);
    void DeleteHeap();

    void* IAlloc(uint32_t size);
    void IFree(void* p);
    void* IRealloc(void* p, uint32_t size);
    void* IFrameAlloc() { return IAlloc(512); }
    void IFrameFree(void* p) { IFree(p); }
    uint32_t IMemSize(void* p);
    int IMemTest(uint32_t size);
    void IStatus(PAL_MEM_STATUS* status);

    void* PAlloc(uint32_t size);
    void PFree(void* p);
    // Blocks aligned to their own size (a power of two), from the first region or the platform.
    void* IAlignedFrameAlloc(uint32_t size);
    void IAlignedFrameFree(void* p, uint32_t size);
    void* PAlignedAlloc(uint32_t size);
    void PAlignedFree(void* p, uint32_t size);

    void RegisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData)
    {
        rescue_.RegisterMemoryException(handler, userData);
    }
    void UnregisterMemoryException(PAL_MemoryExceptionHandler handler, void* userData)
    {
        rescue_.UnregisterMemoryException(handler, userData);
    }
    void TurnOffMemoryException(bool off) { rescue_.TurnOffMemoryException(off); }

    // The instant memory: a stack of scratch arenas in one 256 KB block.
    int IntializeInstantMemory();
    void* GetInstantMemoryHandle(tqCInstantMemoryHandler* handler);
    void ReleaseInstantMemoryHandle();

    palCHeapImpl* FirstRegion() { return first_; }
    palCRescueMemory& Rescue() { return rescue_; }

private:
    palCHeapImpl* first_ = nullptr;
    palCRescueMemory rescue_;
    uint8_t* instantTop_ = nullptr;
    uint8_t* instantStart_ = nullptr;
    uint8_t* instantEnd_ = nullptr;
    uint8_t* instantBlock_ = nullptr;
};
