#include "fs/rz_bcache.h"
#include "fs/qtl4_ldev.h"
#include "fs/rz_vfs.h"

namespace {
void SetMounted(VOLUME_CONTROL_BLOCK* v)
{
    v->dwStatus = (v->dwStatus | VCB_STATUS_MOUNTED) & ~(VCB_STATUS_MOUNTING | VCB_STATUS_UNMOUNTING);
}

MOUNT_FLAG NativeMountFlags(MOUNT_FLAG dwFlag)
{
    if (dwFlag & MOUNT_TRANSACTION_OFF)
        dwFlag &= ~MOUNT_TRANSACTION_ON_MASK;
    if (dwFlag & MOUNT_READ_ONLY)
        dwFlag &= ~MOUNT_WRITE_ON_MASK;
    return dwFlag & MOUNT_FLAG_MASK;
}
}  // namespace

FERROR VolMountVolume(LOGICAL_DISK* pDisk, const wchar16* pwszPath, const wchar16* pwszFsName, MOUNT_FLAG dwFlag)
{
    const NATIVEFS_OPERATIONS* ops = NtvGetNativeFileSystem(pwszFsName);
    if (ops == nullptr)
        return FERROR_INVALID;
    VOLUME_CONTROL_BLOCK* v = nullptr;
    FERROR err = VlmRegisterVolume(pDisk, pwszPath, dwFlag, ops, &v);
    if (err != FERROR_NO_ERROR)
        return err;
    MOUNT_FLAG nativeFlags = NativeMountFlags(dwFlag);
    VNODE* root = nullptr;
    err = ops->pfnMountDisk(v, &nativeFlags, &root);
    if (err != FERROR_NO_ERROR) {
        VlmDeregisterVolume(v);
        return err;
    }
    v->pnRoot = root;
    if (pDisk != nullptr)
        LdevSetStatus(pDisk, LOGICAL_DISK_MOUNTED);
    SetMounted(v);
    return FERROR_NO_ERROR;
}

FERROR VolUmountVolume(VOLUME_CONTROL_BLOCK* pVcb, UNMOUNT_FLAG dwFlag)
{
    bool force = (dwFlag & UNMOUNT_FORCE) != 0;
    // A forced unmount goes on past a failed write-back, but the failure is still its
    // answer once the volume is gone: what was not written is lost.
    FERROR writeBack = VcbReleaseAllVnodes(pVcb);
    if (writeBack != FERROR_NO_ERROR && !force) {
        SetMounted(pVcb);
        return writeBack;
    }
    if ((pVcb->dwFlag & MOUNT_READ_ONLY) == 0) {
        FERROR err = VcbSync(pVcb);
        if (err != FERROR_NO_ERROR && !force) {
            SetMounted(pVcb);
            return err;
        }
        if (writeBack == FERROR_NO_ERROR)
            writeBack = err;
    }
    // A native file system cannot refuse a forced unmount: it lets the volume go, and its
    // failure names what it could not write.
    FERROR err = pVcb->pVolumeOps->pfnUnmountDisk(pVcb, dwFlag);
    if (err != FERROR_NO_ERROR && !force) {
        SetMounted(pVcb);
        return err;
    }
    // What the native unmount left in the cache is written while the volume still
    // exists: its destruction drops what it cannot write without a word.
    FERROR flushed = BcmSyncVolume(pVcb);
    if (err == FERROR_NO_ERROR)
        err = flushed;
    VlmDeregisterVolume(pVcb);
    return writeBack != FERROR_NO_ERROR ? writeBack : err;
}

FERROR VolGetVolumeInformation(VOLUME_CONTROL_BLOCK* pVcb, VOLUME_INFORMATION* pInfo)
{
    *pInfo = VOLUME_INFORMATION{};
    if (pVcb->pVolumeOps == nullptr || pVcb->pVolumeOps->pfnGetVolumeInformation == nullptr)
        return FERROR_NOT_SUPPORTED;
    return pVcb->pVolumeOps->pfnGetVolumeInformation(pVcb, pInfo);
}

FERROR VolIoControl(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut, uint32_t dwOut)
{
    switch (IOCTL_TARGET(dwCode)) {
        case TARGET_PARVO: return dwCode == IOCTL_PARVO_FLUSH ? VcbSync(pVcb) : FERROR_NOT_SUPPORTED;
        case TARGET_NATIVE:
            if (pVcb->pVolumeOps == nullptr || pVcb->pVolumeOps->pfnFsIoctl == nullptr)
                return FERROR_NOT_SUPPORTED;
            return pVcb->pVolumeOps->pfnFsIoctl(pVcb, dwCode, pIn, dwIn, pOut, dwOut);
        default: return FERROR_NOT_SUPPORTED;
    }
}

FERROR VolSyncVolume(VOLUME_CONTROL_BLOCK* pVcb) { return VcbSync(pVcb); }
