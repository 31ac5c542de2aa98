#include "qfatfs_fat.h"

#include "qfat_common.h"
#include "qfatfs_cache.h"
#include "qfatfs_fat_sector.h"

namespace {
constexpr QFatCacheFlag kReadPut = QFAT_CACHE_DATA_FAT | QFAT_CACHE_UNLOCK;
constexpr int32_t kStatusBufferSize = 16384;

struct QFatfsFatMain {
    uint32_t dwCluster, dwCount;
    QFatErr (*pfCallBack)(FatVolInfo*, QFatVC*, ComCxt*);
};
QFatfsFatMain g_stFatMain;

QFatErr GetNext(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext)
{
    FatSectorHolder h(pVI, QFAT_CACHE_NONE, kReadPut, nullptr);
    QFatErr r = h.Take(dwCluster);
    if (r < 0)
        return r;
    *pdwNext = h.Get(dwCluster);
    return h.Release();
}

QFatErr Update(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwFlag, QFatNode* pNode)
{
    FatSectorHolder h(pVI, dwFlag, dwFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_DIRTY, pNode);
    QFatErr r = h.Take(dwCluster);
    if (r < 0)
        return r;
    h.Set(dwCluster, dwValue);
    return h.Release();
}

// The first cluster of [x, dwLast] (in one FAT sector) whose entry in the sector image is
// free, else dwLast + 1. A table mostly in use is walked past entry by entry on every search
// a new mount makes, so the walk is by index, its entry width chosen once.
uint32_t FirstFreeOfSector(const FatVolInfo* pVI, const uint8_t* pBuff, uint32_t x, uint32_t dwLast)
{
    const uint32_t first = FatIndexOfCluster(pVI, x), end = first + (dwLast - x) + 1;
    uint32_t i = first;
    const auto walk = [&] {
        while (i < end && !FatValueIsFree(pVI, FatEntryAt(pVI, pBuff, i)))
            ++i;
    };
    // The same walk under each test of the width, so that each is compiled knowing it.
    if (pVI->dwFatType == QFAT_FAT32)
        walk();
    else
        walk();
    return x + (i - first);
}

// Appends the free clusters of [x, dwLast], all described by the one FAT sector image in
// pBuff; false once the list is full or holds what was asked.
bool TakeFreeOfSector(FatVolInfo* pVI, const uint8_t* pBuff, uint32_t x, uint32_t dwLast, uint32_t dwCount, QFatVC* pVC,
                      uint32_t* pdwFound, bool bGetMoreCluster)
{
    for (; (x = FirstFreeOfSector(pVI, pBuff, x, dwLast)) <= dwLast; ++x) {
        if (!qfat_com_appendClusterToVC(pVC, x))
            return false;
        ++*pdwFound;
        if (!bGetMoreCluster && *pdwFound == dwCount)
            return false;
    }
    return !VC_IS_FULL(pVC) && *pdwFound < dwCount;
}

uint32_t LastClusterOfSectorFrom(const FatVolInfo* pVI, uint32_t x, uint32_t dwTo)
{
    uint32_t end = x | static_cast<uint32_t>(pVI->wClusterPerFatSector - 1);
    return end < dwTo ? end : dwTo;
}

QFatErr FoundEnough(const QFatVC* pVC, uint32_t dwFound, uint32_t dwCount)
{
    return VC_IS_FULL(pVC) && dwFound < dwCount ? QFAT_ENOSPC : QFAT_OK;
}

// The first FAT sector comes through the sector cache, where the allocation that follows
// finds it again. A scan that goes on past it (a new mount knows no free cluster, so it
// starts at cluster 2) reads the sectors after it in requests that double up to
// kScanReadSectors, past the cache but merged with what the cache holds dirty; without
// room on the private stack for that, it goes on sector by sector through the cache.
constexpr uint32_t kScanReadSectors = 16;

QFatErr GetFreeFromTo(FatVolInfo* pVI, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount, QFatVC* pVC,
                      uint32_t* pdwFound, bool bGetMoreCluster)
{
    *pdwFound = 0;
    if (dwTo < dwFrom)
        return QFAT_OK;
    uint32_t x = dwFrom;
    const uint32_t bufSize = kScanReadSectors << pVI->wSectorSizeBits;
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(bufSize, pVI->pCxt));
    QFatErr r = QFAT_OK;
    bool more = true;
    for (uint32_t sectors = 1; more && x <= dwTo; sectors = sectors < kScanReadSectors ? sectors * 2 : sectors) {
        if (buf == nullptr || sectors == 1) {
            FatSectorHolder h(pVI, QFAT_CACHE_NONE, kReadPut, nullptr);
            if ((r = h.Take(x)) < 0)
                break;
            uint32_t last = LastClusterOfSectorFrom(pVI, x, dwTo);
            more = TakeFreeOfSector(pVI, h.Data(), x, last, dwCount, pVC, pdwFound, bGetMoreCluster);
            if ((r = h.Release()) < 0)
                break;
            x = last + 1;
            continue;
        }
        uint32_t first = FatSectorOfCluster(pVI, x), lastSector = FatSectorOfCluster(pVI, dwTo);
        uint32_t n = lastSector - first + 1 < sectors ? lastSector - first + 1 : sectors;
        if (qfat_fs_cache_readSector(first, buf, static_cast<int32_t>(n), QFAT_CACHE_DATA_FAT | QFAT_CACHE_META_IO,
                                     pVI) != static_cast<int32_t>(n)) {
            r = QFAT_EIO;
            break;
        }
        for (uint32_t i = 0; more && i < n && x <= dwTo; ++i) {
            uint32_t last = LastClusterOfSectorFrom(pVI, x, dwTo);
            more = TakeFreeOfSector(pVI, buf + (static_cast<size_t>(i) << pVI->wSectorSizeBits), x, last, dwCount, pVC,
                                    pdwFound, bGetMoreCluster);
            x = last + 1;
        }
    }
    qfat_common_localFree(buf, bufSize, pVI->pCxt);
    return r < 0 ? r : FoundEnough(pVC, *pdwFound, dwCount);
}

