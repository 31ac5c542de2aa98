// The add-on dispatch: every hook lets the core do its own work, the control commands
// that read directories are served by the directory module, format and check disk by
// their own modules, and the rest of the add-on commands are refused.
#include "qfat_addon.h"

#include "qfat_addon_chkdsk.h"
#include "qfat_addon_fastseek.h"
#include "qfat_addon_fcc.h"
#include "qfat_addon_format.h"
#include "qfat_api.h"
#include "qfat_modules.h"

QFatErr qfat_addon_init(bool bForce)
{
    QFatErr r = qfat_fastseek_init(bForce);
    if (r < 0 && r != QFAT_EINIT_ALREADY)
        return r;
    return qfat_fcc_init();
}
QFatErr qfat_addon_terminate()
{
    qfat_fastseek_terminate();
    return qfat_fcc_terminate();
}

namespace {

QFatErr ReaddirStat(QFatNode* pDir, QFatReaddirStatInfo* pInfo, ComCxt* pCxt)
{
    if (pDir == nullptr || pInfo == nullptr)
        return QFAT_EINVALID;
    ReaddirInfo ri{};
    ri.psLFN = pInfo->psName;
    ri.dwLenLFN = pInfo->dwNameLen;
    ri.psSFN = pInfo->psShortFileName;
    ri.dwLenSFN = pInfo->dwShortFileNameLen;
    ri.pNodeStatus = pInfo->pStat;
    ReaddirFlag dwFlag = READDIR_STAT | READDIR_LFN | (ri.psSFN != nullptr ? READDIR_SFN : 0);
    QFatErr r = qfat_dir_readdir(pDir, pInfo->dwOffset, &ri, dwFlag, pCxt);
    if (r >= 0)
        pInfo->dwOffsetNext = ri.dwOffsetNext;
    return r;
}

QFatErr ReaddirGetNode(QFatNode* pDir, QFatReaddirGetNodeInfo* pInfo, ComCxt* pCxt)
{
    if (pDir == nullptr || pInfo == nullptr || pInfo->pNode == nullptr)
        return QFAT_EINVALID;
    ReaddirInfo ri{};
    ri.pNode = pInfo->pNode;
    QFatErr r = qfat_dir_readdir(pDir, pInfo->dwOffset, &ri, READDIR_GET_NODE, pCxt);
    if (r < 0)
        return r;
    pInfo->dwOffsetNext = ri.dwOffsetNext;
    return static_cast<QFatErr>(ri.dwOffsetNext - pInfo->dwOffset);
}

// The check holds the volume's write lock for its whole run.
QFatErr Chkdsk(QFatVol* pVol, const QFatChkdskFlag* pdwFlag, ComCxt* pCxt)
{
    if (pVol == nullptr || pdwFlag == nullptr)
        return QFAT_EINVALID;
    VolUse use(pVol, true);
    // Repairs rewrite FAT entries directly: the cached runs are written out before the
    // check reads the FAT and rebuilt afterwards from what it left.
    QFatErr r = qfat_fcc_umount(pVol, QFAT_MOUNT_NO_FLAG, pCxt);
    if (r < 0)
        return r;
    qfat_fastseek_dropVol(pVol);
    r = qfat_addon_chkdsk(pVol, *pdwFlag, pCxt);
    QFatErr r2 = qfat_fcc_mount(pVol);
    return r < 0 ? r : (r2 < 0 ? r2 : r);
}

}  // namespace

QFatErr qfat_addon_fsctl(uint32_t dwCmd, void* pParam0, void* pParam1, void*, ComCxt* pCxt)
{
    switch (dwCmd) {
        case QFAT_FSCTL_READDIR_STAT:
            return ReaddirStat(static_cast<QFatNode*>(pParam0), static_cast<QFatReaddirStatInfo*>(pParam1), pCxt);
        case QFAT_FSCTL_READDIR_GET_NODE:
            return ReaddirGetNode(static_cast<QFatNode*>(pParam0), static_cast<QFatReaddirGetNodeInfo*>(pParam1), pCxt);
        case QFAT_FSCTL_FORMAT: return qfat_addon_format(static_cast<QFatFormatInfo*>(pParam0), pCxt);
        case QFAT_FSCTL_CHKDSK:
            return Chkdsk(static_cast<QFatVol*>(pParam0), static_cast<QFatChkdskFlag*>(pParam1), pCxt);
        default: return QFAT_ENOSUPPORT;
    }
}

