#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "fs/rz_vfs.h"
#include "vfs_internal.h"

namespace {
const wchar16 kSearchAll[] = u"*";

bool IsRegularNonEmpty(const VNODE* v) { return !VnodeIsDirectory(v) && !VnodeIsLink(v) && v->llSize != 0; }

struct ParentAndName {
    VNODE* pParent = nullptr;
    const wchar16* pwsName = nullptr;
    uint32_t cchName = 0;
};

FERROR WalkToParent(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, VNODE* pExclude, ParentAndName* pOut)
{
    uint32_t nested = 0;
    return PathOpenParent(pwszPath, pVcb->pnRoot, &nested, &pOut->pwsName, &pOut->cchName, &pOut->pParent, nullptr,
                          pExclude);
}

// Walks to the parent of a new directory or link and makes sure the name is free. On
// FERROR_FILE_NOT_FOUND the caller holds the parent; on any other answer it holds nothing.
FERROR PrepareCreation(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, bool bDirectory, ParentAndName* pOut)
{
    FERROR err = WalkToParent(pVcb, pwszPath, nullptr, pOut);
    if (err != FERROR_NO_ERROR)
        return err;
    if (UtlIsReservedName(pOut->pwsName, pOut->cchName))
        err = FERROR_INVALID;
    else if (bDirectory && pOut->cchName > MAX_DIR_NAME_LENGTH)
        err = FERROR_NAME_TOO_LONG;
    else
        err = VnodeCheckPermission(pOut->pParent, OP_WRITE | OP_METAUPDATE);
    if (err == FERROR_NO_ERROR) {
        VNODE* existing = nullptr;
        err = PathLookupChild(pOut->pParent, pOut->pwsName, pOut->cchName, LOOKUP_FOR_CREATE, true, &existing);
        if (err == FERROR_FILE_NOT_FOUND)
            return err;
        if (err == FERROR_NO_ERROR) {
            VnodeRelease(existing);
            err = FERROR_ALREADY_EXISTS;
        }
    }
    VnodeRelease(pOut->pParent);
    pOut->pParent = nullptr;
    return err;
}

// Adds the new object's name to the path cache and drops the creator's reference.
FERROR FinishCreation(const ParentAndName& at, FERROR err, VNODE* pNew)
{
    if (err == FERROR_NO_ERROR)
        PchAddNode(at.pParent, at.pwsName, at.cchName, pNew);
    ReleaseIfAny(pNew);
    VnodeRelease(at.pParent);
    return err;
}

FERROR CheckDeletable(VNODE* pTarget)
{
    FERROR err = VnodeCheckPermission(pTarget, OP_DELETE);
    if (err != FERROR_NO_ERROR)
        return err;
    return VnodeHasOpenedFcb(pTarget) ? FERROR_BUSY : FERROR_NO_ERROR;
}
}  // namespace

FERROR DeleteObject(VNODE* pParent, VNODE* pTarget)
{
    FERROR err = CheckDeletable(pTarget);
    if (err != FERROR_NO_ERROR)
        return err;
    VnodeInvalidatePathEntry(pTarget);
    err = CallRequiredSlot(pParent->pVnodeOps->pfnUnlink, pParent, pTarget, 0u);
    if (err != FERROR_NO_ERROR)
        return err;
    if (IsRegularNonEmpty(pTarget))
        return VnodeInvalidateBuffers(pTarget, 0);
    return FERROR_NO_ERROR;
}

FERROR DirOpenDirectory(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, FILE_CONTROL_BLOCK** ppFcb)
{
    *ppFcb = nullptr;
    VNODE* v = nullptr;
    FERROR err = PathOpenName(pwszPath, pVcb, pVcb->pnRoot, &v, false);
    if (err != FERROR_NO_ERROR)
        return err;
    FILE_CONTROL_BLOCK* fcb = nullptr;
    if (!VnodeIsDirectory(v)) {
        err = FERROR_NOT_A_DIRECTORY;
    } else if ((fcb = FcbAllocate(true)) == nullptr) {
        err = FERROR_TOO_MANY_OPEN_FILES;
    } else {
        err = OpenFcbOnVnode(fcb, v, FCB_DIR_OPEN);
        if (err != FERROR_NO_ERROR)
            FcbDeallocate(fcb, true);
        else
            *ppFcb = fcb;
    }
    VnodeRelease(v);
    return err;
}

