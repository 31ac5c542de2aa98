// The add-on dispatch: at each hook the features that care run in a fixed order; the
// control commands that read directories are served by the directory module, format and
// check disk by their own modules.
#include "qfat_addon.h"

#include "qfat_addon_chkdsk.h"
#include "qfat_addon_dec.h"
#include "qfat_addon_debug.h"
#include "qfat_addon_fastseek.h"
#include "qfat_addon_fcc.h"
#include "qfat_addon_format.h"
#include "qfat_addon_hpa.h"
#include "qfat_addon_log.h"
#include "qfat_addon_misc.h"
#include "qfat_addon_nand.h"
#include "qfat_addon_spfile.h"
#include "qfat_addon_xattr.h"
#include "qfat_addon_xde.h"
#include "qfat_api.h"
#include "qfat_modules.h"

namespace {
// The add-ons' global state: kept for its place, no lock is attached in this build.
struct AddonMain {
    void* pLock;
    int32_t dwRefCount;
};
AddonMain gAddonMain;
}  // namespace

QFatErr qfat_addon_init(bool bForce)
{
    gAddonMain = AddonMain{};
    qfat_debug_init();
    QFatErr r = qfat_spfile_init();
    if (r < 0)
        return r;
    r = qfat_fastseek_init(bForce);
    if (r < 0 && r != QFAT_EINIT_ALREADY)
        return r;
    r = qfat_fcc_init();
    if (r >= 0)
        r = qfat_hpa_init();
    if (r >= 0)
        r = qfat_log_init();
    return r < 0 ? r : qfat_dec_init();
}
QFatErr qfat_addon_terminate()
{
    qfat_dec_terminate();
    qfat_debug_terminate();
    qfat_fastseek_terminate();
    qfat_log_terminate();
    qfat_hpa_terminate();
    return qfat_fcc_terminate();
}

namespace {

// Locks are no-ops in this build; the handlers hold the volume busy as the table asks.
QFatErr ExtendedAttribute(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwSize, ComCxt* pCxt)
{
    if (pNode == nullptr || pInfo == nullptr || pdwSize == nullptr)
        return QFAT_EINVALID;
    if (!(pNode->pVol->dwFlag & VOL_ADDON_XATTR))
        return QFAT_ENOSUPPORT;
    VolUse use(pNode->pVol, false);
    *pdwSize = 0;
    switch (pInfo->dwCmd) {
        case QFAT_XATTR_CMD_SET: return qfat_ea_set(pNode, pInfo, pCxt);
        case QFAT_XATTR_CMD_GET: return qfat_ea_get(pNode, pInfo, pdwSize, pCxt);
        case QFAT_XATTR_CMD_REMOVE: return qfat_ea_delete(pNode, pInfo, pCxt);
        case QFAT_XATTR_CMD_LIST: return qfat_ea_list(pNode, pInfo, pdwSize, pCxt);
        default: return QFAT_EINVALID;
    }
}

QFatErr SetGuidPerm(QFatNode* pNode, const QFatExtendedDirEntryInfo* pInfo, ComCxt* pCxt)
{
    if (pNode == nullptr || pInfo == nullptr)
        return QFAT_EINVALID;
    return qfat_xde_updateXDE(pNode, pInfo, pCxt);
}

QFatErr CleanNand(QFatVol* pVol, const QFatCleanNand* pCN, ComCxt* pCxt)
{
    if (pVol == nullptr || pCN == nullptr)
        return QFAT_EINVALID;
    VolUse use(pVol, true);
    return qfat_nand_cleanNand(pVol, pCN, pCxt);
}

// The first cluster of a chain about to be freed: the given one, else the one after the
// new end of the chain; 0 when there is none.
QFatErr FirstToFree(QFatNode* pNode, uint32_t dwNewEOC, uint32_t dwGiven, uint32_t* pdwFirst, ComCxt* pCxt)
{
    *pdwFirst = dwGiven;
    if (dwGiven != 0 || dwNewEOC == 0)
        return QFAT_OK;
    QFatErr r = qfat_misc_getNextCluster(pNode, dwNewEOC, pdwFirst, pCxt);
    if (r >= 0 && !IsDataCluster(VI(pNode), *pdwFirst))
        *pdwFirst = 0;
    return r;
}

// A chain about to be freed is erased on a volume that erases freed sectors, or zeroed when
// the caller asks for a secure free; the core then frees it.
QFatErr CleanChainBeforeFree(QFatNode* pNode, uint32_t dwNewEOC, uint32_t dwGivenFirst, uint32_t dwCount, QFatVC* pVC,
                             uint32_t dwFAFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    bool bErase = (pVol->dwFlag & VOL_ADDON_ERASE_SECTOR) != 0;
    if (!bErase && !(dwFAFlag & FAT_ALLOCATE_SECURE))
        return QFAT_OK;
    bool bGivenVC = pVC != nullptr && !VC_IS_EMPTY(pVC);
    uint32_t dwFirst = 0;
    QFatErr r = bGivenVC && dwGivenFirst == 0 ? (dwFirst = pVC->pVCE[0].dwCluster, QFAT_OK)
                                              : FirstToFree(pNode, dwNewEOC, dwGivenFirst, &dwFirst, pCxt);
    if (r < 0 || !IsDataCluster(VI(pNode), dwFirst))
        return r;
    return bErase ? qfat_nand_deleteClusterChain(pVol, pVC, dwFirst, dwCount, pCxt)
                  : qfat_addon_misc_secureDeallocate(pVol, dwFirst, dwCount, pCxt);
}

QFatErr IsNotDebugFile(const QFatNode* pNode) { return qfat_debug_isAccessible(pNode); }

// A user's buffer for one directory's entry cache, under the node's write lock and the
// volume's read lock (no locks are taken in this build).
QFatErr DirEntryCache(QFatNode* pNode, const QFatDECFlag* pdwFlag, QFatDirEntryCacheInfo* pInfo)
{
    if (pNode == nullptr || pdwFlag == nullptr)
        return QFAT_EINVALID;
    VolUse use(pNode->pVol, false);
    switch (*pdwFlag) {
        case QFAT_DEC_SET: return pInfo == nullptr ? QFAT_EINVALID : qfat_dec_setUDEC(pNode, pInfo);
        case QFAT_DEC_RELEASE: return qfat_dec_releaseUDEC(pNode);
        case QFAT_DEC_GET_INFO: return pInfo == nullptr ? QFAT_EINVALID : qfat_dec_getUDECInfo(pNode, pInfo);
        default: return QFAT_EINVALID;
    }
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
    ++pVol->dwDirChainAge;
    ++pVol->dwRawWriteAge;
    r = qfat_addon_chkdsk(pVol, *pdwFlag, pCxt);
    QFatErr r2 = qfat_fcc_mount(pVol);
    return r < 0 ? r : (r2 < 0 ? r2 : r);
}

}  // namespace

