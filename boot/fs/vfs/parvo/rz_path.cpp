#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "vfs_internal.h"

namespace {
bool IsDotName(const wchar16* n, uint32_t len)
{
    return (len == 1 && n[0] == u'.') || (len == 2 && n[0] == u'.' && n[1] == u'.');
}

bool HasWildcard(const wchar16* n, uint32_t len)
{
    for (uint32_t i = 0; i < len; ++i)
        if (n[i] == WILD_CHARACTER1 || n[i] == WILD_CHARACTER2)
            return true;
    return false;
}

uint32_t ComponentLength(const wchar16* p)
{
    uint32_t n = 0;
    while (p[n] != 0 && !IsPathDelimiter(p[n]))
        ++n;
    return n;
}

const wchar16* SkipDelimiters(const wchar16* p)
{
    while (IsPathDelimiter(*p))
        ++p;
    return p;
}

// Link targets are paths within the volume, resolved from its root.
VNODE* TakeRoot(VNODE* pAny)
{
    VNODE* root = pAny->pVcb->pnRoot;
    RtlAtomicIncrement(&root->cRef);
    return root;
}
}  // namespace

FERROR PathLookupChild(VNODE* pDir, const wchar16* pwsName, uint32_t cchName, LOOKUP_FLAG dwFlag, bool bLast,
                       VNODE** ppVnode)
{
    *ppVnode = nullptr;
    FERROR notFound = bLast ? FERROR_FILE_NOT_FOUND : FERROR_PATH_NOT_FOUND;
    if (pDir->wLinkCnt == 0) {
        VnodeInvalidatePathEntry(pDir);
        return notFound;
    }
    if (cchName > MAX_FILE_NAME_LENGTH)
        return FERROR_NAME_TOO_LONG;
    if (IsDotName(pwsName, cchName) || HasWildcard(pwsName, cchName))
        return FERROR_INVALID;
    if (VNODE* cached = PchLookup(pDir, pwsName, cchName)) {
        *ppVnode = cached;
        return FERROR_NO_ERROR;
    }
    if (pDir->pVnodeOps == nullptr || pDir->pVnodeOps->pfnLookupChild == nullptr)
        return FERROR_NOT_SUPPORTED;
    VNODE* found = nullptr;
    FERROR err = pDir->pVnodeOps->pfnLookupChild(pDir, pwsName, cchName, dwFlag, &found);
    if (err != FERROR_NO_ERROR) {
        ReleaseIfAny(found);
        return err == FERROR_PATH_NOT_FOUND ? notFound : err;
    }
    if ((found->dwAttr & VNODE_ATTR_DEVICE) == 0)
        PchAddNode(pDir, pwsName, cchName, found);
    *ppVnode = found;
    return FERROR_NO_ERROR;
}

FERROR PathResolveLink(VNODE* pVnode, uint32_t* pdwNested, const wchar16* pwszRest, wchar16* pwszResolved)
{
    if (!VnodeIsLink(pVnode))
        return FERROR_NO_ERROR;
    if ((*pdwNested)++ >= MAX_NESTED_SYMLINK)
        return FERROR_MAX_SYMLINK_LOOP;
    wchar16 link[MAX_PATH_LENGTH + 1];
    uint32_t length = 0;
    FERROR err = CallRequiredSlot(pVnode->pVnodeOps->pfnReadSymlink, pVnode, link, MAX_PATH_LENGTH, &length);
    if (err != FERROR_NO_ERROR)
        return err;
    uint32_t rest = RtlWcsLen(pwszRest);
    if (length + rest > MAX_PATH_LENGTH)
        return FERROR_NAME_TOO_LONG;
    // The rest may lie in the buffer being written, so the whole text is built apart first.
    for (uint32_t i = 0; i <= rest; ++i)
        link[length + i] = pwszRest[i];
    for (uint32_t i = 0; i <= length + rest; ++i)
        pwszResolved[i] = link[i];
    VnodeRelease(pVnode);
    return FERROR_RETRY;
}

