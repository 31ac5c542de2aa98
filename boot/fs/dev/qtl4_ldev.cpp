#include "fs/qtl4_ldev.h"

#include "fs/qtl4_pdev.h"
#include "fs/rz_nativefs.h"

namespace {
LOGICAL_DISK stLogDiskPool[LDEV_POOL_SIZE];
EssDList dlFreeLogDisks;

bool RangeInside(const LOGICAL_DISK* d, uint32_t start, uint32_t count)
{
    uint32_t last = start + count - 1;
    return count != 0 && last >= start && last < d->dwNumSectors;
}
}  // namespace

FERROR LdevInitialize()
{
    ESS_DLIST_INIT(&dlFreeLogDisks);
    for (LOGICAL_DISK& d : stLogDiskPool) {
        d.pBlockDevice = nullptr;
        ESS_DLIST_ADD_TAIL(&dlFreeLogDisks, &d.dleSiblings);
    }
    return FERROR_NO_ERROR;
}

FERROR LdevUninitialize() { return FERROR_NO_ERROR; }

LOGICAL_DISK* LdevCreate(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex, uint32_t dwStartSectorNum, uint32_t dwNumSectors)
{
    if (ESS_DLIST_IS_EMPTY(&dlFreeLogDisks))
        return nullptr;
    EssDList* link = dlFreeLogDisks.pNext;
    ESS_DLIST_DEL_INIT(link);
    LOGICAL_DISK* d = ESS_DLIST_GET_ENTRY(link, LOGICAL_DISK, dleSiblings);
    d->pBlockDevice = pBlockDevice;
    d->dwIndex = dwIndex;
    d->dwStartSectorNum = dwStartSectorNum;
    d->dwNumSectors = dwNumSectors;
    d->dwBytesPerSector = pBlockDevice->dwBytesPerSector;
    d->dwBytesPerSectorBits = pBlockDevice->dwBytesPerSectorBits;
    d->dwLogDiskFlags = pBlockDevice->dwDeviceFlag;
    d->dwLogDiskStatus = LOGICAL_DISK_INITIALIZED;
    d->pVnode = nullptr;
    d->pVcb = nullptr;
    ESS_DLIST_ADD_TAIL(&pBlockDevice->dlLogDisks, &d->dleSiblings);
    return d;
}

void LdevDestroy(LOGICAL_DISK* pLogDisk)
{
    ESS_DLIST_DEL_INIT(&pLogDisk->dleSiblings);
    ESS_DLIST_ADD_TAIL(&dlFreeLogDisks, &pLogDisk->dleSiblings);
    pLogDisk->pBlockDevice = nullptr;
}

FERROR LdevReadWriteSectors(LOGICAL_DISK* pLogDisk, uint32_t dwStartSector, uint32_t dwSectorCnt, uint8_t* pBuffer,
                            uint32_t dwFlag)
{
    if (pLogDisk == nullptr || !RangeInside(pLogDisk, dwStartSector, dwSectorCnt))
        return FERROR_INVALID;
    if ((dwFlag & (LDEV_READ | LDEV_WRITE)) == 0)
        return FERROR_INVALID;
    bool read = (dwFlag & LDEV_READ) != 0;
    int32_t err = PdevReadWriteSector(pLogDisk->pBlockDevice, dwStartSector + pLogDisk->dwStartSectorNum, dwSectorCnt,
                                      pBuffer, dwFlag, read);
    return err == 0 ? FERROR_NO_ERROR : FERROR_IO_ERROR;
}

FERROR LdevReadWriteSectorsV(LOGICAL_DISK* pLogDisk, VECTOR_INFO* pVI, uint32_t dwFlag)
{
    if (pLogDisk == nullptr || (dwFlag & (LDEV_READ | LDEV_WRITE)) == 0)
        return FERROR_INVALID;
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i) {
        VECTOR_ENTRY& e = pVI->pVE[i];
        if (!RangeInside(pLogDisk, e.dwBlock, e.dwCount))
            return FERROR_INVALID;
        e.dwBlock += pLogDisk->dwStartSectorNum;
    }
    int32_t err = PdevReadWriteSectorV(pLogDisk->pBlockDevice, pVI, dwFlag, (dwFlag & LDEV_READ) != 0);
    return err == 0 ? FERROR_NO_ERROR : FERROR_IO_ERROR;
}

