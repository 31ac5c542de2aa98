#include "fs/rz_bcache.h"
#include "fs/rz_misc.h"
#include "fs/rz_nativefs.h"
#include "fs/rz_pcache.h"
#include "vfs_internal.h"

namespace {
VNODE g_stVnodePool[VNODE_POOL_SIZE];
EssDList g_dlFreeVnodes;
// How many vnodes have been handed out since the pool was last set up. They are handed out
// in the order a free list holding them all would give (from the pool's end) and cleared only
// then, so that setting up the pool touches none of them: a host tool that starts for one
// file would otherwise fault in and clear all of them.
uint32_t g_dwVnodesBegun;

void ReturnToPool(VNODE* v)
{
    v->llVnodeID = INVALID_VNODE_ID;
    v->llParentVnodeID = INVALID_VNODE_ID;
    ESS_DLIST_ADD_TAIL(&g_dlFreeVnodes, &v->dleSiblings);
}

FERROR DestroyNativeNode(VNODE* v)
{
    if (v->pNative == nullptr || v->pVnodeOps == nullptr || v->pVnodeOps->pfnDestroyNode == nullptr)
        return FERROR_NO_ERROR;
    return v->pVnodeOps->pfnDestroyNode(v);
}

// The next vnode to hand out: one never handed out, cleared, while there are any, then the
// longest given back; null when every one is in use.
VNODE* TakeFromPool()
{
    if (g_dwVnodesBegun < VNODE_POOL_SIZE) {
        VNODE* v = &g_stVnodePool[VNODE_POOL_SIZE - 1 - g_dwVnodesBegun++];
        *v = VNODE{};
        ESS_DLIST_INIT(&v->dleSiblings);
        return v;
    }
    if (ESS_DLIST_IS_EMPTY(&g_dlFreeVnodes))
        return nullptr;
    EssDList* link = g_dlFreeVnodes.pNext;
    ESS_DLIST_DEL_INIT(link);
    return ESS_DLIST_GET_ENTRY(link, VNODE, dleSiblings);
}
}  // namespace

FERROR VnodeInitialize()
{
    ESS_DLIST_INIT(&g_dlFreeVnodes);
    g_dwVnodesBegun = 0;
    return FERROR_NO_ERROR;
}

FERROR VnodeUninitialize() { return FERROR_NO_ERROR; }

VNODE* VnodeCreate(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID, uint64_t llParentID, const FILE_OPERATIONS* pFileOps,
                   const VNODE_OPERATIONS* pVnodeOps)
{
    VNODE* v = TakeFromPool();
    if (v == nullptr)
        return nullptr;
    v->llVnodeID = llVnodeID;
    v->llParentVnodeID = llParentID;
    v->pVcb = pVcb;
    v->pFileOps = pFileOps;
    v->pVnodeOps = pVnodeOps;
    v->pNative = nullptr;
    v->pPathEntry = nullptr;
    v->pVnBch = nullptr;
    v->cRef = 1;
    v->dwStatus = VNODE_CLEAN;
    v->wLinkCnt = 1;
    v->llSize = 0;
    v->dwAttr = 0;
    v->dwCreated = v->dwLastAccess = v->dwLastModified = COMP_TIMESPEC{};
    v->dwUID = v->dwGID = 0;
    v->wPerm = 0;
    ESS_DLIST_INIT(&v->dlOpenedFcbs);
    ESS_DLIST_INIT(&v->dlLockedRegions);
    ESS_DLIST_ADD_TAIL(&pVcb->dlVnodes, &v->dleSiblings);
    if (BcmInitVnBch(pVcb, v) != FERROR_NO_ERROR) {
        ESS_DLIST_DEL_INIT(&v->dleSiblings);
        ReturnToPool(v);
        return nullptr;
    }
    return v;
}

FERROR VnodeRelease(VNODE* pVnode)
{
    if (RtlAtomicDecrement(&pVnode->cRef) != 0)
        return FERROR_NO_ERROR;
    ESS_DLIST_DEL_INIT(&pVnode->dleSiblings);
    FERROR result = FERROR_NO_ERROR;
    if (pVnode->wLinkCnt != 0)
        result = VnodeWriteVnode(pVnode);
    // The vnode goes back to the pool whatever failed: the native file system frees its
    // node even when it cannot close it cleanly, and a failure is only reported.
    if (result != FERROR_NO_ERROR) {
        // Data that did not reach the disk stays in the cache, dirty and owned by the
        // volume, so that the volume's sync or an eviction writes it later.
        DestroyNativeNode(pVnode);
        BcmUninitVnBch(pVnode->pVcb, pVnode, true);
    } else {
        result = VnodeDispose(pVnode);
    }
    ReturnToPool(pVnode);
    return result;
}

