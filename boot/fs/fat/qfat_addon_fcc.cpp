// The free-cluster cache. A clean run is free in the FAT; a dirty run was freed by the
// engine but its FAT entries may still hold the old chain, so any change to a dirty run
// first writes its old run free. Runs of a volume never overlap and neighbours merge.
#include "qfat_addon_fcc.h"

#include <new>

#include "fs/ess_dlist.h"
#include "fs/ess_list.h"
#include "base/le_bytes.h"
#include "fs/ess_rbtree2.h"
#include "qfat_common.h"
#include "qfatfs_api.h"

namespace {

struct FCCVolInfo {
    uint32_t dwFreeClusterCount;
    EssRBTree2 stRBTreeClusterHead;
    EssRBTree2 stRBTreeContCountHead;
    EssDList dlDirtyList;
    EssList slFree;
};

struct _FCCEntry {
    QFatVol* pVol;
    EssRBNode2 stNodeCluster;
    EssRBNode2 stNodeCount;
    EssDList dlList;
    EssDList dlDirty;
};

struct _FCCMain {
    FCCVolInfo* pFCCVI;
    EssList slFreeFCCVI;
    EssDList dlFree;
    EssDList dlValid;
    _FCCEntry* pEntries;
};

_FCCMain* g_pFCC = nullptr;

constexpr int32_t FCC_SYNC_VC_RUNS = 128;
constexpr uint32_t FCC_STATUS_BUFFER_SIZE = 16384;

FCCVolInfo* Rec(QFatVol* pVol) { return static_cast<FCCVolInfo*>(pVol->stAddon.pFCC); }
FatVolInfo* Geo(QFatVol* pVol) { return &pVol->stVolInfo; }

uint32_t First(const _FCCEntry* e) { return e->stNodeCluster.dwRBNodeKey; }
uint32_t Count(const _FCCEntry* e) { return e->stNodeCount.dwRBNodeKey; }
uint32_t End(const _FCCEntry* e) { return First(e) + Count(e); }
bool IsDirty(const _FCCEntry* e) { return e->dlDirty.pNext != &e->dlDirty; }
_FCCEntry* OfClusterNode(EssRBNode2* p)
{
    return p == nullptr ? nullptr : ESS_DLIST_GET_ENTRY(p, _FCCEntry, stNodeCluster);
}
_FCCEntry* OfCountNode(EssRBNode2* p)
{
    return p == nullptr ? nullptr : ESS_DLIST_GET_ENTRY(p, _FCCEntry, stNodeCount);
}

// The run with the greatest first cluster not above c.
_FCCEntry* RunAtOrBefore(FCCVolInfo* pRec, uint32_t c)
{
    return OfClusterNode(EssRBTree2_LookupSmallerApproximate(&pRec->stRBTreeClusterHead, c));
}
// The run with the smallest first cluster not below c.
_FCCEntry* RunAtOrAfter(FCCVolInfo* pRec, uint32_t c)
{
    return OfClusterNode(EssRBTree2_LookupBiggerApproximate(&pRec->stRBTreeClusterHead, c));
}

QFatErr _addEntry(QFatVol* pVol, _FCCEntry* e, uint32_t dwCluster, uint32_t dwCount)
{
    FCCVolInfo* pRec = Rec(pVol);
    e->pVol = pVol;
    e->stNodeCluster.dwRBNodeKey = dwCluster;
    e->stNodeCount.dwRBNodeKey = dwCount;
    if (EssRBTree2_Insert(&pRec->stRBTreeClusterHead, &e->stNodeCluster) != 0)
        return QFAT_EPROG;
    if (EssRBTree2_Insert(&pRec->stRBTreeContCountHead, &e->stNodeCount) != 0) {
        EssRBTree2_Delete(&pRec->stRBTreeClusterHead, &e->stNodeCluster);
        return QFAT_EPROG;
    }
    ESS_DLIST_MOVE_HEAD(&g_pFCC->dlValid, &e->dlList);
    pRec->dwFreeClusterCount += dwCount;
    return QFAT_OK;
}

// Re-keys an entry to [c, c + n), or frees it when n is 0. A dirty run is written free in
// the FAT first; that write's failure is reported only when bForce is set.
QFatErr _updateEntry(QFatVol* pVol, _FCCEntry* e, uint32_t dwCluster, uint32_t dwCount, bool bForce, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (EssRBTree2_Delete(&pRec->stRBTreeClusterHead, &e->stNodeCluster) != 0 ||
        EssRBTree2_Delete(&pRec->stRBTreeContCountHead, &e->stNodeCount) != 0)
        return QFAT_EPROG;
    pRec->dwFreeClusterCount -= Count(e);
    QFatErr rWrite = QFAT_OK;
    if (IsDirty(e)) {
        uint32_t dwFreed = 0;
        rWrite = QFATFS_DeallocateClusterFromTo(Geo(pVol), 0, First(e), Count(e), &dwFreed, FAT_DEALLOCATE_FORCE,
                                                QFAT_CACHE_SYNC, nullptr, pCxt);
        ESS_DLIST_DEL_INIT(&e->dlDirty);
    }
    QFatErr r = QFAT_OK;
    if (dwCount > 0) {
        r = _addEntry(pVol, e, dwCluster, dwCount);
    } else {
        ESS_DLIST_MOVE_TAIL(&g_pFCC->dlFree, &e->dlList);
        e->pVol = nullptr;
    }
    if (r < 0)
        return r;
    return bForce && rWrite < 0 ? rWrite : QFAT_OK;
}

// An entry for a run of dwCount clusters, unlinked from the free list. With the pool full
// the oldest run of any volume is evicted, unless it is longer and bForce is off.
QFatErr _getFreeEntry(QFatVol* pVol, bool bForce, uint32_t dwCount, _FCCEntry** ppEntry, ComCxt* pCxt)
{
    if (ESS_DLIST_IS_EMPTY(&g_pFCC->dlFree)) {
        _FCCEntry* pOld = ESS_DLIST_GET_ENTRY(ESS_DLIST_GET_TAIL(&g_pFCC->dlValid), _FCCEntry, dlList);
        if (!bForce && dwCount < Count(pOld))
            return QFAT_ENOENT;
        QFatErr r = _updateEntry(pOld->pVol, pOld, 0, 0, false, pCxt);
        if (r < 0)
            return r;
    }
    _FCCEntry* e = ESS_DLIST_GET_ENTRY(ESS_DLIST_GET_TAIL(&g_pFCC->dlFree), _FCCEntry, dlList);
    ESS_DLIST_DEL_INIT(&e->dlList);
    e->pVol = pVol;
    *ppEntry = e;
    return QFAT_OK;
}

void _putBackEntry(_FCCEntry* e)
{
    e->pVol = nullptr;
    ESS_DLIST_ADD_TAIL(&g_pFCC->dlFree, &e->dlList);
}

// Cuts [c, c + n) out of one run; a run holding all of it around keeps both ends.
QFatErr _removeEntry(QFatVol* pVol, _FCCEntry* e, uint32_t dwCluster, uint32_t dwCount, ComCxt* pCxt)
{
    uint32_t dwStart = First(e), dwEnd = End(e);
    uint32_t lo = dwCluster > dwStart ? dwCluster : dwStart;
    uint32_t hi = dwCluster + dwCount < dwEnd ? dwCluster + dwCount : dwEnd;
    if (lo >= hi)
        return QFAT_OK;
    bool bLeft = lo > dwStart, bRight = hi < dwEnd;
    if (bLeft && bRight) {
        QFatErr r = _updateEntry(pVol, e, dwStart, lo - dwStart, true, pCxt);
        if (r < 0)
            return r;
        _FCCEntry* pNew = nullptr;
        r = _getFreeEntry(pVol, true, dwEnd - hi, &pNew, pCxt);
        if (r < 0)
            return r;
        r = _addEntry(pVol, pNew, hi, dwEnd - hi);
        if (r < 0)
            _putBackEntry(pNew);
        return r;
    }
    if (bLeft)
        return _updateEntry(pVol, e, dwStart, lo - dwStart, true, pCxt);
    if (bRight)
        return _updateEntry(pVol, e, hi, dwEnd - hi, true, pCxt);
    return _updateEntry(pVol, e, 0, 0, true, pCxt);
}

QFatErr _removeClusters(QFatVol* pVol, uint32_t dwCluster, uint32_t dwCount, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec->dwFreeClusterCount == 0 || dwCount == 0)
        return QFAT_OK;
    _FCCEntry* e = RunAtOrBefore(pRec, dwCluster);
    if (e != nullptr && End(e) > dwCluster) {
        QFatErr r = _removeEntry(pVol, e, dwCluster, dwCount, pCxt);
        if (r < 0)
            return r;
    }
    uint32_t dwEnd = dwCluster + dwCount;
    for (uint32_t pos = dwCluster; pos < dwEnd; ++pos) {
        e = RunAtOrAfter(pRec, pos);
        if (e == nullptr || First(e) >= dwEnd)
            break;
        pos = First(e);
        QFatErr r = _removeEntry(pVol, e, dwCluster, dwCount, pCxt);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

// A neighbour joins e as [c, c + n); both changes go through _updateEntry, so whatever was
// dirty is written first and the merged run is clean.
QFatErr Absorb(QFatVol* pVol, _FCCEntry* e, _FCCEntry* pOther, uint32_t dwCluster, uint32_t dwCount, ComCxt* pCxt)
{
    QFatErr r = _updateEntry(pVol, pOther, 0, 0, true, pCxt);
    return r < 0 ? r : _updateEntry(pVol, e, dwCluster, dwCount, true, pCxt);
}

QFatErr _mergeNeighbours(QFatVol* pVol, _FCCEntry* e, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    _FCCEntry* pLeft = First(e) > 0 ? RunAtOrBefore(pRec, First(e) - 1) : nullptr;
    if (pLeft != nullptr && End(pLeft) == First(e)) {
        QFatErr r = Absorb(pVol, e, pLeft, First(pLeft), Count(pLeft) + Count(e), pCxt);
        if (r < 0)
            return r;
    }
    _FCCEntry* pRight = OfClusterNode(EssRBTree2_Lookup(&pRec->stRBTreeClusterHead, End(e)));
    if (pRight == nullptr)
        return QFAT_OK;
    return Absorb(pVol, e, pRight, First(e), Count(e) + Count(pRight), pCxt);
}

QFatErr _addClusters(QFatVol* pVol, uint32_t dwCluster, uint32_t dwCount, bool bDirty, bool bForce, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    _FCCEntry* pHolder = RunAtOrBefore(pRec, dwCluster);
    if (pHolder != nullptr && End(pHolder) >= dwCluster + dwCount)
        return QFAT_OK;
    _FCCEntry* e = nullptr;
    QFatErr r = _getFreeEntry(pVol, bForce, dwCount, &e, pCxt);
    if (r < 0)
        return r;
    r = _removeClusters(pVol, dwCluster, dwCount, pCxt);
    if (r >= 0)
        r = _addEntry(pVol, e, dwCluster, dwCount);
    if (r < 0) {
        _putBackEntry(e);
        return r;
    }
    if (bDirty)
        ESS_DLIST_ADD_HEAD(&pRec->dlDirtyList, &e->dlDirty);
    return _mergeNeighbours(pVol, e, pCxt);
}

QFatErr _addAndDeallocateClustersVC(QFatVol* pVol, QFatVC* pVC, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    for (int32_t i = pVC->dwValidEntryCount - 1; i >= 0; --i) {
        const QFatVCE run = pVC->pVCE[i];
        bool bForce = (dwFlag & QFAT_CACHE_FORCE) != 0;
        QFatErr r = _addClusters(pVol, run.dwCluster, run.dwCount, (dwFlag & QFAT_CACHE_SYNC) == 0, bForce, pCxt);
        if (r == QFAT_ENOENT)
            dwFlag |= QFAT_CACHE_SYNC;
        else if (r < 0 && !bForce)
            return r;
        bool bDir = (dwFlag & QFAT_CACHE_DATA_DE) != 0;
        if ((dwFlag & QFAT_CACHE_DIRECT_IO) != 0) {
            uint32_t dwFreed = 0;
            FatDeallocateFlag dwFA = (bDir ? FAT_DEALLOCATE_DISCARD_CACHE : 0) | (bForce ? FAT_DEALLOCATE_FORCE : 0);
            r = QFATFS_DeallocateClusterFromTo(pVI, 0, run.dwCluster, run.dwCount, &dwFreed, dwFA, dwFlag, nullptr,
                                               pCxt);
            if (r < 0) {
                _removeClusters(pVol, run.dwCluster, run.dwCount, pCxt);
                if (!bForce)
                    return r;
            }
        }
        if (bDir)
            QFATFS_DiscardCache(pVI, FirstSectorOfCluster(pVI, run.dwCluster),
                                static_cast<int32_t>(run.dwCount << pVI->wSectorPerClusterBits), pCxt);
    }
    return QFAT_DONE;
}

// Takes up to dwWant clusters from the front of one run: the run starting at the hint,
// else the shortest run long enough, else the lowest run.
QFatErr _getClusters(QFatVol* pVol, uint32_t dwHint, uint32_t dwWant, QFatVCE* pTaken, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (EssRBTree2_IsEmpty(&pRec->stRBTreeClusterHead))
        return QFAT_ENOENT;
    _FCCEntry* e = nullptr;
    if (IsDataCluster(Geo(pVol), dwHint))
        e = OfClusterNode(EssRBTree2_Lookup(&pRec->stRBTreeClusterHead, dwHint));
    if (e == nullptr)
        e = OfCountNode(EssRBTree2_LookupBiggerApproximate(&pRec->stRBTreeContCountHead, dwWant));
    if (e == nullptr)
        e = OfClusterNode(ESS_RBTREE2_LEFT_MOST(&pRec->stRBTreeClusterHead));
    uint32_t n = dwWant < Count(e) ? dwWant : Count(e);
    *pTaken = QFatVCE{First(e), n};
    return _updateEntry(pVol, e, First(e) + n, Count(e) - n, true, pCxt);
}

// Appends a run to a VC, joining it to the last run when it continues it; false when full.
bool AppendRun(QFatVC* pVC, const QFatVCE& run)
{
    if (!VC_IS_EMPTY(pVC) && VC_LAST_CLUSTER(pVC) + 1 == run.dwCluster) {
        pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount += run.dwCount;
    } else {
        if (VC_IS_FULL(pVC))
            return false;
        pVC->pVCE[pVC->dwValidEntryCount++] = run;
    }
    pVC->dwTotalClusterCount += run.dwCount;
    return true;
}

// Cuts a VC to its first dwKeep clusters; what lies beyond goes back into the cache.
QFatErr KeepFirst(QFatVol* pVol, QFatVC* pVC, uint32_t dwKeep, ComCxt* pCxt)
{
    uint32_t dwSeen = 0;
    int32_t dwRuns = 0;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        QFatVCE& run = pVC->pVCE[i];
        uint32_t dwKept = dwSeen >= dwKeep ? 0 : (dwKeep - dwSeen < run.dwCount ? dwKeep - dwSeen : run.dwCount);
        dwSeen += run.dwCount;
        if (dwKept < run.dwCount) {
            QFatErr r = _addClusters(pVol, run.dwCluster + dwKept, run.dwCount - dwKept, false, true, pCxt);
            if (r < 0)
                return r;
        }
        run.dwCount = dwKept;
        if (dwKept > 0)
            dwRuns = i + 1;
    }
    pVC->dwValidEntryCount = dwRuns;
    pVC->dwTotalClusterCount = dwKeep < dwSeen ? dwKeep : dwSeen;
    return QFAT_OK;
}

QFatErr RemoveVC(QFatVol* pVol, const QFatVC* pVC, ComCxt* pCxt)
{
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        QFatErr r = _removeClusters(pVol, pVC->pVCE[i].dwCluster, pVC->pVCE[i].dwCount, pCxt);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

// Not enough cached: the FAT is searched, and what that search found beyond the request
// is kept.
QFatErr AllocateFromFat(QFatVol* pVol, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint, ComCxt* pCxt)
{
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_NONE, pCxt);
    if (r < 0)
        return r;
    r = QFATFS_GetFreeClusters(Geo(pVol), dwCount, pVC, dwHint, true, pCxt);
    if (r >= 0) {
        if (pVC->dwTotalClusterCount > dwCount) {
            r = KeepFirst(pVol, pVC, dwCount, pCxt);
            if (r < 0)
                return r;
        }
        r = RemoveVC(pVol, pVC, pCxt);
        return r < 0 ? r : QFAT_DONE;
    }
    if (r != QFAT_ENOSPC)
        return r;
    QFatErr r2 = RemoveVC(pVol, pVC, pCxt);
    if (!VC_IS_EMPTY(pVC))
        Geo(pVol)->stVolInfoCache.dwFreeClusterHint = VC_LAST_CLUSTER(pVC) + 1;
    return r2 < 0 ? r2 : QFAT_ENOSPC;
}

QFatErr AllocateFromCache(QFatVol* pVol, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint, ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    uint32_t dwTaken = 0;
    while (dwTaken < dwCount && !VC_IS_FULL(pVC)) {
        QFatVCE run{};
        QFatErr r = _getClusters(pVol, dwHint, dwCount - dwTaken, &run, pCxt);
        if (r < 0)
            return r;
        AppendRun(pVC, run);
        dwTaken += run.dwCount;
        dwHint = run.dwCluster + run.dwCount;
        if (dwHint - 1 == LastCluster(pVI))
            dwHint = 2;
    }
    if (!VC_IS_EMPTY(pVC))
        pVI->stVolInfoCache.dwFreeClusterHint = VC_LAST_CLUSTER(pVC) + 1;
    return dwTaken == dwCount ? QFAT_DONE : QFAT_ENOSPC;
}

// Takes up to dwWant clusters inside [dwFrom, dwTo], from the first of these that serves:
// a run at or after the hint that holds them all by dwTo, the run holding [dwFrom, dwFrom +
// dwWant), a run that begins before dwFrom and ends inside the range, the first run that
// begins inside it.
QFatErr _getClustersFromTo(QFatVol* pVol, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, uint32_t dwWant,
                           QFatVCE* pTaken, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (dwHint < dwFrom || dwHint > dwTo)
        dwHint = dwFrom;
    const uint64_t llRange = static_cast<uint64_t>(dwTo) - dwFrom + 1;
    if (dwWant > llRange)
        dwWant = static_cast<uint32_t>(llRange);
    const uint64_t llWantEnd = static_cast<uint64_t>(dwFrom) + dwWant;
    _FCCEntry* e = RunAtOrAfter(pRec, dwHint);
    if (e != nullptr && Count(e) >= dwWant && static_cast<uint64_t>(First(e)) + dwWant - 1 <= dwTo) {
        *pTaken = QFatVCE{First(e), dwWant};
    } else if ((e = RunAtOrBefore(pRec, dwFrom)) != nullptr && End(e) >= llWantEnd) {
        *pTaken = QFatVCE{dwFrom, dwWant};
    } else if (e != nullptr && First(e) < dwFrom && End(e) > dwFrom) {
        *pTaken = QFatVCE{dwFrom, End(e) - dwFrom};
    } else if ((e = RunAtOrAfter(pRec, dwFrom)) != nullptr && First(e) <= dwTo) {
        uint64_t llFit = static_cast<uint64_t>(dwTo) - First(e) + 1;
        uint32_t n = Count(e) < llFit ? Count(e) : static_cast<uint32_t>(llFit);
        *pTaken = QFatVCE{First(e), n < dwWant ? n : dwWant};
    } else {
        return QFAT_ENOENT;
    }
    return _removeEntry(pVol, e, pTaken->dwCluster, pTaken->dwCount, pCxt);
}

QFatErr ReadNext(QFatVol* pVol, uint32_t dwCluster, uint32_t* pdwNext, ComCxt* pCxt)
{
    return QFATFS_GetNextCluster(Geo(pVol), dwCluster, pdwNext, pCxt);
}

// Frees the rest of a chain from dwNext into the cache, a working VC at a time. The walk
// is bounded by the volume's cluster count: a longer chain can only be a cycle.
QFatErr FreeChainFrom(QFatVol* pVol, uint32_t dwNext, QFatCacheFlag dwFlag, uint32_t* pdwCount, uint32_t* pdwFirst,
                      ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    LocalVC work(FCC_SYNC_VC_RUNS, pCxt);
    if (!work.Ok())
        return QFAT_ENOMEM;
    QFatVC* pWork = work.Get();
    while (IsDataCluster(pVI, dwNext)) {
        VC_INIT(pWork, VC_NO_OFFSET);
        QFatErr r = QFATFS_GetVectoredCluster(pVI, dwNext, 0, pWork, false, pCxt);
        if (r < 0)
            return r;
        if (VC_IS_EMPTY(pWork) || *pdwCount + pWork->dwTotalClusterCount > pVI->dwClusterCount)
            return QFAT_EFAT;
        r = ReadNext(pVol, VC_LAST_CLUSTER(pWork), &dwNext, pCxt);
        if (r < 0)
            return r;
        r = _addAndDeallocateClustersVC(pVol, pWork, dwFlag, pCxt);
        if (r < 0)
            return r;
        *pdwCount += pWork->dwTotalClusterCount;
        if (*pdwFirst == 0)
            *pdwFirst = pWork->pVCE[0].dwCluster;
    }
    return QFAT_OK;
}

// Counts the free entries of a stretch of the FAT whose first entry is cluster dwFirst, up
// to dwLastIndex, and caches every maximal run of free entries as a clean run. A full pool
// only keeps fewer runs, so failures to cache are not failures of the count.
uint32_t _getFreeClusterCount(QFatVol* pVol, uint32_t dwFirst, const uint8_t* pBuff, uint32_t dwLastIndex,
                              uint32_t (*pfEntry)(const uint8_t*, uint32_t), ComCxt* pCxt)
{
    uint32_t dwFree = 0, dwRunStart = 0, dwRunLength = 0;
    for (uint32_t i = 0; i <= dwLastIndex; ++i) {
        bool bFree = dwFirst + i >= 2 && pfEntry(pBuff, i) == 0;
        if (bFree) {
            dwRunStart = dwRunLength == 0 ? dwFirst + i : dwRunStart;
            ++dwRunLength;
            ++dwFree;
        }
        if ((!bFree || i == dwLastIndex) && dwRunLength > 0) {
            _addClusters(pVol, dwRunStart, dwRunLength, false, false, pCxt);
            dwRunLength = 0;
        }
    }
    return dwFree;
}

uint32_t Fat16Entry(const uint8_t* pBuff, uint32_t i) { return le16_get(pBuff + 2 * i); }
uint32_t Fat32Entry(const uint8_t* pBuff, uint32_t i) { return le32_get(pBuff + 4 * i) & 0x0FFFFFFF; }

uint32_t _getFreeClusterCount16(QFatVol* pVol, uint32_t dwFirst, const uint8_t* pBuff, uint32_t dwLastIndex,
                                ComCxt* pCxt)
{
    return _getFreeClusterCount(pVol, dwFirst, pBuff, dwLastIndex, Fat16Entry, pCxt);
}
uint32_t _getFreeClusterCount32(QFatVol* pVol, uint32_t dwFirst, const uint8_t* pBuff, uint32_t dwLastIndex,
                                ComCxt* pCxt)
{
    return _getFreeClusterCount(pVol, dwFirst, pBuff, dwLastIndex, Fat32Entry, pCxt);
}

// Reads dwCount FAT sectors from dwSector through the sector cache and counts them with
// feeding; entries past the volume's last cluster are not counted.
QFatErr CountFatSectors(QFatVol* pVol, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff, uint32_t* pdwFree,
                        ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    if (QFATFS_ReadWriteSectors(pVI, dwSector, dwCount, pBuff, QFAT_CACHE_DATA_FAT, nullptr, true, pCxt) != dwCount)
        return QFAT_EIO;
    uint32_t dwFirst = (dwSector - pVI->dwFirstFatSector) << pVI->wClusterPerFatSectorBits;
    if (dwFirst > LastCluster(pVI))
        return QFAT_OK;
    uint32_t dwEntries = static_cast<uint32_t>(dwCount) << pVI->wClusterPerFatSectorBits;
    uint32_t dwLastIndex = dwFirst + dwEntries - 1 > LastCluster(pVI) ? LastCluster(pVI) - dwFirst : dwEntries - 1;
    *pdwFree += pVI->dwFatType == QFAT_FAT32 ? _getFreeClusterCount32(pVol, dwFirst, pBuff, dwLastIndex, pCxt)
                                             : _getFreeClusterCount16(pVol, dwFirst, pBuff, dwLastIndex, pCxt);
    return QFAT_OK;
}

FCCVolInfo* _getFreeFCCVIStatic()
{
    EssList* p = ESS_LIST_REMOVE_HEAD(&g_pFCC->slFreeFCCVI);
    return p == nullptr ? nullptr : ESS_LIST_GET_ENTRY(p, FCCVolInfo, slFree);
}

void _releaseFCCVIStatic(FCCVolInfo* pRec) { ESS_LIST_ADD_HEAD(&g_pFCC->slFreeFCCVI, &pRec->slFree); }

QFatErr _initFCCVI(FCCVolInfo* pRec)
{
    pRec->dwFreeClusterCount = 0;
    ESS_DLIST_INIT(&pRec->dlDirtyList);
    if (EssRBTree2_Init(&pRec->stRBTreeClusterHead) != 0 || EssRBTree2_Init(&pRec->stRBTreeContCountHead) != 0)
        return QFAT_EPROG;
    return QFAT_OK;
}

QFatErr _initFCCVIStorageStatic()
{
    g_pFCC->pFCCVI = new (std::nothrow) FCCVolInfo[FCC_VOLUME_COUNT];
    if (g_pFCC->pFCCVI == nullptr)
        return QFAT_ENOMEM;
    ESS_LIST_INIT(&g_pFCC->slFreeFCCVI);
    for (uint32_t i = FCC_VOLUME_COUNT; i-- > 0;)
        _releaseFCCVIStatic(&g_pFCC->pFCCVI[i]);
    return QFAT_OK;
}

void _terminateFCCVIStorageStatic()
{
    delete[] g_pFCC->pFCCVI;
    g_pFCC->pFCCVI = nullptr;
}

}  // namespace