namespace {

// The add-on control commands, by their number without the add-on bit; an empty slot is a
// command this build does not serve.
using AddonCmd = QFatErr (*)(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2, ComCxt* pCxt);

QFatErr CmdCleanNand(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return CleanNand(static_cast<QFatVol*>(p0), static_cast<QFatCleanNand*>(p1), pCxt);
}
QFatErr CmdReaddirUnlink(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return qfat_addon_misc_readdirUnlink(static_cast<QFatNode*>(p0), static_cast<QFatReaddirUnlinkInfo*>(p1), pCxt);
}
QFatErr CmdReaddirGetNode(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return qfat_addon_misc_readdirGetNode(static_cast<QFatNode*>(p0), static_cast<QFatReaddirGetNodeInfo*>(p1), pCxt);
}
QFatErr CmdReaddirStat(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return qfat_addon_misc_readdirStat(static_cast<QFatNode*>(p0), static_cast<QFatReaddirStatInfo*>(p1), pCxt);
}
QFatErr CmdFormat(uint32_t, void* p0, void*, void*, ComCxt* pCxt)
{
    return qfat_addon_format(static_cast<QFatFormatInfo*>(p0), pCxt);
}
QFatErr CmdCleanDir(uint32_t, void* p0, void*, void*, ComCxt* pCxt)
{
    return qfat_addon_misc_cleanDir(static_cast<QFatNode*>(p0), pCxt);
}
QFatErr CmdChkdsk(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return Chkdsk(static_cast<QFatVol*>(p0), static_cast<QFatChkdskFlag*>(p1), pCxt);
}
QFatErr CmdShortLongName(uint32_t dwCmd, void* p0, void*, void*, ComCxt* pCxt)
{
    return qfat_addon_misc_getShortLongName(static_cast<QFatGetShortLongName*>(p0), dwCmd, pCxt);
}
QFatErr CmdSetGuidPerm(uint32_t, void* p0, void* p1, void*, ComCxt* pCxt)
{
    return SetGuidPerm(static_cast<QFatNode*>(p0), static_cast<QFatExtendedDirEntryInfo*>(p1), pCxt);
}
QFatErr CmdDirEntryCache(uint32_t, void* p0, void* p1, void* p2, ComCxt*)
{
    return DirEntryCache(static_cast<QFatNode*>(p0), static_cast<QFatDECFlag*>(p1),
                         static_cast<QFatDirEntryCacheInfo*>(p2));
}
QFatErr CmdExtendedAttribute(uint32_t, void* p0, void* p1, void* p2, ComCxt* pCxt)
{
    return ExtendedAttribute(static_cast<QFatNode*>(p0), static_cast<QFatXAttrInfo*>(p1), static_cast<uint32_t*>(p2),
                             pCxt);
}

constexpr AddonCmd _pCmdTable[] = {
    nullptr,     CmdCleanNand, CmdReaddirUnlink, CmdReaddirGetNode, CmdReaddirStat, CmdDirEntryCache,    CmdFormat,
    CmdCleanDir, CmdChkdsk,    CmdShortLongName, CmdShortLongName,  CmdSetGuidPerm, CmdExtendedAttribute};
static_assert(sizeof _pCmdTable / sizeof _pCmdTable[0] == (QFAT_FSCTL_ADDON_END & 0xFFF) + 1);

}  // namespace

