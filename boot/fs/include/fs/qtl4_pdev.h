// Physical block devices: a driver's operation table turned into a registered device
// that carries a chain of logical disks.
#pragma once

#include <cstdint>

#include "fs/ess_dlist.h"
#include "fs/rz_types.h"

struct t_physical_device_info {
    uint32_t dwSectorSize;
    uint32_t dwSectorCount;
    uint32_t dwStartSector;
    uint32_t dwEndSector;
    uint32_t dwOptimalIOSize;
    uint32_t dwFlag;
    wchar16 szDeviceName[21];
};

constexpr uint32_t QTL4_PDEV_NO_INFO = 0, QTL4_PDEV_REMOVABLE = 8, QTL4_PDEV_ERASE = 32, QTL4_PDEV_STATE_INIT = 256,
                   QTL4_PDEV_STATE_OPEN = 512, QTL4_PDEV_FLAG_MASK = 0x308;

// Commands every driver's control entry serves; it refuses others with -6.
constexpr uint32_t QTL4_IOCTL_PDEV_INIT = 16, QTL4_IOCTL_PDEV_OPEN = 32, QTL4_IOCTL_PDEV_CLOSE = 64,
                   QTL4_IOCTL_PDEV_STAT = 128;

// Every entry gets the driver's context last; sector entries answer the sector count.
struct t_physical_device_op {
    int32_t (*pfInit)(void* pUser);
    int32_t (*pfOpen)(void* pUser);
    int32_t (*pfClose)(void* pUser);
    int32_t (*pfReadStatus)(t_physical_device_info* pInfo, void* pUser);
    int32_t (*pfReadSector)(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser);
    int32_t (*pfWriteSector)(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser);
    int32_t (*pfEraseSector)(uint32_t dwSector, uint32_t dwCount, void* pUser);
    int32_t (*pfIoctl)(uint32_t dwCommand, void* pBuf, void* pUser);
    int32_t (*pfVectorWrite)(VECTOR_INFO* pVI, uint32_t dwType, void* pUser);
    int32_t (*pfVectorRead)(VECTOR_INFO* pVI, uint32_t dwType, void* pUser);
    void* pUser;
};
using DEVICE_OPERATIONS = t_physical_device_op;

constexpr uint32_t PDEV_NAME_LENGTH = 20;

struct BLOCK_DEVICE {
    wchar16 pwszDeviceName[PDEV_NAME_LENGTH + 1];
    uint32_t cchDeviceName;
    uint32_t dwNumSectors, dwStartSector;
    uint32_t dwBytesPerSector, dwBytesPerSectorBits;
    DISK_FLAGS dwDeviceFlag;
    uint32_t dwOptimalIOSize;
    DEVICE_OPERATIONS stDeviceOps;
    EssDList dlLogDisks;
    EssDList dleSiblings;
};

constexpr uint32_t PDEV_POOL_SIZE = 3;
constexpr uint32_t QTL4_WHOLE_LDEV_INDEX = 0xFFFFFFFFu;

struct LOGICAL_DISK;

int32_t PdevInitialize();
int32_t PdevUninitialize();
int32_t PdevCreate(const wchar16* pwszDeviceName, const DEVICE_OPERATIONS* pDeviceOps, uint32_t dwAttributes,
                   BLOCK_DEVICE** ppBlockDevice);
void PdevDestroy(BLOCK_DEVICE* pBlockDevice);
int32_t PdevStop(BLOCK_DEVICE* pBlockDevice);
int32_t PdevReadWriteSector(BLOCK_DEVICE* pBlockDevice, uint32_t dwSectorNo, uint32_t dwCount, uint8_t* pBuffer,
                            uint32_t dwFlag, bool bRead);
int32_t PdevReadWriteSectorV(BLOCK_DEVICE* pBlockDevice, VECTOR_INFO* pVI, uint32_t dwFlag, bool bRead);
// Sector requests of the device-control call.
struct t_pdev_ioctl {
    uint32_t dwSectorNo;
    uint32_t dwCount;
    uint8_t* pBuff;
};
constexpr uint32_t IOCTL_PDEV_GET_INFO = 0x04006801, IOCTL_PDEV_READ_SECTOR = 0x04006A01,
                   IOCTL_PDEV_WRITE_SECTOR = 0x04006B02, IOCTL_PDEV_ERASE_SECTOR = 0x04006C02;

int32_t PdevIoControl(BLOCK_DEVICE* pBlockDevice, uint32_t dwControlCode, void* pInBuf, uint32_t dwInBufSize,
                      void* pOutBuf);
int32_t PdevEraseSector(BLOCK_DEVICE* pBlockDevice, uint32_t dwSectorNo, uint32_t dwCount);
LOGICAL_DISK* PdevAddLdev(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex);
int32_t PdevRemoveLdev(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex);
LOGICAL_DISK* PdevFindLogicalDisk(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex);