QFatErr qfat_fcc_init()
{
    if (g_pFCC != nullptr)
        return QFAT_OK;
    g_pFCC = new (std::nothrow) _FCCMain{};
    if (g_pFCC == nullptr)
        return QFAT_ENOMEM;
    g_pFCC->pEntries = new (std::nothrow) _FCCEntry[FCC_ENTRY_COUNT];
    if (g_pFCC->pEntries == nullptr || _initFCCVIStorageStatic() < 0) {
        qfat_fcc_terminate();
        return QFAT_ENOMEM;
    }
    ESS_DLIST_INIT(&g_pFCC->dlFree);
    ESS_DLIST_INIT(&g_pFCC->dlValid);
    for (uint32_t i = 0; i < FCC_ENTRY_COUNT; ++i) {
        _FCCEntry* e = &g_pFCC->pEntries[i];
        e->pVol = nullptr;
        ESS_DLIST_INIT(&e->dlDirty);
        ESS_DLIST_ADD_TAIL(&g_pFCC->dlFree, &e->dlList);
    }
    return QFAT_OK;
}

QFatErr qfat_fcc_terminate()
{
    if (g_pFCC == nullptr)
        return QFAT_OK;
    _terminateFCCVIStorageStatic();
    delete[] g_pFCC->pEntries;
    delete g_pFCC;
    g_pFCC = nullptr;
    return QFAT_OK;
}

