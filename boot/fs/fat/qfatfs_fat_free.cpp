#include <cstring>

#include "qfat_common.h"
#include "qfatfs_cache.h"
#include "qfatfs_fat.h"
#include "qfatfs_fat_sector.h"

namespace {
bool Forced(FatDeallocateFlag f) { return (f & FAT_DEALLOCATE_FORCE) != 0; }

// Writes free into entries one cluster at a time, holding a FAT sector until the next
// cluster's entry lies elsewhere.
class ClusterFreer {
public:
    ClusterFreer(FatVolInfo* pVI, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode)
        : pVI_(pVI),
          dwFlag_(dwFlag),
          h_(pVI, dwCacheFlag | QFAT_CACHE_DATA_FAT, dwCacheFlag | QFAT_CACHE_DATA_FAT | QFAT_CACHE_DIRTY, pNode)
    {}

    QFatErr Free(uint32_t x)
    {
        if (!h_.Holds(x)) {
            QFatErr r = h_.Release();
            if (r < 0 && !Forced(dwFlag_))
                return r;
            r = h_.Take(x);
            if (r < 0)
                return Forced(dwFlag_) ? QFAT_OK : r;
        }
        h_.Set(x, 0);
        if ((dwFlag_ & FAT_DEALLOCATE_DISCARD_CACHE) != 0)
            qfat_fs_cache_discard(pVI_, FirstSectorOfCluster(pVI_, x), pVI_->wSectorPerCluster);
        ++dwFreed_;
        return QFAT_OK;
    }
    QFatErr Finish()
    {
        QFatErr r = h_.Release();
        return Forced(dwFlag_) ? QFAT_OK : r;
    }
    uint32_t Freed() const { return dwFreed_; }

private:
    FatVolInfo* pVI_;
    FatDeallocateFlag dwFlag_;
    FatSectorHolder h_;
    uint32_t dwFreed_ = 0;
};

struct FatSparseCluster {
    int32_t dwSC1Count;
    int32_t dwSC2Count;
    uint32_t pdwSC1[FAT_SC1_MAX];
    uint32_t pdwSC2[FAT_SC2_MAX];
};

struct DeallocArgs {
    FatVolInfo* pVI;
    FatDeallocateFlag dwFlag;
    QFatCacheFlag dwCacheFlag;
    QFatNode* pNode;
};

QFatErr FreeVC(const DeallocArgs& a, QFatVC* pVC, uint32_t* pdwFreed)
{
    uint32_t n = 0;
    QFatErr r = qfat_fs_fat_freeClustersVC(a.pVI, pVC, &n, a.dwFlag, a.dwCacheFlag, a.pNode);
    *pdwFreed += n;
    return r;
}

QFatErr WalkSegment(const DeallocArgs& a, QFatVC* pWork, uint32_t dwFrom)
{
    VC_INIT(pWork, VC_NO_OFFSET);
    return qfat_fs_fat_getVectoredCluster(a.pVI, dwFrom, 0, false, pWork);
}

// Maps the chain from its first cluster into groups of segments. The map is bounded: a
// chain that needs more than it holds, or more clusters than the volume has, can only be
// a cycle of a corrupt FAT and is reported as QFAT_EFAT (forced: taken as its end).
QFatErr buildSparseClusterMap(const DeallocArgs& a, FatSparseCluster* pSC, QFatVC* pWork, uint32_t dwFirst)
{
    uint32_t cur = dwFirst;
    uint64_t walked = 0;
    for (int32_t g = 0; g < FAT_SC1_MAX; ++g) {
        pSC->pdwSC1[g] = cur;
        pSC->pdwSC2[0] = cur;
        for (int32_t s = 0;; ++s) {
            pSC->dwSC1Count = g + 1;
            pSC->dwSC2Count = s + 1;
            QFatErr r = WalkSegment(a, pWork, cur);
            if (r < 0)
                return Forced(a.dwFlag) ? QFAT_OK : r;
            walked += pWork->dwTotalClusterCount;
            if (walked > a.pVI->dwClusterCount)
                return Forced(a.dwFlag) ? QFAT_OK : QFAT_EFAT;
            r = a.pVI->pVolOp->pfGetNextCluster(a.pVI, VC_LAST_CLUSTER(pWork), &cur);
            if (r < 0)
                return r;
            if (a.pVI->pVolOp->pfIsEOF(cur))
                return QFAT_OK;
            if (s + 1 == FAT_SC2_MAX)
                break;
            pSC->pdwSC2[s + 1] = cur;
        }
    }
    return Forced(a.dwFlag) ? QFAT_OK : QFAT_EFAT;
}

// Walks a full group again, recording each segment's first cluster; the group's last
// segment stays in the working VC.
QFatErr buildSparseClusterMapLv2(const DeallocArgs& a, FatSparseCluster* pSC, QFatVC* pWork, int32_t g)
{
    uint32_t cur = pSC->pdwSC1[g];
    for (int32_t s = 0; s < FAT_SC2_MAX; ++s) {
        pSC->pdwSC2[s] = cur;
        pSC->dwSC2Count = s + 1;
        QFatErr r = WalkSegment(a, pWork, cur);
        if (r < 0)
            return r;
        if (s + 1 == FAT_SC2_MAX)
            break;
        r = a.pVI->pVolOp->pfGetNextCluster(a.pVI, VC_LAST_CLUSTER(pWork), &cur);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

QFatErr FreeFromEnd(const DeallocArgs& a, FatSparseCluster* pSC, QFatVC* pWork, uint32_t* pdwFreed)
{
    QFatErr r = FreeVC(a, pWork, pdwFreed);
    if (r < 0)
        return r;
    for (int32_t g = pSC->dwSC1Count - 1; g >= 0; --g) {
        if (g != pSC->dwSC1Count - 1) {
            r = buildSparseClusterMapLv2(a, pSC, pWork, g);
            if (r < 0)
                return r;
            r = FreeVC(a, pWork, pdwFreed);
            if (r < 0)
                return r;
        }
        for (int32_t s = pSC->dwSC2Count - 2; s >= 0; --s) {
            r = WalkSegment(a, pWork, pSC->pdwSC2[s]);
            if (r < 0)
                return r;
            r = FreeVC(a, pWork, pdwFreed);
            if (r < 0)
                return r;
        }
    }
    return QFAT_OK;
}

QFatErr deallocateWithSC(const DeallocArgs& a, QFatVC* pVC, uint32_t dwFirst, uint32_t* pdwFreed)
{
    ComCxt* cxt = a.pVI->pCxt;
    auto* sc = static_cast<FatSparseCluster*>(qfat_common_localMalloc(sizeof(FatSparseCluster), cxt));
    if (sc == nullptr)
        return QFAT_ENOMEM;
    QFatVCE* runs = nullptr;
    QFatVC own{QFATFS_DEALLOC_VC_RUNS, VC_NO_OFFSET, 0, 0, nullptr};
    QFatVC* work = pVC;
    if (work == nullptr) {
        runs = static_cast<QFatVCE*>(qfat_common_localMalloc(sizeof(QFatVCE) * QFATFS_DEALLOC_VC_RUNS, cxt));
        own.pVCE = runs;
        work = &own;
    }
    QFatErr r = runs == nullptr && pVC == nullptr ? QFAT_ENOMEM : buildSparseClusterMap(a, sc, work, dwFirst);
    if (r >= 0)
        r = FreeFromEnd(a, sc, work, pdwFreed);
    qfat_common_localFree(runs, sizeof(QFatVCE) * QFATFS_DEALLOC_VC_RUNS, cxt);
    qfat_common_localFree(sc, sizeof(FatSparseCluster), cxt);
    return r;
}

void adjustVC(QFatVC* pVC, int32_t i, uint32_t j)
{
    if (i == 0 && j == 0)
        return;
    pVC->dwValidEntryCount = i + (j > 0 ? 1 : 0);
    if (j > 0)
        pVC->pVCE[i].dwCount = j;
    pVC->dwTotalClusterCount = 0;
    for (int32_t k = 0; k < pVC->dwValidEntryCount; ++k)
        pVC->dwTotalClusterCount += pVC->pVCE[k].dwCount;
}

QFatErr EndChainAt(const DeallocArgs& a, uint32_t dwPrevEOF)
{
    return a.pVI->pVolOp->pfUpdateCluster(a.pVI, dwPrevEOF, a.pVI->dwEOC, a.dwCacheFlag, a.pNode);
}

QFatErr deallocateClusterVC(DeallocArgs a, uint32_t dwPrevEOF, int32_t i, uint32_t j, QFatVC* pVC, uint32_t* pdwFreed,
                            uint32_t* pdwFirstFreed)
{
    adjustVC(pVC, i, j);
    *pdwFreed = 0;
    if (pdwFirstFreed != nullptr)
        *pdwFirstFreed = pVC->pVCE[0].dwCluster;
    uint32_t next = 0;
    QFatErr r = a.pVI->pVolOp->pfGetNextCluster(a.pVI, VC_LAST_CLUSTER(pVC), &next);
    if (r < 0)
        return r;
    a.dwCacheFlag |= QFAT_CACHE_DATA_FAT;
    if (a.pVI->pVolOp->pfIsEOF(next) || qfat_fs_fat_isBad(a.pVI, next)) {
        r = FreeVC(a, pVC, pdwFreed);
    } else if (next == 0) {
        r = Forced(a.dwFlag) ? FreeVC(a, pVC, pdwFreed) : QFAT_OK;
    } else {
        r = deallocateWithSC(a, nullptr, next, pdwFreed);
        if (r >= 0 || Forced(a.dwFlag))
            r = FreeVC(a, pVC, pdwFreed);
    }
    if (r < 0 && !Forced(a.dwFlag))
        return r;
    return dwPrevEOF != 0 ? EndChainAt(a, dwPrevEOF) : r;
}

QFatErr deallocateCluster(const DeallocArgs& a, uint32_t dwPrevEOF, uint32_t dwFirst, uint32_t* pdwFreed,
                          uint32_t* pdwFirstFreed)
{
    *pdwFreed = 0;
    *pdwFirstFreed = 0;
    if (dwFirst == 0) {
        QFatErr r = a.pVI->pVolOp->pfGetNextCluster(a.pVI, dwPrevEOF, &dwFirst);
        if (r < 0)
            return r;
        if (a.pVI->pVolOp->pfIsEOF(dwFirst))
            return EndChainAt(a, dwPrevEOF);
    }
    *pdwFirstFreed = dwFirst;
    ComCxt* cxt = a.pVI->pCxt;
    auto* runs = static_cast<QFatVCE*>(qfat_common_localMalloc(sizeof(QFatVCE) * QFATFS_DEALLOC_VC_RUNS, cxt));
    if (runs == nullptr)
        return QFAT_ENOMEM;
    QFatVC vc{QFATFS_DEALLOC_VC_RUNS, VC_NO_OFFSET, 1, 1, runs};
    runs[0] = QFatVCE{dwFirst, 1};
    QFatErr r = deallocateClusterVC(a, 0, 0, 1, &vc, pdwFreed, nullptr);
    if (r >= 0 && dwPrevEOF != 0)
        r = EndChainAt(a, dwPrevEOF);
    qfat_common_localFree(runs, sizeof(QFatVCE) * QFATFS_DEALLOC_VC_RUNS, cxt);
    return r;
}
}  // namespace

QFatErr qfat_fs_fat_freeClustersVC(FatVolInfo* pVI, QFatVC* pVC, uint32_t* pdwFreed, FatDeallocateFlag dwFlag,
                                   QFatCacheFlag dwCacheFlag, QFatNode* pNode)
{
    ClusterFreer f(pVI, dwFlag, dwCacheFlag, pNode);
    for (int32_t i = pVC->dwValidEntryCount - 1; i >= 0; --i) {
        const QFatVCE& run = pVC->pVCE[i];
        for (uint32_t k = run.dwCount; k-- > 0;) {
            QFatErr r = f.Free(run.dwCluster + k);
            if (r < 0) {
                f.Finish();
                *pdwFreed = f.Freed();
                return r;
            }
        }
    }
    QFatErr r = f.Finish();
    *pdwFreed = f.Freed();
    return r;
}

QFatErr qfat_fs_fat_freeClusters(FatVolInfo* pVI, int32_t dwCount, const uint32_t* pClusters, QFatCacheFlag dwCacheFlag,
                                 FatDeallocateFlag dwFlag, QFatNode* pNode)
{
    if (dwCount <= 0)
        return QFAT_OK;
    ClusterFreer f(pVI, dwFlag, dwCacheFlag, pNode);
    for (int32_t i = dwCount - 1; i >= 0; --i) {
        QFatErr r = f.Free(pClusters[i]);
        if (r < 0) {
            f.Finish();
            return r;
        }
    }
    return f.Finish();
}

QFatErr qfat_fs_fat_deallocateClusterFromTo(FatVolInfo* pVI, uint32_t dwPostEOF, uint32_t dwFirst, uint32_t dwCount,
                                            uint32_t* pdwFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                            QFatNode* pNode)
{
    QFatVCE run{dwFirst, dwCount};
    QFatVC vc{1, VC_NO_OFFSET, dwCount, 1, &run};
    QFatErr r = qfat_fs_fat_freeClustersVC(pVI, &vc, pdwFreed, dwFlag, dwCacheFlag, pNode);
    if (r < 0 || dwPostEOF == 0)
        return r;
    return pVI->pVolOp->pfUpdateCluster(pVI, dwPostEOF, pVI->dwEOC, dwCacheFlag, pNode);
}

QFatErr qfat_fs_fat_deallocateCluster(FatVolInfo* pVI, int32_t dwCount, FatAllocate* pAlloc, uint32_t* pdwFreed,
                                      uint32_t* pdwFirstFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                      QFatNode* pNode)
{
    DeallocArgs a{pVI, dwFlag, dwCacheFlag, pNode};
    uint32_t freed = 0, first = 0;
    QFatVC* vc = pAlloc->pVC;
    QFatErr r = QFAT_OK;
    if (vc != nullptr && vc->dwTotalClusterCount >= static_cast<uint32_t>(dwCount) && vc->dwValidEntryCount > 0) {
        r = deallocateClusterVC(a, pAlloc->dwPrevEOF, 0, 0, vc, &freed, &first);
    } else {
        r = deallocateCluster(a, pAlloc->dwPrevEOF, pAlloc->dwFirstCluster, &freed, &first);
    }
    if (r < 0)
        return r;
    AddFreeClusters(pVI, freed);
    *pdwFreed += freed;
    if (first != 0) {
        pVI->stVolInfoCache.dwFreeClusterHint = first;
        if (pdwFirstFreed != nullptr)
            *pdwFirstFreed = first;
    }
    return r;
}

QFatErr qfat_fs_fat_deallocateWithSC(FatVolInfo* pVI, QFatVC* pVC, uint32_t dwFirst, uint32_t* pdwFreed,
                                     FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode)
{
    *pdwFreed = 0;
    return deallocateWithSC(DeallocArgs{pVI, dwFlag, dwCacheFlag, pNode}, pVC, dwFirst, pdwFreed);
}

QFatErr makeClusterChainRollBackVC(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwRunIndex, uint32_t dwOffsetInRun,
                                   QFatVC* pVC, QFatCacheFlag dwCacheFlag, QFatNode* pNode)
{
    DeallocArgs a{pVI, FAT_DEALLOCATE_FORCE, dwCacheFlag | QFAT_CACHE_FORCE, pNode};
    uint32_t freed = 0;
    if (dwRunIndex == 0 && dwOffsetInRun == 0)
        return dwPrevEOF != 0 ? EndChainAt(a, dwPrevEOF) : QFAT_OK;
    return deallocateClusterVC(a, dwPrevEOF, dwRunIndex, dwOffsetInRun, pVC, &freed, nullptr);
}
