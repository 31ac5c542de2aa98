// The boot sector: BPB checks, the FAT type and the volume geometry every other module
// computes positions from; the FSInfo sector; the label kept in the boot sector.
#pragma once

#include "qfatfs_types.h"

// Boot-sector field offsets.
constexpr uint32_t BPB_BYTES_PER_SEC = 11, BPB_SEC_PER_CLUS = 13, BPB_RSVD_SEC_CNT = 14, BPB_NUM_FATS = 16,
                   BPB_ROOT_ENT_CNT = 17, BPB_TOT_SEC16 = 19, BPB_MEDIA = 21, BPB_FAT_SZ16 = 22, BPB_SEC_PER_TRK = 24,
                   BPB_NUM_HEADS = 26, BPB_HIDD_SEC = 28, BPB_TOT_SEC32 = 32, BS16_VOL_LAB = 43, BPB_FAT_SZ32 = 36,
                   BPB_EXT_FLAGS = 40, BPB_ROOT_CLUS = 44, BPB_FS_INFO = 48, BPB_BK_BOOT_SEC = 50, BS16_BOOT_SIG = 38,
                   BS32_BOOT_SIG = 66, BS32_VOL_LAB = 71;
constexpr uint8_t BS_EXTENDED_BOOT_SIG = 0x29;
constexpr uint32_t BS_SIG0_OFFSET = 510, BS_SIG1_OFFSET = 511;
constexpr uint8_t BS_SIG0 = 0x55, BS_SIG1 = 0xAA;
constexpr uint32_t BS_FSI_LEAD_SIG = 0x41615252, BS_FSI_STRUCT_SIG = 0x61417272, BS_FSI_TRAIL_SIG = 0xAA550000;
constexpr uint32_t FSI_LEAD_SIG = 0, FSI_STRUC_SIG = 484, FSI_FREE_COUNT = 488, FSI_NXT_FREE = 492, FSI_TRAIL_SIG = 508;
constexpr uint32_t BS_FAT12_MAX_CLUSTER_COUNT = 4085, BS_FAT16_MAX_CLUSTER_COUNT = 65525;
constexpr uint32_t BS_VOLUME_LABEL_MAX_LENGTH = 11;
constexpr uint32_t FAT_SECTOR_MIN_SIZE = 512, FAT_FAT_COUNT_MAX = 5;
constexpr QFatCacheFlag QFAT_CACHE_BOOT_SECTOR_READ = QFAT_CACHE_DATA_FS | QFAT_CACHE_META_IO;

extern const FatVolOperation gstVolOp16;
extern const FatVolOperation gstVolOp32;

QFatErr qfat_fs_bs_retrieveCommon(FatVolInfo* pVI, const uint8_t* pBS, uint32_t dwDevSectorCount,
                                  uint32_t dwDevSectorSizeBits);
QFatErr qfat_fs_bs_retrieveFat32FSInfo(FatVolInfo* pVI, const uint8_t* pFSInfo);
QFatErr qfat_fs_bs_mount(FatVolInfo* pVI, QFatLDevInfo* pLDevInfo, void* pDevice, ComCxt* pCxt, QFatMountFlag dwFlag);
QFatErr qfat_fs_bs_getBSInfoFromBS(void* pDevice, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                                   uint32_t* pdwFirstDataSector, ComCxt* pCxt);
QFatErr qfat_fs_bs_getVolLabel(FatVolInfo* pVI, wchar16* psLabel, int32_t dwLen);
// Keeps the boot sector's copy of the label (and that of the FAT32 backup boot sector)
// equal to the root's label entry: 11 bytes, blank-padded.
QFatErr qfat_fs_bs_setVolLabel(FatVolInfo* pVI, const uint8_t* pLabel);
QFatErr qfat_fs_bs_isValidBootSector(const uint8_t* pBS);
// Before the first FAT change of a FAT32 mount: the FSInfo free count and hint, which this
// engine does not keep up to date, are written as unknown so that no reader trusts them.
QFatErr qfat_fs_bs_markFSInfoUnknown(FatVolInfo* pVI);