QFatErr qfat_fcc_mount(QFatVol* pVol)
{
    pVol->stAddon.pFCC = nullptr;
    if (g_pFCC == nullptr || (pVol->dwFlag & VOL_RDONLY) != 0)
        return QFAT_OK;
    FCCVolInfo* pRec = _getFreeFCCVIStatic();
    if (pRec == nullptr)
        return QFAT_ENOENT;
    if (_initFCCVI(pRec) < 0) {
        _releaseFCCVIStatic(pRec);
        return QFAT_EPROG;
    }
    pVol->stAddon.pFCC = pRec;
    pVol->dwFlag |= VOL_ADDON_FCC;
    return QFAT_OK;
}

QFatErr qfat_fcc_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec == nullptr)
        return QFAT_OK;
    bool bForce = (dwFlag & QFAT_UMOUNT_FORCE) != 0;
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_SYNC | (bForce ? QFAT_CACHE_FORCE : 0), pCxt);
    if (r < 0 && !bForce)
        return r;
    while (!EssRBTree2_IsEmpty(&pRec->stRBTreeClusterHead)) {
        r = _updateEntry(pVol, OfClusterNode(ESS_RBTREE2_LEFT_MOST(&pRec->stRBTreeClusterHead)), 0, 0, false, pCxt);
        if (r < 0)
            return r;
    }
    pRec->dwFreeClusterCount = 0;
    ESS_DLIST_INIT(&pRec->dlDirtyList);
    _releaseFCCVIStatic(pRec);
    pVol->stAddon.pFCC = nullptr;
    pVol->dwFlag &= ~VOL_ADDON_FCC;
    return QFAT_OK;
}

