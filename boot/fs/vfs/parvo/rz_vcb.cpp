#include "fs/qtl4_ldev.h"
#include "fs/rz_bcache.h"
#include "fs/rz_misc.h"
#include "fs/rz_nativefs.h"
#include "fs/rz_pcache.h"

namespace {
VOLUME_CONTROL_BLOCK g_stVcbPool[VCB_POOL_SIZE];
EssDList g_dlFreeVcbs;

VNODE* VnodeOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, VNODE, dleSiblings); }
bool IsRootVnode(const VNODE* v) { return v->llVnodeID == v->llParentVnodeID; }
}  // namespace

FERROR VcbInitialize()
{
    ESS_DLIST_INIT(&g_dlFreeVcbs);
    for (uint32_t i = VCB_POOL_SIZE; i-- > 0;) {
        g_stVcbPool[i] = VOLUME_CONTROL_BLOCK{};
        ESS_DLIST_ADD_TAIL(&g_dlFreeVcbs, &g_stVcbPool[i].dleSiblings);
    }
    return FERROR_NO_ERROR;
}

FERROR VcbUninitialize() { return FERROR_NO_ERROR; }

VOLUME_CONTROL_BLOCK* VcbCreate(LOGICAL_DISK* pDisk, const wchar16* pwszName, MOUNT_FLAG dwFlag, uint32_t cchName,
                                const NATIVEFS_OPERATIONS* pNativeOps)
{
    if (ESS_DLIST_IS_EMPTY(&g_dlFreeVcbs))
        return nullptr;
    EssDList* link = g_dlFreeVcbs.pNext;
    ESS_DLIST_DEL_INIT(link);
    auto* pVcb = ESS_DLIST_GET_ENTRY(link, VOLUME_CONTROL_BLOCK, dleSiblings);
    ESS_DLIST_INIT(&pVcb->dlVnodes);
    pVcb->pnRoot = nullptr;
    pVcb->pNativeVcb = nullptr;
    pVcb->pPrivate = nullptr;
    pVcb->pVolumeOps = nullptr;
    pVcb->pDisk = pDisk;
    pVcb->pNativeFSOps = pNativeOps;
    pVcb->dwFlag = dwFlag & MOUNT_FLAG_MASK;
    pVcb->dwStatus = 0;
    if (pDisk != nullptr) {
        pVcb->llVolumeSize = static_cast<FILE_SIZE>(pDisk->dwNumSectors) * pDisk->dwBytesPerSector;
        pVcb->dwBlockSize = pDisk->dwBytesPerSector;
        pVcb->dwBlockSizeBits = pDisk->dwBytesPerSectorBits;
    } else {
        pVcb->llVolumeSize = 0;
        pVcb->dwBlockSize = 0;
        pVcb->dwBlockSizeBits = 0;
    }
    for (uint32_t i = 0; i < cchName; ++i)
        pVcb->wszName[i] = pwszName[i];
    pVcb->wszName[cchName] = 0;
    pVcb->cchName = cchName;
    if (BcmInitVolBch(pVcb) != FERROR_NO_ERROR) {
        ESS_DLIST_ADD_TAIL(&g_dlFreeVcbs, &pVcb->dleSiblings);
        return nullptr;
    }
    return pVcb;
}

void VcbDestroy(VOLUME_CONTROL_BLOCK* pVcb)
{
    BcmUninitVolBch(pVcb);
    pVcb->dwStatus = VCB_STATUS_INITIALIZED;
    ESS_DLIST_ADD_TAIL(&g_dlFreeVcbs, &pVcb->dleSiblings);
}

VNODE* VcbGetRoot(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->pnRoot; }
LOGICAL_DISK* VcbGetLogicalDisk(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->pDisk; }
void* VcbGetNative(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->pNativeVcb; }
uint32_t VcbGetBlockSize(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->dwBlockSize; }
uint32_t VcbGetBlockSizeBits(VOLUME_CONTROL_BLOCK* pVcb) { return pVcb->dwBlockSizeBits; }
void VcbSetNative(VOLUME_CONTROL_BLOCK* pVcb, void* pNative) { pVcb->pNativeVcb = pNative; }
void VcbSetOperation(VOLUME_CONTROL_BLOCK* pVcb, const VCB_OPERATIONS* pOps) { pVcb->pVolumeOps = pOps; }

FERROR VcbSetBlockSize(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwBlockSize)
{
    uint32_t sector = pVcb->pDisk != nullptr ? pVcb->pDisk->dwBytesPerSector : BCACHE_MIN_BLOCK_SIZE;
    if (dwBlockSize < BCACHE_MIN_BLOCK_SIZE || dwBlockSize % sector != 0)
        return FERROR_INVALID_BLOCK_SIZE;
    if (dwBlockSize == pVcb->dwBlockSize)
        return FERROR_NO_ERROR;
    pVcb->dwBlockSize = dwBlockSize;
    pVcb->dwBlockSizeBits = RtlLog2(dwBlockSize);
    return BcmSetBlockSize(pVcb);
}