uint32_t ValidHint(const FatVolInfo* pVI, uint32_t dwHint)
{
    if (IsDataCluster(pVI, dwHint))
        return dwHint;
    uint32_t h = pVI->stVolInfoCache.dwFreeClusterHint;
    return IsDataCluster(pVI, h) ? h : 2;
}

// Marks the chain built so far (P and c0..c(i-1)) as ended and writes the FAT out.
QFatErr makeClusterChainRollBack(FatVolInfo* pVI, uint32_t dwPrevEOF, const uint32_t* pClusters, int32_t dwDone,
                                 QFatCacheFlag dwFlag, QFatNode* pNode)
{
    FatSectorHolder h(pVI, dwFlag, dwFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_DIRTY, pNode);
    bool failed = false;
    if (dwPrevEOF != 0) {
        failed = h.Reach(dwPrevEOF) < 0;
        if (!failed)
            h.Set(dwPrevEOF, pVI->dwEOC);
    }
    for (int32_t i = 0; i < dwDone; ++i) {
        if (h.Reach(pClusters[i]) < 0) {
            failed = true;
            continue;
        }
        h.Set(pClusters[i], pVI->dwEOC);
    }
    failed = h.Release() < 0 || failed;
    failed = qfat_fs_cache_syncVol(pVI, QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, pVI->pCxt) < 0 || failed;
    return failed ? QFAT_EIO : QFAT_OK;
}

QFatErr CountFreeInBuffer(const FatVolInfo* pVI, const uint8_t* pBuff, uint32_t dwLastIndex, uint32_t* pdwCount)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i <= dwLastIndex; ++i)
        if (FatValueIsFree(pVI, FatEntryAt(pVI, pBuff, i)))
            ++n;
    *pdwCount = n;
    return QFAT_OK;
}

uint32_t LastIndexInFatSector(const FatVolInfo* pVI, uint32_t dwSector)
{
    uint32_t mask = static_cast<uint32_t>(pVI->wClusterPerFatSector - 1);
    return dwSector == pVI->dwLVFSOFF ? (pVI->dwClusterCount + 1) & mask : mask;
}