// A run leaves the dirty list only once its write has succeeded: a failed write leaves it
// dirty for the next synchronisation instead of losing the freed clusters.
QFatErr qfat_fcc_syncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec == nullptr || ESS_DLIST_IS_EMPTY(&pRec->dlDirtyList))
        return QFAT_OK;
    LocalVC work(FCC_SYNC_VC_RUNS, pCxt);
    if (!work.Ok())
        return QFAT_ENOMEM;
    QFatVC* pVC = work.Get();
    FatDeallocateFlag dwFA = (dwFlag & QFAT_CACHE_FORCE) != 0 ? FAT_DEALLOCATE_FORCE : FAT_ALLOCATE_NONE;
    QFatCacheFlag dwCF = dwFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_SYNC;
    while (!ESS_DLIST_IS_EMPTY(&pRec->dlDirtyList)) {
        VC_INIT(pVC, VC_NO_OFFSET);
        _FCCEntry* pBatch[FCC_SYNC_VC_RUNS];
        int32_t n = 0;
        EssDList* pos = nullptr;
        ESS_DLIST_FOR_EACH(pos, &pRec->dlDirtyList)
        {
            if (n == FCC_SYNC_VC_RUNS)
                break;
            _FCCEntry* e = ESS_DLIST_GET_ENTRY(pos, _FCCEntry, dlDirty);
            pBatch[n++] = e;
            pVC->pVCE[pVC->dwValidEntryCount++] = QFatVCE{First(e), Count(e)};
            pVC->dwTotalClusterCount += Count(e);
        }
        uint32_t dwFreed = 0;
        QFatErr r = QFATFS_FreeClusterVC(Geo(pVol), pVC, &dwFreed, dwFA, dwCF, nullptr, pCxt);
        if (r < 0)
            return r;
        for (int32_t i = 0; i < n; ++i)
            ESS_DLIST_DEL_INIT(&pBatch[i]->dlDirty);
    }
    return QFAT_OK;
}

