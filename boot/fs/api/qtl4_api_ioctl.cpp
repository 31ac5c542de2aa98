// Control requests through the API: device requests by "/dev/" name and volume requests by
// drive or native file-system name, translated into the VFS's and the device layer's codes.
#include "fs/qtl4_ioctl.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
const t_char kNoBuffer[1] = {0};

t_int32 CheckName(uint32_t dwLimit, const t_char* pwszName)
{
    const t_char* used = nullptr;
    return VerifyAndConvertString(dwLimit, pwszName, kNoBuffer, &used);
}

t_int32 _FsGetFsVolInfo(t_filesystem_info* pInfo)
{
    FS_VOL_INFO counts{};
    if (VlmGetVcbNodeCount(&counts) != FERROR_NO_ERROR)
        return 0;
    pInfo->dwVolumeMap = counts.dwVcbMap;
    pInfo->wNumVolumes = counts.wVcbCnt;
    pInfo->wMaxFiles = static_cast<uint16_t>(QTL4_MAX_FILE_OPEN - dwOpenFileCount - dwOpenDirCount);
    pInfo->wMaxOpenFiles = pInfo->wMaxFiles;
    pInfo->wMaxOpenDirs = static_cast<uint16_t>(QTL4_MAX_OPEN_DIR - dwOpenDirCount);
    return 0;
}

t_int32 _FsVolumeIoControl(const t_char* pwszMountPoint, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut,
                           uint32_t dwOut)
{
    const t_char* rest = pwszMountPoint;
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    t_int32 err = FindVolume(&rest, &vcb);
    return err != 0 ? err : TranslateError(VolIoControl(vcb, dwCode, pIn, dwIn, pOut, dwOut));
}

// Raw writes and erases below a mounted volume would leave the engine's and the buffer
// cache's copies of those sectors stale; they are refused while any mounted partition
// overlaps them. The partition's own sectors go through its volume instead.
bool OverlapsMountedVolume(BLOCK_DEVICE* pDevice, uint64_t llSector, uint32_t dwCount)
{
    const uint64_t llEnd = llSector + dwCount;
    for (EssDList* p = pDevice->dlLogDisks.pNext; p != &pDevice->dlLogDisks; p = p->pNext) {
        const LOGICAL_DISK* disk = ESS_DLIST_GET_ENTRY(p, LOGICAL_DISK, dleSiblings);
        if (disk->pVcb != nullptr && llSector < static_cast<uint64_t>(disk->dwStartSectorNum) + disk->dwNumSectors &&
            disk->dwStartSectorNum < llEnd)
            return true;
    }
    return false;
}

// The logical disk may be the whole device, with a mounted partition inside it.
bool ErasesBeneathAMountedVolume(const LOGICAL_DISK* pDisk, const t_ldev_ioctl* pReq)
{
    return pDisk->pVcb != nullptr ||
           OverlapsMountedVolume(pDisk->pBlockDevice, static_cast<uint64_t>(pDisk->dwStartSectorNum) + pReq->dwSectorNo,
                                 pReq->dwCount);
}

t_int32 PhysicalDeviceControl(LOGICAL_DISK* pDisk, t_qtl4_ioctl dwCommand, void* pBuff)
{
    BLOCK_DEVICE* device = pDisk->pBlockDevice;
    auto* req = static_cast<t_pdev_ioctl*>(pBuff);
    switch (dwCommand) {
        case QTL4_IOCTL_PDEV_STAT: return PdevIoControl(device, IOCTL_PDEV_GET_INFO, pBuff, 68, pBuff);
        case QTL4_IOCTL_PDEV_READ_SECTOR: return PdevIoControl(device, IOCTL_PDEV_READ_SECTOR, pBuff, 12, nullptr);
        case QTL4_IOCTL_PDEV_WRITE_SECTOR:
        case QTL4_IOCTL_PDEV_ERASE_SECTOR:
            if (OverlapsMountedVolume(device, req->dwSectorNo, req->dwCount))
                return QTL4_EBUSY;
            return PdevIoControl(
                device, dwCommand == QTL4_IOCTL_PDEV_WRITE_SECTOR ? IOCTL_PDEV_WRITE_SECTOR : IOCTL_PDEV_ERASE_SECTOR,
                pBuff, 12, nullptr);
        case QTL4_IOCTL_PDEV_GET_LAST_ACCESS_SIZE:
            return PdevIoControl(device, QTL4_IOCTL_PDEV_GET_LAST_ACCESS_SIZE, nullptr, 0, pBuff);
        default: return QTL4_ENOSUPPORT;
    }
}

