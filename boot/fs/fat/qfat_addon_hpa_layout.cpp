// The hidden protected area's layout on the medium: where its own clusters lie, its
// information record field by field, and which FAT sectors belong to it.
#include "qfat_addon_hpa.h"

#include "base/le_bytes.h"

namespace {

uint32_t CeilDiv(uint32_t n, uint32_t d) { return n / d + (n % d != 0); }

// A sector of the second or a later FAT stands for the same sector of the first; anything
// outside the FATs, or past the last sector that describes valid clusters, is no FAT sector
// index at all.
bool FatSectorIndex(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwIndex)
{
    if (dwSector < pVI->dwFirstFatSector || pVI->dwFatSize == 0)
        return false;
    const uint64_t offset = dwSector - pVI->dwFirstFatSector;
    if (offset >= uint64_t{pVI->dwFatSize} * pVI->dwFatCount)
        return false;
    const uint32_t index = static_cast<uint32_t>(offset % pVI->dwFatSize);
    if (index > pVI->dwLVFSOFF - pVI->dwFirstFatSector)
        return false;
    *pdwIndex = index;
    return true;
}

bool SectorInBitmap(const QFatVol* pVol, uint32_t dwSector, const uint8_t* (*pick)(const HPAInfo*))
{
    const HPAInfo* pHPA = VOL_HPA(pVol);
    uint32_t index = 0;
    return pHPA != nullptr && FatSectorIndex(&pVol->stVolInfo, dwSector, &index) && HpaBit(pick(pHPA), index);
}

}  // namespace

QFatErr qfat_hpa_getLayout(const FatVolInfo* pVI, uint32_t dwBitmapBytes, HPALayout* pLayout)
{
    HPALayout l{};
    l.dwFatSectorCount = pVI->dwLVFSOFF - pVI->dwFirstFatSector + 1;
    // The in-memory bitmaps have one bit per FAT sector: a longer FAT would run past them.
    if (l.dwFatSectorCount > uint64_t{dwBitmapBytes} * 8)
        return QFAT_ENOSUPPORT;
    const uint32_t clusterSize = static_cast<uint32_t>(pVI->dwClusterSize);
    l.dwFSMBytes = CeilDiv(l.dwFatSectorCount, 8);
    l.dwCMBytes = CeilDiv(pVI->dwClusterCount + 2, 8);
    l.dwFSMClusterCount = CeilDiv(l.dwFSMBytes, clusterSize);
    l.dwCMClusterCount = CeilDiv(l.dwCMBytes, clusterSize);
    // The information cluster, the root and both maps, all inside the data area.
    const uint64_t own = 2 + uint64_t{l.dwFSMClusterCount} + l.dwCMClusterCount;
    if (own > pVI->dwClusterCount)
        return QFAT_ENOSPC;
    l.dwInfoCluster = LastCluster(pVI);
    l.dwRootCluster = l.dwInfoCluster - 1;
    l.dwFSMCluster = l.dwRootCluster - l.dwFSMClusterCount;
    l.dwCMCluster = l.dwFSMCluster - l.dwCMClusterCount;
    *pLayout = l;
    return QFAT_OK;
}

void qfat_hpa_encodeInfoSector(const HPAInfoSector* pInfo, uint8_t* pRecord)
{
    namespace O = HPAInfoOffset;
    le32_put(pRecord + O::dwSig1, pInfo->dwSig1);
    le32_put(pRecord + O::dwHPARootCluster, pInfo->dwHPARootCluster);
    le32_put(pRecord + O::dwFSMCluster, pInfo->dwFSMCluster);
    le32_put(pRecord + O::dwCMCluster, pInfo->dwCMCluster);
    le32_put(pRecord + O::dwEntryCount, pInfo->dwEntryCount);
    memset(pRecord + O::dwDummy, 0, O::pHPARootDE - O::dwDummy);
    memcpy(pRecord + O::pHPARootDE, pInfo->pHPARootDE, sizeof(pInfo->pHPARootDE));
    le32_put(pRecord + O::dwSig2, pInfo->dwSig2);
}

void qfat_hpa_decodeInfoSector(const uint8_t* pRecord, HPAInfoSector* pInfo)
{
    namespace O = HPAInfoOffset;
    pInfo->dwSig1 = le32_get(pRecord + O::dwSig1);
    pInfo->dwHPARootCluster = le32_get(pRecord + O::dwHPARootCluster);
    pInfo->dwFSMCluster = le32_get(pRecord + O::dwFSMCluster);
    pInfo->dwCMCluster = le32_get(pRecord + O::dwCMCluster);
    pInfo->dwEntryCount = le32_get(pRecord + O::dwEntryCount);
    memcpy(pInfo->pHPARootDE, pRecord + O::pHPARootDE, sizeof(pInfo->pHPARootDE));
    pInfo->dwSig2 = le32_get(pRecord + O::dwSig2);
}

bool qfat_hpa_isInfoSectorSound(const FatVolInfo* pVI, const HPAInfoSector* pInfo)
{
    // The entry count decides how much of the 64-byte entry area is copied: anything but
    // one or two entries would read past it.
    return pInfo->dwSig1 == HPA_SIG1 && pInfo->dwSig2 == HPA_SIG2 && IsDataCluster(pVI, pInfo->dwHPARootCluster) &&
           IsDataCluster(pVI, pInfo->dwFSMCluster) && IsDataCluster(pVI, pInfo->dwCMCluster) &&
           pInfo->dwEntryCount >= 1 && pInfo->dwEntryCount <= HPA_ROOT_DE_MAX;
}

bool qfat_hpa_isActivated(const QFatVol* pVol) { return VOL_HPA(pVol) != nullptr; }

uint32_t qfat_hpa_getBitmapSize(const QFatVol* pVol)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    return qfat_hpa_isActivated(pVol) ? CeilDiv(pVI->dwLVFSOFF - pVI->dwFirstFatSector + 1, 8) : 0;
}

uint32_t qfat_hpa_getClusterBitmapSize(const QFatVol* pVol)
{
    return qfat_hpa_isActivated(pVol) ? CeilDiv(pVol->stVolInfo.dwClusterCount + 2, 8) : 0;
}

bool qfat_hpa_isFullSector(const QFatVol* pVol, uint32_t dwSector)
{
    return SectorInBitmap(pVol, dwSector, [](const HPAInfo* p) -> const uint8_t* { return p->pBitmapFullHPA; });
}

bool qfat_hpa_isPartialSector(const QFatVol* pVol, uint32_t dwSector)
{
    return SectorInBitmap(pVol, dwSector, [](const HPAInfo* p) -> const uint8_t* { return p->pBitmapPartialHPA; });
}