uint32_t IntoFirstFat(const FatVolInfo* pVI, uint32_t dwSector)
{
    while (dwSector >= pVI->dwFirstFatSector + pVI->dwFatSize && pVI->dwFatSize != 0)
        dwSector -= pVI->dwFatSize;
    return dwSector;
}

QFatErr getFreeClusterCount(FatVolInfo* pVI, uint8_t* pBuff, int32_t dwSize, uint32_t* pdwCount)
{
    const uint32_t perSector = static_cast<uint32_t>(pVI->wClusterPerFatSector);
    const uint32_t sectors = (pVI->dwClusterCount + 2 + perSector - 1) / perSector;
    const uint32_t chunk = static_cast<uint32_t>(dwSize) >> pVI->wSectorSizeBits;
    const uint64_t lastEntry = LastCluster(pVI);
    uint32_t total = 0;
    for (uint32_t s = 0; s < sectors; s += chunk) {
        uint32_t n = sectors - s < chunk ? sectors - s : chunk;
        int32_t got = qfat_fs_cache_readSector(pVI->dwFirstFatSector + s, pBuff, static_cast<int32_t>(n),
                                               QFAT_CACHE_DATA_FAT | QFAT_CACHE_META_IO, pVI);
        if (got != static_cast<int32_t>(n))
            return QFAT_EIO;
        uint64_t first = static_cast<uint64_t>(s) * perSector;
        uint64_t entries = static_cast<uint64_t>(n) * perSector;
        if (first + entries > lastEntry + 1)
            entries = lastEntry + 1 - first;
        uint32_t free = 0;
        CountFreeInBuffer(pVI, pBuff, static_cast<uint32_t>(entries - 1), &free);
        total += free;
    }
    *pdwCount = total;
    return QFAT_OK;
}
}  // namespace

QFatErr qfat_fs_fat_init()
{
    g_stFatMain = QFatfsFatMain{};
    return QFAT_OK;
}
QFatErr qfat_fs_fat_terminate() { return QFAT_OK; }

// The entries are copied a held sector at a time: reached one by one, each entry's sector
// was worked out again, most of a check's walk over the whole table.
QFatErr qfat_fs_fat_getEntries(FatVolInfo* pVI, uint32_t dwFirst, uint32_t dwCount, uint32_t* pdwEntries)
{
    FatSectorHolder h(pVI, QFAT_CACHE_NONE, kReadPut, nullptr);
    for (uint32_t i = 0; i < dwCount;) {
        const uint32_t c = dwFirst + i;
        QFatErr r = h.Reach(c);
        if (r < 0) {
            h.Release();
            return r;
        }
        const uint32_t index = FatIndexOfCluster(pVI, c);
        const uint32_t inSector = pVI->wClusterPerFatSector - index;
        const uint32_t n = dwCount - i < inSector ? dwCount - i : inSector;
        for (uint32_t k = 0; k < n; ++k)
            pdwEntries[i + k] = FatEntryAt(pVI, h.Data(), index + k);
        i += n;
    }
    return h.Release();
}

QFatErr qfat_fs_fat_getNextCluster16(FatVolInfo* pVI, uint32_t c, uint32_t* n) { return GetNext(pVI, c, n); }
QFatErr qfat_fs_fat_getNextCluster32(FatVolInfo* pVI, uint32_t c, uint32_t* n) { return GetNext(pVI, c, n); }
bool qfat_fs_fat_isEOF16(uint32_t v) { return v >= FAT16_EOF; }
bool qfat_fs_fat_isEOF32(uint32_t v) { return (v & FAT32_MASK) >= FAT32_EOF; }
bool qfat_fs_fat_isBad(const FatVolInfo* pVI, uint32_t v)
{
    return pVI->dwFatType == QFAT_FAT32 ? (v & FAT32_MASK) == FAT32_BAD : v == FAT16_BAD;
}

