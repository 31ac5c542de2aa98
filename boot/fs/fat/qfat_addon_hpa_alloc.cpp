// Cluster allocation on a volume with a hidden area. The area's files take clusters from its
// full FAT sectors, then from entirely free sectors it takes over (highest first), and only
// then, marked in the cluster map, from the rest of the volume. Other files take the normal
// area first and the area's free clusters last, which turns those sectors partial. Full
// sectors that empty are handed back.
#include <algorithm>

#include "qfat_addon_fcc.h"
#include "qfat_addon_hpa.h"
#include "qfat_addon_misc.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

enum class Pick { kFull, kNotFull };
enum class Order { kDown, kUp };

// A search's running state: clusters still wanted, found so far, into which list.
struct Want {
    uint32_t dwCount;
    QFatVC* pVC;
    uint32_t dwFound;
    bool Met() const { return dwFound == dwCount; }
};

// The free clusters of [from, to] through the free-cluster cache: QFAT_DONE when the request
// is met, QFAT_ENOSPC when the list is full, QFAT_OK to go on elsewhere.
QFatErr SearchRange(QFatVol* pVol, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, Want* pWant, ComCxt* pCxt)
{
    dwFrom = std::max(dwFrom, 2u);
    dwTo = std::min(dwTo, LastCluster(&pVol->stVolInfo));
    if (dwTo < dwFrom || pWant->Met())
        return pWant->Met() ? QFAT_DONE : QFAT_OK;
    uint32_t found = 0;
    const uint32_t hint = dwHint >= dwFrom && dwHint <= dwTo ? dwHint : dwFrom;
    QFatErr r = qfat_fcc_getFreeClustersFromTo(pVol, hint, dwFrom, dwTo, pWant->dwCount - pWant->dwFound, pWant->pVC,
                                               &found, pCxt);
    pWant->dwFound += found;
    if (pWant->Met())
        return QFAT_DONE;
    if (r < 0 && r != QFAT_ENOSPC)
        return r;
    return VC_IS_FULL(pWant->pVC) ? QFAT_ENOSPC : QFAT_OK;
}

// The FAT sectors of [from, to] of one kind, one sector's clusters at a time; the full
// ones not below the lowest full sector. Sectors where a file outside the area found
// clusters become partial.
QFatErr SearchSectors(QFatVol* pVol, Pick pick, Order order, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo,
                      Want* pWant, ComCxt* pCxt, bool bMakePartial = false)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    dwFrom = std::max(dwFrom, 2u);
    dwTo = std::min(dwTo, LastCluster(pVI));
    if (dwTo < dwFrom)
        return QFAT_OK;
    uint32_t low = FatSectorOfCluster(pVI, dwFrom);
    const uint32_t high = FatSectorOfCluster(pVI, dwTo);
    if (pick == Pick::kFull)
        low = std::max(low, VOL_HPA(pVol)->dwLowestFullHPASector);
    for (uint32_t k = 0; low <= high && k <= high - low; ++k) {
        const uint32_t s = order == Order::kDown ? high - k : low + k;
        if (qfat_hpa_isFullSector(pVol, s) != (pick == Pick::kFull))
            continue;
        const uint32_t before = pWant->dwFound;
        QFatErr r = SearchRange(pVol, dwHint, std::max(dwFrom, HpaFirstCluster(pVI, s)),
                                std::min(dwTo, HpaLastCluster(pVI, s)), pWant, pCxt);
        if (bMakePartial && pWant->dwFound > before)
            qfat_hpa_makePartialSector(pVol, s, pCxt);
        if (r != QFAT_OK)
            return r;
    }
    return QFAT_OK;
}

