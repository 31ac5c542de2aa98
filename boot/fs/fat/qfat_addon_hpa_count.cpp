// The hidden area's cluster map and counts: clusters of its files outside its full sectors
// are marked one by one in the map, and the counts the volume status reports (clusters in
// use by the area, free clusters, entirely free normal FAT sectors) are made once and then
// kept up to date.
#include <algorithm>
#include <cstring>

#include "qfat_addon_fcc.h"
#include "qfat_addon_hpa.h"
#include "qfat_addon_misc.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr QFatCacheFlag kMapWrite = QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC;

// One sector of the cluster map at a time, written back before another is loaded.
class MapSector {
public:
    MapSector(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
        : m_pVol(pVol),
          m_dwFlag(dwFlag | QFAT_CACHE_DATA_FS),
          m_pCxt(pCxt),
          m_buf(static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize), pCxt)
    {}
    bool Ok() const { return m_buf.Ok(); }
    // The byte of the map that holds cluster c's bit, its sector loaded.
    QFatErr Byte(uint32_t c, uint8_t** ppByte)
    {
        const uint32_t bits = static_cast<uint32_t>(m_pVol->stVolInfo.wSectorSizeBits);
        const uint32_t sector = VOL_HPA(m_pVol)->dwCMSector + ((c / 8) >> bits);
        if (sector != m_dwSector) {
            QFatErr r = Flush();
            if (r < 0)
                return r;
            if (qfat_readWriteSectors(m_pVol, nullptr, sector, 1, m_buf.As<uint8_t>(), QFAT_CACHE_DATA_FS, true,
                                      m_pCxt) != 1)
                return QFAT_EIO;
            m_dwSector = sector;
        }
        *ppByte = m_buf.As<uint8_t>() + ((c / 8) & ((1u << bits) - 1));
        return QFAT_OK;
    }
    void Dirty() { m_bDirty = true; }
    QFatErr Flush()
    {
        if (!m_bDirty)
            return QFAT_OK;
        m_bDirty = false;
        return qfat_readWriteSectors(m_pVol, nullptr, m_dwSector, 1, m_buf.As<uint8_t>(), m_dwFlag | kMapWrite, false,
                                     m_pCxt) == 1
                   ? QFAT_OK
                   : QFAT_EIO;
    }

private:
    QFatVol* m_pVol;
    QFatCacheFlag m_dwFlag;
    ComCxt* m_pCxt;
    LocalBuffer m_buf;
    uint32_t m_dwSector = 0xFFFFFFFFu;
    bool m_bDirty = false;
};

// Whether any cluster of FAT sector S is marked in the map.
QFatErr AnyMarked(MapSector& map, const FatVolInfo* pVI, uint32_t dwSector, bool* pbAny)
{
    *pbAny = false;
    const uint32_t first = HpaIndex(pVI, dwSector) << pVI->wClusterPerFatSectorBits;
    for (uint32_t c = first; c < first + static_cast<uint32_t>(pVI->wClusterPerFatSector); c += 8) {
        uint8_t* p = nullptr;
        QFatErr r = map.Byte(c, &p);
        if (r < 0)
            return r;
        if (*p != 0) {
            *pbAny = true;
            break;
        }
    }
    return QFAT_OK;
}