// Range-checked: a cluster outside the data area would address a sector past the FAT.
QFatErr qfat_fs_fat_updateCluster16(FatVolInfo* pVI, uint32_t c, uint32_t v, QFatCacheFlag f, QFatNode* n)
{
    return Update(pVI, c, v, f, n);
}
QFatErr qfat_fs_fat_updateCluster32(FatVolInfo* pVI, uint32_t c, uint32_t v, QFatCacheFlag f, QFatNode* n)
{
    return Update(pVI, c, v, f, n);
}

QFatErr qfat_fs_fat_getFreeFromTo16(FatVolInfo* pVI, uint32_t f, uint32_t t, uint32_t k, QFatVC* vc, uint32_t* found,
                                    bool more)
{
    return GetFreeFromTo(pVI, f, t, k, vc, found, more);
}
QFatErr qfat_fs_fat_getFreeFromTo32(FatVolInfo* pVI, uint32_t f, uint32_t t, uint32_t k, QFatVC* vc, uint32_t* found,
                                    bool more)
{
    return GetFreeFromTo(pVI, f, t, k, vc, found, more);
}

QFatErr qfat_fs_fat_forwardCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwSteps, uint32_t* pdwCluster)
{
    // No chain is longer than the volume: more steps can only go round a cycle.
    if (dwSteps > pVI->dwClusterCount)
        return QFAT_EFAT;
    uint32_t c = dwCluster;
    for (uint32_t i = 0; i < dwSteps; ++i) {
        QFatErr r = pVI->pVolOp->pfGetNextCluster(pVI, c, &c);
        if (r < 0)
            return r;
    }
    *pdwCluster = c;
    return QFAT_OK;
}

QFatErr qfat_fs_fat_getClusterOfOffset(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t* pdwCluster)
{
    if (dwOffset == 0 || dwCluster == QFATFS_FAT16_ROOT_CLUSTER) {
        *pdwCluster = dwCluster;
        return QFAT_OK;
    }
    return qfat_fs_fat_forwardCluster(pVI, dwCluster, dwOffset >> pVI->dwClusterSizeBits, pdwCluster);
}

uint32_t qfat_fs_fat_dirClusterLimit(const FatVolInfo* pVI)
{
    uint32_t limit = FAT_DIR_SIZE_MAX >> pVI->dwClusterSizeBits;
    if (limit == 0)
        limit = 1;
    return limit < pVI->dwClusterCount ? limit : pVI->dwClusterCount;
}