QFatErr qfat_addon_afterMount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt*)
{
    // A hidden area cannot be combined with extended entries or attributes.
    if ((*pdwFlag & QFAT_MOUNT_HPA_MASK) != 0 && (*pdwFlag & (QFAT_MOUNT_XDE | QFAT_MOUNT_XATTR)) != 0)
        return QFAT_ENOSUPPORT;
    return qfat_fcc_mount(pVol);
}
// A volume turned read-only writes its freed runs and gives up its cache; turned writable
// it gets one.
QFatErr qfat_addon_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    bool bRdOnly = (*pdwFlag & QFAT_MOUNT_RDONLY) != 0;
    if (bRdOnly)
        return qfat_fcc_umount(pVol, QFAT_MOUNT_NO_FLAG, pCxt);
    if (pVol->stAddon.pFCC != nullptr)
        return QFAT_OK;
    VolFlag dwSaved = pVol->dwFlag;
    pVol->dwFlag &= ~VOL_RDONLY;
    QFatErr r = qfat_fcc_mount(pVol);
    pVol->dwFlag = (dwSaved & ~VOL_ADDON_FCC) | (pVol->dwFlag & VOL_ADDON_FCC);
    return r;
}
QFatErr qfat_addon_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    qfat_fastseek_umount(pVol);
    return qfat_fcc_umount(pVol, dwFlag, pCxt);
}
QFatErr qfat_addon_syncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return qfat_fcc_syncVol(pVol, dwFlag, pCxt);
}
QFatErr qfat_addon_afterSyncVol(QFatVol*, QFatCacheFlag, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_getVolumeStatus(QFatVol* pVol, ComCxt* pCxt) { return qfat_fcc_getVolumeStatus(pVol, pCxt); }
// The root's directory-entry cache would be dropped here; none is kept yet.
QFatErr qfat_addon_afterSetVolumeLabel(QFatVol*, ComCxt*) { return QFAT_OK; }
// Written FAT sectors make every cached run and map of the volume a guess: both go, and
// the cache of free runs starts again empty.
QFatErr qfat_addon_afterLDevWrite(QFatVol* pVol, uint32_t dwSector, int32_t dwCount, ComCxt* pCxt)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    const uint64_t llFatEnd = static_cast<uint64_t>(pVI->dwFirstFatSector) + pVI->dwFatSize * pVI->dwFatCount;
    if (dwSector >= llFatEnd || dwSector + static_cast<uint64_t>(dwCount) <= pVI->dwFirstFatSector)
        return QFAT_OK;
    pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount = QFATFS_FREE_CLUSTER_INVALID;
    qfat_fastseek_dropVol(pVol);
    if (pVol->stAddon.pFCC == nullptr)
        return QFAT_OK;
    QFatErr r = qfat_fcc_umount(pVol, QFAT_UMOUNT_FORCE, pCxt);
    return r < 0 ? r : qfat_fcc_mount(pVol);
}
QFatErr qfat_addon_cacheCallBack(QFatVol*, uint32_t, QFatCacheFlag, ComCxt*) { return QFAT_OK; }

QFatErr qfat_addon_initNode(QFatNode* pNode)
{
    pNode->stAddon = AddonNode{};
    return qfat_fastseek_initNode(pNode);
}
QFatErr qfat_addon_terminateNode(QFatNode* pNode) { return qfat_fastseek_terminateNode(pNode); }
QFatErr qfat_addon_afterCloseNode(QFatNode*, ComCxt*) { return QFAT_OK; }
// A synchronised file leaves no freed cluster still chained in the FAT behind it.
QFatErr qfat_addon_afterSyncNode(QFatNode* pNode, ComCxt* pCxt)
{
    return qfat_fcc_syncVol(pNode->pVol, QFAT_CACHE_SYNC, pCxt);
}
QFatErr qfat_addon_isAccessable(QFatNode*, uint32_t) { return 0; }

