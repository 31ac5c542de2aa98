#include "fs/qtl4_storage.h"

#include "fs/qtl4_ldev.h"
#include "fs/qtl4_mbrpart.h"
#include "fs/rz_misc.h"

namespace {
EssDList dlRegisteredDevices;
constexpr uint32_t DEV_CHAR_COUNT = 5;  // "/dev/"
constexpr uint32_t MIN_SECTOR_SIZE = 512, MAX_OPTIMAL_IO_SIZE = 8;
constexpr int32_t QTL4_ENOMEM = -4, QTL4_EIO = -5, QTL4_EINVAL = -6, QTL4_ENODEV = -9, QTL4_EBUSY = -10,
                  QTL4_ENOENT = -15, QTL4_EINIT_ALREADY = -36;

BLOCK_DEVICE* DeviceOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, BLOCK_DEVICE, dleSiblings); }

template <typename Match>
BLOCK_DEVICE* FindDevice(Match match)
{
    for (EssDList* p = dlRegisteredDevices.pNext; p != &dlRegisteredDevices; p = p->pNext)
        if (match(DeviceOfSibling(p)))
            return DeviceOfSibling(p);
    return nullptr;
}

int32_t PdevStart(BLOCK_DEVICE* d)
{
    t_physical_device_info info{};
    int32_t err = PdevIoControl(d, IOCTL_PDEV_GET_INFO, nullptr, 0, &info);
    if (err != 0)
        return err;
    if (info.dwSectorSize < MIN_SECTOR_SIZE || !RtlIsPow2(info.dwSectorSize))
        return QTL4_EINVAL;
    d->dwNumSectors = info.dwSectorCount;
    d->dwStartSector = info.dwStartSector;
    d->dwBytesPerSector = info.dwSectorSize;
    d->dwBytesPerSectorBits = RtlLog2(info.dwSectorSize);
    d->dwDeviceFlag = info.dwFlag & QTL4_PDEV_FLAG_MASK;
    d->dwOptimalIOSize = info.dwOptimalIOSize < MAX_OPTIMAL_IO_SIZE ? info.dwOptimalIOSize : MAX_OPTIMAL_IO_SIZE;
    return LdevCreate(d, QTL4_WHOLE_LDEV_INDEX, info.dwStartSector, info.dwSectorCount) != nullptr ? 0 : QTL4_ENOMEM;
}
}  // namespace

int32_t StgInitialize()
{
    ESS_DLIST_INIT(&dlRegisteredDevices);
    return 0;
}

int32_t StgUninitialize() { return 0; }
int32_t StgLockStorageManager() { return 0; }
int32_t StgUnlockStorageManager() { return 0; }

int32_t StgOpenDevice(const DEVICE_OPERATIONS* pDevOps, bool bInit, bool bOpen)
{
    if (bInit) {
        int32_t err = pDevOps->pfInit(pDevOps->pUser);
        if (err != 0)
            return err;
    }
    if (!bOpen)
        return 0;
    int32_t err = pDevOps->pfOpen(pDevOps->pUser);
    return err == QTL4_EINIT_ALREADY ? QTL4_EIO : err;
}

int32_t StgGetDeviceName(const DEVICE_OPERATIONS* pDevOps, void* pUser, wchar16* pwszDeviceName)
{
    t_physical_device_info info{};
    int32_t err = pDevOps->pfReadStatus(&info, pUser);
    if (err != 0)
        return err;
    uint32_t n = 0;
    for (; n < PDEV_NAME_LENGTH && info.szDeviceName[n] != 0; ++n)
        pwszDeviceName[n] = info.szDeviceName[n];
    pwszDeviceName[n] = 0;
    return 0;
}

int32_t StgRegisterDevice(const wchar16* pwszDeviceName, const DEVICE_OPERATIONS* pDeviceOps, uint32_t dwAttributes,
                          BLOCK_DEVICE** ppDevice)
{
    if (pDeviceOps == nullptr || pwszDeviceName == nullptr)
        return QTL4_EINVAL;
    uint32_t len = RtlWcsLen(pwszDeviceName);
    if (len == 0 || len > PDEV_NAME_LENGTH)
        return QTL4_EINVAL;
    if (StgFindPdevDiskByName(pwszDeviceName, 0) != nullptr)
        return QTL4_EBUSY;
    BLOCK_DEVICE* d = nullptr;
    if (PdevCreate(pwszDeviceName, pDeviceOps, dwAttributes, &d) != 0)
        return QTL4_ENOMEM;
    ESS_DLIST_ADD_TAIL(&dlRegisteredDevices, &d->dleSiblings);
    *ppDevice = d;
    return PdevStart(d);
}