namespace {
void Keep(FatChainWalk* pWalk)
{
    uint32_t dwAt = pWalk->dwIndex - pWalk->dwKeepFrom;
    if (pWalk->dwIndex >= pWalk->dwKeepFrom && dwAt < sizeof(pWalk->adwKept) / sizeof(pWalk->adwKept[0]))
        pWalk->adwKept[dwAt] = pWalk->dwCluster;
}

bool Replays(const FatChainWalk* pWalk)
{
    return pWalk->pRuns != nullptr && pWalk->pRuns->dwFirst == pWalk->dwFirst && pWalk->pRuns->bComplete;
}

void RecordRun(FatChainRuns* pRuns, uint32_t dwCluster)
{
    if (pRuns->bOverflow)
        return;
    FatChainRun* pLast = pRuns->dwCount != 0 ? &pRuns->pRun[pRuns->dwCount - 1] : nullptr;
    if (pLast != nullptr && pLast->dwFirst + pLast->dwLength == dwCluster) {
        ++pLast->dwLength;
    } else if (pRuns->dwCount < pRuns->dwCapacity) {
        pRuns->pRun[pRuns->dwCount++] = FatChainRun{dwCluster, 1};
    } else {
        pRuns->bOverflow = true;
        return;
    }
    ++pRuns->dwClusters;
}

QFatErr WalkStart(const FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst)
{
    if (!IsDataCluster(pVI, dwFirst))
        return QFAT_EFAT;
    FatChainRuns* pRuns = pWalk->pRuns;
    *pWalk = FatChainWalk{dwFirst, 0, dwFirst, 0, dwFirst, 1, false, pWalk->dwKeepFrom, {}, pRuns, 0, 0};
    if (pRuns != nullptr && !Replays(pWalk)) {
        FatRunsClear(pRuns);
        pRuns->dwFirst = dwFirst;
        RecordRun(pRuns, dwFirst);
    }
    Keep(pWalk);
    return QFAT_OK;
}

// The next cluster from the recorded runs; false past them.
bool ReplayNext(FatChainWalk* pWalk, uint32_t* pdwNext)
{
    const FatChainRuns& runs = *pWalk->pRuns;
    if (pWalk->dwIndex + 1 >= runs.dwClusters)
        return false;
    if (pWalk->dwIndex + 1 < pWalk->dwRunStart + runs.pRun[pWalk->dwRun].dwLength) {
        *pdwNext = pWalk->dwCluster + 1;
        return true;
    }
    pWalk->dwRunStart += runs.pRun[pWalk->dwRun].dwLength;
    ++pWalk->dwRun;
    *pdwNext = runs.pRun[pWalk->dwRun].dwFirst;
    return true;
}

// One link further. A loop is found without a second pointer: the walk remembers the
// cluster it stood on at each power of two of steps, and a loop of any length brings it
// back to one it remembered within twice the steps it takes to enter the loop and go round.
QFatErr WalkStep(FatVolInfo* pVI, FatChainWalk* pWalk)
{
    if (pWalk->bEnded)
        return QFAT_EEOF;
    bool bReplay = Replays(pWalk);
    uint32_t next = 0;
    if (!bReplay || !ReplayNext(pWalk, &next)) {
        if (bReplay && pWalk->pRuns->bWhole) {
            pWalk->bEnded = true;
            return QFAT_EEOF;
        }
        QFatErr r = pVI->pVolOp->pfGetNextCluster(pVI, pWalk->dwCluster, &next);
        if (r < 0)
            return r;
        if (pVI->pVolOp->pfIsEOF(next)) {
            pWalk->bEnded = true;
            if (pWalk->pRuns != nullptr && !bReplay) {
                pWalk->pRuns->bComplete = true;
                pWalk->pRuns->bWhole = !pWalk->pRuns->bOverflow;
            }
            return QFAT_EEOF;
        }
        if (!IsDataCluster(pVI, next) || next == pWalk->dwMark ||
            pWalk->dwIndex + 1 >= qfat_fs_fat_dirClusterLimit(pVI))
            return QFAT_EFAT;
        if (pWalk->pRuns != nullptr && !bReplay)
            RecordRun(pWalk->pRuns, next);
    }
    pWalk->dwPrevious = pWalk->dwCluster;
    pWalk->dwCluster = next;
    ++pWalk->dwIndex;
    Keep(pWalk);
    if (pWalk->dwIndex == pWalk->dwNextMark) {
        pWalk->dwMark = next;
        pWalk->dwNextMark *= 2;
    }
    return QFAT_OK;
}
}  // namespace

QFatErr qfat_fs_fat_walkTo(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, uint32_t dwIndex,
                           uint32_t* pdwCluster)
{
    if (pWalk->dwFirst != dwFirst || dwIndex < pWalk->dwIndex) {
        QFatErr r = WalkStart(pVI, pWalk, dwFirst);
        if (r < 0)
            return r;
    }
    while (pWalk->dwIndex < dwIndex) {
        QFatErr r = WalkStep(pVI, pWalk);
        if (r < 0)
            return r;
    }
    *pdwCluster = pWalk->dwCluster;
    return QFAT_OK;
}

QFatErr qfat_fs_fat_walkNext(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t* pdwCluster)
{
    QFatErr r = WalkStep(pVI, pWalk);
    if (r < 0)
        return r;
    *pdwCluster = pWalk->dwCluster;
    return QFAT_OK;
}

QFatErr qfat_fs_fat_walkFinish(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, uint32_t* pdwLast,
                               uint32_t* pdwCount)
{
    if (pWalk->dwFirst != dwFirst) {
        QFatErr r = WalkStart(pVI, pWalk, dwFirst);
        if (r < 0)
            return r;
    }
    QFatErr r = QFAT_OK;
    while (r >= 0)
        r = WalkStep(pVI, pWalk);
    if (r != QFAT_EEOF)
        return r;
    if (pdwLast != nullptr)
        *pdwLast = pWalk->dwCluster;
    if (pdwCount != nullptr)
        *pdwCount = pWalk->dwIndex + 1;
    return QFAT_OK;
}

