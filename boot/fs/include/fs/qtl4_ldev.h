// Logical disks: windows of consecutive sectors on a physical device. The VFS mounts a
// volume on one and does all its sector I/O through it.
#pragma once

#include <cstdint>

#include "fs/ess_dlist.h"
#include "fs/rz_types.h"

struct BLOCK_DEVICE;
struct VNODE;
struct VOLUME_CONTROL_BLOCK;

struct LOGICAL_DISK {
    BLOCK_DEVICE* pBlockDevice;  // none while the disk is in the free pool
    VNODE* pVnode;               // its node under "/dev", or none
    uint32_t dwIndex;
    uint32_t dwStartSectorNum;
    EssDList dleSiblings;
    DISK_FLAGS dwLogDiskFlags;
    uint32_t dwLogDiskStatus;
    uint32_t dwNumSectors;
    uint32_t dwBytesPerSector, dwBytesPerSectorBits;
    VOLUME_CONTROL_BLOCK* pVcb;
};

constexpr uint32_t LDEV_POOL_SIZE = 11;

struct DISK_SECTOR_RANGE {
    uint32_t dwSectorNum;
    uint32_t dwNumSectors;
};

// Sector requests of the device-control call; the information request answers a
// t_logical_device_info, whose size the caller must give as its buffer size.
struct t_ldev_ioctl {
    uint32_t dwSectorNo;
    uint32_t dwCount;
    uint8_t* pBuff;
};
struct t_logical_device_info {
    uint32_t dwStartSector, dwEndSector, dwSectorCount, dwPageSizeInSector;
};
constexpr uint32_t IOCTL_LDEV_GET_INFO = 0x04006401, IOCTL_LDEV_READ_SECTOR = 0x04006501,
                   IOCTL_LDEV_WRITE_SECTOR = 0x04006602, IOCTL_LDEV_ERASE_SECTOR = 0x04006702;

FERROR LdevInitialize();
FERROR LdevUninitialize();
LOGICAL_DISK* LdevCreate(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex, uint32_t dwStartSectorNum,
                         uint32_t dwNumSectors);
void LdevDestroy(LOGICAL_DISK* pLogDisk);
FERROR LdevReadWriteSectors(LOGICAL_DISK* pLogDisk, uint32_t dwStartSector, uint32_t dwSectorCnt, uint8_t* pBuffer,
                            uint32_t dwFlag);
FERROR LdevReadWriteSectorsV(LOGICAL_DISK* pLogDisk, VECTOR_INFO* pVI, uint32_t dwFlag);
FERROR LdevEraseSectors(LOGICAL_DISK* pLogDisk, DISK_SECTOR_RANGE* pSectorRange);
FERROR LdevIoControl(LOGICAL_DISK* pLogDisk, uint32_t dwControlCode, void* pInBuf, uint32_t dwInBufSize, void* pOutBuf,
                     uint32_t dwOutBufSize);
bool LdevIsAvailable(const LOGICAL_DISK* pLogDisk);
FERROR LdevUpdateInfo(LOGICAL_DISK* pLogDisk, uint32_t dwStartSectorNum, uint32_t dwNumSectors);
void LdevSetStatus(LOGICAL_DISK* pLogDisk, uint32_t dwStatus);
uint32_t LdevGetStatus(const LOGICAL_DISK* pLogDisk);
void LdevAttachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode);
void LdevDetachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode);
void LdevAttachVcb(LOGICAL_DISK* pLogDisk, VOLUME_CONTROL_BLOCK* pVcb);
void LdevDetachVcb(LOGICAL_DISK* pLogDisk);