FERROR DirReadDirectory(FILE_CONTROL_BLOCK* pFcb, const wchar16* pwszPattern, DIRECTORY_ENTRY* pEntry)
{
    if (!VnodeIsDirectory(pFcb->pVnode))
        return FERROR_NOT_A_DIRECTORY;
    if (pFcb->pFileOps == nullptr || pFcb->pFileOps->pfnReadDirectory == nullptr)
        return FERROR_NOT_SUPPORTED;
    uint32_t count = 0;
    FERROR err = pFcb->pFileOps->pfnReadDirectory(pFcb, pwszPattern, pEntry, &count);
    pFcb->llOffset += count;
    return err;
}

FERROR DirRewindDirectory(FILE_CONTROL_BLOCK* pFcb)
{
    if (!VnodeIsDirectory(pFcb->pVnode))
        return FERROR_ACCESS_DENIED;
    pFcb->llOffset = 0;
    return FERROR_NO_ERROR;
}

FERROR DirCreateDirectory(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, FILE_ATTR dwAttr)
{
    ParentAndName at;
    FERROR err = PrepareCreation(pVcb, pwszPath, true, &at);
    if (err != FERROR_FILE_NOT_FOUND)
        return err == FERROR_BUSY ? FERROR_ALREADY_EXISTS : err;
    VNODE* created = nullptr;
    err = CallRequiredSlot(at.pParent->pVnodeOps->pfnCreateDirectory, at.pParent, at.pwsName, at.cchName, dwAttr, 0u,
                           0u, NewObjectPermissions(dwAttr), &created);
    return FinishCreation(at, err, created);
}

FERROR DirCreateSymlink(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, const wchar16* pwszTarget,
                        FILE_ATTR dwAttr)
{
    ParentAndName at;
    FERROR err = PrepareCreation(pVcb, pwszPath, false, &at);
    if (err != FERROR_FILE_NOT_FOUND)
        return err;
    VNODE* created = nullptr;
    err = CallRequiredSlot(at.pParent->pVnodeOps->pfnCreateSymlink, at.pParent, at.pwsName, at.cchName, dwAttr, 0u, 0u,
                           NewObjectPermissions(dwAttr), pwszTarget, &created);
    return FinishCreation(at, err, created);
}

FERROR DirDelete(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, bool bDirectory)
{
    ParentAndName at;
    FERROR err = WalkToParent(pVcb, pwszPath, nullptr, &at);
    if (err != FERROR_NO_ERROR)
        return (err == FERROR_BUSY && !bDirectory) ? FERROR_NOT_A_FILE : err;
    VNODE* target = nullptr;
    err = VnodeCheckPermission(at.pParent, OP_DELETE);
    if (err == FERROR_NO_ERROR)
        err = PathLookupChild(at.pParent, at.pwsName, at.cchName, LOOKUP_FOR_SEARCH, true, &target);
    if (err == FERROR_NO_ERROR && VnodeIsDirectory(target) != bDirectory)
        err = bDirectory ? FERROR_NOT_A_DIRECTORY : FERROR_NOT_A_FILE;
    if (err == FERROR_NO_ERROR)
        err = DeleteObject(at.pParent, target);
    ReleaseIfAny(target);
    VnodeRelease(at.pParent);
    return err;
}

namespace {
struct MoveParties {
    ParentAndName src, dst;
    VNODE* pSource = nullptr;
    VNODE* pTarget = nullptr;  // an existing object under the new name, or none

