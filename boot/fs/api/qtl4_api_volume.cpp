// Devices, volumes and mounts through the API.
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
constexpr MOUNT_FLAG kVfsMountMask = 0x00FF7FFD;
constexpr uint32_t kDevPrefixLength = 5;  // "/dev/"
const t_char kNoBuffer[1] = {0};

struct MountFlagPair {
    t_mount_attr api;
    MOUNT_FLAG vfs;
};
// clang-format off
const MountFlagPair kMountFlags[] = {
    {QTL4_MOUNT_RDONLY, MOUNT_READ_ONLY},          {QTL4_MOUNT_NOLOCK, MOUNT_NO_LOCK},
    {QTL4_MOUNT_FAT_MIRROR, MOUNT_FAT_MIRROR},     {QTL4_MOUNT_LOG_INIT, MOUNT_LOG_INIT},
    {QTL4_MOUNT_NO_LOG, MOUNT_TRANSACTION_OFF},    {QTL4_MOUNT_CLEAN_NAND, MOUNT_CLEAN_NAND},
    {QTL4_MOUNT_IOCTL_ONLY, MOUNT_IOCTL_ONLY},     {QTL4_MOUNT_HPA, MOUNT_HPA},
    {QTL4_MOUNT_HPA_CREATE, MOUNT_HPA_CREATE},     {QTL4_MOUNT_LOG, MOUNT_TRANSACTION_ON_FORCE},
    {QTL4_MOUNT_SYNC_META, MOUNT_SYNC_META},       {QTL4_MOUNT_AUTO, MOUNT_AUTO_ADAPTATION},
};
// clang-format on

MOUNT_FLAG ConvertMountFlag(t_mount_attr dwFlag)
{
    MOUNT_FLAG vfs = MOUNT_NORMAL;
    for (const MountFlagPair& pair : kMountFlags)
        if (dwFlag & QTL4_MOUNT_MASK & pair.api)
            vfs |= pair.vfs;
    return vfs;
}