FERROR VnodeDispose(VNODE* pVnode)
{
    FERROR err = DestroyNativeNode(pVnode);
    BcmUninitVnBch(pVnode->pVcb, pVnode, false);
    return err;
}

// The data first, then the native file system's metadata, which may claim it: metadata
// is not written over data that failed. A failure leaves the vnode dirty, so that a later
// sync, close or release writes what is still cached instead of reporting success.
FERROR VnodeWriteVnode(VNODE* pVnode)
{
    while (VnodeIsDirty(pVnode)) {
        uint32_t dwDirty = pVnode->dwStatus & VNODE_DIRTY;
        VnodeCleanDirty(pVnode);
        FERROR err = BcmSyncBuffer(pVnode->pVcb, pVnode);
        if (err == FERROR_NO_ERROR && pVnode->pVnodeOps != nullptr && pVnode->pVnodeOps->pfnSyncFile != nullptr)
            err = pVnode->pVnodeOps->pfnSyncFile(pVnode, pVnode->llSize, 0, 0);
        if (err != FERROR_NO_ERROR) {
            pVnode->dwStatus |= dwDirty;
            return err;
        }
    }
    return FERROR_NO_ERROR;
}

void VnodeMarkDataDirty(VNODE* pVnode) { pVnode->dwStatus |= VNODE_DIRTY_DATA; }
void VnodeMarkMetaDirty(VNODE* pVnode) { pVnode->dwStatus |= VNODE_DIRTY_META; }
void VnodeCleanDirty(VNODE* pVnode) { pVnode->dwStatus &= ~VNODE_DIRTY; }
bool VnodeIsDirty(const VNODE* pVnode) { return (pVnode->dwStatus & VNODE_DIRTY) != 0; }
uint32_t VnodeGetRefCount(const VNODE* pVnode) { return pVnode->cRef; }

FERROR VnodeChangeIndex(VNODE* pVnode, uint64_t llNewID)
{
    if (VnodeIsDirectory(pVnode))
        VcbChangeParentVnodeId(pVnode->pVcb, pVnode->llVnodeID, llNewID);
    pVnode->llVnodeID = llNewID;
    return FERROR_NO_ERROR;
}

void VnodeChangeParentIndex(VNODE* pVnode, uint64_t llParentID) { pVnode->llParentVnodeID = llParentID; }

void VnodeAddPathEntry(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, VNODE* pVnode)
{
    PchAddNode(pParent, pwsName, cchName, pVnode);
}

void VnodeInvalidatePathEntry(VNODE* pVnode) { PchInvalidateNode(pVnode); }

FERROR VnodeInvalidateBuffers(VNODE* pVnode, FILE_OFFSET llNewEnd)
{
    VOLUME_CONTROL_BLOCK* pVcb = pVnode->pVcb;
    if (llNewEnd == 0)
        return BcmDiscardBuffer(pVcb, pVnode, 0, 0, BCM_OP_ALL);
    uint64_t blockSize = pVcb->dwBlockSize;
    auto blocksFor = [blockSize](uint64_t bytes) { return static_cast<uint32_t>((bytes + blockSize - 1) / blockSize); };
    uint32_t block = blocksFor(llNewEnd);
    uint32_t end = blocksFor(pVnode->llSize);
    if (block >= end)
        return FERROR_NO_ERROR;
    uint32_t remaining = end - block;
    while (remaining > 0) {
        uint32_t volumeBlock = 0, contiguous = 0;
        FERROR err =
            CallRequiredSlot(pVnode->pVnodeOps->pfnMapBlocks, pVnode, block, remaining, &volumeBlock, &contiguous);
        if (err != FERROR_NO_ERROR)
            return err;
        uint32_t run = contiguous < remaining ? contiguous : remaining;
        if (run == 0)
            return FERROR_NO_ERROR;
        err = BcmDiscardBuffer(pVcb, pVnode, volumeBlock, run, BCM_OP_NONE);
        if (err != FERROR_NO_ERROR)
            return err;
        block += run;
        remaining -= run;
    }
    return FERROR_NO_ERROR;
}

