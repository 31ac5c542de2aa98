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

FERROR LdevInitialize();
FERROR LdevUninitialize();
LOGICAL_DISK* LdevCreate(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex, uint32_t dwStartSectorNum,
                         uint32_t dwNumSectors);
void LdevDestroy(LOGICAL_DISK* pLogDisk);
FERROR LdevReadWriteSectors(LOGICAL_DISK* pLogDisk, uint32_t dwStartSector, uint32_t dwSectorCnt,
                            uint8_t* pBuffer, uint32_t dwFlag);
FERROR LdevReadWriteSectorsV(LOGICAL_DISK* pLogDisk, VECTOR_INFO* pVI, uint32_t dwFlag);
FERROR LdevUpdateInfo(LOGICAL_DISK* pLogDisk, uint32_t dwStartSectorNum, uint32_t dwNumSectors);
void LdevSetStatus(LOGICAL_DISK* pLogDisk, uint32_t dwStatus);
uint32_t LdevGetStatus(const LOGICAL_DISK* pLogDisk);
void LdevAttachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode);
void LdevDetachNode(LOGICAL_DISK* pLogDisk, VNODE* pVnode);
void LdevAttachVcb(LOGICAL_DISK* pLogDisk, VOLUME_CONTROL_BLOCK* pVcb);
void LdevDetachVcb(LOGICAL_DISK* pLogDisk);