bool IsAsciiLetter(t_char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
t_char ToUpper(t_char c) { return RtlGetUpperWideChar(c); }

// A drive path: "/", a letter, "/".
t_int32 CheckDrivePath(const t_char* p, t_int32 dwTooLong)
{
    if (p == nullptr || p[0] != u'/' || p[1] == 0 || p[2] != u'/')
        return QTL4_EINVAL;
    if (RtlWcsLen(p) > QTL4_MAX_DRIVE_PATH_LENGTH)
        return dwTooLong;
    return IsAsciiLetter(p[1]) ? 0 : QTL4_EINVAL;
}

void MarkEjected(t_char wcDrive)
{
    t_char drive = ToUpper(wcDrive);
    for (FD_VALUE& fd : stFDInfo)
        if (fd.wcVol != 0 && fd.dwFD != EMPTY_FD && ToUpper(fd.wcVol) == drive)
            fd.bEjected = true;
}

t_int32 FsUnregisterDevice(const t_char* pwszDevName, t_boolean bClose, t_boolean bForce)
{
    BLOCK_DEVICE* device = StgFindPdevDiskByName(pwszDevName, 0);
    if (device == nullptr)
        return QTL4_ENODEV;
    t_int32 lost = 0;  // writes a forced unmount could not make
    EssDList* head = &device->dlLogDisks;
    for (EssDList* p = head->pNext; p != head;) {
        LOGICAL_DISK* disk = ESS_DLIST_GET_ENTRY(p, LOGICAL_DISK, dleSiblings);
        p = p->pNext;  // a forced unmount removes the disk
        if (disk->pVcb == nullptr)
            continue;
        if (!bForce)
            return QTL4_EBUSY;
        // A volume that outlived its forced unmount still reads the device: it stays.
        t_int32 err = UnmountVolume(disk->pVcb->wszName, UNMOUNT_FORCE);
        if (disk->pBlockDevice == device && disk->pVcb != nullptr)
            return err != 0 ? err : QTL4_EBUSY;
        if (lost == 0)
            lost = err;
    }
    if (bClose) {
        t_int32 err = StgCloseDevice(device);
        if (err != 0 && !bForce)
            return err;
    }
    t_int32 err = StgDeregisterDevice(device);
    return err != 0 ? err : lost;
}

// The device volume's node of a partition ("/dev/nf0"), deleted when its logical disk is
// still listed after its volume went.
void DeleteDeviceNode(BLOCK_DEVICE* pDevice, uint32_t dwIndex)
{
    LOGICAL_DISK* disk = PdevFindLogicalDisk(pDevice, dwIndex);
    if (disk == nullptr || disk->pVnode == nullptr)
        return;
    t_char path[QTL4_MAX_DEVICE_NAME_LENGTH + 12];
    uint32_t n = 0;
    for (const t_char* c = pDevice->pwszDeviceName; *c != 0 && n < QTL4_MAX_DEVICE_NAME_LENGTH; ++c)
        path[n++] = *c;
    t_char digits[11];
    uint32_t d = 0;
    do {
        digits[d++] = static_cast<t_char>(u'0' + dwIndex % 10);
        dwIndex /= 10;
    } while (dwIndex != 0);
    while (d > 0)
        path[n++] = digits[--d];
    path[n] = 0;
    const t_char* rest = path;
    VOLUME_CONTROL_BLOCK* devVcb = nullptr;
    if (FindVolume(&rest, &devVcb) == 0)
        DirDelete(devVcb, rest, false);
}

t_int32 AddPartitionDisk(const t_char* pwszDevice, MOUNT_FLAG dwFlag, VOLUME_CONTROL_BLOCK* pDevVcb,
                         const t_char* pwszRest, LOGICAL_DISK** ppDisk, BLOCK_DEVICE** ppDevice, uint32_t* pdwIndex)
{
    VNODE* node = nullptr;
    if (LookupDeviceNode(pDevVcb, pwszRest, &node) == 0) {
        VnodeRelease(node);
        return QTL4_EBUSY;
    }
    uint32_t before = 0;
    int32_t number = RtlGetLastNumeric(pwszDevice, RtlWcsLen(pwszDevice), &before);
    BLOCK_DEVICE* device = StgFindPdevDiskByName(pwszDevice, before);
    if (number < 0 || device == nullptr)
        return QTL4_ENODEV;
    if ((device->dwDeviceFlag & DISK_REMOVABLE_MEDIA) && (dwFlag & (MOUNT_HPA | MOUNT_HPA_CREATE)))
        return QTL4_ENOSUPPORT;
    *ppDevice = device;
    *pdwIndex = static_cast<uint32_t>(number);
    if (PdevAddLdev(device, *pdwIndex) == nullptr)
        return QTL4_ENOMEM;
    t_int32 err = StgUpdateLdevInfo(device, *pdwIndex, true);
    if (err == 0 && LookupDeviceNode(pDevVcb, pwszRest, &node) != 0)
        err = QTL4_ENODEV;
    if (err != 0)
        return err;
    *ppDisk = static_cast<LOGICAL_DISK*>(VnodeGetNative(node));
    VnodeRelease(node);
    return 0;
}
}  // namespace

bool IsKfatName(const t_char* s)
{
    static const t_char kKfat[] = u"KFATFS";
    return RtlCompareStringCaseInsensitive(s, kKfat, 7) == 0;
}

t_int32 CheckDevice(const t_char* pwszDevName)
{
    const t_char* used = nullptr;
    return VerifyAndConvertString(QTL4_MAX_DEVICE_NAME_LENGTH, pwszDevName, kNoBuffer, &used);
}

t_int32 LookupDeviceNode(VOLUME_CONTROL_BLOCK* pDevVcb, const t_char* pwszRest, VNODE** ppNode)
{
    return TranslateError(DirLookupPath(pwszRest, pDevVcb, VcbGetRoot(pDevVcb), ppNode, false));
}