// Takes over the highest entirely free normal sector.
QFatErr Enlarge(QFatVol* pVol, uint32_t* pdwSector, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    for (uint32_t s = pVI->dwLVFSOFF; s >= pVI->dwFirstFatSector && s != 0; --s) {
        const uint32_t i = HpaIndex(pVI, s);
        if (HpaBit(pHPA->pBitmapFullHPA, i))
            continue;
        if (HpaBit(pHPA->pBitmapUpdated, i)) {
            QFatErr r = qfat_hpa_examineSector(pVol, s, pCxt);
            if (r < 0)
                return r;
        }
        if (!HpaBit(pHPA->pBitmapFree, i))
            continue;
        HpaSetBit(pHPA->pBitmapFullHPA, i);
        HpaClearBit(pHPA->pBitmapPartialHPA, i);
        HpaClearBit(pHPA->pBitmapFree, i);
        if (HpaCountsValid(pHPA))
            --pHPA->dwFreeFATSectorsNormal;
        pHPA->dwLowestFullHPASector = qfat_hpa_lowestFullSector(pHPA, pVI);
        pHPA->dwHighestFreeFullHPASector = std::max(pHPA->dwHighestFreeFullHPASector, s);
        *pdwSector = s;
        return qfat_hpa_storeFSM(pVol, s, s, pCxt);
    }
    return QFAT_ENOSPC;
}

bool FreeCountBelow(const QFatVol* pVol, uint32_t dwCount)
{
    const uint32_t f = pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount;
    return f != QFATFS_FREE_CLUSTER_INVALID && f < dwCount;
}

QFatErr AllocateForArea(QFatVol* pVol, uint32_t dwHint, Want* pWant, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    if (FreeCountBelow(pVol, pWant->dwCount))
        return QFAT_ENOSPC;
    const uint32_t start = IsDataCluster(pVI, dwHint) ? dwHint : pHPA->dwFreeClusterHint;
    // The area's own bookkeeping, from its cluster map up, is never handed out.
    const uint32_t top = pHPA->dwCMCluster - 1;
    QFatErr r = SearchSectors(pVol, Pick::kFull, Order::kDown, start, start, top, pWant, pCxt);
    if (r == QFAT_OK && pHPA->dwLowestFullHPASector <= pVI->dwLVFSOFF)
        r = SearchSectors(pVol, Pick::kFull, Order::kDown, start, HpaFirstCluster(pVI, pHPA->dwLowestFullHPASector),
                          std::min(start - 1, top), pWant, pCxt);
    if (!VC_IS_EMPTY(pWant->pVC))
        pHPA->dwFreeClusterHint = VC_LAST_CLUSTER(pWant->pVC);
    bool bGrew = false;
    while (r == QFAT_OK && !(pHPA->dwFlag & HPA_NO_FREE_CLUSTER)) {
        uint32_t s = 0;
        QFatErr e = Enlarge(pVol, &s, pCxt);
        if (e == QFAT_ENOSPC) {
            pHPA->dwFlag |= HPA_NO_FREE_CLUSTER;
            break;
        }
        if (e < 0) {
            r = e;
            break;
        }
        bGrew = true;
        r = SearchRange(pVol, HpaFirstCluster(pVI, s), HpaFirstCluster(pVI, s), std::min(HpaLastCluster(pVI, s), top),
                        pWant, pCxt);
    }
    if (r == QFAT_OK)
        r = SearchSectors(pVol, Pick::kNotFull, Order::kDown, 2, 2, top, pWant, pCxt);
    if (bGrew && r != QFAT_DONE)
        pHPA->dwFlag &= ~HPA_FREE_FAT_CHECKED;
    return r == QFAT_OK ? QFAT_ENOSPC : r;
}