QFatErr qfat_addon_fsctl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2, ComCxt* pCxt)
{
    if (dwCmd <= QFAT_FSCTL_ADDON_BASE || dwCmd > QFAT_FSCTL_ADDON_END)
        return QFAT_ENOSUPPORT;
    AddonCmd pfn = _pCmdTable[dwCmd & ~QFAT_FSCTL_ADDON_BASE];
    return pfn == nullptr ? QFAT_ENOSUPPORT : pfn(dwCmd, pParam0, pParam1, pParam2, pCxt);
}

namespace {
// The log replays behind the free-cluster cache: the cache starts again from the FAT that
// recovery left.
QFatErr MountLog(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    QFatErr r = qfat_log_mount(pVol, pdwFlag, pCxt);
    if (r < 0 || pVol->stAddon.pFCC == nullptr || !(pVol->dwFlag & VOL_ADDON_LOGGING))
        return r;
    r = qfat_fcc_umount(pVol, QFAT_UMOUNT_FORCE, pCxt);
    if (r >= 0)
        r = qfat_fcc_mount(pVol);
    if (r < 0)
        qfat_log_umount(pVol, pCxt);
    return r;
}

// The log replays runs of the hidden area's files into its cluster map: an area the caller
// asks for, or asks to create (which opens the one that is there), is active before the
// replay. One that is not there yet is made after it.
QFatErr ActivateHPAForReplay(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    if (!(dwFlag & (QFAT_MOUNT_HPA | QFAT_MOUNT_HPA_CREATE)))
        return QFAT_OK;
    QFatErr r = qfat_hpa_activate(pVol, pCxt);
    return r == QFAT_ENOENT ? QFAT_OK : r;
}

// After the replay, so that a creation is logged and a volume the log left half-made is
// judged as the replay left it. A creation chains clusters behind the free-cluster cache,
// which starts again from the FAT.
QFatErr MountHPA(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    QFatErr r = qfat_hpa_mount(pVol, dwFlag, pCxt);
    if (r >= 0 && (dwFlag & QFAT_MOUNT_HPA_CREATE) && pVol->stAddon.pFCC != nullptr) {
        r = qfat_fcc_umount(pVol, QFAT_UMOUNT_FORCE, pCxt);
        if (r >= 0)
            r = qfat_fcc_mount(pVol);
    }
    if (r < 0 && (pVol->dwFlag & VOL_ADDON_LOGGING))
        qfat_log_umount(pVol, pCxt);
    return r;
}
}  // namespace

