#include "core/platform_stubs.h"

#include "core/OAM.h"

#include <cstring>

namespace {

uint32_t bounded(uint32_t length, uint32_t uBufferSize) { return length < uBufferSize ? length : uBufferSize; }

}  // namespace

void AcMemsetEx(void* pMem, int value, uint32_t length, uint32_t uBufferSize)
{
    std::memset(pMem, value, bounded(length, uBufferSize));
}

void AcMemcpyEx(void* pDest, const void* pSrc, uint32_t length, uint32_t uBufferSize)
{
    std::memcpy(pDest, pSrc, bounded(length, uBufferSize));
}

int32_t AcMemcmp(const void* pMem1, const void* pMem2, uint32_t length) { return std::memcmp(pMem1, pMem2, length); }

// The pool hands out blocks one after the other and never takes one back, so the new block
// lies after the old one: the `size` bytes read from the old block stay inside the pool,
// and may run into the new block itself, hence the move.
void* MemReAllocTraceEx(uint32_t, void* pMem, uint32_t size, const char*)
{
    void* block = OAM_Malloc(size);
    if (!block)
        return pMem;
    if (pMem)
        std::memmove(block, pMem, size);
    return block;
}

void SWCECCFreeParam(void*) {}
void SWCECCBefFreeParam(void*) {}

uint32_t AcClock() { return 0; }