QFatErr qfat_fcc_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                 uint32_t* pdwFreeCount, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    *pdwFreeCount = 0;
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec == nullptr)
        return QFAT_OK;
    QFatErr r = pRec->dwFreeClusterCount < dwCount ? AllocateFromFat(pVol, dwCount, pVC, dwHint, pCxt)
                                                   : AllocateFromCache(pVol, dwCount, pVC, dwHint, pCxt);
    if (r >= 0 || (r == QFAT_ENOSPC && VC_IS_FULL(pVC)))
        *pdwFreeCount = pVC->dwTotalClusterCount;
    return r;
}

QFatErr qfat_fcc_getFreeClustersFromTo(QFatVol* pVol, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount,
                                       QFatVC* pVC, uint32_t* pdwFreeCount, ComCxt* pCxt)
{
    *pdwFreeCount = 0;
    if (Rec(pVol) == nullptr)
        return QFAT_OK;
    if (VC_IS_FULL(pVC))
        return QFAT_ENOSPC;
    const int32_t dwRuns = pVC->dwValidEntryCount;
    const uint32_t dwTotal = pVC->dwTotalClusterCount,
                   dwLastRun = VC_IS_EMPTY(pVC) ? 0 : pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount;
    QFatErr r = QFAT_OK;
    uint32_t dwFound = 0;
    while (dwFound < dwCount && !VC_IS_FULL(pVC)) {
        QFatVCE run{};
        r = _getClustersFromTo(pVol, dwHint, dwFrom, dwTo, dwCount - dwFound, &run, pCxt);
        if (r < 0)
            break;
        AppendRun(pVC, run);
        dwFound += run.dwCount;
        dwHint = run.dwCluster + run.dwCount;
    }
    if (r == QFAT_ENOENT) {
        // What the cache gave is free in the FAT again for the search to find.
        pVC->dwValidEntryCount = dwRuns;
        pVC->dwTotalClusterCount = dwTotal;
        if (dwRuns > 0)
            pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount = dwLastRun;
        dwFound = 0;
        r = QFATFS_GetFreeClustersFromTo(Geo(pVol), dwHint, dwFrom, dwTo, dwCount, pVC, &dwFound, false, pCxt);
        if (r < 0 && r != QFAT_ENOSPC)
            return r;
        // The search can find clusters that clean cached runs still hold.
        QFatErr r2 = RemoveVC(pVol, pVC, pCxt);
        if (r2 < 0)
            return r2;
    } else if (r < 0) {
        return r;
    }
    if (!VC_IS_EMPTY(pVC))
        Geo(pVol)->stVolInfoCache.dwFreeClusterHint = VC_LAST_CLUSTER(pVC) + 1;
    *pdwFreeCount = dwFound;
    return dwFound == dwCount ? QFAT_DONE : QFAT_ENOSPC;
}