t_int32 FsMountVolume(const t_char* pwszDevice, const t_char* pwszMountPoint, const t_char* pwszFsName,
                      MOUNT_FLAG dwFlag)
{
    t_int32 err = VerifyPathString(pwszMountPoint);
    if (err != 0)
        return err;
    if (pwszFsName == nullptr)
        return QTL4_EINVAL;
    if ((dwFlag & MOUNT_NO_DEVICE) ? pwszDevice != nullptr : pwszDevice == nullptr)
        return QTL4_EINVAL;
    dwFlag &= kVfsMountMask;
    LOGICAL_DISK* disk = nullptr;
    BLOCK_DEVICE* device = nullptr;
    uint32_t index = 0;
    VOLUME_CONTROL_BLOCK* devVcb = nullptr;
    const t_char* rest = pwszDevice;
    if (pwszDevice != nullptr) {
        err = FindVolume(&rest, &devVcb);
        if (err != 0)
            return err;
        err = AddPartitionDisk(pwszDevice, dwFlag, devVcb, rest, &disk, &device, &index);
    }
    if (err == 0)
        err = TranslateError(VolMountVolume(disk, pwszMountPoint, pwszFsName, dwFlag));
    if (err != 0 && device != nullptr && PdevFindLogicalDisk(device, index) != nullptr) {
        DirDelete(devVcb, rest, false);
        PdevRemoveLdev(device, index);
    }
    return err;
}

t_int32 UnmountVolume(const t_char* pwszMountPoint, UNMOUNT_FLAG dwFlag)
{
    bool force = (dwFlag & UNMOUNT_FORCE) != 0;
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    t_int32 err = TranslateError(VlmPrepareUnmount(pwszMountPoint, dwFlag, &vcb));
    if (err != 0)
        return force && vcb == nullptr ? 0 : err;  // nothing mounted: a forced unmount is done
    if (IsDeviceVolume(vcb))
        return TranslateError(VolUmountVolume(vcb, dwFlag));
    LOGICAL_DISK* disk = VcbGetLogicalDisk(vcb);
    err = TranslateError(VolUmountVolume(vcb, dwFlag));
    if (vcb->dwStatus & VCB_STATUS_MOUNTED)
        return err;  // the volume stayed
    t_int32 removed = disk != nullptr ? PdevRemoveLdev(disk->pBlockDevice, disk->dwIndex) : 0;
    if (force && removed == 0)
        MarkEjected(pwszMountPoint[1]);
    return err != 0 ? err : removed;
}

t_int32 FSUnmountVolumeAll()
{
    t_int32 result = 0;
    for (VOLUME_CONTROL_BLOCK* vcb = VlmGetActiveVcb(); vcb != nullptr && !IsDeviceVolume(vcb);
         vcb = VlmGetActiveVcb()) {
        t_char name[MAX_MOUNT_NAME_LENGTH + 1];
        for (uint32_t i = 0; i <= vcb->cchName; ++i)
            name[i] = vcb->wszName[i];
        LOGICAL_DISK* disk = VcbGetLogicalDisk(vcb);
        BLOCK_DEVICE* device = disk != nullptr ? disk->pBlockDevice : nullptr;
        uint32_t index = disk != nullptr ? disk->dwIndex : 0;
        t_int32 err = UnmountVolume(name, UNMOUNT_FORCE);
        if (err != 0)
            result = err;
        if (device != nullptr)
            DeleteDeviceNode(device, index);
        // A volume still mounted after its forced unmount would be found again forever.
        if (vcb->dwStatus & VCB_STATUS_MOUNTED)
            break;
    }
    return result;
}

t_int32 FsUnregisterAllDevice()
{
    BLOCK_DEVICE* device = nullptr;
    while (StgGetFirstPdevDisk(&device) == 0)
        if (FsUnregisterDevice(device->pwszDeviceName, true, true) != 0)
            return QTL4_EIO;
    return 0;
}