    ~MoveParties()
    {
        ReleaseIfAny(pSource);
        ReleaseIfAny(pTarget);
        ReleaseIfAny(src.pParent);
        ReleaseIfAny(dst.pParent);
    }
};

// Moving a directory into one of its own descendants, or onto one of its ancestors, is refused.
FERROR CheckNotNested(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszSrc, MoveParties& m)
{
    if (m.pTarget == m.src.pParent)
        return FERROR_INVALID;
    ParentAndName again;
    FERROR err = WalkToParent(pVcb, pwszSrc, m.pTarget, &again);
    if (err != FERROR_NO_ERROR)
        return err;
    bool sameParent = again.pParent == m.src.pParent;
    VnodeRelease(again.pParent);
    return sameParent ? FERROR_NO_ERROR : FERROR_PATH_NOT_FOUND;
}

FERROR CheckMoveAllowed(MoveParties& m, const VNODE_OPERATIONS* pOps)
{
    FERROR err = VnodeCheckPermission(m.src.pParent, OP_WRITE | OP_METAUPDATE);
    if (err == FERROR_NO_ERROR)
        err = VnodeCheckPermission(m.dst.pParent, OP_WRITE | OP_METAUPDATE);
    if (err != FERROR_NO_ERROR)
        return err;
    if (VnodeHasOpenedFcb(m.pSource))
        return FERROR_BUSY;
    if (m.pSource->wLinkCnt == 0 || m.src.pParent->wLinkCnt == 0 || m.dst.pParent->wLinkCnt == 0)
        return FERROR_PATH_NOT_FOUND;
    if (m.pTarget != nullptr && m.pTarget->wLinkCnt == 0) {
        VnodeRelease(m.pTarget);
        m.pTarget = nullptr;
    }
    if (m.pTarget != nullptr) {
        bool sourceIsDir = VnodeIsDirectory(m.pSource);
        if (VnodeIsDirectory(m.pTarget) != sourceIsDir)
            return sourceIsDir ? FERROR_NOT_A_DIRECTORY : FERROR_NOT_A_FILE;
        err = pOps->pfnMove2 != nullptr ? CheckDeletable(m.pTarget) : DeleteObject(m.dst.pParent, m.pTarget);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    OPERATION_MODE sourceModes = m.src.pParent == m.dst.pParent ? OP_METAUPDATE : (OP_WRITE | OP_METAUPDATE);
    return VnodeCheckPermission(m.pSource, sourceModes);
}
}  // namespace

FERROR DirMove(VOLUME_CONTROL_BLOCK* pSrcVcb, VOLUME_CONTROL_BLOCK* pDstVcb, const wchar16* pwszSrc,
               const wchar16* pwszDst)
{
    if (pSrcVcb != pDstVcb)
        return FERROR_EXCLUSIVE_VOLUME;
    MoveParties m;
    FERROR err = WalkToParent(pSrcVcb, pwszSrc, nullptr, &m.src);
    if (err != FERROR_NO_ERROR)
        return err;
    err = PathLookupChild(m.src.pParent, m.src.pwsName, m.src.cchName, LOOKUP_FOR_SEARCH, true, &m.pSource);
    if (err != FERROR_NO_ERROR)
        return err;
    bool sourceIsDir = VnodeIsDirectory(m.pSource);
    err = WalkToParent(pSrcVcb, pwszDst, sourceIsDir ? m.pSource : nullptr, &m.dst);
    if (err != FERROR_NO_ERROR)
        return err;
    if (sourceIsDir && m.dst.cchName > MAX_DIR_NAME_LENGTH)
        return FERROR_NAME_TOO_LONG;
    err = PathLookupChild(m.dst.pParent, m.dst.pwsName, m.dst.cchName, LOOKUP_FOR_SEARCH, true, &m.pTarget);
    if (err != FERROR_NO_ERROR && err != FERROR_FILE_NOT_FOUND)
        return err;
    if (m.pTarget == m.pSource) {
        // Renaming onto itself (a change of case, say): there is nothing to replace.
        VnodeRelease(m.pTarget);
        m.pTarget = nullptr;
    }
    if (m.pTarget != nullptr && VnodeIsDirectory(m.pTarget) && m.src.pParent != m.dst.pParent) {
        err = CheckNotNested(pSrcVcb, pwszSrc, m);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    if (UtlIsReservedName(m.dst.pwsName, m.dst.cchName))
        return FERROR_INVALID;
    const VNODE_OPERATIONS* ops = m.src.pParent->pVnodeOps;
    err = CheckMoveAllowed(m, ops);
    if (err != FERROR_NO_ERROR)
        return err;
    VnodeInvalidatePathEntry(m.pSource);
    if (m.pTarget != nullptr)
        VnodeInvalidatePathEntry(m.pTarget);
    if (ops->pfnMove2 != nullptr)
        err = ops->pfnMove2(m.src.pParent, m.pSource, m.dst.pParent, m.pTarget, m.dst.pwsName, m.dst.cchName, 0, 0);
    else if (ops->pfnMove != nullptr)
        err = ops->pfnMove(m.src.pParent, m.pSource, m.dst.pParent, m.dst.pwsName, m.dst.cchName, 0);
    else
        err = FERROR_NOT_SUPPORTED;
    if (err != FERROR_NO_ERROR)
        return err;
    VnodeChangeParentIndex(m.pSource, m.dst.pParent->llVnodeID);
    PchAddNode(m.dst.pParent, m.dst.pwsName, m.dst.cchName, m.pSource);
    return FERROR_NO_ERROR;
}

FERROR DirLookupPath(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, VNODE* pBase, VNODE** ppVnode,
                     bool bLinkItself)
{
    FERROR err = PathOpenName(pwszPath, pVcb, pBase, ppVnode, bLinkItself);
    if (err == FERROR_NO_ERROR && bLinkItself && !VnodeIsLink(*ppVnode)) {
        VnodeRelease(*ppVnode);
        *ppVnode = nullptr;
        return FERROR_INVALID;
    }
    return err;
}

FERROR DirReadSymlink(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, wchar16* pBuf, uint32_t cchCapacity,
                      uint32_t* pcchLength)
{
    VNODE* v = nullptr;
    FERROR err = PathOpenName(pwszPath, pVcb, pVcb->pnRoot, &v, true);
    if (err != FERROR_NO_ERROR) {
        ReleaseIfAny(v);
        return err;
    }
    err = VnodeIsLink(v) ? CallRequiredSlot(v->pVnodeOps->pfnReadSymlink, v, pBuf, cchCapacity, pcchLength)
                         : FERROR_INVALID;
    VnodeRelease(v);
    return err;
}

FERROR DirReadDirUnlink(FILE_CONTROL_BLOCK* pFcb, FILE_ATTR dwMask, DIRECTORY_ENTRY* pEntry)
{
    VNODE* dir = pFcb->pVnode;
    if (!VnodeIsDirectory(dir))
        return FERROR_NOT_A_DIRECTORY;
    FERROR err = VnodeCheckPermission(dir, OP_DELETE);
    if (err != FERROR_NO_ERROR)
        return err;
    for (;;) {
        FILE_OFFSET position = pFcb->llOffset;
        err = DirReadDirectory(pFcb, kSearchAll, pEntry);
        if (err != FERROR_NO_ERROR)
            return err;
        if (pEntry->dwFileAttribute & FILE_ATTR_DIRECTORY)
            continue;
        FILE_OFFSET next = pFcb->llOffset;
        pFcb->llOffset = position;  // stays on the entry until it is gone
        if ((pEntry->dwFileAttribute & dwMask) != 0 || pEntry->dwFileAttribute == dwMask)
            return FERROR_ACCESS_DENIED;
        if (VNODE* file = VcbFindVnode(dir->pVcb, pEntry->llVnodeID)) {
            err = DeleteObject(dir, file);
            VnodeRelease(file);
        } else if (dir->pVnodeOps->pfnIndexUnlink != nullptr) {
            err = dir->pVnodeOps->pfnIndexUnlink(dir, pFcb, pEntry->llVnodeID);
        } else {
            return FERROR_NO_ERROR;
        }
        if (err != FERROR_NO_ERROR)
            return err;
        pFcb->llOffset = next;
        return FERROR_NO_ERROR;
    }
}

FERROR DirCleanDirectory(VNODE* pDir)
{
    if (!VnodeIsDirectory(pDir))
        return FERROR_NOT_A_DIRECTORY;
    FERROR err = VnodeCheckPermission(pDir, OP_DELETE);
    if (err == FERROR_NO_ERROR)
        err = VcbRemoveNodeWithParent(pDir->pVcb, pDir->llVnodeID, 0);
    if (err != FERROR_NO_ERROR)
        return err;
    return CallRequiredSlot(pDir->pVnodeOps->pfnCleanDirectory, pDir);
}
