#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "fs/rz_vfs.h"
#include "vfs_internal.h"

ACL_MODE NewObjectPermissions(FILE_ATTR dwAttr)
{
    return (dwAttr & FILE_ATTR_READONLY) ? static_cast<ACL_MODE>(ACL_RWX & ~ACL_WRITES) : ACL_RWX;
}

namespace {
bool IsCreateNewMode(CREATION_MODE m) { return m == FILE_CREATE_NEW || m == FILE_TRUNCATE_CREATE_NEW; }

OPERATION_MODE OpenPermissionModes(FILE_ACCESS_TYPES dwAccess)
{
    OPERATION_MODE modes = OP_READ;
    if (dwAccess & FILE_ACCESS_WRITE)
        modes |= OP_WRITE;
    if (dwAccess & FILE_ACCESS_APPEND)
        modes |= OP_APPEND;
    return modes;
}

// The last component looked up, created when missing and allowed, and resolved when it
// is a symbolic link: the vnode the open attaches to, with one reference for the caller.
FERROR FindOrCreateTarget(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, FILE_ATTR dwAttr, CREATION_MODE dwMode,
                          bool* pbCreated, VNODE** ppParent, VNODE** ppVnode)
{
    wchar16 resolved[MAX_PATH_LENGTH + 1];
    uint32_t nested = 0;
    LOOKUP_FLAG intent = (dwMode & FILE_CREATE) ? LOOKUP_FOR_CREATE : LOOKUP_FOR_SEARCH;
    const wchar16* path = pwszPath;
    for (;;) {
        const wchar16* last = nullptr;
        uint32_t len = 0;
        VNODE* parent = nullptr;
        FERROR err = PathOpenParent(path, pVcb->pnRoot, &nested, &last, &len, &parent, nullptr, nullptr);
        if (err != FERROR_NO_ERROR)
            return err == FERROR_BUSY ? FERROR_NOT_A_FILE : err;
        VNODE* v = nullptr;
        if (UtlIsReservedName(last, len)) {
            err = FERROR_INVALID;
        } else {
            err = PathLookupChild(parent, last, len, intent, true, &v);
        }
        if (err == FERROR_FILE_NOT_FOUND || err == FERROR_PATH_NOT_FOUND) {
            if (pVcb->dwFlag & MOUNT_READ_ONLY) {
                err = FERROR_READONLY_FS;
            } else if ((dwMode & FILE_CREATE) == 0) {
                err = FERROR_PATH_NOT_FOUND;
            } else {
                err = CallRequiredSlot(parent->pVnodeOps->pfnCreateFile, parent, last, len, dwAttr & FILE_ATTR_MASK, 0u,
                                       0u, NewObjectPermissions(dwAttr), &v);
                if (err == FERROR_NO_ERROR) {
                    *pbCreated = true;
                    PchAddNode(parent, last, len, v);
                }
            }
        } else if (err == FERROR_NO_ERROR) {
            if (IsCreateNewMode(dwMode)) {
                err = FERROR_ALREADY_EXISTS;
            } else if (VnodeIsDirectory(v)) {
                err = FERROR_NOT_A_FILE;
            } else {
                err = PathResolveLink(v, &nested, last + len, resolved);
                if (err == FERROR_RETRY) {
                    VnodeRelease(parent);
                    path = resolved;
                    continue;
                }
            }
        }
        if (err != FERROR_NO_ERROR) {
            if (v != nullptr)
                VnodeRelease(v);
            VnodeRelease(parent);
            return err;
        }
        *ppParent = parent;
        *ppVnode = v;
        return FERROR_NO_ERROR;
    }
}

}  // namespace

FERROR OpenFcbOnVnode(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FCB_ACCESS_MODE dwAccess)
{
    FcbCreate(pFcb, pVnode, dwAccess);
    FERROR err = FERROR_NO_ERROR;
    if (pVnode->pVnodeOps != nullptr && pVnode->pVnodeOps->pfnOpen != nullptr)
        err = pVnode->pVnodeOps->pfnOpen(pFcb);
    if (err != FERROR_NO_ERROR)
        VnodeDestroyFcb(pVnode, pFcb);
    return err;
}

