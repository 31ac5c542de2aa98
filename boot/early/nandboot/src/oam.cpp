// The flash layer's operating-system adaptation of this stage: memory from a 64 KB pool
// that is never given back and the C library's byte helpers. The locks, events, timers and
// interrupts that succeed without doing anything are the flash layer's own (VLX1OAM_NoOs).
#include "nandboot/nandboot.h"

#include "ftl/VLX1OAM.h"

#include <cstring>

namespace {

uint32_t g_aPool[NANDBOOT_POOL_WORDS];
uint32_t g_nPoolIdx;  // words handed out; past the pool once a request did not fit
constexpr uint32_t kResetPoint = 0;

}  // namespace

VLXResult VLX_OAM_Init() { return VLX_OAM_SUCCESS; }
void VLX_OAM_InitMemStat() {}
void VLX_OAM_GetMemStat(uint32_t* pnHeapUsage, uint32_t* pnNumOfMemReqs)
{
    *pnHeapUsage = g_nPoolIdx * 4;
    *pnNumOfMemReqs = 0;
}
void VLX_OAM_SetMResetPoint(uint32_t) {}

void VLX_OAM_ResetMalloc(uint32_t, uint32_t bReset) { g_nPoolIdx = bReset == 1 ? 0 : kResetPoint; }

void* VLX_OAM_Malloc(uint32_t nSize)
{
    // Counted in 64 bits, so that no request wraps the index back into the pool. An index
    // left past the pool makes every later request fail as well.
    const uint64_t words = (uint64_t{nSize} + 3) / 4;
    const uint64_t end = uint64_t{g_nPoolIdx} + words;
    g_nPoolIdx = end > NANDBOOT_POOL_WORDS ? NANDBOOT_POOL_WORDS + 1 : uint32_t(end);
    if (end > NANDBOOT_POOL_WORDS)
        return nullptr;
    return &g_aPool[end - words];
}

void* VLX_OAM_MallocExt(uint32_t, uint32_t nSize, uint32_t nMemType)
{
    return nMemType == 0 ? VLX_OAM_Malloc(nSize) : nullptr;
}

int32_t VLX_OAM_Memcmp(const void* pSrc, const void* pDst, uint32_t nLen) { return std::memcmp(pSrc, pDst, nLen); }
void VLX_OAM_Memset(void* pDst, uint8_t nV, uint32_t nLen) { std::memset(pDst, nV, nLen); }
void VLX_OAM_Memcpy(void* pDst, const void* pSrc, uint32_t nLen) { std::memcpy(pDst, pSrc, nLen); }

void VLX_OAM_WaitNMSec(uint32_t) {}

uint32_t VLX_OAM_GetElapsedTime() { return VLX_OAM_TRUE; }