VNODE* VcbFindVnode(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID)
{
    for (EssDList* p = pVcb->dlVnodes.pNext; p != &pVcb->dlVnodes; p = p->pNext) {
        VNODE* v = VnodeOfSibling(p);
        if (v->llVnodeID == llVnodeID) {
            RtlAtomicIncrement(&v->cRef);
            return v;
        }
    }
    return nullptr;
}

VNODE* VcbFindOrCreateVnode(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID, VNODE* pParent,
                            const FILE_OPERATIONS* pFileOps, const VNODE_OPERATIONS* pVnodeOps, uint32_t* pbNew)
{
    if (VNODE* found = VcbFindVnode(pVcb, llVnodeID)) {
        if (pbNew != nullptr)
            *pbNew = 0;
        return found;
    }
    if (pbNew != nullptr)
        *pbNew = 1;
    uint64_t parentId = pParent != nullptr ? pParent->llVnodeID : 0;
    return VnodeCreate(pVcb, llVnodeID, parentId, pFileOps, pVnodeOps);
}

FERROR VcbSync(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->dwFlag & MOUNT_READ_ONLY)
        return FERROR_READONLY_FS;
    FERROR result = FERROR_NO_ERROR;
    for (EssDList* p = pVcb->dlVnodes.pNext; p != &pVcb->dlVnodes; p = p->pNext) {
        FERROR err = VnodeWriteVnode(VnodeOfSibling(p));
        if (result == FERROR_NO_ERROR)
            result = err;
    }
    // The volume's own write-back does not wipe out a file's failure before it: a sync that
    // lost data says so.
    if (pVcb->pVolumeOps != nullptr && pVcb->pVolumeOps->pfnWriteVolume != nullptr) {
        FERROR err = pVcb->pVolumeOps->pfnWriteVolume(pVcb);
        if (result == FERROR_NO_ERROR)
            result = err;
    }
    // Last, what no vnode owns: the native file system's metadata and the data of vnodes
    // released before they could write it. A sync that returns 0 left nothing dirty.
    FERROR err = BcmSyncVolume(pVcb);
    if (result == FERROR_NO_ERROR)
        result = err;
    if (result == FERROR_NO_ERROR)
        pVcb->dwStatus &= ~VCB_STATUS_DIRTY;
    return result;
}

FERROR VcbMarkDirty(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->dwFlag & MOUNT_READ_ONLY)
        return FERROR_READONLY_FS;
    pVcb->dwStatus |= VCB_STATUS_DIRTY;
    return FERROR_NO_ERROR;
}

uint32_t VcbHasOpenedFile(VOLUME_CONTROL_BLOCK* pVcb)
{
    for (EssDList* p = pVcb->dlVnodes.pNext; p != &pVcb->dlVnodes; p = p->pNext)
        if (VnodeHasOpenedFcb(VnodeOfSibling(p)))
            return 1;
    return 0;
}

FERROR VcbReleaseAllVnodes(VOLUME_CONTROL_BLOCK* pVcb)
{
    FERROR result = FERROR_NO_ERROR;
    EssDList* p = pVcb->dlVnodes.pNext;
    while (p != &pVcb->dlVnodes) {
        VNODE* v = VnodeOfSibling(p);
        RtlAtomicIncrement(&v->cRef);
        VnodeInvalidatePathEntry(v);
        FERROR err = VnodeCloseAllFcbs(v);
        if (result == FERROR_NO_ERROR)
            result = err;
        // The reference taken above keeps v, and so its link, alive until here.
        p = p->pNext;
        err = VnodeRelease(v);  // the last reference writes the vnode back
        if (result == FERROR_NO_ERROR)
            result = err;
    }
    return result;
}

FERROR VcbChangeParentVnodeId(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llOld, uint64_t llNew)
{
    for (EssDList* p = pVcb->dlVnodes.pNext; p != &pVcb->dlVnodes; p = p->pNext) {
        VNODE* v = VnodeOfSibling(p);
        if (v->llParentVnodeID == llOld)
            v->llParentVnodeID = llNew;
    }
    return FERROR_NO_ERROR;
}

void VcbDetachRoot(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->pnRoot != nullptr)
        VnodeRelease(pVcb->pnRoot);
    pVcb->pnRoot = nullptr;
}

void VcbSetCaseSensitivity(VOLUME_CONTROL_BLOCK* pVcb, uint32_t bCaseSensitive)
{
    if (bCaseSensitive == 1)
        pVcb->dwFlag &= ~MOUNT_CASE_INSENSITIVE;
    else
        pVcb->dwFlag |= MOUNT_CASE_INSENSITIVE;
}

FERROR VcbRemoveNodeWithParent(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llParentID, FILE_ATTR dwMask)
{
    EssDList* p = pVcb->dlVnodes.pNext;
    while (p != &pVcb->dlVnodes) {
        VNODE* v = VnodeOfSibling(p);
        p = p->pNext;
        if (IsRootVnode(v) || VnodeIsDirectory(v) || (v->dwAttr & dwMask) != 0 || v->llParentVnodeID != llParentID)
            continue;
        if (VnodeHasOpenedFcb(v))
            return FERROR_BUSY;
        VnodeInvalidatePathEntry(v);
    }
    return FERROR_NO_ERROR;
}
