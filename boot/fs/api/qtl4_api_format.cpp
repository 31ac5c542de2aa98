// Format and check disk of a partition through the API. Both run on the partition's
// logical disk through the VFS utility entry; a format adds the disk for the call when
// the partition is not present, and removes it again afterwards.
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
constexpr uint32_t kVariantNameLimit = 8, kChkdskFsNameLimit = 8, kLabelLimit = 11;
constexpr uint32_t kMaxSectorsPerCluster = 64;
const t_char kNoBuffer[1] = {0};
const t_char kDunx[] = u"dunx";

bool SameName(const t_char* a, const t_char* b) { return RtlCompareStringCaseInsensitive(a, b, RtlWcsLen(b) + 1) == 0; }

// The file system's name as the VFS registry knows it: "KFATFS" is the FAT engine's.
t_int32 ReadFsName(const t_char* pwszFsName, uint32_t dwLimit, const t_char** ppwszName)
{
    t_int32 err = VerifyAndConvertString(dwLimit, pwszFsName, kNoBuffer, ppwszName);
    if (err == 0 && IsKfatName(*ppwszName))
        *ppwszName = kDunx;
    return err;
}

// The FAT engine's variants; other file systems take no variant.
t_int32 _FindFilesystem(const t_char* pwszFsName, const t_char* pwszVariant, uint32_t* pdwType)
{
    if (!SameName(pwszFsName, u"fat") && !SameName(pwszFsName, u"dunx"))
        return QTL4_EINVAL;
    const struct {
        const t_char* name;
        uint32_t type;
    } kVariants[] = {{u"FAT12", NFS_TYPE_FAT12}, {u"FAT16", NFS_TYPE_FAT16}, {u"FAT32", NFS_TYPE_FAT32}};
    for (const auto& v : kVariants) {
        if (SameName(pwszVariant, v.name)) {
            *pdwType = v.type;
            return 0;
        }
    }
    return QTL4_EINVAL;
}

// A partition's logical disk for the length of one utility call.
class PartitionDisk {
public:
    ~PartitionDisk()
    {
        if (node_ != nullptr)
            VnodeRelease(node_);
        if (added_) {
            DirDelete(devVcb_, rest_, false);
            PdevRemoveLdev(device_, index_);
        }
    }

    t_int32 Open(const t_char* pwszDevice, bool bAddForFormat)
    {
        rest_ = pwszDevice;
        t_int32 err = FindVolume(&rest_, &devVcb_);
        if (err != 0)
            return err;
        if (!IsDeviceVolume(devVcb_))
            return QTL4_EINVAL;
        uint32_t before = 0;
        int32_t number = RtlGetLastNumeric(pwszDevice, RtlWcsLen(pwszDevice), &before);
        if (number < 0)
            return QTL4_ENODEV;
        index_ = static_cast<uint32_t>(number);
        device_ = StgFindPdevDiskByName(pwszDevice, before);
        if (device_ == nullptr)
            return QTL4_ENODEV;
        if (PdevFindLogicalDisk(device_, index_) == nullptr) {
            if (!bAddForFormat)
                return QTL4_ENODEV;
            if (PdevAddLdev(device_, index_) == nullptr)
                return QTL4_EINVAL;
            added_ = true;
            err = StgUpdateLdevInfo(device_, index_, false);
            if (err != 0)
                return err;
        }
        err = LookupDeviceNode(devVcb_, rest_, &node_);
        if (err != 0)
            return err;
        disk_ = static_cast<LOGICAL_DISK*>(VnodeGetNative(node_));
        return 0;
    }
    LOGICAL_DISK* Disk() const { return disk_; }

private:
    VOLUME_CONTROL_BLOCK* devVcb_ = nullptr;
    const t_char* rest_ = nullptr;
    BLOCK_DEVICE* device_ = nullptr;
    uint32_t index_ = 0;
    bool added_ = false;
    VNODE* node_ = nullptr;
    LOGICAL_DISK* disk_ = nullptr;
};