// Step 1: the clusters of the list, FAT sector by FAT sector, where that sector is not full.
QFatErr MarkList(QFatVol* pVol, MapSector& map, const QFatVC* pVC, bool bSet)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t total = 0;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        const QFatVCE& e = pVC->pVCE[i];
        total += e.dwCount;
        for (uint32_t c = e.dwCluster; c < e.dwCluster + e.dwCount;) {
            const uint32_t s = FatSectorOfCluster(pVI, c);
            const uint32_t end = std::min(e.dwCluster + e.dwCount, HpaLastCluster(pVI, s) + 1);
            if (!qfat_hpa_isFullSector(pVol, s)) {
                for (; c < end; ++c) {
                    uint8_t* p = nullptr;
                    QFatErr r = map.Byte(c, &p);
                    if (r < 0)
                        return r;
                    *p = bSet ? uint8_t(*p | 1u << (c & 7)) : uint8_t(*p & ~(1u << (c & 7)));
                    map.Dirty();
                }
                bool bAny = bSet;
                QFatErr r = bSet ? QFAT_OK : AnyMarked(map, pVI, s, &bAny);
                if (r < 0)
                    return r;
                if (bAny)
                    HpaSetBit(pHPA->pBitmapPartialHPA, HpaIndex(pVI, s));
                else
                    HpaClearBit(pHPA->pBitmapPartialHPA, HpaIndex(pVI, s));
            }
            c = end;
        }
    }
    if (HpaCountsValid(pHPA))
        pHPA->dwTotalClusterCount = bSet ? pHPA->dwTotalClusterCount + total : pHPA->dwTotalClusterCount - total;
    return QFAT_OK;
}

// Step 2: the chain from a cluster on, a batch of runs at a time, until it ends or a free
// entry is met.
QFatErr MarkChainFrom(QFatVol* pVol, MapSector& map, uint32_t dwCluster, bool bSet, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    LocalVC batch(QFAT_VC_ENTRIES, pCxt);
    if (!batch.Ok())
        return QFAT_ENOMEM;
    QFatVC* pVC = batch.Get();
    QFatErr r = QFAT_OK;
    // A chain is never longer than the volume: a loop ends the walk.
    for (uint32_t walked = 0; IsDataCluster(pVI, dwCluster) && walked <= pVI->dwClusterCount; ++walked) {
        const uint32_t c = dwCluster;
        if (!VC_IS_EMPTY(pVC) && VC_LAST_CLUSTER(pVC) + 1 == c) {
            ++pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount;
        } else {
            if (VC_IS_FULL(pVC)) {
                if ((r = MarkList(pVol, map, pVC, bSet)) < 0)
                    return r;
                VC_INIT(pVC, VC_NO_OFFSET);
            }
            pVC->pVCE[pVC->dwValidEntryCount++] = QFatVCE{c, 1};
        }
        ++pVC->dwTotalClusterCount;
        if ((r = QFATFS_GetNextCluster(pVI, c, &dwCluster, pCxt)) < 0)
            break;
    }
    QFatErr r2 = VC_IS_EMPTY(pVC) ? QFAT_OK : MarkList(pVol, map, pVC, bSet);
    return r < 0 ? r : r2;
}

// A sector's free state examined in the FAT (a full sector only stops being a candidate).
QFatErr Examine(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    const uint32_t i = HpaIndex(&pVol->stVolInfo, dwSector);
    if (!HpaBit(pHPA->pBitmapFullHPA, i)) {
        QFatErr r = qfat_addon_misc_isFreeFATSector(pVol, dwSector, pCxt);
        if (r < 0)
            return r;
        const bool bWas = HpaBit(pHPA->pBitmapFree, i);
        if (r == 1 && !bWas) {
            HpaSetBit(pHPA->pBitmapFree, i);
            if (HpaCountsValid(pHPA))
                ++pHPA->dwFreeFATSectorsNormal;
        } else if (r == 0 && bWas) {
            HpaClearBit(pHPA->pBitmapFree, i);
            if (HpaCountsValid(pHPA))
                --pHPA->dwFreeFATSectorsNormal;
        }
    }
    HpaClearBit(pHPA->pBitmapUpdated, i);
    return QFAT_OK;
}

QFatErr ExamineCandidates(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    for (uint32_t s = pVI->dwFirstFatSector; s <= pVI->dwLVFSOFF; ++s) {
        if (!HpaBit(pHPA->pBitmapUpdated, HpaIndex(pVI, s)))
            continue;
        QFatErr r = Examine(pVol, s, pCxt);
        if (r < 0)
            return r;
    }
    pHPA->dwFlag &= ~HPA_FAT_UPDATED;
    return QFAT_OK;
}