QFatErr qfat_fcc_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t* pdwFirstCluster, uint32_t,
                                   uint32_t* pdwDeallocCount, QFatVC* pVC, uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag,
                                   ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    FatVolInfo* pVI = Geo(pVol);
    if (Rec(pVol) == nullptr)
        return QFAT_OK;
    bool bHasVC = pVC != nullptr && !VC_IS_EMPTY(pVC);
    if ((dwCacheFlag & QFAT_CACHE_SYNC) != 0) {
        for (int32_t i = 0; bHasVC && i < pVC->dwValidEntryCount; ++i) {
            QFatErr r = _addClusters(pVol, pVC->pVCE[i].dwCluster, pVC->pVCE[i].dwCount, false, false, pCxt);
            if (r == QFAT_ENOENT)
                break;
            if (r < 0)
                return r;
        }
        return QFAT_OK;
    }
    if (NodeIsDir(pNode))
        dwCacheFlag |= QFAT_CACHE_DATA_DE;
    uint32_t dwNext = 0, dwCount = 0, dwFirst = 0;
    QFatErr r = QFAT_OK;
    if (bHasVC) {
        r = ReadNext(pVol, VC_LAST_CLUSTER(pVC), &dwNext, pCxt);
        if (r >= 0)
            r = _addAndDeallocateClustersVC(pVol, pVC, dwCacheFlag, pCxt);
        dwFirst = pVC->pVCE[0].dwCluster;
        dwCount = pVC->dwTotalClusterCount;
    } else if (IsDataCluster(pVI, dwNewEOC)) {
        r = ReadNext(pVol, dwNewEOC, &dwNext, pCxt);
    } else {
        dwNext = *pdwFirstCluster;
    }
    if (r >= 0)
        r = FreeChainFrom(pVol, dwNext, dwCacheFlag, &dwCount, &dwFirst, pCxt);
    if (r < 0)
        return r;
    r = QFATFS_IncFreeClusterCount(pVI, dwCount, pCxt);
    if (r < 0)
        return r;
    if (IsDataCluster(pVI, dwNewEOC)) {
        r = QFATFS_UpdateCluster(pVI, dwNewEOC, pVI->dwEOC, dwCacheFlag, pNode, pCxt);
        if (r < 0 && (dwFAFlag & FAT_DEALLOCATE_FORCE) == 0)
            return r;
    }
    if (dwFirst != 0) {
        pVI->stVolInfoCache.dwFreeClusterHint = dwFirst;
        *pdwFirstCluster = dwFirst;
    }
    *pdwDeallocCount = dwCount;
    return QFAT_DONE;
}