QFatErr AllocateOutside(QFatVol* pVol, uint32_t dwHint, Want* pWant, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    FatVolInfo* pVI = &pVol->stVolInfo;
    QFatErr r = qfat_hpa_handBackFreeSectors(pVol, pCxt);
    if (r < 0)
        return r;
    if (FreeCountBelow(pVol, pWant->dwCount))
        return QFAT_ENOSPC;
    const uint32_t lowest = pHPA->dwLowestFullHPASector;
    const bool bFull = lowest <= pVI->dwLVFSOFF;
    const uint32_t limit = !bFull                            ? LastCluster(pVI)
                           : lowest == pVI->dwFirstFatSector ? 1
                                                             : HpaLastCluster(pVI, lowest - 1);
    uint32_t hint = dwHint;
    if (!IsDataCluster(pVI, hint))
        hint = IsDataCluster(pVI, pVI->stVolInfoCache.dwFreeClusterHint) ? pVI->stVolInfoCache.dwFreeClusterHint : 2;
    r = SearchRange(pVol, hint, hint, limit, pWant, pCxt);
    if (r == QFAT_OK && hint != 2)
        r = SearchRange(pVol, 2, 2, std::min(limit, hint - 1), pWant, pCxt);
    if (r == QFAT_OK && bFull && lowest < pVI->dwLVFSOFF)
        r = SearchSectors(pVol, Pick::kNotFull, Order::kUp, 2, HpaFirstCluster(pVI, lowest + 1), LastCluster(pVI),
                          pWant, pCxt);
    if (r == QFAT_OK && bFull)
        r = SearchSectors(pVol, Pick::kFull, Order::kUp, 2, HpaFirstCluster(pVI, lowest), LastCluster(pVI), pWant, pCxt,
                          true);
    if (r != QFAT_OK)
        return r;
    if (HpaCountsValid(pHPA))
        pVI->stVolInfoCache.dwFreeClusterCount = pWant->dwFound;
    return QFAT_ENOSPC;
}

// The FAT sectors a list of clusters touches.
template <typename F>
void ForEachSectorPiece(const FatVolInfo* pVI, const QFatVC* pVC, F&& f)
{
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        const QFatVCE& e = pVC->pVCE[i];
        for (uint32_t c = e.dwCluster; c < e.dwCluster + e.dwCount;) {
            const uint32_t s = FatSectorOfCluster(pVI, c);
            const uint32_t end =
                std::min(e.dwCluster + e.dwCount, ((HpaIndex(pVI, s) + 1) << pVI->wClusterPerFatSectorBits));
            f(s, c, end - c);
            c = end;
        }
    }
}

}  // namespace

QFatErr qfat_hpa_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                 uint32_t* pdwFreeCount, uint32_t, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    *pdwFreeCount = 0;
    if (VOL_HPA(pVol) == nullptr)
        return QFAT_OK;
    Want want{dwCount, pVC, 0};
    const int32_t dwRuns = pVC->dwValidEntryCount;
    const uint32_t dwTotal = pVC->dwTotalClusterCount;
    QFatErr r =
        IsHPANode(pNode) ? AllocateForArea(pVol, dwHint, &want, pCxt) : AllocateOutside(pVol, dwHint, &want, pCxt);
    if (r == QFAT_DONE || (r == QFAT_ENOSPC && VC_IS_FULL(pVC))) {
        *pdwFreeCount = want.dwFound;
        return r;
    }
    // Clusters listed for a request that cannot be met go back to the cache.
    for (int32_t i = dwRuns; i < pVC->dwValidEntryCount; ++i)
        qfat_fcc_addFreeClusters(pVol, pVC->pVCE[i].dwCluster, pVC->pVCE[i].dwCount, pCxt);
    pVC->dwValidEntryCount = dwRuns;
    pVC->dwTotalClusterCount = dwTotal;
    return r;
}

QFatErr qfat_hpa_handBackFreeSectors(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (pHPA == nullptr || (pHPA->dwFlag & HPA_FREE_FAT_CHECKED) ||
        (HpaCountsValid(pHPA) && FreeCountBelow(pVol, static_cast<uint32_t>(pVI->wClusterPerFatSector))))
        return QFAT_OK;
    // Freed runs the cache still holds reach the FAT, where a sector's freedom is read.
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_NONE, pCxt);
    if (r < 0)
        return r;
    uint32_t lo = pVI->dwLVFSOFF, hi = 0;
    for (uint32_t s = pHPA->dwLowestFullHPASector; s < pVI->dwLVFSOFF; ++s) {
        const uint32_t i = HpaIndex(pVI, s);
        if (!HpaBit(pHPA->pBitmapFullHPA, i))
            continue;
        if ((r = qfat_addon_misc_isFreeFATSector(pVol, s, pCxt)) < 0)
            return r;
        if (r == 0)
            continue;
        HpaClearBit(pHPA->pBitmapFullHPA, i);
        HpaClearBit(pHPA->pBitmapUpdated, i);
        HpaSetBit(pHPA->pBitmapFree, i);
        if (HpaCountsValid(pHPA))
            ++pHPA->dwFreeFATSectorsNormal;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    if (hi != 0) {
        pHPA->dwFlag &= ~HPA_NO_FREE_CLUSTER;
        if ((r = qfat_hpa_storeFSM(pVol, lo, hi, pCxt)) < 0)
            return r;
        pHPA->dwLowestFullHPASector = qfat_hpa_lowestFullSector(pHPA, pVI);
    }
    pHPA->dwFlag |= HPA_FREE_FAT_CHECKED;
    return QFAT_OK;
}

