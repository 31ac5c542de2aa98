// The hidden area's life on a mounted volume: activated from its records at mount, given
// back to the pool at unmount.
#include <cstring>

#include "qfat_addon_hpa.h"
#include "qfatfs_api.h"

// Everything but the bitmap buffers starts afresh; every FAT sector waits to have its free
// state examined.
void qfat_hpa_resetRecord(HPAInfo* pHPA, const FatVolInfo* pVI)
{
    HPAInfo fresh{};
    fresh.pBitmapFullHPA = pHPA->pBitmapFullHPA;
    fresh.pBitmapPartialHPA = pHPA->pBitmapPartialHPA;
    fresh.pBitmapFree = pHPA->pBitmapFree;
    fresh.pBitmapUpdated = pHPA->pBitmapUpdated;
    fresh.dwBitmapBytes = pHPA->dwBitmapBytes;
    fresh.slFree = pHPA->slFree;
    *pHPA = fresh;
    memset(pHPA->pBitmapFullHPA, 0, pHPA->dwBitmapBytes);
    memset(pHPA->pBitmapPartialHPA, 0, pHPA->dwBitmapBytes);
    memset(pHPA->pBitmapFree, 0, pHPA->dwBitmapBytes);
    memset(pHPA->pBitmapUpdated, 0, pHPA->dwBitmapBytes);
    const uint32_t sectors = pVI->dwLVFSOFF - pVI->dwFirstFatSector + 1;
    for (uint32_t i = 0; i < sectors; ++i)
        HpaSetBit(pHPA->pBitmapUpdated, i);
}

uint32_t qfat_hpa_lowestFullSector(const HPAInfo* pHPA, const FatVolInfo* pVI)
{
    const uint32_t sectors = pVI->dwLVFSOFF - pVI->dwFirstFatSector + 1;
    for (uint32_t i = 0; i < sectors; ++i)
        if (HpaBit(pHPA->pBitmapFullHPA, i))
            return pVI->dwFirstFatSector + i;
    return pVI->dwLVFSOFF + 1;
}

namespace {

QFatErr Fill(QFatVol* pVol, HPAInfo* pHPA, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    HPAInfoSector info{};
    QFatErr r = qfat_hpa_findInfoSector(pVol, &info, pCxt);
    if (r < 0)
        return r;
    pHPA->dwInfoCluster = LastCluster(pVI);
    pHPA->dwRootCluster = info.dwHPARootCluster;
    pHPA->dwFSMCluster = info.dwFSMCluster;
    pHPA->dwCMCluster = info.dwCMCluster;
    pHPA->dwCMSector = FirstSectorOfCluster(pVI, info.dwCMCluster);
    pHPA->dwTotalClusterCount = QFAT_FREE_CLUSTER_INVALID;
    memcpy(pHPA->pRootDe, info.pHPARootDE, sizeof(pHPA->pRootDe));
    pHPA->dwEntryCount = info.dwEntryCount;
    if ((r = qfat_hpa_loadBitmaps(pVol, pCxt)) < 0)
        return r;
    pHPA->dwLowestFullHPASector = qfat_hpa_lowestFullSector(pHPA, pVI);
    pHPA->dwHighestFreeFullHPASector = FatSectorOfCluster(pVI, pHPA->dwInfoCluster);
    return QFATFS_GetFirstClusterOfFatSector(pVI, pHPA->dwHighestFreeFullHPASector, &pHPA->dwFreeClusterHint);
}

}  // namespace

QFatErr qfat_hpa_activate(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfo* pHPA = qfat_hpa_takeRecord();
    if (pHPA == nullptr)
        return QFAT_ENOMEM;
    // The bitmaps are set up for every FAT sector below: a longer FAT would run past them.
    HPALayout layout{};
    QFatErr r = qfat_hpa_getLayout(&pVol->stVolInfo, pHPA->dwBitmapBytes, &layout);
    if (r >= 0) {
        qfat_hpa_resetRecord(pHPA, &pVol->stVolInfo);
        pVol->stAddon.pHPA = pHPA;
        r = Fill(pVol, pHPA, pCxt);
    }
    if (r < 0) {
        pVol->stAddon.pHPA = nullptr;
        qfat_hpa_giveRecord(pHPA);
    }
    return r;
}

QFatErr qfat_hpa_umount(QFatVol* pVol, ComCxt*)
{
    HPAInfo* pHPA = VOL_HPA(pVol);
    if (pHPA == nullptr)
        return QFAT_OK;
    pVol->stAddon.pHPA = nullptr;
    qfat_hpa_giveRecord(pHPA);
    return QFAT_OK;
}
