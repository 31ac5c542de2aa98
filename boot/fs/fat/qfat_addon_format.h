// Format: a new FAT16 or FAT32 file system written onto an unmounted logical disk, its
// data area aligned for the device, its reserved region holding the log's empty area.
#pragma once

#include "qfat_core.h"

// What the caller asks for; format stores the cluster size it chose.
struct QFatFormatInfo {
    const wchar16* psVolumeLabel;  // null or empty: no label
    uint8_t* pBuff;                // work buffer, or null for a private one
    int32_t dwBuffSize;
    int32_t dwSectorsPerCluster;  // 0: chosen from the volume size
    int32_t dwRsvdSector;         // 0: QFAT_BPB_RESERVED_SECTOR
    QFatFatType dwFatType;
    uint16_t wAlignBasis;    // data-area alignment in sectors, raised to 16
    uint32_t dwStartSector;  // absolute device sector of the volume, for the alignment
    uint32_t dwSectorCount;
    int32_t dwSectorSize;
    int32_t dwSectorSizeBits;
    void* pDevice;  // the logical disk
};

constexpr int32_t QFAT_BPB_RESERVED_SECTOR = 32;
// The most the FAT copies may take together.
constexpr uint32_t FAT_FAT_MAX_SIZE = 16711680;

QFatErr qfat_addon_format(QFatFormatInfo* pInfo, ComCxt* pCxt);