QFatErr qfat_hpa_makeClusterChainVCAfter(QFatNode* pNode, QFatVC* pVC, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (pHPA == nullptr || pVC == nullptr || VC_IS_EMPTY(pVC))
        return QFAT_OK;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    ForEachSectorPiece(pVI, pVC, [&](uint32_t s, uint32_t, uint32_t) {
        const uint32_t i = HpaIndex(pVI, s);
        if (HpaBit(pHPA->pBitmapFree, i)) {
            HpaClearBit(pHPA->pBitmapFree, i);
            if (HpaCountsValid(pHPA))
                --pHPA->dwFreeFATSectorsNormal;
        }
        HpaClearBit(pHPA->pBitmapUpdated, i);
    });
    pHPA->dwFlag |= HPA_FAT_UPDATED;
    if (!IsHPANode(pNode))
        return QFAT_OK;
    uint32_t total = 0;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i)
        total += pVC->pVCE[i].dwCount;
    return qfat_hpa_updatePartialHPA(pVol, pNode, pVC->pVCE[0].dwCluster, total, pVC, true, dwFlag, pCxt);
}

QFatErr qfat_hpa_deallocateClusters(QFatNode* pNode, uint32_t dwCluster, uint32_t dwCount, QFatVC* pVC,
                                    QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (pHPA == nullptr)
        return QFAT_OK;
    QFatErr r = IsHPANode(pNode) ? qfat_hpa_updatePartialHPA(pVol, pNode, dwCluster, dwCount, pVC, false, dwFlag, pCxt)
                                 : QFAT_OK;
    pHPA->dwFlag &= ~(HPA_FREE_FAT_CHECKED | HPA_NO_FREE_CLUSTER);
    pHPA->dwHighestFreeFullHPASector = pVol->stVolInfo.dwLVFSOFF;
    return r;
}

QFatErr qfat_hpa_afterDeallocateCluster(QFatNode* pNode, QFatVC* pVC, uint32_t dwDeallocCount, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (pHPA == nullptr || pVC == nullptr)
        return QFAT_OK;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    const uint32_t cpfs = static_cast<uint32_t>(pVI->wClusterPerFatSector);
    uint32_t total = 0;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i)
        total += pVC->pVCE[i].dwCount;
    // The list does not say all that was freed: every sector is examined again.
    if (total != dwDeallocCount)
        for (uint32_t i = 0; i <= HpaIndex(pVI, pVI->dwLVFSOFF); ++i)
            HpaSetBit(pHPA->pBitmapUpdated, i);
    ForEachSectorPiece(pVI, pVC, [&](uint32_t s, uint32_t c, uint32_t n) {
        const uint32_t i = HpaIndex(pVI, s);
        const bool bFromStart = c == (i << pVI->wClusterPerFatSectorBits);
        const bool bFull = HpaBit(pHPA->pBitmapFullHPA, i);
        if (!bFromStart) {
            HpaSetBit(pHPA->pBitmapUpdated, i);
        } else if (n == cpfs) {
            if (!bFull && !HpaBit(pHPA->pBitmapFree, i)) {
                HpaSetBit(pHPA->pBitmapFree, i);
                if (HpaCountsValid(pHPA))
                    ++pHPA->dwFreeFATSectorsNormal;
            }
            HpaClearBit(pHPA->pBitmapUpdated, i);
        } else if (!bFull) {
            HpaSetBit(pHPA->pBitmapUpdated, i);
        }
    });
    pHPA->dwFlag |= HPA_FAT_UPDATED;
    return qfat_hpa_handBackFreeSectors(pVol, pCxt);
}