QFatErr qfat_addon_afterMount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    // A hidden area cannot be combined with extended entries or attributes.
    if ((*pdwFlag & QFAT_MOUNT_HPA_MASK) != 0 && (*pdwFlag & (QFAT_MOUNT_XDE | QFAT_MOUNT_XATTR)) != 0)
        return QFAT_ENOSUPPORT;
    qfat_debug_mount(pVol, pCxt);
    QFatErr r = qfat_xde_mount(pVol, *pdwFlag, pCxt);
    if (r >= 0) {
        qfat_spfile_mount(pVol, *pdwFlag);
        r = qfat_ea_mount(pVol, *pdwFlag);
    }
    if (r >= 0)
        r = qfat_nand_mount(pVol, *pdwFlag, pCxt);
    if (r >= 0)
        r = qfat_dec_mount(pVol);
    if (r >= 0)
        r = qfat_fcc_mount(pVol);
    if (r >= 0)
        r = ActivateHPAForReplay(pVol, *pdwFlag, pCxt);
    if (r >= 0)
        r = MountLog(pVol, pdwFlag, pCxt);
    if (r >= 0)
        r = MountHPA(pVol, *pdwFlag, pCxt);
    if (r < 0) {
        qfat_hpa_umount(pVol, pCxt);
        qfat_dec_umount(pVol);
        qfat_debug_umount(pVol);
    }
    return r;
}
// A volume turned read-only writes its freed runs and gives up its cache; turned writable
// it gets one.
QFatErr qfat_addon_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    bool bRdOnly = (*pdwFlag & QFAT_MOUNT_RDONLY) != 0;
    if (bRdOnly) {
        QFatErr r = qfat_log_remount(pVol, pdwFlag, pCxt);
        return r < 0 ? r : qfat_fcc_umount(pVol, QFAT_MOUNT_NO_FLAG, pCxt);
    }
    QFatErr r = QFAT_OK;
    if (pVol->stAddon.pFCC == nullptr) {
        VolFlag dwSaved = pVol->dwFlag;
        pVol->dwFlag &= ~VOL_RDONLY;
        r = qfat_fcc_mount(pVol);
        pVol->dwFlag = (dwSaved & ~VOL_ADDON_FCC) | (pVol->dwFlag & VOL_ADDON_FCC);
    }
    return r < 0 ? r : qfat_log_remount(pVol, pdwFlag, pCxt);
}
QFatErr qfat_addon_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    // A forced unmount that cannot write the log leaves it for the next mount to replay.
    if (qfat_log_umount(pVol, pCxt) < 0)
        qfat_log_releaseInfo(pVol);
    qfat_hpa_umount(pVol, pCxt);
    qfat_debug_umount(pVol);
    qfat_fastseek_umount(pVol);
    qfat_dec_umount(pVol);
    return qfat_fcc_umount(pVol, dwFlag, pCxt);
}
QFatErr qfat_addon_syncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatErr r = qfat_log_syncVol(pVol, pCxt);
    return r < 0 ? r : qfat_fcc_syncVol(pVol, dwFlag, pCxt);
}
QFatErr qfat_addon_afterSyncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return qfat_log_afterSyncVol(pVol, dwFlag, pCxt);
}
QFatErr qfat_addon_getVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, ComCxt* pCxt)
{
    QFatErr r = qfat_hpa_getVolumeStatus(pVol, pStatus, pCxt);
    return r != QFAT_OK ? r : qfat_fcc_getVolumeStatus(pVol, pCxt);
}
// The root's label set changed: its summaries go.
QFatErr qfat_addon_afterSetVolumeLabel(QFatVol* pVol, ComCxt*) { return qfat_dec_deallocateGDEC(pVol->pRoot); }
// Written FAT sectors make every cached run and map of the volume a guess: both go, and
// the cache of free runs starts again empty.
QFatErr qfat_addon_afterLDevWrite(QFatVol* pVol, uint32_t dwSector, int32_t dwCount, ComCxt* pCxt)
{
    // Any sector may hold directory entries: every summary of the volume is a guess now.
    ++pVol->dwRawWriteAge;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    const uint64_t llFatEnd = static_cast<uint64_t>(pVI->dwFirstFatSector) + pVI->dwFatSize * pVI->dwFatCount;
    if (dwSector >= llFatEnd || dwSector + static_cast<uint64_t>(dwCount) <= pVI->dwFirstFatSector)
        return QFAT_OK;
    pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount = QFATFS_FREE_CLUSTER_INVALID;
    qfat_hpa_forgetCounts(pVol);
    ++pVol->dwDirChainAge;
    qfat_fastseek_dropVol(pVol);
    if (pVol->stAddon.pFCC == nullptr)
        return QFAT_OK;
    QFatErr r = qfat_fcc_umount(pVol, QFAT_UMOUNT_FORCE, pCxt);
    return r < 0 ? r : qfat_fcc_mount(pVol);
}
QFatErr qfat_addon_ldevIO(QFatVol* pVol, QFatLDevIO* pLDevIO, ComCxt* pCxt)
{
    return qfat_hpa_ldevIO(pVol, pLDevIO, pCxt);
}
// A sector that depends on the lazy writer's records goes to the disk after them.
QFatErr qfat_addon_cacheCallBack(QFatVol* pVol, uint32_t, QFatCacheFlag, ComCxt* pCxt)
{
    return qfat_log_cacheCallBack(pVol, pCxt);
}

QFatErr qfat_addon_initNode(QFatNode* pParent, QFatNode* pNode)
{
    pNode->stAddon = AddonNode{};
    qfat_hpa_initNode(pParent, pNode);
    qfat_log_initNode(pNode);
    qfat_dec_initNode(pNode);
    QFatErr r = qfat_ea_initNode(pNode);
    return r < 0 ? r : qfat_fastseek_initNode(pNode);
}
QFatErr qfat_addon_terminateNode(QFatNode* pNode) { return qfat_fastseek_terminateNode(pNode); }
// A directory no longer open keeps no summaries in the shared pool.
QFatErr qfat_addon_afterCloseNode(QFatNode* pNode, ComCxt*)
{
    if (NodeIsDir(pNode) && pNode->wRefCount == 0 && !(pNode->dwFlag & NODE_ROOT_DIR))
        return qfat_dec_deallocateGDEC(pNode);
    return QFAT_OK;
}
// A synchronised file leaves no freed cluster still chained in the FAT behind it.
QFatErr qfat_addon_afterSyncNode(QFatNode* pNode, ComCxt* pCxt)
{
    QFatErr r = qfat_fcc_syncVol(pNode->pVol, QFAT_CACHE_SYNC, pCxt);
    return r < 0 ? r : qfat_log_confirm(pNode, pCxt);
}
QFatErr qfat_addon_isAccessable(QFatNode* pNode, uint32_t dwFlag)
{
    QFatErr r = qfat_log_isAccessable(pNode, dwFlag);
    return r < 0 ? r : qfat_debug_isAccessible(pNode);
}