t_int32 qtl4_pdev_reg(const t_physical_device_op* pOp, t_boolean bInit, t_boolean bOpen)
{
    return GatedCall([&]() -> t_int32 {
        if (pOp == nullptr || pOp->pfReadStatus == nullptr || (bInit && pOp->pfInit == nullptr) ||
            (bOpen && pOp->pfOpen == nullptr))
            return QTL4_EINVAL;
        t_int32 err = (bInit || bOpen) ? StgOpenDevice(pOp, bInit, bOpen) : 0;
        if (err != 0)
            return err;
        wchar16 name[PDEV_NAME_LENGTH + 1];
        err = StgGetDeviceName(pOp, pOp->pUser, name);
        if (err != 0)
            return err;
        BLOCK_DEVICE* device = nullptr;
        err = StgRegisterDevice(name, pOp, 0, &device);
        if (err == 0 && (pOp->pfWriteSector == nullptr || pOp->pfReadSector == nullptr ||
                         ((device->dwDeviceFlag & DISK_SUPPORT_ERASE_SECTORS) && pOp->pfEraseSector == nullptr)))
            err = QTL4_EINVAL;
        if (err != 0 && device != nullptr) {
            StgDeregisterDevice(device);
            StgCloseDevice(device);
        }
        return err;
    });
}

t_int32 qtl4_pdev_unreg(const t_char* pwszDevName, t_boolean bClose, t_boolean bForce)
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = CheckDevice(pwszDevName);
        return err != 0 ? err : FsUnregisterDevice(pwszDevName, bClose, bForce);
    });
}

t_int32 qtl4_mount(const t_char* pwszDevName, const t_char* pwszDrivePath, const t_char* pwszFsName,
                   t_mount_attr dwFlag, const void*)
{
    return GatedCall([&]() -> t_int32 {
        if ((dwFlag & QTL4_MOUNT_NO_LOG) && (dwFlag & QTL4_MOUNT_LOG))
            return QTL4_EINVAL;
        if (pwszDevName == nullptr || pwszDrivePath == nullptr || pwszFsName == nullptr)
            return QTL4_EINVAL;
        t_int32 err = CheckDevice(pwszDevName);
        if (err == 0)
            err = CheckDrivePath(pwszDrivePath, QTL4_ENAMETOOLONG);
        const t_char* fsName = nullptr;
        if (err == 0)
            err = VerifyAndConvertString(QTL4_MAX_FS_NAME_LENGTH, pwszFsName, kNoBuffer, &fsName);
        if (err != 0)
            return err;
        static const t_char kDunx[] = u"dunx";
        if (IsKfatName(fsName))
            fsName = kDunx;
        uint32_t before = 0;
        if (RtlGetLastNumeric(pwszDevName, RtlWcsLen(pwszDevName), &before) < 0)
            return QTL4_ENODEV;
        return FsMountVolume(pwszDevName, pwszDrivePath, fsName, ConvertMountFlag(dwFlag) | MOUNT_FILE_SPECIAL);
    });
}

t_int32 qtl4_umount2(const t_char* pwszDrivePath, t_int32 dwFlag)
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = CheckDrivePath(pwszDrivePath, QTL4_EINVAL);
        if (err != 0)
            return err;
        return UnmountVolume(pwszDrivePath, (dwFlag & QTL4_UMOUNT_FORCE) ? UNMOUNT_FORCE : UNMOUNT_NORMAL);
    });
}

t_int32 qtl4_umount(const t_char* pwszDrivePath) { return qtl4_umount2(pwszDrivePath, 0); }

namespace {
t_int32 FsGetVolumeInformation(const t_char* pwszPath, VOLUME_INFORMATION* pInfo)
{
    t_int32 err = VerifyPathString(pwszPath);
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    const t_char* rest = pwszPath;
    if (err == 0)
        err = FindVolume(&rest, &vcb);
    return err != 0 ? err : TranslateError(VolGetVolumeInformation(vcb, pInfo));
}

const char16_t* FsTypeName(uint32_t dwFsType)
{
    switch (dwFsType) {
        case NFS_TYPE_FAT12: return u"FAT12";
        case NFS_TYPE_FAT16: return u"FAT16";
        case NFS_TYPE_FAT32: return u"FAT32";
        default: return u"Unknown";
    }
}

uint32_t StatfsType(uint32_t dwFsType)
{
    switch (dwFsType) {
        case NFS_TYPE_FAT12: return FS_FAT12;
        case NFS_TYPE_FAT16: return FS_FAT16;
        case NFS_TYPE_FAT32: return FS_FAT32;
        default: return 0;
    }
}

void ConvertWcs2Tcs(t_char* pDst, const wchar16* pSrc, uint32_t dwMax)
{
    for (uint32_t i = 0; i < dwMax && pSrc[i] != 0; ++i)
        pDst[i] = pSrc[i];
}
}  // namespace

