// The hidden area's records between the medium and memory: the information record, the
// full-sector bitmap and the cluster map.
#include <algorithm>
#include <cstring>

#include "qfat_addon_hpa.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr QFatCacheFlag kRecordWrite = QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC;

uint32_t SectorSize(const QFatVol* pVol) { return static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize); }

QFatErr Moved(int32_t n, uint32_t dwExpected)
{
    if (n < 0)
        return n;
    return static_cast<uint32_t>(n) == dwExpected ? QFAT_OK : QFAT_EIO;
}

// The maps are read and written as runs of consecutive clusters: a record that puts either
// one past the last cluster, or a volume whose bitmaps outgrow the area's buffers, is refused
// before any of it is touched.
QFatErr CheckMaps(const QFatVol* pVol, const HPAInfo* pHPA)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    const uint32_t fsmClusters = ClustersForSize(pVol, qfat_hpa_getBitmapSize(pVol));
    const uint32_t cmClusters = ClustersForSize(pVol, qfat_hpa_getClusterBitmapSize(pVol));
    if (qfat_hpa_getBitmapSize(pVol) > pHPA->dwBitmapBytes)
        return QFAT_ENOSUPPORT;
    const bool fits = IsDataCluster(pVI, pHPA->dwFSMCluster) && IsDataCluster(pVI, pHPA->dwCMCluster) &&
                      uint64_t{pHPA->dwFSMCluster} + fsmClusters - 1 <= LastCluster(pVI) &&
                      uint64_t{pHPA->dwCMCluster} + cmClusters - 1 <= LastCluster(pVI);
    return fits ? QFAT_OK : QFAT_EFAT;
}

// The volume's area, its maps checked to fit the volume.
QFatErr BoundMaps(QFatVol* pVol, HPAInfo** ppHPA)
{
    *ppHPA = VOL_HPA(pVol);
    return *ppHPA == nullptr ? QFAT_EINVALID : CheckMaps(pVol, *ppHPA);
}

QFatErr ReadFSM(QFatVol* pVol, HPAInfo* pHPA, ComCxt* pCxt)
{
    const uint32_t bytes = qfat_hpa_getBitmapSize(pVol);
    const uint32_t whole = bytes >> ClusterBits(pVol);
    const uint32_t rest = bytes & (ClusterSize(pVol) - 1);
    if (whole != 0) {
        QFatErr r = Moved(qfat_readWriteCluster(pVol, nullptr, pHPA->dwFSMCluster, pHPA->pBitmapFullHPA, whole, true,
                                                QFAT_CACHE_DATA_FS, pCxt),
                          whole);
        if (r < 0)
            return r;
    }
    if (rest == 0)
        return QFAT_OK;
    uint32_t cluster = 0;
    QFatErr r =
        QFATFS_GetClusterOfOffset(&pVol->stVolInfo, pHPA->dwFSMCluster, whole << ClusterBits(pVol), &cluster, pCxt);
    if (r < 0)
        return r;
    return Moved(qfat_readWritePartialCluster(pVol, nullptr, cluster, 0, rest,
                                              pHPA->pBitmapFullHPA + (whole << ClusterBits(pVol)), true,
                                              QFAT_CACHE_DATA_FS, pCxt),
                 rest);
}

// The map is taken a sector at a time, so that the boot chain's private stack holds one
// sector rather than a whole cluster; its clusters are consecutive, and so are its sectors.
QFatErr ReadCM(QFatVol* pVol, HPAInfo* pHPA, bool* pbClearedFull, ComCxt* pCxt)
{
    const uint32_t bytes = qfat_hpa_getClusterBitmapSize(pVol);
    LocalBuffer sector(SectorSize(pVol), pCxt);
    if (!sector.Ok())
        return QFAT_ENOMEM;
    for (uint32_t offset = 0, i = 0; offset < bytes; offset += SectorSize(pVol), ++i) {
        QFatErr r = Moved(qfat_readWriteSectors(pVol, nullptr, pHPA->dwCMSector + i, 1, sector.As<uint8_t>(),
                                                QFAT_CACHE_DATA_FS, true, pCxt),
                          1);
        if (r < 0)
            return r;
        const uint32_t n = std::min(SectorSize(pVol), bytes - offset);
        if (qfat_hpa_applyClusterMap(pHPA, &pVol->stVolInfo, offset, sector.As<uint8_t>(), n))
            *pbClearedFull = true;
    }
    return QFAT_OK;
}

bool NamesTheRoot(const QFatVol* pVol, const HPAInfoSector* pInfo)
{
    FatDeSFN de[HPA_ROOT_DE_MAX];
    memcpy(de, pInfo->pHPARootDE, sizeof(de));
    // Two entries name at most one long-name entry's 13 units, or an 8.3 short name.
    wchar16 name[FAT_LFN_CHAR + 1] = {};
    int32_t len = 0;
    if (QFATFS_GenNameFromDirEntry(&pVol->stVolInfo, de, static_cast<int32_t>(pInfo->dwEntryCount), name, &len,
                                   FAT_GEN_NAME_LFN) < 0)
        return false;
    return qfat_hpa_isRootName(pVol, name, len);
}

