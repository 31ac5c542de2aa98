#include "fs/qtl4_ldev.h"
#include "fs/rz_misc.h"
#include "fs/rz_vfs.h"

namespace {
EssDList g_dlRegisteredVolumes;  // registration order; the tail is the active volume

VOLUME_CONTROL_BLOCK* VcbOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, VOLUME_CONTROL_BLOCK, dleSiblings); }

// The mount point is the path's first component with its leading character.
uint32_t MountPointLength(const wchar16* pwszPath)
{
    if (pwszPath[0] == 0)
        return 0;
    uint32_t n = 1;
    while (pwszPath[n] != 0 && !IsPathDelimiter(pwszPath[n]))
        ++n;
    return n;
}

bool SameMountPoint(const VOLUME_CONTROL_BLOCK* v, const wchar16* pwszPath, uint32_t cch)
{
    return v->cchName == cch && RtlCompareStringCaseInsensitive(v->wszName, pwszPath, cch) == 0;
}

VOLUME_CONTROL_BLOCK* FindByMountPoint(const wchar16* pwszPath, uint32_t cch, uint32_t dwStatusMask)
{
    for (EssDList* p = g_dlRegisteredVolumes.pNext; p != &g_dlRegisteredVolumes; p = p->pNext) {
        VOLUME_CONTROL_BLOCK* v = VcbOfSibling(p);
        if ((v->dwStatus & dwStatusMask) != 0 && SameMountPoint(v, pwszPath, cch))
            return v;
    }
    return nullptr;
}
}  // namespace

FERROR VlmInitialize()
{
    ESS_DLIST_INIT(&g_dlRegisteredVolumes);
    return FERROR_NO_ERROR;
}

FERROR VlmUninitialize() { return FERROR_NO_ERROR; }

FERROR VlmRegisterVolume(LOGICAL_DISK* pDisk, const wchar16* pwszPath, MOUNT_FLAG dwFlag,
                         const NATIVEFS_OPERATIONS* pOps, VOLUME_CONTROL_BLOCK** ppVcb)
{
    uint32_t cch = MountPointLength(pwszPath);
    if (cch > MAX_MOUNT_NAME_LENGTH)
        return FERROR_NAME_TOO_LONG;
    if (pDisk != nullptr && pDisk->pVcb != nullptr)
        return FERROR_BUSY;
    if (FindByMountPoint(pwszPath, cch, VCB_STATUS_MASK) != nullptr)
        return FERROR_INVALID;
    VOLUME_CONTROL_BLOCK* v = VcbCreate(pDisk, pwszPath, dwFlag, cch, pOps);
    if (v == nullptr)
        return FERROR_INSUFFICIENT_MEMORY;
    v->dwStatus = (v->dwStatus | VCB_STATUS_MOUNTING) & ~VCB_STATUS_UNMOUNTING;
    ESS_DLIST_ADD_TAIL(&g_dlRegisteredVolumes, &v->dleSiblings);
    if (pDisk != nullptr) {
        LdevAttachVcb(pDisk, v);
        LdevSetStatus(pDisk, LOGICAL_DISK_MOUNTING);
    }
    *ppVcb = v;
    return FERROR_NO_ERROR;
}

void VlmDeregisterVolume(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->pDisk != nullptr) {
        LdevDetachVcb(pVcb->pDisk);
        LdevSetStatus(pVcb->pDisk, LOGICAL_DISK_INITIALIZED);
    }
    if ((pVcb->dwStatus & VCB_STATUS_MOUNTING) == 0)
        VcbDetachRoot(pVcb);
    ESS_DLIST_DEL_INIT(&pVcb->dleSiblings);
    VcbDestroy(pVcb);
}

FERROR VlmFindVcb(const wchar16** ppwszPath, VOLUME_CONTROL_BLOCK** ppVcb)
{
    uint32_t cch = MountPointLength(*ppwszPath);
    VOLUME_CONTROL_BLOCK* v = FindByMountPoint(*ppwszPath, cch, VCB_STATUS_MOUNTED);
    if (v == nullptr)
        return FERROR_ACCESS_DENIED;
    *ppwszPath += cch;
    *ppVcb = v;
    return FERROR_NO_ERROR;
}

FERROR VlmPrepareUnmount(const wchar16* pwszPath, UNMOUNT_FLAG dwFlag, VOLUME_CONTROL_BLOCK** ppVcb)
{
    *ppVcb = nullptr;
    const wchar16* path = pwszPath;
    VOLUME_CONTROL_BLOCK* v = nullptr;
    if (VlmFindVcb(&path, &v) != FERROR_NO_ERROR)
        return FERROR_ACCESS_DENIED;
    *ppVcb = v;
    if ((dwFlag & UNMOUNT_FORCE) == 0 && VcbHasOpenedFile(v))
        return FERROR_BUSY;
    v->dwStatus = (v->dwStatus | VCB_STATUS_UNMOUNTING) & ~VCB_STATUS_MOUNTED;
    return FERROR_NO_ERROR;
}

FERROR VlmCloseAll()
{
    if (ESS_DLIST_IS_EMPTY(&g_dlRegisteredVolumes))
        return FERROR_ACCESS_DENIED;
    FERROR result = FERROR_NO_ERROR;
    for (EssDList* p = g_dlRegisteredVolumes.pNext; p != &g_dlRegisteredVolumes; p = p->pNext) {
        VOLUME_CONTROL_BLOCK* v = VcbOfSibling(p);
        if ((v->dwStatus & VCB_STATUS_MOUNTED) == 0)
            continue;
        FERROR err = VcbReleaseAllVnodes(v);
        if (result == FERROR_NO_ERROR)
            result = err;
    }
    return result;
}

FERROR VlmSyncAll(MOUNT_FLAG dwSelector)
{
    FERROR result = FERROR_NO_ERROR;
    for (EssDList* p = g_dlRegisteredVolumes.pNext; p != &g_dlRegisteredVolumes; p = p->pNext) {
        VOLUME_CONTROL_BLOCK* v = VcbOfSibling(p);
        if ((v->dwStatus & VCB_STATUS_MOUNTED) == 0 || (v->dwFlag & MOUNT_READ_ONLY) != 0)
            continue;
        if (dwSelector != 0 && (v->dwFlag & MOUNT_SYNC_FLAG_MASK) == 0)
            continue;
        FERROR err = VcbSync(v);
        if (err != FERROR_NO_ERROR)
            result = err;
    }
    return result;
}

VOLUME_CONTROL_BLOCK* VlmGetActiveVcb()
{
    if (ESS_DLIST_IS_EMPTY(&g_dlRegisteredVolumes))
        return nullptr;
    return VcbOfSibling(ESS_DLIST_GET_TAIL(&g_dlRegisteredVolumes));
}

FERROR VlmGetVcbNodeCount(void* pOut)
{
    FS_VOL_INFO info{};
    for (EssDList* p = g_dlRegisteredVolumes.pNext; p != &g_dlRegisteredVolumes; p = p->pNext) {
        VOLUME_CONTROL_BLOCK* v = VcbOfSibling(p);
        if (v->dwFlag & MOUNT_NO_DEVICE)
            continue;
        ++info.wVcbCnt;
        for (EssDList* n = v->dlVnodes.pNext; n != &v->dlVnodes; n = n->pNext)
            ++info.wNodeCnt;
        uint32_t bit = static_cast<uint8_t>(v->wszName[1] - u'a');
        if (bit < 32)
            info.dwVcbMap |= 1u << bit;
    }
    auto* out = static_cast<FS_VOL_INFO*>(pOut);
    *out = info;
    return FERROR_NO_ERROR;
}
