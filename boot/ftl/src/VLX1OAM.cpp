#include "ftl/VLX1OAM.h"

#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

uint32_t g_nPoolTotal = 0;  // bytes of the 4 MB pool handed out
uint32_t g_aExtPool[VLX_OAM_EXT_POOL_WORDS];
uint32_t g_nExtPoolIdx = 0;  // words of the extended pool handed out

}  // namespace

VLXResult VLX_OAM_Init()
{
    VLX_OAM_InitMemStat();
    return VLX_OAM_SUCCESS;
}

void VLX_OAM_InitMemStat() {}
void VLX_OAM_GetMemStat(uint32_t*, uint32_t*) {}
void VLX_OAM_SetMResetPoint(uint32_t) {}
void VLX_OAM_ResetMalloc(uint32_t, uint32_t) {}

void* VLX_OAM_Malloc(uint32_t nSize)
{
    // Sized in 64 bits: a request near 4 GB must not wrap into a small block, and the total
    // must not wrap back under the limit. Once the pool is exhausted it stays exhausted.
    const uint64_t size = (uint64_t{nSize >> 2} + 1) * 4;
    if (g_nPoolTotal > VLX_OAM_POOL_SIZE || size > uint64_t{VLX_OAM_POOL_SIZE} - g_nPoolTotal) {
        g_nPoolTotal = VLX_OAM_POOL_SIZE + 1;
        return nullptr;
    }
    g_nPoolTotal += uint32_t(size);
    return phys_ptr<uint8_t>(VLX_OAM_POOL_BASE + g_nPoolTotal - uint32_t(size));
}

void* VLX_OAM_MallocExt(uint32_t, uint32_t nSize, uint32_t)
{
    uint64_t words = (uint64_t{nSize} + 4) >> 2;
    if (words < 64)
        words = 64;
    if (words > VLX_OAM_EXT_POOL_WORDS - g_nExtPoolIdx)
        return nullptr;
    void* block = &g_aExtPool[g_nExtPoolIdx];
    g_nExtPoolIdx += uint32_t(words);
    return block;
}

int32_t VLX_OAM_Memcmp(const void* pSrc, const void* pDst, uint32_t nLen) { return std::memcmp(pSrc, pDst, nLen); }

void VLX_OAM_Memset(void* pDst, uint8_t nV, uint32_t nLen) { std::memset(pDst, nV, nLen); }

void VLX_OAM_Memcpy(void* pDst, const void* pSrc, uint32_t nLen)
{
    auto* d = static_cast<uint8_t*>(pDst);
    const auto* s = static_cast<const uint8_t*>(pSrc);
    const auto addr_d = reinterpret_cast<uintptr_t>(d);
    const auto addr_s = reinterpret_cast<uintptr_t>(s);
    if ((addr_d & 3u) != (addr_s & 3u)) {
        for (uint32_t i = 0; i < nLen; ++i)
            d[i] = s[i];
        return;
    }
    while (nLen > 0 && (reinterpret_cast<uintptr_t>(d) & 3u) != 0) {
        *d++ = *s++;
        --nLen;
    }
    std::memcpy(d, s, nLen);
}

void VLX_OAM_WaitNMSec(uint32_t nNMSec) { PWM_Drv_Delay(nNMSec * 1000u); }

uint32_t VLX_OAM_GetElapsedTime() { return 0; }