// A chain cannot hold more clusters than the volume: a walk that goes on longer runs in a
// cycle of a corrupt FAT, and is stopped with QFAT_EFAT.
QFatErr qfat_fs_fat_getLastCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount)
{
    uint32_t count = 0, cur = dwCluster;
    QFatErr r = QFAT_OK;
    if (!IsFat16Root(pVI, dwCluster)) {
        for (;;) {
            uint32_t next = 0;
            r = pVI->pVolOp->pfGetNextCluster(pVI, cur, &next);
            if (r < 0)
                break;
            if (pVI->pVolOp->pfIsEOF(next))
                break;
            if (!IsDataCluster(pVI, next) || count >= pVI->dwClusterCount) {
                r = QFAT_EFAT;
                break;
            }
            ++count;
            cur = next;
        }
    }
    *pdwLast = cur;
    if (pdwCount != nullptr)
        *pdwCount = count;
    return r;
}

QFatErr qfat_fs_fat_getVectoredCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwCount, bool bGetContiguous,
                                       QFatVC* pVC)
{
    uint32_t n = dwCount == 0 ? pVI->dwClusterCount : dwCount;
    if (!qfat_com_appendClusterToVC(pVC, dwCluster))
        return QFAT_OK;
    --n;
    uint32_t prev = dwCluster;
    while (n > 0 || bGetContiguous) {
        uint32_t next = 0;
        QFatErr r = pVI->pVolOp->pfGetNextCluster(pVI, prev, &next);
        if (r < 0)
            return r;
        if (next != prev + 1 || !IsDataCluster(pVI, next)) {
            if (pVI->pVolOp->pfIsEOF(next))
                return QFAT_OK;
            // A full description ends the walk whatever follows, so that a part of a chain
            // whose successor was already freed is walked exactly as before.
            if (VC_IS_FULL(pVC))
                return QFAT_OK;
            if (!IsDataCluster(pVI, next))
                return QFAT_EFAT;
            if (n == 0)
                return QFAT_OK;
        }
        qfat_com_appendClusterToVC(pVC, next);
        if (n > 0)
            --n;
        prev = next;
    }
    return QFAT_OK;
}

QFatErr qfat_fs_fat_getFreeClusters(FatVolInfo* pVI, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                    bool bGetMoreCluster)
{
    uint32_t hint = ValidHint(pVI, dwHint);
    if (pVI->stVolInfoCache.dwFreeClusterCount == 0) {
        pVC->dwTotalClusterCount = 0;
        pVC->dwValidEntryCount = 0;
        return QFAT_ENOSPC;
    }
    uint32_t found1 = 0, found2 = 0;
    QFatErr r = pVI->pVolOp->pfGetFreeFromTo(pVI, hint, LastCluster(pVI), dwCount, pVC, &found1, bGetMoreCluster);
    if (r < 0)
        return r;
    if (found1 >= dwCount || VC_IS_FULL(pVC))
        return QFAT_OK;
    if (hint == 2) {
        pVI->stVolInfoCache.dwFreeClusterCount = found1;
        return QFAT_ENOSPC;
    }
    r = pVI->pVolOp->pfGetFreeFromTo(pVI, 2, hint - 1, dwCount - found1, pVC, &found2, bGetMoreCluster);
    if (r < 0)
        return r;
    if (VC_IS_FULL(pVC) || found2 >= dwCount - found1)
        return QFAT_OK;
    pVI->stVolInfoCache.dwFreeClusterCount = found1 + found2;
    return QFAT_ENOSPC;
}