// Erases are held to the disk's window like reads and writes, so that an erase cannot reach
// a neighbouring partition.
FERROR LdevEraseSectors(LOGICAL_DISK* pLogDisk, DISK_SECTOR_RANGE* pSectorRange)
{
    if (pLogDisk == nullptr || pSectorRange == nullptr)
        return FERROR_INVALID;
    if (!RangeInside(pLogDisk, pSectorRange->dwSectorNum, pSectorRange->dwNumSectors))
        return FERROR_INVALID;
    pSectorRange->dwSectorNum += pLogDisk->dwStartSectorNum;
    int32_t err = PdevEraseSector(pLogDisk->pBlockDevice, pSectorRange->dwSectorNum, pSectorRange->dwNumSectors);
    return err == 0 ? FERROR_NO_ERROR : FERROR_IO_ERROR;
}

FERROR LdevIoControl(LOGICAL_DISK* pLogDisk, uint32_t dwControlCode, void* pInBuf, uint32_t, void*,
                     uint32_t dwOutBufSize)
{
    if (pLogDisk == nullptr || pInBuf == nullptr)
        return FERROR_INVALID;
    if (dwControlCode == IOCTL_LDEV_GET_INFO) {
        if (dwOutBufSize != sizeof(t_logical_device_info))
            return FERROR_INVALID;
        auto* info = static_cast<t_logical_device_info*>(pInBuf);
        info->dwStartSector = pLogDisk->dwStartSectorNum;
        info->dwEndSector = pLogDisk->dwStartSectorNum + pLogDisk->dwNumSectors - 1;
        info->dwSectorCount = pLogDisk->dwNumSectors;
        info->dwPageSizeInSector = pLogDisk->pBlockDevice->dwOptimalIOSize;
        return FERROR_NO_ERROR;
    }
    const auto* req = static_cast<const t_ldev_ioctl*>(pInBuf);
    switch (dwControlCode) {
        case IOCTL_LDEV_READ_SECTOR:
            return LdevReadWriteSectors(pLogDisk, req->dwSectorNo, req->dwCount, req->pBuff, LDEV_READ);
        case IOCTL_LDEV_WRITE_SECTOR:
            return LdevReadWriteSectors(pLogDisk, req->dwSectorNo, req->dwCount, req->pBuff, LDEV_WRITE);
        case IOCTL_LDEV_ERASE_SECTOR: {
            DISK_SECTOR_RANGE range{req->dwSectorNo, req->dwCount};
            return LdevEraseSectors(pLogDisk, &range);
        }
        default: return FERROR_NOT_SUPPORTED;
    }
}

bool LdevIsAvailable(const LOGICAL_DISK* pLogDisk)
{
    constexpr uint32_t kBusy =
        LOGICAL_DISK_MOUNTING | LOGICAL_DISK_MOUNTED | LOGICAL_DISK_FORMATTING | LOGICAL_DISK_SCANNING;
    return (pLogDisk->dwLogDiskStatus & kBusy) == 0;
}

FERROR LdevUpdateInfo(LOGICAL_DISK* pLogDisk, uint32_t dwStartSectorNum, uint32_t dwNumSectors)
{
    pLogDisk->dwStartSectorNum = dwStartSectorNum;
    pLogDisk->dwNumSectors = dwNumSectors;
    return FERROR_NO_ERROR;
}

void LdevSetStatus(LOGICAL_DISK* pLogDisk, uint32_t dwStatus) { pLogDisk->dwLogDiskStatus = dwStatus; }
uint32_t LdevGetStatus(const LOGICAL_DISK* pLogDisk) { return pLogDisk->dwLogDiskStatus; }
void LdevAttachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode) { pLogDisk->pVnode = pVnode; }
void LdevAttachVcb(LOGICAL_DISK* pLogDisk, VOLUME_CONTROL_BLOCK* pVcb) { pLogDisk->pVcb = pVcb; }
void LdevDetachVcb(LOGICAL_DISK* pLogDisk) { pLogDisk->pVcb = nullptr; }

void LdevDetachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode)
{
    if (pLogDisk != nullptr) {
        pLogDisk->pVnode = nullptr;
        return;
    }
    if (pVnode != nullptr && pVnode->pNative != nullptr)
        static_cast<LOGICAL_DISK*>(pVnode->pNative)->pVnode = nullptr;
}
