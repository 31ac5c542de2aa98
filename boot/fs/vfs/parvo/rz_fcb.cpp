#include "fs/rz_misc.h"
#include "fs/rz_nativefs.h"

namespace {
FILE_CONTROL_BLOCK g_fcbPool[FCB_POOL_SIZE];
EssDList g_dlFreeFcbs;
uint32_t g_dwOpenedFileCount;  // files and directories together
uint32_t g_dwOpenedDirCount;

FILE_CONTROL_BLOCK* FcbOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, FILE_CONTROL_BLOCK, dleSiblings); }
LOCKED_REGION* RegionOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, LOCKED_REGION, dleSiblings); }
}  // namespace

FERROR FcbInitialize()
{
    ESS_DLIST_INIT(&g_dlFreeFcbs);
    for (uint32_t i = FCB_POOL_SIZE; i-- > 0;) {
        FILE_CONTROL_BLOCK& f = g_fcbPool[i];
        f = FILE_CONTROL_BLOCK{};
        f.wIndex = static_cast<uint16_t>(i);
        f.wChecksum = static_cast<uint16_t>(i + 1);
        ESS_DLIST_ADD_TAIL(&g_dlFreeFcbs, &f.dleSiblings);
    }
    g_dwOpenedFileCount = 0;
    g_dwOpenedDirCount = 0;
    return FERROR_NO_ERROR;
}

FERROR FcbUninitialize() { return FERROR_NO_ERROR; }

FILE_CONTROL_BLOCK* FcbAllocate(bool bDirectory)
{
    if (ESS_DLIST_IS_EMPTY(&g_dlFreeFcbs) || g_dwOpenedFileCount >= FCB_POOL_SIZE)
        return nullptr;
    if (bDirectory && g_dwOpenedDirCount >= FCB_POOL_SIZE)
        return nullptr;
    EssDList* link = g_dlFreeFcbs.pNext;
    ESS_DLIST_DEL_INIT(link);
    RtlAtomicIncrement(&g_dwOpenedFileCount);
    if (bDirectory)
        RtlAtomicIncrement(&g_dwOpenedDirCount);
    return FcbOfSibling(link);
}

void FcbDeallocate(FILE_CONTROL_BLOCK* pFcb, bool bDirectory)
{
    ESS_DLIST_ADD_TAIL(&g_dlFreeFcbs, &pFcb->dleSiblings);
    RtlAtomicDecrement(&g_dwOpenedFileCount);
    if (bDirectory)
        RtlAtomicDecrement(&g_dwOpenedDirCount);
}

uint32_t FcbGetOpenedFileCount() { return g_dwOpenedFileCount; }

void FcbCreate(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FCB_ACCESS_MODE dwAccessMode)
{
    VnodeAttachFcb(pVnode, pFcb);
    pFcb->dwAccessMode = dwAccessMode & FCB_ACCESS_MASK;
    pFcb->llOffset = 0;
    pFcb->pFileOps = pVnode->pFileOps;
    pFcb->dwThreads = 1;
    pFcb->pPrivate = nullptr;
}

FERROR FcbClose(FILE_CONTROL_BLOCK* pFcb, bool bForce)
{
    FERROR result = FERROR_NO_ERROR;
    if (pFcb->pFileOps != nullptr && pFcb->pFileOps->pfnClose != nullptr)
        result = pFcb->pFileOps->pfnClose(pFcb);
    if (result != FERROR_NO_ERROR && !bForce)
        return result;
    VNODE* v = pFcb->pVnode;
    bool bDirectory = VnodeIsDirectory(v);
    VnodeDestroyFcb(v, pFcb);
    FcbDeallocate(pFcb, bDirectory);
    return result;
}

FERROR FcbGetFcb(FILE_CONTROL_BLOCK* pFcb)
{
    if (pFcb->pVnode == nullptr || !VnodeIsVcbMounted(pFcb->pVnode) || pFcb->dwThreads == 0)
        return FERROR_INVALID_HANDLE;
    RtlAtomicIncrement(&pFcb->dwThreads);
    return FERROR_NO_ERROR;
}

void FcbPutFcb(FILE_CONTROL_BLOCK* pFcb) { RtlAtomicDecrement(&pFcb->dwThreads); }