QFatErr qfat_fs_fat_getFreeClustersFromTo(FatVolInfo* pVI, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo,
                                          uint32_t dwCount, QFatVC* pVC, uint32_t* pdwFound, bool bGetMoreCluster)
{
    uint32_t hint = ValidHint(pVI, dwHint);
    uint32_t known = pVI->stVolInfoCache.dwFreeClusterCount;
    if (known != QFATFS_FREE_CLUSTER_INVALID && known < dwCount)
        return QFAT_ENOSPC;
    if (dwTo < dwFrom)
        return QFAT_OK;
    if (hint < dwFrom || hint > dwTo)
        hint = dwFrom;
    uint32_t found1 = 0, found2 = 0;
    QFatErr r = pVI->pVolOp->pfGetFreeFromTo(pVI, hint, dwTo, dwCount, pVC, &found1, bGetMoreCluster);
    *pdwFound += found1;
    if (r < 0)
        return r;
    if (found1 >= dwCount || VC_IS_FULL(pVC))
        return QFAT_OK;
    if (hint == 2)
        return QFAT_ENOSPC;
    r = pVI->pVolOp->pfGetFreeFromTo(pVI, dwFrom, hint - 1, dwCount - found1, pVC, &found2, bGetMoreCluster);
    *pdwFound += found2;
    if (r < 0)
        return r;
    return found2 < dwCount - found1 ? QFAT_ENOSPC : QFAT_OK;
}

QFatErr qfat_fs_fat_makeClusterChain(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwCount, const uint32_t* pClusters,
                                     FatUpdateFlag dwUpdateFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode)
{
    if (dwCount <= 0)
        return QFAT_OK;
    QFatCacheFlag flags = dwCacheFlag | QFAT_CACHE_DATA_FAT;
    if ((dwUpdateFlag & FAT_UPDATE_FORCE) != 0)
        flags |= QFAT_CACHE_FORCE;
    FatSectorHolder h(pVI, flags, flags | QFAT_CACHE_DIRTY, pNode);
    QFatErr r = h.Take(dwPrevEOF != 0 ? dwPrevEOF : pClusters[0]);
    if (r < 0)
        return r;
    if (dwPrevEOF != 0)
        h.Set(dwPrevEOF, pClusters[0]);
    for (int32_t i = 0; i < dwCount; ++i) {
        bool releaseFailed = false;
        r = h.Reach(pClusters[i], &releaseFailed);
        if (r < 0) {
            if (releaseFailed)
                makeClusterChainRollBack(pVI, dwPrevEOF, pClusters, i, dwCacheFlag, pNode);
            h.Release();
            return r;
        }
        h.Set(pClusters[i], i + 1 < dwCount ? pClusters[i + 1] : pVI->dwEOC);
    }
    return h.Release();
}

QFatErr qfat_fs_fat_makeClusterChainVC(FatVolInfo* pVI, uint32_t dwPrevEOF, QFatVC* pVC, FatUpdateFlag dwUpdateFlag,
                                       QFatCacheFlag dwCacheFlag, QFatNode* pNode)
{
    if (VC_IS_EMPTY(pVC))
        return QFAT_OK;
    QFatCacheFlag flags = dwCacheFlag | QFAT_CACHE_DATA_FAT;
    if ((dwUpdateFlag & FAT_UPDATE_FORCE) != 0)
        flags |= QFAT_CACHE_FORCE;
    FatSectorHolder h(pVI, flags, flags | QFAT_CACHE_DIRTY, pNode);
    QFatErr r = h.Take(dwPrevEOF != 0 ? dwPrevEOF : pVC->pVCE[0].dwCluster);
    if (r < 0)
        return r;
    if (dwPrevEOF != 0)
        h.Set(dwPrevEOF, pVC->pVCE[0].dwCluster);
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        const QFatVCE& run = pVC->pVCE[i];
        for (uint32_t j = 0; j < run.dwCount; ++j) {
            uint32_t x = run.dwCluster + j;
            bool releaseFailed = false;
            r = h.Reach(x, &releaseFailed);
            if (r < 0) {
                if (releaseFailed)
                    makeClusterChainRollBackVC(pVI, dwPrevEOF, i, j, pVC, dwCacheFlag, pNode);
                h.Release();
                return r;
            }
            uint32_t value = j + 1 < run.dwCount              ? x + 1
                             : i + 1 < pVC->dwValidEntryCount ? pVC->pVCE[i + 1].dwCluster
                                                              : pVI->dwEOC;
            h.Set(x, value);
        }
    }
    return h.Release();
}