QFatErr FreeInSector(QFatVol* pVol, uint32_t dwSector, uint32_t* pdwFree, ComCxt* pCxt)
{
    QFatErr r = qfat_fcc_getFCCOfSector(pVol, dwSector, pdwFree, pCxt);
    if (r == QFAT_DONE)
        return QFAT_OK;
    return r < 0 ? r : QFATFS_GetFCCOfSector(&pVol->stVolInfo, dwSector, pdwFree, pCxt);
}

// The whole count, FAT sector by FAT sector.
QFatErr CountAll(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    FatVolInfo* pVI = &pVol->stVolInfo;
    const uint32_t cpfs = static_cast<uint32_t>(pVI->wClusterPerFatSector);
    memset(pHPA->pBitmapFree, 0, pHPA->dwBitmapBytes);
    memset(pHPA->pBitmapUpdated, 0, pHPA->dwBitmapBytes);
    MapSector map(pVol, QFAT_CACHE_NONE, pCxt);
    if (!map.Ok())
        return QFAT_ENOMEM;
    uint32_t dwFree = 0, dwHPA = 0, dwFreeSectors = 0;
    for (uint32_t s = pVI->dwFirstFatSector; s <= pVI->dwLVFSOFF; ++s) {
        const uint32_t i = HpaIndex(pVI, s);
        uint32_t f = 0;
        QFatErr r = FreeInSector(pVol, s, &f, pCxt);
        if (r < 0)
            return r;
        dwFree += f;
        if (f == cpfs) {
            HpaClearBit(pHPA->pBitmapPartialHPA, i);
            if (!HpaBit(pHPA->pBitmapFullHPA, i)) {
                HpaSetBit(pHPA->pBitmapFree, i);
                ++dwFreeSectors;
            }
        } else if (HpaBit(pHPA->pBitmapFullHPA, i)) {
            const uint32_t valid = s == pVI->dwLVFSOFF ? (LastCluster(pVI) & (cpfs - 1)) + 1 : cpfs;
            // Clusters 0 and 1 are no one's, and never free.
            const uint32_t reserved = s == pVI->dwFirstFatSector ? 2 : 0;
            dwHPA += valid - f - reserved;
        } else if (HpaBit(pHPA->pBitmapPartialHPA, i)) {
            for (uint32_t c = HpaFirstCluster(pVI, s); c <= HpaLastCluster(pVI, s); ++c) {
                uint8_t* p = nullptr;
                if ((r = map.Byte(c, &p)) < 0)
                    return r;
                dwHPA += (*p >> (c & 7)) & 1;
            }
        }
    }
    pHPA->dwTotalClusterCount = dwHPA;
    pHPA->dwFreeFATSectorsNormal = dwFreeSectors;
    pVI->stVolInfoCache.dwFreeClusterCount = dwFree;
    pHPA->dwFlag |= HPA_VALID_FREE_BITMAP | HPA_VALID_UPDATE_BITMAP;
    pHPA->dwFlag &= ~HPA_FAT_UPDATED;
    return QFAT_OK;
}

// Counts made when first asked, then candidates examined as they come.
QFatErr Count(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (!HpaCountsValid(pHPA))
        return CountAll(pVol, pCxt);
    return (pHPA->dwFlag & HPA_FAT_UPDATED) ? ExamineCandidates(pVol, pCxt) : QFAT_OK;
}

}  // namespace

QFatErr qfat_hpa_updatePartialHPA(QFatVol* pVol, QFatNode*, uint32_t dwFirstCluster, uint32_t dwCount, QFatVC* pVC,
                                  bool bBitmapSet, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    if (VOL_HPA(pVol) == nullptr)
        return QFAT_OK;
    MapSector map(pVol, dwFlag, pCxt);
    if (!map.Ok())
        return QFAT_ENOMEM;
    QFatErr r = QFAT_OK;
    const bool bList = pVC != nullptr && !VC_IS_EMPTY(pVC);
    if (bList) {
        r = MarkList(pVol, map, pVC, bBitmapSet);
        if (r >= 0 && (dwCount == VC_CLUSTER_TOTAL(pVC) || !VC_IS_FULL(pVC)))
            return map.Flush();
    }
    uint32_t from = dwFirstCluster;
    if (r >= 0 && bList) {
        r = QFATFS_GetNextCluster(&pVol->stVolInfo, VC_LAST_CLUSTER(pVC), &from, pCxt);
        if (r >= 0 && IsEndOfChain(&pVol->stVolInfo, from))
            from = 0;
    }
    if (r >= 0 && from != 0)
        r = MarkChainFrom(pVol, map, from, bBitmapSet, pCxt);
    QFatErr r2 = map.Flush();
    return r < 0 ? r : r2;
}