QFatErr ClustersInUse(QFatVol* pVol, const HPAInfoSector* pInfo, ComCxt* pCxt)
{
    for (uint32_t c : {pInfo->dwHPARootCluster, pInfo->dwFSMCluster, pInfo->dwCMCluster}) {
        uint32_t entry = 0;
        QFatErr r = QFATFS_GetNextCluster(&pVol->stVolInfo, c, &entry, pCxt);
        if (r < 0)
            return r;
        if (entry == 0)
            return QFAT_ENOENT;
    }
    return QFAT_OK;
}

}  // namespace

bool qfat_hpa_isRootName(const QFatVol* pVol, const wchar16* psName, int32_t dwLen)
{
    int32_t wantedLen = 0;
    const wchar16* wanted = qfat_hpa_rootName(&wantedLen);
    if (wanted == nullptr || dwLen != wantedLen)
        return false;
    if (pVol->dwFlag & VOL_CASE_SENSITIVE)
        return memcmp(psName, wanted, sizeof(wchar16) * static_cast<size_t>(dwLen)) == 0;
    return qfat_common_wcsicmp(psName, wanted, dwLen) == 0;
}

QFatErr qfat_hpa_findInfoSector(QFatVol* pVol, HPAInfoSector* pInfo, ComCxt* pCxt)
{
    QFatErr r = qfat_hpa_readInfoSector(pVol, pInfo, pCxt);
    if (r < 0)
        return r;
    if (!qfat_hpa_isInfoSectorSound(&pVol->stVolInfo, pInfo) || !NamesTheRoot(pVol, pInfo))
        return QFAT_ENOENT;
    return ClustersInUse(pVol, pInfo, pCxt);
}

QFatErr qfat_hpa_readInfoSector(QFatVol* pVol, HPAInfoSector* pInfo, ComCxt* pCxt)
{
    LocalBuffer sector(SectorSize(pVol), pCxt);
    if (!sector.Ok())
        return QFAT_ENOMEM;
    const uint32_t s = FirstSectorOfCluster(&pVol->stVolInfo, LastCluster(&pVol->stVolInfo));
    if (qfat_readWriteSectors(pVol, nullptr, s, 1, sector.As<uint8_t>(), QFAT_CACHE_DATA_FS, true, pCxt) != 1)
        return QFAT_EIO;
    qfat_hpa_decodeInfoSector(sector.As<uint8_t>(), pInfo);
    return QFAT_OK;
}

QFatErr qfat_hpa_writeInfoSector(QFatVol* pVol, const HPAInfoSector* pInfo, ComCxt* pCxt)
{
    uint8_t record[HPA_INFO_RECORD_SIZE];
    qfat_hpa_encodeInfoSector(pInfo, record);
    return Moved(qfat_readWritePartialCluster(pVol, nullptr, LastCluster(&pVol->stVolInfo), 0, sizeof(record), record,
                                              false, kRecordWrite, pCxt),
                 sizeof(record));
}

QFatErr qfat_hpa_storeFSM(QFatVol* pVol, uint32_t dwFatSector1, uint32_t dwFatSector2, ComCxt* pCxt)
{
    HPAInfo* pHPA = nullptr;
    QFatErr r = BoundMaps(pVol, &pHPA);
    if (r < 0)
        return r;
    HPAFSMSpan span{};
    r = qfat_hpa_getFSMSpan(&pVol->stVolInfo, dwFatSector1, dwFatSector2, &span);
    if (r < 0)
        return r;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    const uint32_t sectorBits = static_cast<uint32_t>(pVI->wSectorSizeBits);
    const uint32_t perClusterBits = static_cast<uint32_t>(pVI->wSectorPerClusterBits);
    for (uint32_t k = span.dwFirstSector; k <= span.dwLastSector; ++k) {
        const uint32_t size = k == span.dwLastSector ? span.dwLastSectorBytes : SectorSize(pVol);
        const uint32_t cluster = pHPA->dwFSMCluster + (k >> perClusterBits);
        const uint32_t offset = (k & ((1u << perClusterBits) - 1)) << sectorBits;
        r = Moved(qfat_readWritePartialCluster(pVol, nullptr, cluster, offset, size,
                                               pHPA->pBitmapFullHPA + (k << sectorBits), false, kRecordWrite, pCxt),
                  size);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

QFatErr qfat_hpa_loadBitmaps(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = nullptr;
    QFatErr r = BoundMaps(pVol, &pHPA);
    if (r < 0)
        return r;
    if ((r = ReadFSM(pVol, pHPA, pCxt)) < 0)
        return r;
    bool clearedFull = false;
    if ((r = ReadCM(pVol, pHPA, &clearedFull, pCxt)) < 0)
        return r;
    // A read-only mount leaves the medium as it is: the cluster map says the same again at
    // the next writable mount, which stores the bitmap then.
    if (!clearedFull || VolIsRdOnly(pVol))
        return QFAT_OK;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    return qfat_hpa_storeFSM(pVol, pVI->dwFirstFatSector, pVI->dwLVFSOFF, pCxt);
}
