// A device's MBR partitions through the API: listed, added and deleted through the
// device layer on the device's whole-device logical disk.
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_mbrpart.h"
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
constexpr int32_t kMaxPartitionRecords = static_cast<int32_t>(MBR_PART_SLOT_COUNT);
constexpr uint8_t kBootable = 0x80;

// The whole-device logical disk behind a physical device's name ("/dev/ms"), held.
class WholeDevice {
public:
    ~WholeDevice()
    {
        if (node_ != nullptr)
            VnodeRelease(node_);
    }
    t_int32 _FsLookup(const t_char* pwszDevice)
    {
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        t_int32 err = FsLookup(pwszDevice, &vcb, &node_, false);
        if (err != 0)
            return err;
        disk_ = static_cast<LOGICAL_DISK*>(VnodeGetNative(node_));
        return disk_ != nullptr ? 0 : QTL4_ENODEV;
    }
    LOGICAL_DISK* Disk() const { return disk_; }

private:
    VNODE* node_ = nullptr;
    LOGICAL_DISK* disk_ = nullptr;
};

void _TransPartInfo(const PARTITION_INFO_MBR& e, t_int32 dwNumber, uint32_t dwPageSize, t_pinfo* pInfo)
{
    pInfo->dwPN = dwNumber;
    pInfo->bBootDescriptor = e.bBootable == kBootable ? kBootable : 0;
    pInfo->bPartitionType = e.bPartitionType;
    pInfo->dwStartSector = e.dwLbaStartSector;
    pInfo->dwNumSectors = e.dwLbaNumSectors;
    pInfo->dwPageSizeInSector = dwPageSize;
}

t_int32 _FsGetFdiskInfo(const t_char* pwszDevice, PARTITION_INFO_MBR* pEntries, uint32_t* pdwCount, uint32_t dwFlag,
                        uint32_t* pdwPageSize)
{
    WholeDevice whole;
    t_int32 err = whole._FsLookup(pwszDevice);
    if (err != 0)
        return err;
    *pdwPageSize = whole.Disk()->pBlockDevice->dwOptimalIOSize;
    return FduGetPartitionInfo(whole.Disk(), pEntries, pdwCount, dwFlag);
}

t_int32 _FsAddPartition(const t_char* pwszDevice, uint32_t dwNumber, const PARTITION_INFO_MBR* pEntry)
{
    WholeDevice whole;
    t_int32 err = whole._FsLookup(pwszDevice);
    if (err != 0)
        return err;
    if (!LdevIsAvailable(whole.Disk()))
        return QTL4_EACCES;
    return FduAddPartition(whole.Disk(), dwNumber, pEntry);
}

t_int32 _FsDeletePartition(const t_char* pwszDevice, uint32_t dwNumber)
{
    WholeDevice whole;
    t_int32 err = whole._FsLookup(pwszDevice);
    if (err != 0)
        return err;
    LOGICAL_DISK* partition = PdevFindLogicalDisk(whole.Disk()->pBlockDevice, dwNumber);
    if (partition != nullptr && !LdevIsAvailable(partition))
        return QTL4_EBUSY;
    return FduDeletePartition(whole.Disk(), dwNumber);
}

t_int32 ReadAll(const t_char* pwszDevice, t_pinfo* pInfo, t_int32* pdwCount)
{
    PARTITION_INFO_MBR entries[MBR_PART_SLOT_COUNT] = {};
    uint32_t count = 0, pageSize = 0;
    t_int32 err = _FsGetFdiskInfo(pwszDevice, entries, &count, PART_INFO_GET_ALL, &pageSize);
    if (err != 0)
        return err;
    if (count == 0) {
        _TransPartInfo(entries[0], 0, pageSize, &pInfo[0]);
        *pdwCount = 1;
        return 0;
    }
    uint32_t made = 0;
    for (uint32_t i = 0; i < MBR_PART_SLOT_COUNT && made < count; ++i)
        if (entries[i].dwLbaNumSectors != 0)
            _TransPartInfo(entries[i], static_cast<t_int32>(i), pageSize, &pInfo[made++]);
    *pdwCount = static_cast<t_int32>(count);
    return 0;
}
}  // namespace

