// Volumes: mount, remount, unmount, sync, status and label.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_lock.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

QFatErr qfat_vol_init() { return QFAT_OK; }
QFatErr qfat_vol_terminate() { return QFAT_OK; }

namespace {

VolFlag OptionBits(QFatMountFlag dwFlag, const QFatLDevInfo* pLDevInfo)
{
    VolFlag v = 0;
    if (dwFlag & QFAT_MOUNT_FAT_MIRROR)
        v |= VOL_FAT_MIRROR;
    if (dwFlag & QFAT_MOUNT_RDONLY)
        v |= VOL_RDONLY;
    if (dwFlag & QFAT_MOUNT_SYNC_META)
        v |= VOL_SYNC_META;
    if (dwFlag & QFAT_MOUNT_CASE_SENSITIVE)
        v |= VOL_CASE_SENSITIVE;
    if (dwFlag & QFAT_MOUNT_OS_SPECIFIC_CHAR)
        v |= VOL_OS_SPECIFIC_CHAR;
    if (pLDevInfo->dwFlag & QFAT_DEV_REMOVABLE)
        v |= VOL_SYNC_META | VOL_SYNC_USER;
    return v;
}

}  // namespace

QFatErr qfat_vol_mount(QFatVol* pVol, QFatNode* pRoot, QFatMountFlag* pdwFlag, QFatLDevInfo* pLDevInfo, void* pDev,
                       ComCxt* pCxt)
{
    std::memset(pVol, 0, sizeof(*pVol));
    qfat_lock_initRWLock(&pVol->stRWLock);
    qfat_rwlock_getReadLock(&pVol->stRWLock);
    pVol->pRoot = pRoot;
    pRoot->wSig = NODE_SIG_RESET;
    pVol->dwFlag = VOL_MOUNTING;
    QFatErr r = QFATFS_Mount(&pVol->stVolInfo, pLDevInfo, pDev, pCxt, *pdwFlag);
    if (r >= 0) {
        pVol->stDevInfo = *pLDevInfo;
        pVol->dwTimeStamp = qfat_main_nextTimeStamp();
        pVol->wMaxSizeDE = VOL_MAX_SIZE_DE;
        r = qfat_node_initRootNode(pVol, pRoot);
    }
    if (r >= 0) {
        pVol->dwFlag |= OptionBits(*pdwFlag, pLDevInfo) | VOL_MOUNTED;
        r = qfat_addon_afterMount(pVol, pdwFlag, pCxt);
        if (r < 0)
            qfat_node_terminateNode(pRoot);
    }
    qfat_rwlock_putReadLock(&pVol->stRWLock);
    if (r < 0) {
        QFATFS_Umount(&pVol->stVolInfo, QFAT_CACHE_FORCE, pCxt);
        qfat_lock_terminateRWLock(&pVol->stRWLock);
        pVol->dwFlag &= ~(VOL_MOUNTED | VOL_MOUNTING);
        return r;
    }
    ++qfat_main_getMainInfo()->dwRefCount;
    ++pRoot->wRefCount;
    pVol->dwFlag &= ~VOL_MOUNTING;
    return QFAT_OK;
}

QFatErr qfat_vol_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    *pdwFlag &= QFAT_MOUNT_RDONLY | QFAT_MOUNT_NO_LOG | QFAT_MOUNT_LOG_LLW | QFAT_MOUNT_LOG_FULL_LLW;
    VolUse use(pVol, true);
    VolFlag dwSaved = pVol->dwFlag;
    QFatErr r = qfat_addon_remount(pVol, pdwFlag, pCxt);
    if (r == QFAT_OK) {
        if (*pdwFlag & QFAT_MOUNT_RDONLY)
            pVol->dwFlag = (pVol->dwFlag | VOL_RDONLY) & ~(VOL_SYNC_META | VOL_SYNC_USER);
        else
            pVol->dwFlag &= ~VOL_RDONLY;
    } else {
        pVol->dwFlag = dwSaved;
    }
    return r;
}

QFatErr qfat_vol_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    bool bForce = (dwFlag & QFAT_UMOUNT_FORCE) != 0;
    qfat_rwlock_getReadLock(&pVol->stRWLock);
    QFatErr r = pVol->wRefCount != 0 && !bForce ? QFAT_EBUSY : QFAT_OK;
    // Unless forced, everything dirty is written while the volume can still stay: a write
    // that fails then refuses the unmount with the volume whole and nothing dropped.
    if (r == QFAT_OK && !bForce)
        r = qfat_addon_syncVol(pVol, QFAT_CACHE_SYNC, pCxt);
    if (r == QFAT_OK && !bForce)
        r = QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    if (r < 0) {
        qfat_rwlock_putReadLock(&pVol->stRWLock);
        return r;
    }
    QFatNode* pRoot = pVol->pRoot;
    --pRoot->wRefCount;
    pRoot->dwFlag &= ~NODE_OPEN;
    qfat_node_close(pRoot, QFAT_NODE_CLOSE_SYNC | QFAT_NODE_CLOSE_RELEASE_RESOURCE, pCxt);
    qfat_addon_umount(pVol, dwFlag, pCxt);
    // The volume leaves the sector cache whatever happens; a sector that could not be
    // written is lost and reported, and the unmount completes.
    r = QFATFS_Umount(&pVol->stVolInfo, QFAT_CACHE_SYNC | QFAT_CACHE_DISCARD | QFAT_CACHE_FORCE, pCxt);
    pVol->dwTimeStamp = qfat_main_nextTimeStamp();
    pVol->dwFlag = VOL_FREE;
    QFatErr u = qfat_rwlock_putReadLock(&pVol->stRWLock);
    qfat_lock_terminateRWLock(&pVol->stRWLock);
    --qfat_main_getMainInfo()->dwRefCount;
    return r < 0 ? r : u;
}