int32_t StgDeregisterDevice(BLOCK_DEVICE* pBlockDevice)
{
    ESS_DLIST_DEL_INIT(&pBlockDevice->dleSiblings);
    int32_t err = PdevStop(pBlockDevice);
    PdevDestroy(pBlockDevice);
    return err;
}

int32_t StgCloseDevice(BLOCK_DEVICE* pBlockDevice)
{
    const DEVICE_OPERATIONS& ops = pBlockDevice->stDeviceOps;
    return ops.pfClose != nullptr ? ops.pfClose(ops.pUser) : 0;
}

BLOCK_DEVICE* StgFindPdevDiskByName(const wchar16* pwszDeviceName, uint32_t dwCchOfPdevName)
{
    return FindDevice([&](BLOCK_DEVICE* d) {
        return dwCchOfPdevName == 0 ? RtlWcsCmp(d->pwszDeviceName, pwszDeviceName) == 0
                                    : RtlWcsNCmp(d->pwszDeviceName, pwszDeviceName, dwCchOfPdevName) == 0;
    });
}

LOGICAL_DISK* StgGetLogicalDisk(const wchar16* pwszName, uint32_t cchName)
{
    uint32_t before = 0;
    int32_t number = RtlGetLastNumeric(pwszName, cchName, &before);
    if (before == 0)
        return nullptr;
    uint32_t index = number < 0 ? QTL4_WHOLE_LDEV_INDEX : static_cast<uint32_t>(number);
    uint32_t compared = number < 0 ? cchName : before;
    BLOCK_DEVICE* d = FindDevice([&](BLOCK_DEVICE* dev) {
        return dev->cchDeviceName >= DEV_CHAR_COUNT &&
               RtlWcsNCmp(dev->pwszDeviceName + DEV_CHAR_COUNT, pwszName, compared) == 0;
    });
    return d != nullptr ? PdevFindLogicalDisk(d, index) : nullptr;
}

uint32_t StgGetPdevDiskCount()
{
    uint32_t n = 0;
    for (EssDList* p = dlRegisteredDevices.pNext; p != &dlRegisteredDevices; p = p->pNext)
        ++n;
    return n;
}

int32_t StgGetFirstPdevDisk(BLOCK_DEVICE** ppBlockDevice)
{
    *ppBlockDevice = ESS_DLIST_IS_EMPTY(&dlRegisteredDevices) ? nullptr : DeviceOfSibling(dlRegisteredDevices.pNext);
    return *ppBlockDevice != nullptr ? 0 : QTL4_ENOENT;
}

// The disk's window comes from sector 0: the whole device for a bare boot sector, else the
// partition of that slot.
int32_t StgUpdateLdevInfo(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex, bool bMount)
{
    PARTITION_INFO_MBR table[MBR_PART_SLOT_COUNT] = {};
    bool bootSector = false, pureDevice = false;
    int32_t err = MBRCheckBootsectorAndMBR(pBlockDevice, &bootSector, &pureDevice, table);
    if (err != 0)
        return err;
    LOGICAL_DISK* disk = PdevFindLogicalDisk(pBlockDevice, dwIndex);
    if (disk == nullptr)
        return QTL4_ENOENT;
    if (pureDevice && (bMount || dwIndex != 0))
        return QTL4_ENODEV;
    if (bootSector && dwIndex != 0)
        return QTL4_EINVAL;
    if (pureDevice || bootSector)
        return LdevUpdateInfo(disk, pBlockDevice->dwStartSector, pBlockDevice->dwNumSectors);
    PARTITION_INFO info{};
    err = MBRPartReadTable(&info, dwIndex);
    if (err != 0)
        return err;
    if (dwIndex < MBR_PRIMARY_COUNT) {
        uint32_t start = table[dwIndex].isEBR ? table[dwIndex].dwLbaStartSector : info.stPart.dwLbaStartSector;
        return LdevUpdateInfo(disk, start, info.stPart.dwLbaNumSectors);
    }
    // A logical partition: reading the table only located the extended partition, so the
    // window comes from the slot the chain walk filled.
    if (dwIndex >= MBR_PART_SLOT_COUNT)
        return QTL4_EINVAL;
    if (table[dwIndex].dwLbaNumSectors == 0)
        return QTL4_ENODEV;
    return LdevUpdateInfo(disk, table[dwIndex].dwLbaStartSector, table[dwIndex].dwLbaNumSectors);
}
