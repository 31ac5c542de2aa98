// Host-only block devices: a disk image file behind the driver operation table, and a
// wrapper that injects faults into any driver's table. The file-system tests and the host
// tools reach disk images through them, registered like the phone's own drivers.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

constexpr uint32_t HOST_IMAGE_DEFAULT_SECTOR_SIZE = 512;

struct t_host_image_ctx {
    int nFd;  // -1 while closed
    uint32_t dwSectorSize;
    uint32_t dwSectorCount;
    uint32_t dwPDevFlag;
    wchar16 szDeviceName[PDEV_NAME_LENGTH + 1];
};

// Opens the image read-write; its size must be a whole number of sectors. -6 for a bad
// sector size or name, -9 when the file cannot be opened or sized.
int32_t qtl4_pdev_host_image_attach(t_host_image_ctx* pCtx, const char* pszPath, const wchar16* pwszDeviceName,
                                    uint32_t dwSectorSize);
void qtl4_pdev_host_image_detach(t_host_image_ctx* pCtx);
int32_t qtl4_pdev_host_image_get_op(t_physical_device_op* pOp, t_host_image_ctx* pCtx);

// Faults for a driver underneath: an I/O error at the Nth sector call (reads, writes and
// erases counted together, from 1), and a power cut after the Nth completed write, after
// which nothing reaches the medium and every call fails. 0 disables a fault. With
// dwTearKeepSectors set, the cut comes inside the Nth write instead when that write is
// longer: only its first dwTearKeepSectors sectors reach the medium and the call fails.
// dwTearKeepBytes tears inside a sector too: that many bytes of the sector after the kept
// ones reach the medium, the rest of it keeps its old bytes. pfOnWrite, when set, sees
// every write that reaches the driver (its start and sector count), torn ones included.
struct t_fault_ctx {
    t_physical_device_op stInner;
    uint32_t dwIoErrorAtCall;
    uint32_t dwPowerCutAfterWrite;
    uint32_t dwCalls;
    uint32_t dwWrites;
    bool bPowerLost;
    uint32_t dwTearKeepSectors;
    bool bTorn;  // the cut tore a write
    uint32_t dwTearKeepBytes;
    void (*pfOnWrite)(uint32_t dwSector, uint32_t dwCount, void* pArg);
    void* pOnWriteArg;
};

int32_t qtl4_pdev_fault_get_op(t_physical_device_op* pOp, t_fault_ctx* pCtx, const t_physical_device_op* pInner,
                               uint32_t dwIoErrorAtCall, uint32_t dwPowerCutAfterWrite);