QFatErr qfat_addon_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                   uint32_t* pdwFreeCount, uint32_t dwAllocFlag, ComCxt* pCxt)
{
    *pdwFreeCount = 0;
    QFatErr r = qfat_hpa_getFreeClusters(pNode, dwCount, pVC, dwHint, pdwFreeCount, dwAllocFlag, pCxt);
    if (r != QFAT_OK)
        return r;
    return qfat_fcc_getFreeClusters(pNode, dwCount, pVC, dwHint, pdwFreeCount, pCxt);
}
QFatErr qfat_addon_getAvailableClusterCountForNode(QFatNode* pNode, uint32_t* pdwCount, ComCxt* pCxt)
{
    return qfat_hpa_getAvailableClusterCountForNode(pNode, pdwCount, pCxt);
}

QFatErr qfat_addon_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t* pdwFirstCluster, uint32_t dwCount,
                                     uint32_t* pdwDeallocCount, QFatVC* pVC, uint32_t dwFAFlag,
                                     QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    QFatErr r = CleanChainBeforeFree(pNode, dwNewEOC, *pdwFirstCluster, dwCount, pVC, dwFAFlag, pCxt);
    if (r >= 0 && qfat_hpa_isActivated(pNode->pVol)) {
        uint32_t dwFirst = 0;
        r = FirstToFree(pNode, dwNewEOC, *pdwFirstCluster, &dwFirst, pCxt);
        if (r >= 0 && (IsDataCluster(VI(pNode), dwFirst) || (pVC != nullptr && !VC_IS_EMPTY(pVC))))
            r = qfat_hpa_deallocateClusters(pNode, dwFirst, dwCount, pVC, dwCacheFlag, pCxt);
    }
    if (r < 0)
        return r;
    return qfat_fcc_deallocateCluster(pNode, dwNewEOC, pdwFirstCluster, dwCount, pdwDeallocCount, pVC, dwFAFlag,
                                      dwCacheFlag, pCxt);
}
QFatErr qfat_addon_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, uint32_t* pdwOffset,
                                      NodePAL* pPAL, ComCxt* pCxt)
{
    return qfat_fastseek_getClusterOfOffset(pNode, dwOffset, pdwCluster, pdwOffset, pPAL, pCxt);
}
QFatErr qfat_addon_getVectoredCluster(QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwCount,
                                      QFatVC* pVC, uint32_t* pdwCluster, uint32_t* pdwCount, NodePAL* pPAL,
                                      ComCxt* pCxt)
{
    *pdwCluster = dwCluster;
    *pdwCount = dwCount;
    if (pNode == nullptr)
        return QFAT_OK;
    QFatErr r = qfat_fastseek_getVectoredCluster(pNode, dwCount, pVC, dwOffset, pdwCluster, pdwCount, pPAL, pCxt);
    return r < 0 ? QFAT_OK : r;
}
// Whoever frees a node's clusters (a truncation, a shrinking directory) changes its chain:
// the map goes whole rather than guess where the cut was.
QFatErr qfat_addon_afterDeallocateCluster(QFatNode* pNode, QFatVC* pVC, uint32_t dwFirstCluster, uint32_t dwCount,
                                          ComCxt* pCxt)
{
    QFatErr r = qfat_fastseek_deallocateGFSE(pNode);
    if (r < 0 || dwCount == 0 || !qfat_hpa_isActivated(pNode->pVol))
        return r;
    // Without a list the first cluster stands for what was freed; the count tells the area
    // that more went, and every sector is looked at again.
    QFatVCE one{dwFirstCluster, 1};
    QFatVC vcOne{1, VC_NO_OFFSET, 1, 1, &one};
    return qfat_hpa_afterDeallocateCluster(pNode, pVC != nullptr && !VC_IS_EMPTY(pVC) ? pVC : &vcOne, dwCount, pCxt);
}
QFatErr qfat_addon_afterMakeClusterChainVC(QFatNode* pNode, uint32_t, QFatVC* pVC, uint32_t, QFatCacheFlag dwCacheFlag,
                                           ComCxt* pCxt)
{
    return qfat_hpa_makeClusterChainVCAfter(pNode, pVC, dwCacheFlag, pCxt);
}