FERROR PathOpenParent(const wchar16* pwszPath, VNODE* pBase, uint32_t* pdwNested, const wchar16** ppwsLast,
                      uint32_t* pcchLast, VNODE** ppParent, VNODE** ppGrandParent, VNODE* pExclude)
{
    wchar16 resolved[MAX_PATH_LENGTH + 1];
    const wchar16* callerEnd = pwszPath + RtlWcsLen(pwszPath);
    const wchar16* path = pwszPath;
    VNODE* base = pBase;
    RtlAtomicIncrement(&base->cRef);
    VNODE* grand = nullptr;
    if (ppGrandParent != nullptr) {
        grand = base;
        RtlAtomicIncrement(&grand->cRef);
    }
    FERROR err = FERROR_NO_ERROR;
    for (;;) {
        if (!VnodeIsDirectory(base)) {
            err = FERROR_NOT_A_DIRECTORY;
            break;
        }
        if (base == pExclude) {
            err = FERROR_INVALID;
            break;
        }
        uint32_t len = ComponentLength(path);
        const wchar16* after = path + len;
        const wchar16* next = SkipDelimiters(after);
        if (len == 0 && *next != 0) {
            path = next;  // leading separators
            continue;
        }
        if (*next == 0) {
            if (len == 0) {
                err = FERROR_BUSY;  // the path names the base itself
                break;
            }
            const wchar16* pathEnd = next;
            *ppwsLast = callerEnd - (pathEnd - path);
            *pcchLast = len;
            *ppParent = base;
            if (ppGrandParent != nullptr)
                *ppGrandParent = grand;
            return FERROR_NO_ERROR;
        }
        VNODE* child = nullptr;
        err = PathLookupChild(base, path, len, LOOKUP_FOR_SEARCH, false, &child);
        if (err != FERROR_NO_ERROR)
            break;
        err = PathResolveLink(child, pdwNested, after, resolved);
        if (err == FERROR_RETRY) {
            VNODE* root = TakeRoot(base);
            VnodeRelease(base);
            base = root;
            if (grand != nullptr) {
                VnodeRelease(grand);
                grand = TakeRoot(base);
            }
            path = resolved;
            continue;
        }
        if (err != FERROR_NO_ERROR) {
            VnodeRelease(child);
            break;
        }
        if (grand != nullptr) {
            VnodeRelease(grand);
            grand = base;
        } else {
            VnodeRelease(base);
        }
        base = child;
        path = next;
    }
    ReleaseIfAny(grand);
    VnodeRelease(base);
    if (ppGrandParent != nullptr)
        *ppGrandParent = nullptr;
    return err;
}

FERROR PathOpenName(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, VNODE* pBase, VNODE** ppVnode,
                    bool bLinkItself)
{
    wchar16 resolved[MAX_PATH_LENGTH + 1];
    uint32_t nested = 0;
    const wchar16* path = pwszPath;
    VNODE* base = pBase;
    for (;;) {
        const wchar16* last = nullptr;
        uint32_t len = 0;
        VNODE *parent = nullptr, *grand = nullptr;
        FERROR err = PathOpenParent(path, base, &nested, &last, &len, &parent, &grand, nullptr);
        if (err == FERROR_BUSY) {
            RtlAtomicIncrement(&base->cRef);
            *ppVnode = base;
            return FERROR_NO_ERROR;
        }
        if (err != FERROR_NO_ERROR) {
            *ppVnode = nullptr;
            return err;
        }
        if (IsDotName(last, len)) {
            bool dot = len == 1;
            VnodeRelease(dot ? grand : parent);
            *ppVnode = dot ? parent : grand;
            return FERROR_NO_ERROR;
        }
        VnodeRelease(grand);
        VNODE* found = nullptr;
        err = PathLookupChild(parent, last, len, LOOKUP_FOR_SEARCH, true, &found);
        if (err != FERROR_NO_ERROR || bLinkItself) {
            VnodeRelease(parent);
            *ppVnode = found;
            return err;
        }
        err = PathResolveLink(found, &nested, last + len, resolved);
        if (err == FERROR_RETRY) {
            VnodeRelease(parent);
            base = pVcb->pnRoot;
            path = resolved;
            continue;
        }
        VnodeRelease(parent);
        if (err != FERROR_NO_ERROR) {
            VnodeRelease(found);
            *ppVnode = nullptr;
            return err;
        }
        *ppVnode = found;
        return FERROR_NO_ERROR;
    }
}