FERROR VnodeCheckPermission(VNODE* pVnode, OPERATION_MODE dwMode)
{
    if ((pVnode->pVcb->dwFlag & MOUNT_READ_ONLY) && (dwMode & OP_MODIFYING))
        return FERROR_READONLY_FS;
    if (pVnode->pVnodeOps == nullptr || pVnode->pVnodeOps->pfnPermission == nullptr)
        return FERROR_NO_ERROR;
    return pVnode->pVnodeOps->pfnPermission(pVnode, dwMode);
}

FERROR VnodeFillZero(VNODE*, FILE_OFFSET, uint32_t, uint32_t*) { return FERROR_NOT_SUPPORTED; }

VOLUME_CONTROL_BLOCK* VnodeGetVcb(VNODE* pVnode) { return pVnode->pVcb; }
void* VnodeGetNative(VNODE* pVnode) { return pVnode->pNative; }
void VnodeSetNative(VNODE* pVnode, void* pNative) { pVnode->pNative = pNative; }
uint64_t VnodeGetIndex(VNODE* pVnode) { return pVnode->llVnodeID; }
VNODE_ATTR VnodeGetAttr(VNODE* pVnode) { return pVnode->dwAttr; }
void VnodeSetAttr(VNODE* pVnode, VNODE_ATTR dwAttr) { pVnode->dwAttr = dwAttr; }
uint16_t VnodeGetLinkCnt(VNODE* pVnode) { return pVnode->wLinkCnt; }
uint16_t VnodeSetLinkCnt(VNODE* pVnode, uint16_t wLinkCnt) { return pVnode->wLinkCnt = wLinkCnt; }
uint32_t VnodeGetUid(VNODE* pVnode) { return pVnode->dwUID; }
void VnodeSetUid(VNODE* pVnode, uint32_t dwUID) { pVnode->dwUID = dwUID; }
uint32_t VnodeGetGid(VNODE* pVnode) { return pVnode->dwGID; }
void VnodeSetGid(VNODE* pVnode, uint32_t dwGID) { pVnode->dwGID = dwGID; }
ACL_MODE VnodeGetAcl(VNODE* pVnode) { return pVnode->wPerm; }
void VnodeSetAcl(VNODE* pVnode, ACL_MODE wPerm) { pVnode->wPerm = wPerm; }
FILE_SIZE VnodeGetSize(VNODE* pVnode) { return pVnode->llSize; }
void VnodeSetSize(VNODE* pVnode, FILE_SIZE llSize) { pVnode->llSize = llSize; }
bool VnodeIsVcbMounted(VNODE* pVnode) { return (pVnode->pVcb->dwStatus & VCB_STATUS_MOUNTED) != 0; }
uint32_t VnodeIsInitCluster(VNODE* pVnode) { return (pVnode->dwAttr & VNODE_ATTR_NO_INIT_CLUSTER) ? 0 : 1; }
MOUNT_FLAG VnodeGetVcbFlag(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->dwFlag; }
VNODE* VnodeGetRoot(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->pnRoot; }

void VnodeGetTimes(VNODE* pVnode, SYS_TIME* pCreated, SYS_TIME* pAccessed, SYS_TIME* pModified)
{
    if (pCreated != nullptr)
        RtlCompTimeToSysTime(&pVnode->dwCreated, pCreated);
    if (pAccessed != nullptr)
        RtlCompTimeToSysTime(&pVnode->dwLastAccess, pAccessed);
    if (pModified != nullptr)
        RtlCompTimeToSysTime(&pVnode->dwLastModified, pModified);
}

void VnodeSetTimes(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed, const SYS_TIME* pModified)
{
    if (pCreated != nullptr)
        RtlSysTimeToCompTime(pCreated, &pVnode->dwCreated);
    if (pAccessed != nullptr)
        RtlSysTimeToCompTime(pAccessed, &pVnode->dwLastAccess);
    if (pModified != nullptr)
        RtlSysTimeToCompTime(pModified, &pVnode->dwLastModified);
}
