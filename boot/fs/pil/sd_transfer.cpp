#include "sd_transfer.h"

#include "drivers/sd_mem.h"
#include "fs/qtl4_pdev_sd.h"
#include "hw/arm_cpu.h"

namespace {
struct CacheLevel {
    uint32_t dwLevelBits, dwWays, dwSets, dwWayShift;
};
// Level 1: 4 ways x 128 sets; level 2: 8 ways x 1024 sets; 64-byte lines.
constexpr CacheLevel kCacheLevels[] = {{0u << 1, 4, 128, 30}, {1u << 1, 8, 1024, 29}};
constexpr uint32_t kLineShift = 6;

// The host moves data by DMA behind the caches: every dirty line goes to memory and every
// line is dropped before the host call, with interrupts masked so nothing refills them.
void CleanInvalidateDataCaches()
{
    uint32_t cpsr = cpsr_read();
    cpsr_write(cpsr | CPSR_I | CPSR_F);
    for (const CacheLevel& level : kCacheLevels)
        for (uint32_t way = 0; way < level.dwWays; ++way)
            for (uint32_t set = 0; set < level.dwSets; ++set)
                cpu_cache_op(CacheOp::CleanInvalidateDCacheSetWay,
                             way << level.dwWayShift | set << kLineShift | level.dwLevelBits);
    cpu_cache_op(CacheOp::DataSyncBarrier, 0);
    cpsr_write(cpsr);
}

bool HostCall(SdCardLink* link, uint32_t start, uint32_t count, uint8_t* buf, bool bRead)
{
    if (SdIsDisabled(link))
        return false;
    CleanInvalidateDataCaches();
    SDHC_RESULT r =
        bRead ? SDHC_Read(link->dwChannel, start, count, buf) : SDHC_Write(link->dwChannel, start, count, buf);
    if (r != SDHC_SUCCESS) {
        SdRecordError(link, r);
        return false;
    }
    link->dwErrorNum = 0;
    return true;
}

void CopyBytes(uint8_t* dst, const uint8_t* src, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = src[i];
}
}  // namespace

void SdRecordError(SdCardLink* pLink, uint32_t dwCode)
{
    pLink->dwLastErrorCode = dwCode;
    ++pLink->dwErrorNum;
    ++pLink->dwErrorNumWoReset;
}

void SdResetErrors(SdCardLink* pLink)
{
    pLink->dwErrorNum = 0;
    pLink->dwLastErrorCode = 0;
}

bool SdIsDisabled(const SdCardLink* pLink) { return pLink->dwErrorNum > SD_PDEV_MAX_CONSECUTIVE_ERRORS; }

bool SdInsideCard(const SdCardLink* pLink, uint32_t dwStart, uint32_t dwCount)
{
    return static_cast<uint64_t>(dwStart) + dwCount <= pLink->stInfo.dwSectorCount;
}

void SdSetName(t_physical_device_info* pInfo, const char* pszName)
{
    uint32_t i = 0;
    for (; pszName[i] != 0 && i < PDEV_NAME_LENGTH; ++i)
        pInfo->szDeviceName[i] = static_cast<wchar16>(pszName[i]);
    pInfo->szDeviceName[i] = 0;
}

// The count stays 32-bit all the way to the host driver, which splits long runs itself.
bool SdTransfer(SdCardLink* pLink, uint32_t dwStart, uint32_t dwCount, uint8_t* pBuf, bool bRead)
{
    if (!SDHC_IsOpened(pLink->dwChannel) && SDHC_Open(pLink->dwChannel) != SDHC_SUCCESS) {
        SdRecordError(pLink, SDHC_FAIL_OPEN);
        SDHC_Close(pLink->dwChannel);
        return false;
    }
    if (pLink->bDirectWhenAligned && (reinterpret_cast<uintptr_t>(pBuf) & 3u) == 0)
        return HostCall(pLink, dwStart, dwCount, pBuf, bRead);
    uint32_t blockSize = pLink->stInfo.dwSectorSize;
    uint32_t chunk = blockSize == 0 ? 0 : pLink->dwBounceSize / blockSize;
    if (chunk == 0)
        return false;
    for (uint32_t done = 0; done < dwCount;) {
        uint32_t n = dwCount - done < chunk ? dwCount - done : chunk;
        uint8_t* at = pBuf + static_cast<uintptr_t>(done) * blockSize;
        if (!bRead)
            CopyBytes(pLink->pBounce, at, n * blockSize);
        if (!HostCall(pLink, dwStart + done, n, pLink->pBounce, bRead))
            return false;
        if (bRead)
            CopyBytes(at, pLink->pBounce, n * blockSize);
        done += n;
    }
    return true;
}

void SdDescribeCard(t_physical_device_info* pInfo, uint32_t dwSectorSize, uint32_t dwCount)
{
    pInfo->dwSectorSize = dwSectorSize;
    pInfo->dwSectorCount = dwCount;
    pInfo->dwStartSector = 0;
    pInfo->dwEndSector = dwCount - 1;
    pInfo->dwOptimalIOSize = 1;
    pInfo->dwFlag = QTL4_PDEV_REMOVABLE | QTL4_PDEV_STATE_INIT;
}
