#include "qfat_addon_nand.h"

#include "qfat_addon_misc.h"
#include "qfat_al.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

bool Erases(const QFatVol* pVol) { return (pVol->dwFlag & VOL_ADDON_ERASE_SECTOR) != 0; }

QFatErr _eraseClusters(QFatVol* pVol, uint32_t dwCluster, uint32_t dwCount)
{
    auto dwSectors = static_cast<int32_t>(dwCount << pVol->stVolInfo.wSectorPerClusterBits);
    QFatCacheInfo ci{nullptr, pVol->stVolInfo.pDevice, nullptr};
    int32_t n = qfat_al_eraseSector(qfat_misc_sectorOfCluster(pVol, dwCluster), dwSectors, QFAT_CACHE_NONE, &ci);
    return n == dwSectors ? QFAT_OK : QFAT_EIO;
}

// Erases each run of free clusters in the range, in cluster order.
QFatErr _deleteFreeClusters(QFatVol* pVol, uint32_t dwStart, uint32_t dwCount, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (!Erases(pVol) || dwCount == 0 || !IsDataCluster(pVI, dwStart))
        return QFAT_OK;
    uint32_t dwEnd = dwCount > LastCluster(pVI) - dwStart + 1 ? LastCluster(pVI) + 1 : dwStart + dwCount;
    uint32_t dwRun = 0, dwRunLen = 0;
    for (uint32_t c = dwStart; c <= dwEnd; ++c) {
        uint32_t dwValue = 1;
        if (c < dwEnd) {
            QFatErr r = QFATFS_GetNextCluster(pVI, c, &dwValue, pCxt);
            if (r < 0)
                return r;
        }
        if (dwValue == 0) {
            if (dwRunLen++ == 0)
                dwRun = c;
            continue;
        }
        if (dwRunLen > 0) {
            QFatErr r = _eraseClusters(pVol, dwRun, dwRunLen);
            if (r < 0)
                return r;
        }
        dwRunLen = 0;
    }
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_nand_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    if ((dwFlag & QFAT_MOUNT_ERASE_SECTOR) || (pVol->stDevInfo.dwFlag & QFAT_DEV_ERASE))
        pVol->dwFlag |= VOL_ADDON_ERASE_SECTOR;
    return (dwFlag & QFAT_MOUNT_CLEAN_NAND) ? qfat_nand_cleanVolume(pVol, pCxt) : QFAT_OK;
}

QFatErr qfat_nand_cleanVolume(QFatVol* pVol, ComCxt* pCxt)
{
    return _deleteFreeClusters(pVol, 2, pVol->stVolInfo.dwClusterCount, pCxt);
}

QFatErr qfat_nand_cleanNand(QFatVol* pVol, const QFatCleanNand* pCN, ComCxt* pCxt)
{
    return _deleteFreeClusters(pVol, pCN->dwStartCluster, pCN->dwClusterCount, pCxt);
}

QFatErr qfat_nand_deleteClusterChain(QFatVol* pVol, const QFatVC* pVC, uint32_t dwFirst, uint32_t dwCount, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t dwDone = 0, dwNext = dwFirst;
    if (pVC != nullptr && !VC_IS_EMPTY(pVC)) {
        for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
            QFatErr r = _eraseClusters(pVol, pVC->pVCE[i].dwCluster, pVC->pVCE[i].dwCount);
            if (r < 0)
                return r;
            dwDone += pVC->pVCE[i].dwCount;
        }
        QFatErr r = QFATFS_GetNextCluster(pVI, VC_LAST_CLUSTER(pVC), &dwNext, pCxt);
        if (r < 0)
            return r;
    }
    return qfat_addon_misc_forEachRun(
        pVol, dwNext, dwCount, dwDone,
        [](QFatVol* pV, uint32_t dwRun, uint32_t dwLen, ComCxt*) { return _eraseClusters(pV, dwRun, dwLen); }, pCxt);
}