QFatErr qfat_addon_lookup(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwLen, uint32_t dwFlag,
                          FatGetNodeDe* pNodeDE, ComCxt* pCxt)
{
    qfat_xde_lookup(pChild);
    QFatErr r = qfat_hpa_lookup(pParent, pChild, psName, dwLen, dwFlag, pNodeDE);
    if (r != QFAT_OK)
        return r;
    return qfat_dec_lookup(pParent, pChild, psName, dwLen, dwFlag, pNodeDE, pCxt);
}
QFatErr qfat_addon_afterLookup(QFatNode* pParent, QFatNode* pChild, uint32_t, ComCxt* pCxt)
{
    qfat_hpa_afterLookup(pParent, pChild);
    return qfat_spfile_afterLookup(pChild, nullptr, pCxt);
}
QFatErr qfat_addon_afterGetNodeDE(QFatVol* pVol, FatGetNodeDe* pNodeDE, ComCxt* pCxt)
{
    return qfat_xde_getXDE(pVol, pNodeDE, pCxt);
}
void qfat_addon_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, void* pAddonInfo)
{
    qfat_xde_fillNodeInfo(pNode, pNodeDE, static_cast<XDEInfo*>(pAddonInfo));
}
QFatErr qfat_addon_GetGUIDFromNode(QFatNode* pNode, QFatExtendedDirEntryInfo* pInfo)
{
    return qfat_xde_getGUIDFromNode(pNode, pInfo);
}
QFatErr qfat_addon_expandDir(QFatNode* pNode, uint32_t dwLastCluster, const QFatVC* pNew, QFatCacheFlag* pdwCache,
                             ComCxt* pCxt)
{
    return qfat_log_expandDir(pNode, dwLastCluster, pNew, pdwCache, pCxt);
}

QFatErr qfat_addon_create(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, FatDeSFN* pSet,
                          int32_t* pdwEntryCount, uint8_t bCheckSum, void* pAddonInfo, uint32_t dwCreateFlag,
                          const QFatVC* pBodyVC, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    qfat_spfile_create(pChild, dwCreateFlag);
    pSet[*pdwEntryCount - 1] = pChild->stDE;
    qfat_xde_create(pChild, pSet, pdwEntryCount, bCheckSum, static_cast<const XDEInfo*>(pAddonInfo));
    if (pBodyVC != nullptr)
        return qfat_log_createSymlink(pParent, pChild, psName, *pdwEntryCount, pBodyVC, pdwCache, pCxt);
    return qfat_log_create(pParent, pChild, psName, *pdwEntryCount, pdwCache, pCxt);
}
QFatErr qfat_addon_afterCreate(QFatNode* pParent, QFatNode* pChild, const wchar16* psName,
                               const uint32_t* pdwClustersDE, int32_t dwClusterCountDE, bool bSuccess, ComCxt* pCxt)
{
    if (bSuccess)
        qfat_dec_insertEntry(pParent, pChild, psName, pCxt);
    else
        qfat_log_operationFail(pParent->pVol, LM_LOG_CREATE_NEW, nullptr, pCxt);
    QFatErr r = qfat_fastseek_resetFrom(pChild, 0);
    if (r < 0 || !bSuccess)
        return r;
    return qfat_xde_afterCreate(pParent, pChild, pdwClustersDE, dwClusterCountDE);
}
QFatErr qfat_addon_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, const wchar16* psPath,
                                 uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt)
{
    return qfat_spfile_createSymlink(pParent, pChild, psName, psPath, dwFlag, static_cast<XDEInfo*>(pAddonInfo), pCxt);
}
QFatErr qfat_addon_readSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen, ComCxt* pCxt)
{
    return qfat_spfile_readSymlink(pNode, psPath, dwLen, pdwLen, nullptr, pCxt);
}
bool qfat_addon_isSymlink(const QFatNode* pNode) { return (pNode->stAddon.dwFlag & ADDON_NODE_SYMLINK) != 0; }