FERROR FileCreateFile(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, FILE_ATTR dwAttr, FILE_ACCESS_TYPES dwAccess,
                      CREATION_MODE dwMode, uint32_t* pdwResult, FILE_CONTROL_BLOCK** ppFcb)
{
    *ppFcb = nullptr;
    if ((pVcb->dwFlag & MOUNT_READ_ONLY) && (dwAccess & (FILE_ACCESS_WRITE | FILE_ACCESS_APPEND)))
        return FERROR_READONLY_FS;
    FILE_CONTROL_BLOCK* fcb = FcbAllocate(false);
    if (fcb == nullptr)
        return FERROR_TOO_MANY_OPEN_FILES;
    VNODE *parent = nullptr, *v = nullptr;
    bool created = false;
    FERROR err = FindOrCreateTarget(pVcb, pwszPath, dwAttr, dwMode, &created, &parent, &v);
    if (created)
        *pdwResult |= FILE_CREATED;
    if (err == FERROR_NO_ERROR) {
        if (dwAttr & FILE_ATTR_NO_INIT_CLUSTER)
            v->dwAttr |= VNODE_ATTR_NO_INIT_CLUSTER;
        err = VnodeCheckPermission(parent, OpenPermissionModes(dwAccess));
        if (err == FERROR_NO_ERROR)
            err = OpenFcbOnVnode(fcb, v, dwAccess);
        // A file this open created has nothing to truncate.
        if (err == FERROR_NO_ERROR && (dwMode & FILE_TRUNCATE) && !created) {
            err = FileSetFileSize(fcb, v, 0);
            if (err == FERROR_NO_ERROR)
                *pdwResult |= FILE_TRUNCATED;
            else
                VnodeDestroyFcb(v, fcb);
        }
        VnodeRelease(v);
        VnodeRelease(parent);
    }
    if (err != FERROR_NO_ERROR) {
        FcbDeallocate(fcb, false);
        return err;
    }
    *ppFcb = fcb;
    return FERROR_NO_ERROR;
}

FERROR FileClose(FILE_CONTROL_BLOCK* pFcb)
{
    VNODE* v = pFcb->pVnode;
    RtlAtomicIncrement(&v->cRef);
    uint32_t threads = pFcb->dwThreads;
    FERROR err = FcbMakeNoAccess(pFcb);
    if (err == FERROR_NO_ERROR) {
        err = FcbClose(pFcb, false);
        // A close the native file system refused leaves the file open and usable.
        if (err != FERROR_NO_ERROR)
            pFcb->dwThreads = threads;
    }
    VnodeRelease(v);
    return err;
}

FERROR FileReadFile(FILE_CONTROL_BLOCK* pFcb, uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwRead)
{
    VNODE* v = pFcb->pVnode;
    *pdwRead = 0;
    if (VnodeIsDirectory(v))
        return FERROR_NOT_A_FILE;
    if (FcbCheckAccessMode(pFcb, true) != FERROR_NO_ERROR)
        return FERROR_ACCESS_DENIED;
    if (pFcb->llOffset > v->llSize || dwCount == 0)
        return FERROR_NO_ERROR;
    FERROR err = VnodeCheckRegionLock(pFcb, pFcb->llOffset, pFcb->llOffset + dwCount - 1, false);
    if (err != FERROR_NO_ERROR)
        return err;
    err = CallRequiredSlot(pFcb->pFileOps->pfnReadFile, pFcb, pBuf, dwCount, pdwRead);
    pFcb->llOffset += *pdwRead;
    return err;
}

FERROR FileWriteFile(FILE_CONTROL_BLOCK* pFcb, const uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwWritten)
{
    VNODE* v = pFcb->pVnode;
    *pdwWritten = 0;
    if (VnodeIsDirectory(v))
        return FERROR_NOT_A_FILE;
    if (FcbCheckAccessMode(pFcb, false) != FERROR_NO_ERROR)
        return FERROR_ACCESS_DENIED;
    if (dwCount == 0)
        return FERROR_NO_ERROR;
    FERROR err = VnodeCheckRegionLock(pFcb, pFcb->llOffset, pFcb->llOffset + dwCount - 1, true);
    if (err != FERROR_NO_ERROR)
        return err;
    if (pFcb->dwAccessMode & FCB_ACCESS_APPEND)
        pFcb->llOffset = v->llSize;
    err = CallRequiredSlot(pFcb->pFileOps->pfnWriteFile, pFcb, pBuf, dwCount, pdwWritten);
    if (err != FERROR_NO_ERROR && err != FERROR_RANGE && err != FERROR_NO_FREE_SPACE)
        *pdwWritten = 0;
    pFcb->llOffset += *pdwWritten;
    return err;
}