t_int32 qtl4_get_partition_info(const t_char* pwszDevName, t_pinfo* pInfo)
{
    return GatedCall([&]() -> t_int32 {
        if (pwszDevName == nullptr || pInfo == nullptr)
            return QTL4_EINVAL;
        if (RtlWcsLen(pwszDevName) > QTL4_MAX_DEVICE_NAME_LENGTH)
            return QTL4_ENAMETOOLONG;
        t_char name[QTL4_MAX_DEVICE_NAME_LENGTH + 1] = {};
        RtlWcsNCpy(name, pwszDevName, QTL4_MAX_DEVICE_NAME_LENGTH);
        t_int32 err = CheckDevice(name);
        if (err != 0)
            return err;
        uint32_t before = 0;
        int32_t number = RtlGetLastNumeric(name, RtlWcsLen(name), &before);
        if (number < 0)
            return QTL4_ENODEV;
        name[before] = 0;
        PARTITION_INFO_MBR entry{};
        uint32_t index = static_cast<uint32_t>(number), pageSize = 0;
        err = _FsGetFdiskInfo(name, &entry, &index, PART_INFO_GET_ONE, &pageSize);
        if (err == 0)
            _TransPartInfo(entry, number, pageSize, pInfo);
        return err;
    });
}

t_int32 qtl4_fdisk_pinfo(const t_char* pwszDevName, t_pinfo* pInfo, t_int32* pdwCount, t_pinfo_flag dwFlag)
{
    return GatedCall([&]() -> t_int32 {
        if (pdwCount == nullptr || pwszDevName == nullptr)
            return QTL4_EINVAL;
        if (pInfo == nullptr && dwFlag != QTL4_PINFO_GET_COUNT)
            return QTL4_EINVAL;
        if ((dwFlag & QTL4_PINFO_GET_ALL) && (*pdwCount < 1 || *pdwCount > kMaxPartitionRecords))
            return QTL4_EINVAL;
        if ((dwFlag & QTL4_PINFO_GET_ONE) && (*pdwCount < 0 || *pdwCount > kMaxPartitionRecords))
            return QTL4_EINVAL;
        t_int32 err = CheckDevice(pwszDevName);
        if (err != 0)
            return err;
        uint32_t pageSize = 0;
        switch (dwFlag) {
            case QTL4_PINFO_GET_ALL: return ReadAll(pwszDevName, pInfo, pdwCount);
            case QTL4_PINFO_GET_ONE: {
                PARTITION_INFO_MBR entry{};
                uint32_t index = static_cast<uint32_t>(*pdwCount);
                err = _FsGetFdiskInfo(pwszDevName, &entry, &index, PART_INFO_GET_ONE, &pageSize);
                if (err == 0)
                    _TransPartInfo(entry, *pdwCount, pageSize, pInfo);
                return err;
            }
            case QTL4_PINFO_GET_COUNT: {
                uint32_t count = 0;
                err = _FsGetFdiskInfo(pwszDevName, nullptr, &count, PART_INFO_GET_COUNT, &pageSize);
                if (err == 0)
                    *pdwCount = static_cast<t_int32>(count);
                return err;
            }
            default: return QTL4_EINVAL;
        }
    });
}

t_int32 qtl4_fdisk_new(const t_char* pwszDevName, const t_pinfo* pInfo)
{
    return GatedCall([&]() -> t_int32 {
        if (pInfo == nullptr || pInfo->dwPN < 0 || pInfo->dwPN >= QTL4_MAX_PRIMARY_PART_NUM ||
            pInfo->dwStartSector == 0 || pInfo->dwNumSectors == 0)
            return QTL4_EINVAL;
        t_int32 err = CheckDevice(pwszDevName);
        if (err != 0)
            return err;
        PARTITION_INFO_MBR entry{};
        entry.bBootable = pInfo->bBootDescriptor;
        entry.bPartitionType = pInfo->bPartitionType;
        entry.dwLbaStartSector = pInfo->dwStartSector;
        entry.dwLbaNumSectors = pInfo->dwNumSectors;
        return _FsAddPartition(pwszDevName, static_cast<uint32_t>(pInfo->dwPN), &entry);
    });
}

t_int32 qtl4_fdisk_delete(const t_char* pwszDevName, t_int32 dwPartNum)
{
    return GatedCall([&]() -> t_int32 {
        if (dwPartNum < 0)
            return QTL4_EINVAL;
        t_int32 err = CheckDevice(pwszDevName);
        return err != 0 ? err : _FsDeletePartition(pwszDevName, static_cast<uint32_t>(dwPartNum));
    });
}