QFatErr qfat_addon_writeFile(QFatNode* pNode, uint32_t dwLastOffset, uint32_t dwPrevEOF, QFatVC*, QFatVC* pVCNew,
                             uint32_t dwWriteFlag, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    QFatErr r = IsNotDebugFile(pNode);
    return r < 0 ? r : qfat_log_writeFile(pNode, dwLastOffset, dwPrevEOF, pVCNew, dwWriteFlag, pdwCache, pCxt);
}
QFatErr qfat_addon_afterWriteFile(QFatNode* pNode, uint32_t dwSizeBefore, QFatCacheFlag, bool bSuccess, ComCxt* pCxt)
{
    if (bSuccess)
        return QFAT_OK;
    qfat_log_operationFail(pNode->pVol, LM_LOG_WRITE, nullptr, pCxt);
    return qfat_fastseek_resetFrom(pNode, dwSizeBefore);
}
QFatErr qfat_addon_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwEOC, QFatVC* pVC, uint32_t dwCSFlag,
                              QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    QFatErr r = IsNotDebugFile(pNode);
    return r < 0 ? r : qfat_log_changeSize(pNode, dwSize, dwEOC, pVC, dwCSFlag, pdwCache, pCxt);
}
QFatErr qfat_addon_afterChangeSize(QFatNode* pNode, QFatVC*, uint32_t dwSizeBefore, bool, bool bSuccess, ComCxt* pCxt)
{
    if (!bSuccess)
        qfat_log_operationFail(pNode->pVol, LM_LOG_EXTEND, nullptr, pCxt);
    return qfat_fastseek_resetFrom(pNode, bSuccess ? pNode->dwSize : dwSizeBefore);
}
QFatErr qfat_addon_rename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes, QFatNode* pNew,
                          const wchar16* psName, uint32_t dwFlag, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    if (qfat_debug_isDubugFile(pSrc) || ((pDes->dwFlag & NODE_VALID) && qfat_debug_isDubugFile(pDes)))
        return QFAT_EACCESS;
    QFatErr r = qfat_hpa_rename(pSrc, pDesParent, pDes, pNew);
    if (r < 0)
        return r;
    qfat_spfile_rename(pSrc, pNew);
    qfat_xde_rename(pSrc, pNew);
    qfat_ea_renameEA(pSrc, pNew);
    return qfat_log_rename(pSrcParent, pSrc, pDesParent, pDes, pNew, psName, dwFlag, pdwCache, pCxt);
}
QFatErr qfat_addon_renameUpdateDE(QFatNode* pSrc, QFatNode* pNew, FatDeSFN* pDE, int32_t* pdwEntryCount,
                                  uint8_t bCheckSum)
{
    qfat_xde_renameUpdateDE(pSrc, pNew, pDE, pdwEntryCount, bCheckSum);
    return QFAT_OK;
}
QFatErr qfat_addon_afterRename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes,
                               QFatNode* pNew, uint32_t dwFlag, bool bSuccess, const uint32_t* pdwClustersDE,
                               int32_t dwClusterCountDE, ComCxt* pCxt)
{
    bool bReplaced = (pDes->dwFlag & NODE_VALID) && !qfat_node_isSameNode(pSrc, pDes);
    if (bSuccess) {
        // The old sets go first, then the cache stops covering the directory where the new
        // set was written, whose name this hook is not given: the next lookup reads it there.
        qfat_dec_removeEntry(pSrcParent, pSrc);
        if (bReplaced)
            qfat_dec_removeEntry(pDesParent, pDes);
        qfat_dec_forgetFrom(pDesParent, pNew->stDeInfo.dwDeStartOffset);
    }
    if (!bSuccess)
        qfat_log_operationFail(pSrc->pVol, LM_LOG_RENAME, pDes, pCxt);
    QFatErr rSeek = qfat_fastseek_afterRename(pSrc, pDes, pNew);
    if (!bSuccess || rSeek < 0)
        return rSeek;
    if (bReplaced && !(dwFlag & QFAT_RENAME_TARGET_OPENED)) {
        QFatErr r = qfat_ea_deallocate(pDes, pCxt);
        if (r < 0 && r != QFAT_ENOXATTR)
            return r;
    }
    return qfat_xde_afterRename(pDesParent, pNew, pdwClustersDE, dwClusterCountDE);
}

QFatErr qfat_addon_unlink(QFatNode*, QFatNode* pNode, QFatVC* pVC, uint32_t dwNUFlag, QFatCacheFlag* pdwCache,
                          ComCxt* pCxt)
{
    QFatErr r = IsNotDebugFile(pNode);
    if (r >= 0 && NodeIsDir(pNode))
        r = qfat_hpa_removeDir(pNode);
    return r < 0 ? r : qfat_log_unlink(pNode, pVC, dwNUFlag, pdwCache, pCxt);
}
namespace {
// Whether a node's short entry is deleted, as the sector cache holds it.
bool EntryGone(QFatNode* pNode, ComCxt* pCxt)
{
    const NodeDeInfo& d = pNode->stDeInfo;
    FatDeSFN de{};
    QFatErr r = qfat_readDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeClusterSFNE, d.dwDeOffsetSFNE,
                             reinterpret_cast<uint8_t*>(&de), FAT_DE_SIZE, QFAT_CACHE_DATA_DE, nullptr, pCxt);
    return r >= 0 && (de.sName[0] == 0xE5 || de.sName[0] == 0);
}

// The data chain of a node whose unlink failed once its entries were gone, with no record to
// finish it (no log, or a record that never reached it). The deleted entries reach the disk
// first: a cut leaves lost clusters at worst, never an entry on freed ones.
void FreeOrphanedChain(QFatNode* pNode, ComCxt* pCxt)
{
    if (!IsDataCluster(VI(pNode), pNode->dwCluster) || qfat_node_barrier(pNode->pVol, pCxt) < 0)
        return;
    qfat_misc_deallocateCluster(pNode, 0, pNode->dwCluster, 0, nullptr, FAT_DEALLOCATE_FORCE,
                                QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, pCxt);
}
}  // namespace