QFatErr qfat_vol_getBSInfoFromBS(void* pDev, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                                 uint32_t* pdwFirstDataSector, ComCxt* pCxt)
{
    QFatErr r = QFATFS_GetBSInfoFromBS(pDev, dwIOSize, pdwSectorSize, pdwClusterSize, pdwFirstDataSector, pCxt);
    return r < 0 ? r : QFAT_OK;
}

QFatErr qfat_vol_sync(QFatVol* pVol, bool bLock, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_MOUNTED))
        return QFAT_EACCESS;
    if (bLock)
        qfat_rwlock_getReadLock(&pVol->stRWLock);
    ++pVol->wRefCount;
    QFatErr r = qfat_addon_syncVol(pVol, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = qfat_addon_afterSyncVol(pVol, QFAT_CACHE_SYNC, pCxt);
    --pVol->wRefCount;
    if (bLock)
        qfat_rwlock_putReadLock(&pVol->stRWLock);
    return r;
}

QFatErr qfat_vol_getStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, uint8_t* pBuff, int32_t dwSize, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_MOUNTED))
        return QFAT_EACCESS;
    VolUse use(pVol, false);
    std::memset(pStatus, 0, sizeof(*pStatus));
    QFatErr r = qfat_addon_getVolumeStatus(pVol, pStatus, pCxt);
    r = r == QFAT_DONE ? QFAT_OK : QFATFS_UpdateVolumeStatus(&pVol->stVolInfo, pBuff, dwSize, pCxt);
    const FatVolInfo* pVI = &pVol->stVolInfo;
    pStatus->dwFatType = pVI->dwFatType;
    pStatus->dwClusterSize = static_cast<uint32_t>(pVI->dwClusterSize);
    pStatus->dwClusterSizeBits = static_cast<uint32_t>(pVI->dwClusterSizeBits);
    pStatus->dwClusterCount = pVI->dwClusterCount;
    pStatus->dwFreeClusterCount = pVI->stVolInfoCache.dwFreeClusterCount;
    pStatus->dwMaxNameLen = FAT_NAME_MAX_LENGTH;
    // Never more than the data area holds.
    uint32_t dwMax = VolMaxFileSize(pVol), dwBits = static_cast<uint32_t>(pVI->wSectorSizeBits);
    uint64_t llDataSectors = static_cast<uint64_t>(pVI->dwClusterCount)
                             << (static_cast<uint32_t>(pVI->dwClusterSizeBits) - dwBits);
    if ((dwMax >> dwBits) >= llDataSectors)
        dwMax = static_cast<uint32_t>(llDataSectors << dwBits);
    pStatus->dwMaxFileSize = dwMax;
    return r;
}

QFatErr qfat_vol_getVolumeLabel(QFatVol* pVol, wchar16* psVolLabel, int32_t dwVolLabelLen, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_MOUNTED))
        return QFAT_EACCESS;
    VolUse use(pVol, false);
    return QFATFS_GetVolumeLabel(&pVol->stVolInfo, psVolLabel, dwVolLabelLen, pCxt);
}

QFatErr qfat_vol_setVolumeLabel(QFatVol* pVol, const wchar16* psVolLabel, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_MOUNTED))
        return QFAT_EACCESS;
    if (pVol->dwFlag & VOL_LFN_ONLY)
        return QFAT_EINVALID;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    VolUse use(pVol, false);
    QFatErr r = QFATFS_SetVolumeLabel(&pVol->stVolInfo, psVolLabel, pCxt);
    // A full root directory on FAT32 grows by a cluster for the label.
    while (r == QFAT_ENOSPC && VolIsFat32(pVol)) {
        uint32_t dwCluster = 0;
        if (qfat_dir_expand(pVol->pRoot, 1, 0, &dwCluster, pCxt) < 0)
            break;
        r = QFATFS_SetVolumeLabel(&pVol->stVolInfo, psVolLabel, pCxt);
    }
    if (r >= 0)
        r = qfat_addon_afterSetVolumeLabel(pVol, pCxt);
    return r;
}