QFatErr qfat_fcc_getFCCOfSector(QFatVol* pVol, uint32_t dwSector, uint32_t* pdwCount, ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec == nullptr)
        return QFAT_OK;
    uint32_t c = (dwSector - pVI->dwFirstFatSector) << pVI->wClusterPerFatSectorBits;
    uint32_t n = static_cast<uint32_t>(pVI->wClusterPerFatSector);
    _FCCEntry* e = RunAtOrBefore(pRec, c);
    if (e != nullptr && End(e) >= c + n) {
        *pdwCount = n;
        return QFAT_DONE;
    }
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_NONE, pCxt);
    if (r < 0)
        return r;
    LocalBuffer buf(static_cast<uint32_t>(pVI->dwSectorSize), pCxt);
    if (!buf.Ok())
        return QFAT_ENOMEM;
    *pdwCount = 0;
    r = CountFatSectors(pVol, dwSector, 1, buf.As<uint8_t>(), pdwCount, pCxt);
    return r < 0 ? r : QFAT_DONE;
}

// Counting the FAT feeds the cache with every free run it meets. A failed count is
// reported, and the core counts on its own, rather than leaving the count unknown behind a
// success.
QFatErr qfat_fcc_getVolumeStatus(QFatVol* pVol, ComCxt* pCxt)
{
    FatVolInfo* pVI = Geo(pVol);
    if (Rec(pVol) == nullptr || pVI->stVolInfoCache.dwFreeClusterCount != QFATFS_FREE_CLUSTER_INVALID)
        return QFAT_OK;
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_NONE, pCxt);
    if (r >= 0)
        r = QFATFS_SyncVol(pVI, QFAT_CACHE_SYNC, pCxt);
    if (r < 0)
        return r;
    LocalBuffer buf(FCC_STATUS_BUFFER_SIZE, pCxt);
    if (!buf.Ok())
        return QFAT_ENOMEM;
    int32_t dwChunk = static_cast<int32_t>(FCC_STATUS_BUFFER_SIZE / static_cast<uint32_t>(pVI->dwSectorSize));
    uint32_t dwFree = 0;
    for (uint32_t s = 0; s < pVI->dwFatSize; s += static_cast<uint32_t>(dwChunk)) {
        int32_t n =
            pVI->dwFatSize - s < static_cast<uint32_t>(dwChunk) ? static_cast<int32_t>(pVI->dwFatSize - s) : dwChunk;
        r = CountFatSectors(pVol, pVI->dwFirstFatSector + s, n, buf.As<uint8_t>(), &dwFree, pCxt);
        if (r < 0)
            return r;
    }
    pVI->stVolInfoCache.dwFreeClusterCount = dwFree;
    return QFAT_DONE;
}