QFatErr qfat_fs_fat_getFreeClusterCountAt(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount)
{
    uint32_t s = IntoFirstFat(pVI, dwSector);
    QFatfsCacheEntry* e = nullptr;
    QFatErr r = qfat_fs_cache_getSector(s, QFAT_CACHE_DATA_FAT | QFAT_CACHE_LOCK, &e, pVI);
    if (r < 0)
        return r;
    CountFreeInBuffer(pVI, e->pBuff, LastIndexInFatSector(pVI, s), pdwCount);
    return qfat_fs_cache_putSector(pVI, e, kReadPut, nullptr);
}

QFatErr qfat_fs_fat_getFCCOfSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount)
{
    uint32_t s = IntoFirstFat(pVI, dwSector);
    const uint32_t size = static_cast<uint32_t>(pVI->dwSectorSize);
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(size, pVI->pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    QFatErr r = QFAT_EIO;
    if (qfat_fs_cache_readSector(s, buf, 1, QFAT_CACHE_DATA_FAT, pVI) == 1)
        r = CountFreeInBuffer(pVI, buf, LastIndexInFatSector(pVI, s), pdwCount);
    qfat_common_localFree(buf, size, pVI->pCxt);
    return r;
}

QFatErr qfat_fs_fat_updateStatus(FatVolInfo* pVI, uint8_t* pBuff, int32_t dwSize)
{
    if (pVI->stVolInfoCache.dwFreeClusterCount != QFATFS_FREE_CLUSTER_INVALID)
        return QFAT_OK;
    uint8_t* own = nullptr;
    if (pBuff == nullptr || dwSize < kStatusBufferSize) {
        own = static_cast<uint8_t*>(qfat_common_localMalloc(kStatusBufferSize, pVI->pCxt));
        if (own == nullptr)
            return QFAT_ENOMEM;
        pBuff = own;
        dwSize = kStatusBufferSize;
    }
    QFatErr r = qfat_fs_cache_syncVol(pVI, QFAT_CACHE_SYNC, pVI->pCxt);
    uint32_t count = 0;
    if (r >= 0)
        r = getFreeClusterCount(pVI, pBuff, dwSize, &count);
    if (r >= 0)
        pVI->stVolInfoCache.dwFreeClusterCount = count;
    qfat_common_localFree(own, kStatusBufferSize, pVI->pCxt);
    return r;
}

QFatErr qfat_fs_fat_isFreeFatSector(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag)
{
    QFatfsCacheEntry* e = nullptr;
    QFatErr r = qfat_fs_cache_getSector(dwSector, dwFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_LOCK, &e, pVI);
    if (r < 0)
        return r;
    bool free = true;
    for (int32_t i = 0; i < pVI->dwSectorSize && free; i += 4) {
        uint32_t w = le32_get(e->pBuff + i);
        free = (pVI->dwFatType == QFAT_FAT32 ? w & FAT32_MASK : w) == 0;
    }
    r = qfat_fs_cache_putSector(pVI, e, dwFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_UNLOCK, nullptr);
    if (r < 0)
        return r;
    return free ? 1 : 0;
}

QFatErr qfat_fs_fat_getFirstClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster)
{
    uint32_t s = IntoFirstFat(pVI, dwSector);
    *pdwCluster = (s - pVI->dwFirstFatSector) << pVI->wClusterPerFatSectorBits;
    return QFAT_OK;
}

QFatErr qfat_fs_fat_getLastClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster)
{
    uint32_t s = IntoFirstFat(pVI, dwSector);
    *pdwCluster =
        s == pVI->dwLVFSOFF ? LastCluster(pVI) : ((s - pVI->dwFirstFatSector + 1) << pVI->wClusterPerFatSectorBits) - 1;
    return QFAT_OK;
}