QFatErr qfat_hpa_getVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, ComCxt* pCxt)
{
    if (VOL_HPA(pVol) == nullptr) {
        pStatus->stHPA.dwClusterCount = 0;
        return QFAT_OK;
    }
    QFatErr r = Count(pVol, pCxt);
    if (r < 0)
        return r;
    pStatus->stHPA.dwClusterCount = VOL_HPA(pVol)->dwTotalClusterCount;
    return QFAT_DONE;
}

QFatErr qfat_hpa_getAvailableClusterCountForNode(QFatNode* pNode, uint32_t* pdwCount, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (VOL_HPA(pVol) == nullptr)
        return QFAT_OK;
    QFatErr r = Count(pVol, pCxt);
    if (r < 0)
        return r;
    *pdwCount = pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount;
    return QFAT_DONE;
}

QFatErr qfat_hpa_makePartialSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    FatVolInfo* pVI = &pVol->stVolInfo;
    HpaClearBit(pHPA->pBitmapFullHPA, HpaIndex(pVI, dwSector));
    HpaSetBit(pHPA->pBitmapPartialHPA, HpaIndex(pVI, dwSector));
    MapSector map(pVol, QFAT_CACHE_NONE, pCxt);
    QFatErr r = map.Ok() ? QFAT_OK : QFAT_ENOMEM;
    for (uint32_t c = HpaFirstCluster(pVI, dwSector); r >= 0 && c <= HpaLastCluster(pVI, dwSector); ++c) {
        uint32_t v = 0;
        uint8_t* p = nullptr;
        if ((r = QFATFS_GetNextCluster(pVI, c, &v, pCxt)) < 0 || (r = map.Byte(c, &p)) < 0)
            break;
        *p = v != 0 ? uint8_t(*p | 1u << (c & 7)) : uint8_t(*p & ~(1u << (c & 7)));
        map.Dirty();
    }
    QFatErr r2 = map.Flush();
    if (r >= 0 && r2 >= 0)
        r = qfat_hpa_storeFSM(pVol, dwSector, dwSector, pCxt);
    pHPA->dwLowestFullHPASector = qfat_hpa_lowestFullSector(pHPA, pVI);
    return r < 0 ? r : r2;
}

QFatErr qfat_hpa_examineSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt) { return Examine(pVol, dwSector, pCxt); }

QFatErr qfat_hpa_isMarkedCluster(QFatVol* pVol, uint32_t dwCluster, bool* pbMarked, ComCxt* pCxt)
{
    MapSector map(pVol, QFAT_CACHE_NONE, pCxt);
    uint8_t* p = nullptr;
    QFatErr r = map.Ok() ? map.Byte(dwCluster, &p) : QFAT_ENOMEM;
    if (r >= 0)
        *pbMarked = (*p >> (dwCluster & 7)) & 1;
    return r;
}

void qfat_hpa_forgetCounts(QFatVol* pVol)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (pHPA == nullptr)
        return;
    pHPA->dwTotalClusterCount = QFAT_FREE_CLUSTER_INVALID;
    pHPA->dwFlag &= ~(HPA_VALID_FREE_BITMAP | HPA_VALID_UPDATE_BITMAP | HPA_FREE_FAT_CHECKED | HPA_NO_FREE_CLUSTER);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    for (uint32_t i = 0; i <= HpaIndex(pVI, pVI->dwLVFSOFF); ++i)
        HpaSetBit(pHPA->pBitmapUpdated, i);
}