QFatErr qfat_addon_afterUnlink(QFatNode* pParent, QFatNode* pNode, uint32_t dwNUFlag, bool bSuccess, ComCxt* pCxt)
{
    if (bSuccess)
        qfat_dec_removeEntry(pParent, pNode);
    // An unlink that failed once its entries were gone still gives its chains up: no entry
    // claims them any more. Its record lists them; without one they go here.
    bool bGone = !bSuccess && EntryGone(pNode, pCxt);
    bool bReplayed = bGone && qfat_log_replayLastRecord(pNode->pVol, pCxt) == QFAT_OK;
    if (!bSuccess)
        qfat_log_operationFail(pNode->pVol, LM_LOG_UNLINK, pNode, pCxt);
    if ((!bSuccess && (!bGone || bReplayed)) || (dwNUFlag & NODE_UNLINK_OPEN))
        return QFAT_OK;
    if (bGone)
        FreeOrphanedChain(pNode, pCxt);
    QFatErr r = qfat_ea_deallocate(pNode, pCxt);
    return r == QFAT_ENOXATTR ? QFAT_OK : r;
}
QFatErr qfat_addon_unlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt)
{
    QFatErr r = IsNotDebugFile(pNode);
    return r < 0 ? r : qfat_log_unlinkOpenUnlinkedNode(pNode, pCxt);
}
QFatErr qfat_addon_afterUnlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt)
{
    qfat_ea_deallocate(pNode, pCxt);
    return qfat_log_afterUnlinkOpenUnlinkedNode(pNode, pCxt);
}

QFatErr qfat_addon_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    QFatErr r = IsNotDebugFile(pNode);
    if (r >= 0)
        r = qfat_hpa_setStatus(pNode);
    if (r >= 0 && (pNode->pVol->dwFlag & VOL_ADDON_XATTR)) {
        r = qfat_ea_setStatus(pNode, pStatus, pCxt);
        r = r == QFAT_ENOXATTR ? QFAT_OK : r;
    }
    if (r >= 0)
        r = qfat_spfile_setStatus(pNode, pStatus, pCxt);
    // The record goes first: it carries the owner change the extended entry takes next.
    if (r >= 0)
        r = qfat_log_setStatus(pNode, pStatus, pdwCache, pCxt);
    if (r >= 0)
        r = qfat_xde_setStatus(pNode, pStatus->dwAttr, pCxt);
    return r;
}
QFatErr qfat_addon_afterSetStatus(QFatNode* pNode, bool bSuccess, ComCxt* pCxt)
{
    return bSuccess ? QFAT_OK : qfat_log_operationFail(pNode->pVol, LM_LOG_SET_STATE, nullptr, pCxt);
}

// The core's status, then what the add-ons know better: the creation time kept in an
// attribute list, the list's clusters, and the kind of a special file.
QFatErr qfat_addon_getStatusFromDe(QFatNode* pNode, const FatDeSFN* pDE, uint32_t dwDeCluster, uint32_t dwDeOffset,
                                   QFatNodeStatus* pStatus, ComCxt* pCxt)
{
    QFatErr r = qfat_node_getStatusFromDe(pNode, pDE, dwDeCluster, dwDeOffset, pStatus);
    if (r < 0)
        return r;
    uint16_t wDate = 0, wTime = 0;
    if (pNode->pVol->dwFlag & VOL_ADDON_XATTR) {
        r = qfat_ea_getCreateTime(pNode, pDE, &wDate, &wTime, pCxt);
        if (r < 0 && r != QFAT_ENOXATTR)
            return r;
        if (r >= 0)
            pStatus->dwCTime = (static_cast<uint32_t>(wDate) << 16) | wTime;
    }
    uint32_t dwEASize = 0;
    qfat_ea_getAllocSize(pNode, &dwEASize, pCxt);
    pStatus->dwAllocSize += dwEASize;
    uint8_t bTenth = 0;
    r = qfat_spfile_afterLookup(pNode, &bTenth, pCxt);
    if (r < 0)
        return r;
    AddonNodeFlag f = pNode->stAddon.dwFlag;
    if (f & ADDON_NODE_SYMLINK) {
        pStatus->dwAttr |= QFAT_NODE_SYMLINK;
        pStatus->dwCTimeTenth = bTenth;
    } else if (f & (ADDON_NODE_FIFO | ADDON_NODE_SOCKET)) {
        pStatus->dwAttr |= (f & ADDON_NODE_FIFO) ? QFAT_NODE_FIFO : QFAT_NODE_SOCKET;
        pStatus->dwCTimeTenth = 0;
    }
    return QFAT_DONE;
}