// Sector reads and writes of a partition go through its mounted volume.
t_int32 VolumeSectorIo(const t_char* pwszDevName, t_qtl4_ioctl dwCommand, const t_ldev_ioctl* pReq)
{
    t_char mountPoint[MAX_MOUNT_NAME_LENGTH + 1] = {};
    t_int32 err = FsGetMountPoint(pwszDevName, mountPoint);
    if (err != 0)
        return err;
    DISK_IO_REQUEST io{pReq->dwSectorNo, pReq->dwCount, pReq->pBuff};
    uint32_t code = dwCommand == QTL4_IOCTL_LDEV_READ_SECTOR ? IOCTL_NATIVE_READ_SECTOR : IOCTL_NATIVE_WRITE_SECTOR;
    return _FsVolumeIoControl(mountPoint, code, &io, sizeof io, nullptr, 0);
}

t_int32 LogicalDeviceControl(const t_char* pwszDevName, LOGICAL_DISK* pDisk, t_qtl4_ioctl dwCommand, void* pBuff)
{
    switch (dwCommand) {
        case QTL4_IOCTL_LDEV_READ_SECTOR:
        case QTL4_IOCTL_LDEV_WRITE_SECTOR:
            return VolumeSectorIo(pwszDevName, dwCommand, static_cast<const t_ldev_ioctl*>(pBuff));
        case QTL4_IOCTL_LDEV_ERASE_SECTOR:
            if (ErasesBeneathAMountedVolume(pDisk, static_cast<const t_ldev_ioctl*>(pBuff)))
                return QTL4_EBUSY;
            return TranslateError(LdevIoControl(pDisk, IOCTL_LDEV_ERASE_SECTOR, pBuff, 12, nullptr, 12));
        case QTL4_IOCTL_LDEV_STAT:
            return TranslateError(LdevIoControl(pDisk, IOCTL_LDEV_GET_INFO, pBuff, 16, pBuff, 16));
        default: return QTL4_ENOSUPPORT;
    }
}

t_int32 FatCleanNand(const t_char* pwszDevName, const t_ioctl_fat_clean_nand* pRequest)
{
    t_char mountPoint[MAX_MOUNT_NAME_LENGTH + 1] = {};
    t_int32 err = FsGetMountPoint(pwszDevName, mountPoint);
    if (err != 0)
        return err;
    FAT_CLEAN_PARAMETER param{pRequest->dwStartCluster, pRequest->dwClusterCount};
    return _FsVolumeIoControl(mountPoint, IOCTL_NATIVE_FAT_CLEAN, &param, sizeof param, nullptr, 0);
}

t_int32 DeviceControl(const t_char* pwszDevName, t_qtl4_ioctl dwCommand, void* pBuff)
{
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    VNODE* node = nullptr;
    t_int32 err = FsLookup(pwszDevName, &vcb, &node, false);
    if (err != 0)
        return err;
    auto* disk = static_cast<LOGICAL_DISK*>(VnodeGetNative(node));
    if (disk == nullptr || !IsDeviceVolume(vcb))
        err = QTL4_ENODEV;
    else if (dwCommand & QTL4_IOCTL_PDEV_MASK)
        err = PhysicalDeviceControl(disk, dwCommand, pBuff);
    else if (dwCommand & QTL4_IOCTL_LDEV_MASK)
        err = LogicalDeviceControl(pwszDevName, disk, dwCommand, pBuff);
    else if (dwCommand != enuIOCTL_NONE)
        err = QTL4_ENOSUPPORT;
    VnodeRelease(node);
    return err;
}

// ---- Volume requests ------------------------------------------------------------------

// The volume of a drive path and its file system's operations.
t_int32 FindDriveVolume(const t_char* pwszDrive, VOLUME_CONTROL_BLOCK** ppVcb)
{
    t_int32 err = CheckName(QTL4_MAX_DRIVE_PATH_LENGTH, pwszDrive);
    const t_char* rest = pwszDrive;
    if (err == 0)
        err = FindVolume(&rest, ppVcb);
    if (err == 0 && (*ppVcb)->pNativeFSOps == nullptr)
        err = QTL4_EINVAL;
    return err;
}