QFatErr qfat_fcc_addFreeClusters(QFatVol* pVol, uint32_t dwCluster, uint32_t dwCount, ComCxt* pCxt)
{
    if (Rec(pVol) == nullptr)
        return QFAT_OK;
    QFatErr r = _addClusters(pVol, dwCluster, dwCount, false, false, pCxt);
    return r == QFAT_ENOENT ? QFAT_OK : r;
}

QFatErr qfat_fcc_addFreeClustersVC(QFatVol* pVol, QFatVC* pVC, ComCxt* pCxt)
{
    if (Rec(pVol) == nullptr)
        return QFAT_OK;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        QFatErr r = _addClusters(pVol, pVC->pVCE[i].dwCluster, pVC->pVCE[i].dwCount, true, true, pCxt);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

int32_t qfat_fcc_getRuns(QFatVol* pVol, FccRun* pRuns, int32_t dwMax)
{
    FCCVolInfo* pRec = Rec(pVol);
    if (pRec == nullptr)
        return 0;
    int32_t n = 0;
    for (_FCCEntry* e = RunAtOrAfter(pRec, 0); e != nullptr && n < dwMax; e = RunAtOrAfter(pRec, End(e)))
        pRuns[n++] = FccRun{First(e), Count(e), IsDirty(e)};
    return n;
}