FERROR FcbMakeNoAccess(FILE_CONTROL_BLOCK* pFcb)
{
    if (pFcb->dwThreads > 2)
        return FERROR_BUSY;
    pFcb->dwThreads = 0;
    return FERROR_NO_ERROR;
}

FILE_CONTROL_BLOCK* FcbGetFcbWithIndex(uint16_t wIndex) { return &g_fcbPool[wIndex]; }

FERROR FcbCheckAccessMode(FILE_CONTROL_BLOCK* pFcb, bool bRead)
{
    uint32_t needed = bRead ? FCB_ACCESS_READ : FCB_ACCESS_WRITE;
    return (pFcb->dwAccessMode & needed) ? FERROR_NO_ERROR : FERROR_ACCESS_DENIED;
}

VNODE* FcbGetVnode(FILE_CONTROL_BLOCK* pFcb) { return pFcb->pVnode; }
FILE_OFFSET FcbGetOffset(FILE_CONTROL_BLOCK* pFcb) { return pFcb->llOffset; }
void FcbSetOffset(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET llOffset) { pFcb->llOffset = llOffset; }
uint32_t FcbIsSyncMode(FILE_CONTROL_BLOCK* pFcb) { return (pFcb->dwAccessMode & FCB_ACCESS_SYNCHRONOUS) ? 1 : 0; }
uint32_t FcbIsBypassMode(FILE_CONTROL_BLOCK* pFcb) { return (pFcb->dwAccessMode & FCB_ACCESS_NO_BUFFERING) ? 1 : 0; }
uint32_t FcbIsModtimeUpdate(FILE_CONTROL_BLOCK* pFcb) { return (pFcb->dwAccessMode & FCB_NO_MODTIME_UPDATE) ? 0 : 1; }
uint32_t FcbIsAcstimeUpdate(FILE_CONTROL_BLOCK* pFcb) { return (pFcb->dwAccessMode & FCB_NO_ACSTIME_UPDATE) ? 0 : 1; }

// ---- Open files on a vnode ---------------------------------------------------------------

void VnodeAttachFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb)
{
    RtlAtomicIncrement(&pVnode->cRef);
    pFcb->pVnode = pVnode;
    ESS_DLIST_ADD_HEAD(&pVnode->dlOpenedFcbs, &pFcb->dleSiblings);
}

void VnodeDetachFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb)
{
    RtlAtomicDecrement(&pVnode->cRef);
    ESS_DLIST_DEL_INIT(&pFcb->dleSiblings);
    VnodeClearRegionLock(pVnode, pFcb);
}

void VnodeDestroyFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb)
{
    VnodeDetachFcb(pVnode, pFcb);
    pFcb->pVnode = nullptr;
    ++pFcb->wChecksum;
}

FERROR VnodeCloseAllFcbs(VNODE* pVnode)
{
    FERROR result = FERROR_NO_ERROR;
    while (!ESS_DLIST_IS_EMPTY(&pVnode->dlOpenedFcbs)) {
        FERROR err = FcbClose(FcbOfSibling(pVnode->dlOpenedFcbs.pNext), true);
        if (result == FERROR_NO_ERROR)
            result = err;
    }
    return result;
}

// No operation of this system creates regions; they are unlinked here all the same so
// that a closing block never leaves one behind.
void VnodeClearRegionLock(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb)
{
    EssDList* p = pVnode->dlLockedRegions.pNext;
    while (p != &pVnode->dlLockedRegions) {
        EssDList* next = p->pNext;
        if (RegionOfSibling(p)->pFcb == pFcb)
            ESS_DLIST_DEL_INIT(p);
        p = next;
    }
}

FERROR VnodeCheckRegionLock(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET, FILE_OFFSET, bool bWrite)
{
    VNODE* v = pFcb->pVnode;
    for (EssDList* p = v->dlLockedRegions.pNext; p != &v->dlLockedRegions; p = p->pNext) {
        LOCKED_REGION* r = RegionOfSibling(p);
        bool exclusive = r->dwLockType == FLOCK_EXCLUSIVE_LOCK;
        if (!bWrite && exclusive && r->pFcb != pFcb)
            return FERROR_ACCESS_DENIED;
        if (bWrite && !(exclusive && r->pFcb == pFcb))
            return FERROR_ACCESS_DENIED;
    }
    return FERROR_NO_ERROR;
}