t_int32 _FsctlDEC(const t_char* pwszDrive, t_fsctl_cmd dwCommand, t_fsctl_dec* pDec)
{
    if (pDec == nullptr || pDec->pDir == nullptr)
        return QTL4_EINVAL;
    FILE_CONTROL_BLOCK* fcb = nullptr;
    t_int32 err = EnterOpenFd(pDec->pDir->dwFd, &fcb);
    if (err != 0)
        return err;
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    err = FindDriveVolume(pwszDrive, &vcb);
    if (err == 0) {
        FS_DE_CACHE record{nullptr, 0, fcb};
        if (dwCommand == QTL4_FSCTL_DEC_SET) {
            record.pBuff = pDec->pBuff;
            record.dwSize = static_cast<int32_t>(pDec->dwSize);
        }
        uint32_t code = dwCommand == QTL4_FSCTL_DEC_SET       ? FSCTL_NATIVE_SET_DEC
                        : dwCommand == QTL4_FSCTL_DEC_RELEASE ? FSCTL_NATIVE_RELEASE_DEC
                                                              : FSCTL_NATIVE_GET_DEC_INFO;
        err = TranslateError(NtvFsControl(vcb->pNativeFSOps, code, &record, 12, &record, 12));
        if (err == 0 && dwCommand == QTL4_FSCTL_DEC_GET_INFO) {
            pDec->pBuff = record.pBuff;
            pDec->dwSize = static_cast<t_uint32>(record.dwSize);
        }
    }
    ExitOpenFile(fcb);
    return err;
}

// A label's characters as the API gives them, with their terminator, into the VFS's record.
t_int32 _TranslateVolumeLabel(const t_fsctl_namei* pName, FS_VOLUME_NAME* pRecord)
{
    if (pName->name == nullptr || pName->len < 1 || pName->len > static_cast<t_int32>(MAX_VOLUME_LABEL_LENGTH) ||
        RtlWcsLen(pName->name) > MAX_VOLUME_LABEL_LENGTH)
        return QTL4_EINVAL;
    pRecord->dwLen = static_cast<uint32_t>(pName->len);
    for (t_int32 i = 0; i < pName->len; ++i)
        pRecord->wszVolumeName[i] = pName->name[i];
    pRecord->wszVolumeName[pName->len] = 0;
    return 0;
}

t_int32 _FsctlVolumeLabel(const t_char* pwszDrive, t_fsctl_cmd dwCommand, t_fsctl_namei* pName)
{
    if (pName == nullptr)
        return QTL4_EINVAL;
    FS_VOLUME_NAME record{};
    bool bSet = dwCommand == QTL4_FSCTL_SET_VOLUME_NAME;
    t_int32 err = bSet ? _TranslateVolumeLabel(pName, &record) : 0;
    if (err == 0)
        err = FindDriveVolume(pwszDrive, &record.pVcb);
    if (err != 0)
        return err;
    if (!bSet)
        record.dwLen = MAX_VOLUME_LABEL_LENGTH + 1;
    err = TranslateError(NtvFsControl(record.pVcb->pNativeFSOps,
                                      bSet ? FSCTL_NATIVE_SET_VOL_NAME : FSCTL_NATIVE_GET_VOL_NAME, &record,
                                      sizeof record, &record, sizeof record));
    if (err != 0 || bSet)
        return err;
    if (pName->name == nullptr)
        return QTL4_EINVAL;
    pName->len = static_cast<t_int32>(record.dwLen);
    for (uint32_t i = 0; i <= MAX_VOLUME_LABEL_LENGTH; ++i)
        pName->name[i] = i < record.dwLen ? record.wszVolumeName[i] : 0;
    return 0;
}

t_int32 _FsctlFlushCache(const t_char* pwszDrive)
{
    t_int32 err = CheckName(QTL4_MAX_DRIVE_PATH_LENGTH, pwszDrive);
    return err != 0 ? err : _FsVolumeIoControl(pwszDrive, IOCTL_PARVO_FLUSH, nullptr, 0, nullptr, 0);
}

// The node a directory handle reads, held; null when the handle is closed, ejected or stale.
FILE_CONTROL_BLOCK* PinDirectory(const t_DIR* pDir)
{
    FILE_CONTROL_BLOCK* fcb = nullptr;
    return EnterOpenFd(pDir->dwFd, &fcb) == 0 ? fcb : nullptr;
}

bool _FsIsSameDir(const t_DIR* pDir1, const t_DIR* pDir2)
{
    FILE_CONTROL_BLOCK* fcb1 = PinDirectory(pDir1);
    FILE_CONTROL_BLOCK* fcb2 = PinDirectory(pDir2);
    bool same = fcb1 != nullptr && fcb2 != nullptr && fcb1->pVnode == fcb2->pVnode;
    if (fcb2 != nullptr)
        ExitOpenFile(fcb2);
    if (fcb1 != nullptr)
        ExitOpenFile(fcb1);
    return same;
}