t_int32 _FsUtility(uint32_t dwCode, const t_char* pwszDevice, const t_char* pwszFsName, void* pIn, uint32_t dwIn)
{
    const bool bFormat = dwCode == UTCTL_DISK_FORMAT;
    PartitionDisk partition;
    t_int32 err = partition.Open(pwszDevice, bFormat);
    if (err != 0)
        return err;
    if (bFormat && !LdevIsAvailable(partition.Disk()))
        return QTL4_EBUSY;
    return TranslateError(UtlExeUtility(partition.Disk(), dwCode, pwszFsName, pIn, dwIn));
}

t_int32 _FsFormatCommon(const t_char* pwszDevName, const t_char* pwszFsName, const t_char* pwszVariant,
                        uint32_t dwSectorsPerCluster, const t_char* pwszLabel)
{
    if (dwSectorsPerCluster != 0 && (dwSectorsPerCluster > kMaxSectorsPerCluster || !RtlIsPow2(dwSectorsPerCluster)))
        return QTL4_EINVAL;
    t_int32 err = CheckDevice(pwszDevName);
    const t_char* fsName = nullptr;
    if (err == 0)
        err = ReadFsName(pwszFsName, QTL4_MAX_FS_NAME_LENGTH, &fsName);
    if (err != 0)
        return err;
    FORMAT_PARAMETER param{};
    param.dwFileSystemType = NFS_NONE;
    if (SameName(fsName, kDunx)) {
        const t_char* variant = nullptr;
        err = VerifyAndConvertString(kVariantNameLimit, pwszVariant, kNoBuffer, &variant);
        if (err == 0)
            err = _FindFilesystem(fsName, variant, &param.dwFileSystemType);
        if (err != 0)
            return QTL4_EINVAL;
    }
    param.dwClusterSize = dwSectorsPerCluster;
    if (pwszLabel != nullptr) {
        if (RtlWcsLen(pwszLabel) > kLabelLimit)
            return QTL4_EINVAL;
        param.pwszLabel = pwszLabel;
    }
    return _FsUtility(UTCTL_DISK_FORMAT, pwszDevName, fsName, &param, sizeof param);
}
}  // namespace

t_int32 qtl4_format(const t_char* pwszDevName, const t_char* pwszFsName, const t_char* pwszVariant,
                    t_int32 dwSectorsPerCluster)
{
    return GatedCall([&]() -> t_int32 {
        if (dwSectorsPerCluster < 0)
            return QTL4_EINVAL;
        return _FsFormatCommon(pwszDevName, pwszFsName, pwszVariant, static_cast<uint32_t>(dwSectorsPerCluster),
                               nullptr);
    });
}

t_int32 qtl4_format_ex(const t_char* pwszDevName, const t_char* pwszFsName, const t_fmt_param* pParam)
{
    return GatedCall([&]() -> t_int32 {
        if (pParam == nullptr)
            return QTL4_EINVAL;
        return _FsFormatCommon(pwszDevName, pwszFsName, pParam->psFilesystem, pParam->dwSectorsPerCluster,
                               pParam->pLabel);
    });
}

t_int32 qtl4_chkdsk(const t_char* pwszDevName, const t_char* pwszFsName, t_chkdsk_flag dwFlag)
{
    return GatedCall([&]() -> t_int32 {
        if (pwszDevName == nullptr || pwszFsName == nullptr || (dwFlag & QTL4_CHKDSK_MASK) == 0)
            return QTL4_EINVAL;
        t_int32 err = CheckDevice(pwszDevName);
        if (err != 0)
            return err == QTL4_ENAMETOOLONG ? QTL4_EINVAL : err;
        const t_char* fsName = nullptr;
        err = ReadFsName(pwszFsName, kChkdskFsNameLimit, &fsName);
        if (err != 0)
            return err;
        uint32_t flag = dwFlag;
        return _FsUtility(UTCTL_DISK_CHKDSK, pwszDevName, fsName, &flag, sizeof flag);
    });
}