t_int32 qtl4_statfs(const t_char* pwszPath, t_statfs* pStatfs)
{
    return GatedCall([&]() -> t_int32 {
        if (pwszPath == nullptr || pStatfs == nullptr)
            return QTL4_EINVAL;
        t_char drive[QTL4_MAX_DRIVE_PATH_LENGTH + 1] = {};
        for (uint32_t i = 0; i < QTL4_MAX_DRIVE_PATH_LENGTH && pwszPath[i] != 0; ++i)
            drive[i] = pwszPath[i];
        VOLUME_INFORMATION info;
        t_int32 err = FsGetVolumeInformation(drive, &info);
        if (err != 0)
            return err;
        *pStatfs = t_statfs{};
        pStatfs->f_type = StatfsType(info.dwFsType);
        pStatfs->f_bsize = info.dwSectorsPerCluster * info.dwBytesPerSector;
        pStatfs->f_bsizebits = RtlLog2(pStatfs->f_bsize);
        pStatfs->f_blocks = info.dwNumClusters;
        pStatfs->f_bfree = info.dwNumFreeClusters;
        pStatfs->f_bavail = info.dwNumAvailClusters;
        pStatfs->f_files = info.dwNumClusters - info.dwNumFreeClusters;
        pStatfs->f_ffree = info.dwNumFreeClusters;
        pStatfs->f_fsid = 1;
        pStatfs->f_maxfilesize = info.ullMaxFileSize;
        pStatfs->f_namelen = static_cast<int16_t>(info.dwMaxFileNameLen);
        pStatfs->stHPA.f_blocks = info.stHpa.dwClusterCount;
        return 0;
    });
}

t_int32 qtl4_get_volume_info(const t_char* pwszPath, t_volume_ex_info* pInfo)
{
    return GatedCall([&]() -> t_int32 {
        if (pInfo == nullptr)
            return QTL4_EINVAL;
        t_int32 err = VerifyPath(pwszPath);
        VOLUME_INFORMATION info;
        if (err == 0)
            err = FsGetVolumeInformation(pwszPath, &info);
        if (err != 0)
            return err;
        *pInfo = t_volume_ex_info{};
        pInfo->bFormatted = true;
        pInfo->bMounted = true;
        ConvertWcs2Tcs(pInfo->sVolLab, info.wszVolumeLabel, MAX_VOLUME_LABEL_LENGTH);
        ConvertWcs2Tcs(pInfo->sFileSysType, FsTypeName(info.dwFsType), 8);
        return 0;
    });
}

t_int32 FsGetMountPoint(const t_char* pwszDevName, t_char* pwszMountPoint)
{
    StgLockStorageManager();
    const t_char* shortName = pwszDevName + kDevPrefixLength;
    LOGICAL_DISK* disk = StgGetLogicalDisk(shortName, RtlWcsLen(shortName));
    t_int32 err = 0;
    if (disk == nullptr)
        err = QTL4_ENODEV;
    else if (disk->pVcb == nullptr)
        err = QTL4_EACCES;
    else
        ConvertWcs2Tcs(pwszMountPoint, disk->pVcb->wszName, MAX_MOUNT_NAME_LENGTH);
    StgUnlockStorageManager();
    return err;
}

t_int32 qtl4_sync(const t_char* pwszDevName)
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = CheckDevice(pwszDevName);
        t_char mountPoint[MAX_MOUNT_NAME_LENGTH + 1] = {};
        if (err == 0)
            err = FsGetMountPoint(pwszDevName, mountPoint);
        if (err != 0)
            return err;
        const t_char* rest = mountPoint;
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        if (VlmFindVcb(&rest, &vcb) != FERROR_NO_ERROR)
            return QTL4_ENODEV;
        return TranslateError(VolSyncVolume(vcb));
    });
}