t_int32 _FsctlIsSameDir(t_fsctl_dirCompare* pCompare)
{
    if (pCompare == nullptr || pCompare->pDir1 == nullptr || pCompare->pDir2 == nullptr)
        return QTL4_EINVAL;
    pCompare->isSame = _FsIsSameDir(pCompare->pDir1, pCompare->pDir2);
    return 0;
}

t_int32 _FsctlNativeCache(const t_char* pwszFsName, t_fsctl_cmd dwCommand, t_fsctl_add_cache* pCache)
{
    if (pCache == nullptr || CheckName(QTL4_MAX_FS_NAME_LENGTH, pwszFsName) != 0)
        return QTL4_EINVAL;
    const NATIVEFS_OPERATIONS* ops = NtvGetNativeFileSystem(IsKfatName(pwszFsName) ? u"dunx" : pwszFsName);
    if (ops == nullptr)
        return QTL4_EINVAL;
    FS_NATIVE_CACHE record{pCache->pBuff, static_cast<int32_t>(pCache->dwSize),
                           static_cast<int32_t>(pCache->dwSectorSize)};
    uint32_t code = dwCommand == QTL4_FSCTL_ADD_CACHE   ? FSCTL_NATIVE_ADD_CACHE
                    : dwCommand == QTL4_FSCTL_CHK_CACHE ? FSCTL_NATIVE_CHECK_CACHE
                                                        : FSCTL_NATIVE_REMOVE_CACHE;
    t_int32 err = TranslateError(NtvFsControl(ops, code, &record, 12, &record, 12));
    if (err == 0 && dwCommand == QTL4_FSCTL_CHK_CACHE)
        pCache->pBuff = record.pBuff;
    return err;
}

// Any other command is the volume's file system's own business.
t_int32 PassToVolume(const t_char* pwszDrive, t_fsctl_cmd dwCommand, void* pBuff)
{
    t_int32 err = CheckName(QTL4_MAX_DRIVE_PATH_LENGTH, pwszDrive);
    return err != 0 ? err : _FsVolumeIoControl(pwszDrive, dwCommand, pBuff, 0, pBuff, 0);
}
}  // namespace

t_int32 qtl4_ioctl(const t_char* pwszDevName, t_qtl4_ioctl dwCommand, void* pBuff)
{
    return GatedCall([&]() -> t_int32 {
        if (pBuff == nullptr)
            return QTL4_EINVAL;
        if (dwCommand == QTL4_IOCTL_QTL4_GET_INFO)
            return _FsGetFsVolInfo(static_cast<t_filesystem_info*>(pBuff));
        t_int32 err = CheckDevice(pwszDevName);
        if (err != 0)
            return err;
        if (dwCommand == QTL4_IOCTL_FAT_CLEAN_NAND)
            return FatCleanNand(pwszDevName, static_cast<const t_ioctl_fat_clean_nand*>(pBuff));
        return DeviceControl(pwszDevName, dwCommand, pBuff);
    });
}

t_int32 qtl4_fsctl(const t_char* pwszName, t_fsctl_cmd dwCommand, void* pBuff)
{
    return GatedCall([&]() -> t_int32 {
        switch (dwCommand) {
            case QTL4_FSCTL_DEC_SET:
            case QTL4_FSCTL_DEC_RELEASE:
            case QTL4_FSCTL_DEC_GET_INFO: return _FsctlDEC(pwszName, dwCommand, static_cast<t_fsctl_dec*>(pBuff));
            case QTL4_FSCTL_SET_VOLUME_NAME:
            case QTL4_FSCTL_GET_VOLUME_NAME:
                return _FsctlVolumeLabel(pwszName, dwCommand, static_cast<t_fsctl_namei*>(pBuff));
            case QTL4_FSCTL_IS_SAME_DIR: return _FsctlIsSameDir(static_cast<t_fsctl_dirCompare*>(pBuff));
            case QTL4_FSCTL_FLUSH_CACHE: return _FsctlFlushCache(pwszName);
            case QTL4_FSCTL_ADD_CACHE:
            case QTL4_FSCTL_REMOVE_CACHE:
            case QTL4_FSCTL_CHK_CACHE:
                return _FsctlNativeCache(pwszName, dwCommand, static_cast<t_fsctl_add_cache*>(pBuff));
            default: return PassToVolume(pwszName, dwCommand, pBuff);
        }
    });
}
