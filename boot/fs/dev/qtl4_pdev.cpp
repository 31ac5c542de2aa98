#include "fs/qtl4_pdev.h"

#include "fs/qtl4_ldev.h"

namespace {
BLOCK_DEVICE stPDevicePool[PDEV_POOL_SIZE];
EssDList dlFreePDevices;
constexpr int32_t QTL4_ENOMEM = -4, QTL4_EIO = -5, QTL4_EINVAL = -6, QTL4_ENOSUPPORT = -7, QTL4_ENOENT = -15;

LOGICAL_DISK* DiskOfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, LOGICAL_DISK, dleSiblings); }
}  // namespace

int32_t PdevInitialize()
{
    ESS_DLIST_INIT(&dlFreePDevices);
    for (BLOCK_DEVICE& d : stPDevicePool)
        ESS_DLIST_ADD_TAIL(&dlFreePDevices, &d.dleSiblings);
    return 0;
}

int32_t PdevUninitialize() { return 0; }

int32_t PdevCreate(const wchar16* pwszDeviceName, const DEVICE_OPERATIONS* pDeviceOps, uint32_t,
                   BLOCK_DEVICE** ppBlockDevice)
{
    if (ESS_DLIST_IS_EMPTY(&dlFreePDevices))
        return QTL4_ENOMEM;
    EssDList* link = dlFreePDevices.pNext;
    ESS_DLIST_DEL_INIT(link);
    BLOCK_DEVICE* d = ESS_DLIST_GET_ENTRY(link, BLOCK_DEVICE, dleSiblings);
    uint32_t n = 0;
    for (; n < PDEV_NAME_LENGTH && pwszDeviceName[n] != 0; ++n)
        d->pwszDeviceName[n] = pwszDeviceName[n];
    d->pwszDeviceName[n] = 0;
    d->cchDeviceName = n;
    d->stDeviceOps = *pDeviceOps;
    ESS_DLIST_INIT(&d->dlLogDisks);
    *ppBlockDevice = d;
    return 0;
}

void PdevDestroy(BLOCK_DEVICE* pBlockDevice) { ESS_DLIST_ADD_TAIL(&dlFreePDevices, &pBlockDevice->dleSiblings); }

int32_t PdevStop(BLOCK_DEVICE* pBlockDevice)
{
    while (!ESS_DLIST_IS_EMPTY(&pBlockDevice->dlLogDisks))
        LdevDestroy(DiskOfSibling(pBlockDevice->dlLogDisks.pNext));
    return 0;
}

int32_t PdevReadWriteSector(BLOCK_DEVICE* pBlockDevice, uint32_t dwSectorNo, uint32_t dwCount, uint8_t* pBuffer,
                            uint32_t dwFlag, bool bRead)
{
    const DEVICE_OPERATIONS& ops = pBlockDevice->stDeviceOps;
    auto entry = bRead ? ops.pfReadSector : ops.pfWriteSector;
    int32_t done = entry(dwSectorNo, pBuffer, dwCount, dwFlag, ops.pUser);
    return done == static_cast<int32_t>(dwCount) ? 0 : QTL4_EIO;
}

int32_t PdevReadWriteSectorV(BLOCK_DEVICE* pBlockDevice, VECTOR_INFO* pVI, uint32_t dwFlag, bool bRead)
{
    const DEVICE_OPERATIONS& ops = pBlockDevice->stDeviceOps;
    if ((bRead ? ops.pfReadSector : ops.pfWriteSector) == nullptr)
        return 0;
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i) {
        VECTOR_ENTRY& e = pVI->pVE[i];
        if (PdevReadWriteSector(pBlockDevice, e.dwBlock, e.dwCount, e.pBuff, dwFlag, bRead) != 0)
            return QTL4_EIO;
    }
    return 0;
}

int32_t PdevEraseSector(BLOCK_DEVICE* pBlockDevice, uint32_t dwSectorNo, uint32_t dwCount)
{
    const DEVICE_OPERATIONS& ops = pBlockDevice->stDeviceOps;
    if (ops.pfEraseSector == nullptr)
        return 0;
    return ops.pfEraseSector(dwSectorNo, dwCount, ops.pUser) == static_cast<int32_t>(dwCount) ? 0 : QTL4_EIO;
}

// Sector requests without their record are refused like any other invalid argument.
int32_t PdevIoControl(BLOCK_DEVICE* pBlockDevice, uint32_t dwControlCode, void* pInBuf, uint32_t, void* pOutBuf)
{
    const DEVICE_OPERATIONS& ops = pBlockDevice->stDeviceOps;
    const auto* req = static_cast<const t_pdev_ioctl*>(pInBuf);
    switch (dwControlCode) {
        case IOCTL_PDEV_GET_INFO:
            if (pOutBuf == nullptr)
                return QTL4_EINVAL;
            return ops.pfReadStatus(static_cast<t_physical_device_info*>(pOutBuf), ops.pUser);
        case IOCTL_PDEV_READ_SECTOR:
        case IOCTL_PDEV_WRITE_SECTOR:
            if (req == nullptr)
                return QTL4_EINVAL;
            return PdevReadWriteSector(pBlockDevice, req->dwSectorNo, req->dwCount, req->pBuff, 0,
                                       dwControlCode == IOCTL_PDEV_READ_SECTOR);
        case IOCTL_PDEV_ERASE_SECTOR:
            if (req == nullptr)
                return QTL4_EINVAL;
            return PdevEraseSector(pBlockDevice, req->dwSectorNo, req->dwCount);
        default: return ops.pfIoctl != nullptr ? ops.pfIoctl(dwControlCode, pOutBuf, ops.pUser) : QTL4_ENOSUPPORT;
    }
}

LOGICAL_DISK* PdevAddLdev(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex)
{
    return LdevCreate(pBlockDevice, dwIndex, 0, 0);
}

LOGICAL_DISK* PdevFindLogicalDisk(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex)
{
    for (EssDList* p = pBlockDevice->dlLogDisks.pNext; p != &pBlockDevice->dlLogDisks; p = p->pNext)
        if (DiskOfSibling(p)->dwIndex == dwIndex)
            return DiskOfSibling(p);
    return nullptr;
}

int32_t PdevRemoveLdev(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex)
{
    LOGICAL_DISK* disk = PdevFindLogicalDisk(pBlockDevice, dwIndex);
    if (disk == nullptr)
        return QTL4_ENOENT;
    LdevDestroy(disk);
    return 0;
}