QFatErr qfat_addon_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                   uint32_t* pdwFreeCount, uint32_t, ComCxt* pCxt)
{
    return qfat_fcc_getFreeClusters(pNode, dwCount, pVC, dwHint, pdwFreeCount, pCxt);
}
QFatErr qfat_addon_getAvailableClusterCountForNode(QFatNode*, uint32_t*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t* pdwFirstCluster, uint32_t dwCount,
                                     uint32_t* pdwDeallocCount, QFatVC* pVC, uint32_t dwFAFlag,
                                     QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    return qfat_fcc_deallocateCluster(pNode, dwNewEOC, pdwFirstCluster, dwCount, pdwDeallocCount, pVC, dwFAFlag,
                                      dwCacheFlag, pCxt);
}
QFatErr qfat_addon_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, uint32_t* pdwOffset,
                                      NodePAL* pPAL, ComCxt* pCxt)
{
    return qfat_fastseek_getClusterOfOffset(pNode, dwOffset, pdwCluster, pdwOffset, pPAL, pCxt);
}
// Whoever frees a node's clusters (a truncation, a shrinking directory) changes its chain:
// the map goes whole rather than guess where the cut was.
QFatErr qfat_addon_afterDeallocateCluster(QFatNode* pNode, QFatVC*, uint32_t, uint32_t, ComCxt*)
{
    return qfat_fastseek_deallocateGFSE(pNode);
}
QFatErr qfat_addon_afterMakeClusterChainVC(QFatNode*, uint32_t, QFatVC*, uint32_t, QFatCacheFlag, ComCxt*)
{
    return QFAT_OK;
}

QFatErr qfat_addon_lookup(QFatNode*, QFatNode*, const wchar16*, int32_t, uint32_t, FatGetNodeDe*, ComCxt*)
{
    return QFAT_OK;
}
QFatErr qfat_addon_afterLookup(QFatNode*, QFatNode*, uint32_t, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_afterGetNodeDE(QFatVol*, FatGetNodeDe*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_expandDir(QFatNode*, uint32_t, QFatCacheFlag*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_create(QFatNode*, QFatNode*, const wchar16*, FatDeSFN*, uint32_t, QFatCacheFlag*, ComCxt*)
{
    return QFAT_OK;
}
QFatErr qfat_addon_afterCreate(QFatNode*, QFatNode* pChild, const wchar16*, bool, ComCxt*)
{
    return qfat_fastseek_resetFrom(pChild, 0);
}
QFatErr qfat_addon_writeFile(QFatNode*, uint32_t, uint32_t, QFatVC*, QFatVC*, uint32_t, QFatCacheFlag*, ComCxt*)
{
    return QFAT_OK;
}
QFatErr qfat_addon_afterWriteFile(QFatNode* pNode, uint32_t dwSizeBefore, QFatCacheFlag, bool bSuccess, ComCxt*)
{
    return bSuccess ? QFAT_OK : qfat_fastseek_resetFrom(pNode, dwSizeBefore);
}
QFatErr qfat_addon_changeSize(QFatNode*, uint32_t, uint32_t, QFatVC*, uint32_t, QFatCacheFlag*, ComCxt*)
{
    return QFAT_OK;
}
QFatErr qfat_addon_afterChangeSize(QFatNode* pNode, QFatVC*, uint32_t dwSizeBefore, bool, bool bSuccess, ComCxt*)
{
    return qfat_fastseek_resetFrom(pNode, bSuccess ? pNode->dwSize : dwSizeBefore);
}
QFatErr qfat_addon_rename(QFatNode*, QFatNode*, QFatNode*, QFatNode*, QFatNode*, const wchar16*, uint32_t,
                          QFatCacheFlag*, ComCxt*)
{
    return QFAT_OK;
}
QFatErr qfat_addon_renameUpdateDE(QFatNode*, QFatNode*, FatDeSFN*, uint8_t) { return QFAT_OK; }
QFatErr qfat_addon_afterRename(QFatNode*, QFatNode* pSrc, QFatNode*, QFatNode* pDes, QFatNode* pNew, uint32_t, bool,
                               ComCxt*)
{
    return qfat_fastseek_afterRename(pSrc, pDes, pNew);
}
QFatErr qfat_addon_unlink(QFatNode*, QFatNode*, QFatVC*, uint32_t, QFatCacheFlag*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_afterUnlink(QFatNode*, QFatNode*, uint32_t, bool, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_unlinkOpenUnlinkedNode(QFatNode*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_afterUnlinkOpenUnlinkedNode(QFatNode*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_setStatus(QFatNode*, const QFatNodeStatus*, QFatCacheFlag*, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_afterSetStatus(QFatNode*, bool, ComCxt*) { return QFAT_OK; }
QFatErr qfat_addon_getStatusFromDe(QFatNode*, const FatDeSFN*, uint32_t, uint32_t, QFatNodeStatus*) { return QFAT_OK; }