FERROR FileSeekFile(FILE_CONTROL_BLOCK* pFcb, SEEKFILE_METHOD dwMethod, int64_t llDistance, uint32_t* pdwLow,
                    uint32_t* pdwHigh)
{
    VNODE* v = pFcb->pVnode;
    if (VnodeIsDirectory(v))
        return FERROR_INVALID_HANDLE;
    uint64_t base = dwMethod == SEEKFILE_CURRENT ? pFcb->llOffset : dwMethod == SEEKFILE_END ? v->llSize : 0;
    int64_t target = static_cast<int64_t>(base + static_cast<uint64_t>(llDistance));
    if (target < 0)
        return FERROR_NEGATIVE_FILE_SEEK;
    if (pFcb->pFileOps->pfnSeekFile != nullptr) {
        FERROR err = pFcb->pFileOps->pfnSeekFile(pFcb, static_cast<FILE_OFFSET>(target));
        if (err != FERROR_NO_ERROR)
            return err;
    }
    pFcb->llOffset = static_cast<FILE_OFFSET>(target);
    if (pdwLow != nullptr) {
        *pdwLow = static_cast<uint32_t>(pFcb->llOffset);
        if (pdwHigh != nullptr)
            *pdwHigh = static_cast<uint32_t>(pFcb->llOffset >> 32);
    }
    return FERROR_NO_ERROR;
}

FERROR FileGetFileSize(VNODE* pVnode, uint32_t* pdwLow, uint32_t* pdwHigh)
{
    *pdwLow = static_cast<uint32_t>(pVnode->llSize);
    if (pdwHigh != nullptr)
        *pdwHigh = static_cast<uint32_t>(pVnode->llSize >> 32);
    return FERROR_NO_ERROR;
}

FERROR FileSetFileSize(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FILE_SIZE llSize)
{
    if (VnodeIsDirectory(pVnode))
        return FERROR_NOT_A_FILE;
    if (pFcb != nullptr && FcbCheckAccessMode(pFcb, false) != FERROR_NO_ERROR)
        return FERROR_ACCESS_DENIED;
    FERROR err = VnodeCheckPermission(pVnode, OP_WRITE | OP_RESIZE);
    if (err != FERROR_NO_ERROR)
        return err;
    if (llSize == pVnode->llSize)
        return FERROR_NO_ERROR;
    if (llSize < pVnode->llSize) {
        err = VnodeInvalidateBuffers(pVnode, llSize);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    return CallRequiredSlot(pVnode->pVnodeOps->pfnSetFileSize, pVnode, llSize, VnodeIsInitCluster(pVnode));
}

FERROR FileSyncFile(VNODE* pVnode)
{
    FERROR err = VnodeCheckPermission(pVnode, OP_WRITE | OP_METAUPDATE);
    if (err != FERROR_NO_ERROR)
        return err;
    if (VnodeIsDirectory(pVnode))
        return FERROR_INVALID_HANDLE;
    return VnodeWriteVnode(pVnode);
}

FERROR FileGetFileTime(VNODE* pVnode, SYS_TIME* pCreated, SYS_TIME* pAccessed, SYS_TIME* pModified)
{
    VnodeGetTimes(pVnode, pCreated, pAccessed, pModified);
    return FERROR_NO_ERROR;
}

FERROR FileSetFileTime(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed, const SYS_TIME* pModified)
{
    FERROR err = VnodeCheckPermission(pVnode, OP_METAUPDATE);
    if (err != FERROR_NO_ERROR)
        return err;
    if (pVnode->pVnodeOps->pfnSetFileTime != nullptr) {
        err = pVnode->pVnodeOps->pfnSetFileTime(pVnode, pCreated, pAccessed, pModified);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    VnodeSetTimes(pVnode, pCreated, pAccessed, pModified);
    return FERROR_NO_ERROR;
}

FERROR FileGetAttributes(VNODE* pVnode, FILE_ATTR* pdwAttr)
{
    *pdwAttr = pVnode->dwAttr;
    return FERROR_NO_ERROR;
}

FERROR FileSetAttributes(VNODE* pVnode, FILE_ATTR dwAttr)
{
    if (VnodeIsDirectory(pVnode))
        dwAttr |= FILE_ATTR_DIRECTORY;
    FERROR err = VnodeCheckPermission(pVnode, OP_METAUPDATE);
    if (err != FERROR_NO_ERROR)
        return err;
    if (pVnode->pVnodeOps->pfnSetAttributes != nullptr) {
        err = pVnode->pVnodeOps->pfnSetAttributes(pVnode, dwAttr & FILE_ATTR_MASK);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    pVnode->dwAttr = dwAttr;
    return FERROR_NO_ERROR;
}
